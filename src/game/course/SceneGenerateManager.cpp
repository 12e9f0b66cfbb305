/*
 * Builds and recycles the course from pooled pieces. ChangeScene loads the theme's road,
 * decoration and content variants into the pool, and BornPart then lays one part at a time at
 * currGeneratePosZ. With preBorn set, PreBornAll lays the course in one go and UpdateGeneration
 * only clears passed content; otherwise UpdateGeneration adds parts ahead of the viewer and drops
 * those behind. roadEntityQueue holds the parts in course order and roadContentQueue holds their
 * content pieces again, so the two must be kept in step whenever content is handed back.
 * ResetToBegin rebuilds from the loaded variants without loading them anew.
 */
#include "game/course/SceneGenerateManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/bus/Messenger.h"
#include "engine/content/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "game/course/SceneResourcePool.h"
#include "game/course/TempBox.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/EnumJson.h"
#include "game/foundation/Pool.h"
#include "game/presentation/MainCamera.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/services/ABTest.h"

namespace game {

namespace {

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kUp{0, 1, 0};
// The key waits here, hidden, until a level shows it.
constexpr Vec3 kKeyStartPosition{0, 0, 495};
// The finish line is lifted this far out of the riders' way in endless mode, and put
// back this far down the course when it ends.
constexpr float kFinishParkDistance = 500.0f;
// The last stretch of a luck-box level stays clear for the prop.
constexpr float kLuckBoxClearDistance = 150.0f;
// Content pieces go once they are this far behind the viewer.
constexpr float kContentClearBehind = 10.0f;
// Parts go once their end is this far behind the viewer (streaming).
constexpr float kPartClearBehind = 50.0f;
// Streaming waits this long after a reset; content clearing waits longer.
constexpr double kStreamDelayAfterReset = 0.15;
constexpr double kContentClearDelayAfterReset = 1.0;
// The key lands at most 3 units to either side of the centre line and 10 to 20 units short of the
// finish. The two finish offsets are negative because they are added to the level length.
constexpr float kKeyMaxSideways = 3.0f;
constexpr float kKeyNearestBeforeFinish = -10.0f;
constexpr float kKeyFarthestBeforeFinish = -20.0f;
constexpr float kGroundHeight = -0.05f;
// Where the two ground slabs stand before UpdateGround starts moving them in turn.
constexpr float kGround0StartZ = 77.0f;
constexpr float kGround1StartZ = 1243.95f;
constexpr int kNormalLevelLength = 500;
constexpr int kEasyLevelLength = 450;
// Inclusive: level 5 can still have the easy length, level 6 has the normal one.
constexpr int kEasyStartLastLevel = 5;

// Keys of variants 0..max(count, 1) - 1.
std::vector<std::string> VariantKeys(SceneThemeController::ThemeType theme, SceneResourceType type,
                                     int part, int count) {
    // A count of 3 gives the keys of variants 0, 1 and 2. A count of 0 still gives the key of
    // variant 0, so the lookup goes to the pool and the caller handles a null piece.
    std::vector<std::string> keys;
    for (int v = 0; v < std::max(count, 1); ++v)
        keys.push_back(SceneResourcePool::GetKey(theme, type, part, v));
    return keys;
}

// The component of type T on a piece, added when the template has none.
template <class T>
T* PieceComponent(GameObject* go) {
    // Templates need not carry the component; one added here stays on the pooled object and is
    // found the next time it is used.
    T* piece = go->GetComponent<T>();
    return piece ? piece : go->AddComponent<T>();
}

}  // namespace

// ---- Path ----

int SceneGenerateManager::Path::GetPartCount() {
    // Overwrites the stored count rather than only returning the maximum, so the larger count also
    // shows up in a later to_json.
    if (ABTest::IsNewLevel()) partCount = PartCountMax;
    return partCount;
}

std::string SceneGenerateManager::Path::RoadFolder(int part) const {
    // The names are joined with no separator added, so each must bring its own trailing slash. The
    // part index is not checked here; InitPathDataDic clamps its count to PartCountMax.
    return folderPath + ArtPath + RoadPartPath[static_cast<size_t>(part)] + RoadPath;
}
std::string SceneGenerateManager::Path::DecorationFolder(int part) const {
    return folderPath + ArtPath + RoadPartPath[static_cast<size_t>(part)] + DecorationPath;
}
std::string SceneGenerateManager::Path::ContentFolder(int part) const {
    return folderPath + ConfigPath + RoadPartPath[static_cast<size_t>(part)];
}
std::string SceneGenerateManager::Path::HighContentFolder(int part) const {
    // The folder name is fixed here and does not follow ConfigPath, so changing ConfigPath moves
    // only the ordinary content.
    return folderPath + "Config_high/" + RoadPartPath[static_cast<size_t>(part)];
}

void from_json(const nlohmann::json& j, SceneGenerateManager::Path& path) {
    // Back to the defaults first: the calls below pass the current members as fallbacks, so an
    // absent key must find the default there and not an old value.
    path = {};
    if (auto it = j.find("themeType"); it != j.end()) from_json(*it, path.themeType);
    path.folderPath = j.value("folderPath", path.folderPath);
    path.sceneName = j.value("sceneName", path.sceneName);
    path.partCount = j.value("partCount", path.partCount);
    path.ArtPath = j.value("ArtPath", path.ArtPath);
    path.DecorationPath = j.value("DecorationPath", path.DecorationPath);
    path.RoadPath = j.value("RoadPath", path.RoadPath);
    path.ConfigPath = j.value("ConfigPath", path.ConfigPath);
    if (auto it = j.find("RoadPartPath"); it != j.end()) {
        // The target is a fixed-size array, so a longer list would be written past its end. A
        // shorter one leaves the remaining names at their defaults.
        if (!it->is_array() || it->size() > path.RoadPartPath.size())
            throw std::invalid_argument("RoadPartPath: at most five folder names");
        for (size_t i = 0; i < it->size(); ++i) path.RoadPartPath[i] = (*it)[i].get<std::string>();
    }
}

void to_json(nlohmann::json& j, const SceneGenerateManager::Path& path) {
    j = nlohmann::json{
        {"folderPath", path.folderPath},         {"sceneName", path.sceneName},
        {"partCount", path.partCount},           {"ArtPath", path.ArtPath},
        {"DecorationPath", path.DecorationPath}, {"RoadPath", path.RoadPath},
        {"ConfigPath", path.ConfigPath},         {"RoadPartPath", path.RoadPartPath}};
    // Added last because the assignment above replaces the whole object.
    to_json(j["themeType"], path.themeType);
}

// ---- Start-up ----

void SceneGenerateManager::Awake() {
    MSingleton::Awake();
    // A key that is already set is kept. If loading or copying fails, key stays empty and ShowKey
    // does nothing.
    if (key) return;
    if (GameObject* original = Resources::Load(ConstantVar::Path_Key)) {
        if (GameObject* copy = world().Instantiate(original, &transform())) {
            copy->transform().SetLocalPosition(kKeyStartPosition);
            copy->transform().SetLocalRotation(engine::QuatIdentity());
            copy->SetActive(false);
            key = WeakRef<Transform>(&copy->transform());
        }
    }
}

void SceneGenerateManager::Start() {
    // The first build is put off by a tenth of a second, so code that runs in between finds no
    // parts yet.
    Invoke(this, &SceneGenerateManager::ChangeScene, 0.1f);
    if (!successEffect) {
        if (Pool* pool = Pool::Instance()) {
            // The pool has to be set up for this type before an effect is asked of it.
            pool->InitPool(Pool_Type::SuccessEffect, ConstantVar::Path_SuccessEffect);
            if (GameObject* effect = pool->GetItem(Pool_Type::SuccessEffect)) {
                successEffect = WeakRef<SuccessEffect>(effect->GetComponent<SuccessEffect>());
                if (!successEffect)
                    Debug::LogError("SceneGenerateManager : the finish effect \"" +
                                    std::string(ConstantVar::Path_SuccessEffect) +
                                    "\" has no SuccessEffect");
                HideSuccessEffectNow();
                effect->transform().SetPosition(kForward * GetLevelLength());
            }
        }
    }
    ShowTempBox();
}

void SceneGenerateManager::Update() {
    const float posZ = ViewerPosZ();
    // Runs in both modes, since a pre-built course also clears its passed content here. Only the
    // endless run needs its ground moved along.
    UpdateGeneration(posZ);
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isEndless) UpdateGround(posZ);
}

float SceneGenerateManager::ViewerPosZ() {
    if (const MainCamera* rig = MainCamera::InstanceOrNull()) return rig->GetPosZ();
    // Only scenes without the race camera (course previews, tools, tests of the course
    // alone) get here: they stream ahead of the world's own "Main Camera".
    GameObject* camera = mainCamera_.Get();
    // The camera found is remembered, and looked up by name again only when none was found or the
    // old one is gone. With no camera the viewer counts as standing at 0.
    if (!camera) {
        camera = world().Find("Main Camera");
        mainCamera_ = WeakRef<GameObject>(camera);
    }
    return camera ? camera->transform().position().z : 0.0f;
}

// ---- Level length ----

float SceneGenerateManager::GetLevelLength() const {
    const LevelManager* levels = LevelManager::Instance();
    if (levels && levels->isGuideLevel()) return 150.0f;
    const GameController* run = GameController::Instance();
    if (run && run->newViewType != GameController::NewViewType::None) return 4000.0f;
    return levelLength;
}

void SceneGenerateManager::ComputeLevelLength() {
    const LevelManager* levels = LevelManager::Instance();
    const bool easyStart = ABTest::IsEasyStartLevel() && levels &&
                           levels->GetCurrLevel() <= kEasyStartLastLevel && !levels->isBonusLevel;
    levelLength = static_cast<float>(easyStart ? kEasyLevelLength : kNormalLevelLength);
    // Listeners such as the finish line move at once, so a caller that wants the line elsewhere
    // must send its own message after this one.
    Messenger::Broadcast(ConstantVar::Messenger_ChangeFinishPos, kForward * levelLength);
}

// ---- Themes ----

SceneGenerateManager::ThemeType SceneGenerateManager::CurrentTheme() const {
    const SceneThemeController* themes = SceneThemeController::Instance();
    // Snow stands in when the scene has no theme controller.
    return themes ? themes->GetCurrType() : ThemeType::Snow;
}

SceneGenerateManager::Path* SceneGenerateManager::FindPath(ThemeType theme) {
    for (Path& path : scenePath)
        if (path.themeType == theme) return &path;
    return nullptr;
}

const SceneGenerateManager::PathData* SceneGenerateManager::CurrentPathData() const {
    // Looks up the theme that was loaded, not the one now chosen, so a theme change takes effect
    // only when ChangeScene has run.
    auto it = pathDataDic.find(loadedTheme_);
    return it == pathDataDic.end() ? nullptr : &it->second;
}

// Order matters. The old theme is unloaded first because InitPathDataDic does nothing while
// pathDataDic has an entry, and the length is set before any part is laid because content
// placement depends on it. Of the next two calls, UpdateGeneration lays the parts when streaming
// and PreBornAll when preBorn is set.
void SceneGenerateManager::ChangeScene() {
    UnLoadAll();
    if (Path* path = FindPath(CurrentTheme())) InitPathDataDic(*path);
    isUpdateGenerate = true;
    ComputeLevelLength();
    UpdateGeneration(0);
    PreBornAll();
    ShowKey();
    DestroyGuideContentUnlessTutorial();
}

void SceneGenerateManager::UnLoadAll() {
    while (!roadEntityQueue.empty()) ClearBackPart();
    // Handing back the parts already takes their content off this queue; this drops entries whose
    // piece had been destroyed.
    roadContentQueue.clear();
    // Bonus pieces are not theme pieces, but a rebuild would add four more beside them.
    DespawnAllBonusContent();
    pathDataDic.clear();
    // Comes after the pieces have been handed back, while their keys still mean something to the
    // pool.
    if (SceneResourcePool* pool = SceneResourcePool::Instance()) pool->UnLoadAll();
    currGeneratePosZ = StartGeneratePosZ;
}

void SceneGenerateManager::InitPathDataDic(Path& path) {
    // Loads only into an empty dictionary, so one theme is held at a time.
    if (!isBornAuto || !pathDataDic.empty()) return;
    const int count = std::clamp(path.GetPartCount(), 0, PartCountMax);
    const ThemeType theme = path.themeType;
    PathData& data = pathDataDic.emplace(theme, PathData(count)).first->second;
    loadedTheme_ = theme;
    SceneResourcePool* pool = SceneResourcePool::Instance();
    if (!pool) return;
    const bool highSlope = ABTest::IsNewHighSlope();
    for (int i = 0; i < count; ++i) {
        Road& road = data.roadArr[static_cast<size_t>(i)];
        road.roadCount = pool->Preload(theme, SceneResourceType::Road, i, path.RoadFolder(i), 1);
        road.decorationCount =
            pool->Preload(theme, SceneResourceType::Decoration, i, path.DecorationFolder(i), 1);
        // Under the high-slope test the variants of both folders are preloaded under one part, so
        // a single random draw covers them together.
        road.contentCount =
            highSlope
                ? pool->Preload(
                      theme, SceneResourceType::Content, i,
                      std::vector<std::string>{path.ContentFolder(i), path.HighContentFolder(i)}, 1)
                : pool->Preload(theme, SceneResourceType::Content, i, path.ContentFolder(i), 1);
        road.roadKeys = VariantKeys(theme, SceneResourceType::Road, i, road.roadCount);
        road.decorationKeys =
            VariantKeys(theme, SceneResourceType::Decoration, i, road.decorationCount);
        road.contentKeys = VariantKeys(theme, SceneResourceType::Content, i, road.contentCount);
    }
}

// ---- Rebuilding ----

void SceneGenerateManager::ResetToBegin() {
    // The length comes first because ShowKey and the content rules below measure from it.
    ComputeLevelLength();
    ShowKey();
    isUpdateGenerate = false;
    while (!roadEntityQueue.empty()) ClearBackPart();
    DespawnAllBonusContent();
    roadContentQueue.clear();
    isUpdateGenerate = true;
    currGeneratePosZ = StartGeneratePosZ;
    // Acts only when streaming. It runs before resetTime is renewed below, so the wait is counted
    // from the previous reset and the first parts can appear at once.
    UpdateGeneration(0);
    PreBornAll();
    HideSuccessEffectNow();
    DestroyGuideContentUnlessTutorial();
    const double now = world().clock().time;
    // Holds off content clearing for a second: a viewer still far down the course would otherwise
    // have the fresh pieces cleared straight away.
    startTime = now + kContentClearDelayAfterReset;
    ShowTempBox();
    resetTime = now;
    ResetGround();
}

void SceneGenerateManager::ChangeToEndless() {
    // Set before the reset so that PreBornAll lays nothing and UpdateGeneration streams instead.
    preBorn = false;
    ResetToBegin();
    // Has to follow ResetToBegin, whose own message puts the line back at the level's end.
    Messenger::Broadcast(ConstantVar::Messenger_ChangeFinishPos, kUp * kFinishParkDistance);
}

void SceneGenerateManager::ChangeToNormal() {
    // Lays no course by itself; the next ResetToBegin or ChangeScene builds one in the pre-built
    // way.
    preBorn = true;
    Messenger::Broadcast(ConstantVar::Messenger_ChangeFinishPos, kForward * kFinishParkDistance);
}

void SceneGenerateManager::PreBornAll() {
    if (!isBornAuto || !preBorn) return;
    road5Count = 0;
    const GameController* run = GameController::Instance();
    const bool fixedView = run && run->newViewType != GameController::NewViewType::None;
    const int parts = fixedView ? PreBornPartCountFixedView : PreBornPartCount;
    for (int i = 0; i < parts; ++i) {
        // BornPart reads currGeneratePosZ, so the position moves on only after the part is laid.
        BornPart();
        currGeneratePosZ += roadLength;
    }
    bonusIndex = 0;
    for (int i = 0; i < BonusContentCount; ++i) {
        // Returns at once outside a bonus level, so the loop then lays nothing. bonusIndex
        // advances even when a piece could not be had, which leaves a gap rather than shifting the
        // later ones.
        BornBonusContent();
        ++bonusIndex;
    }
    const LevelManager* levels = LevelManager::Instance();
    // Called for normal levels too, as the tint of the last bonus level has to be undone.
    SetBonusEffectMaterial(levels && levels->isBonusLevel);
    if (levels && levels->isGuideLevel()) PlaceGuideContent();
}

void SceneGenerateManager::PlaceGuideContent() {
    GameObject* guide = guideContentResources.Get();
    ContentResource* content = guide ? guide->GetComponent<ContentResource>() : nullptr;
    if (guide) {
        // Restarting the tutorial: the same content, its items placed afresh.
        if (content) content->DespawnAllItems();
    } else {
        GameObject* original = Resources::Load(ConstantVar::Path_Guide);
        if (!original) return;
        guide = world().Instantiate(original, &transform());
        if (!guide) return;
        guideContentResources = WeakRef<GameObject>(guide);
        content = guide->GetComponent<ContentResource>();
    }
    Transform& t = guide->transform();
    t.SetParent(&transform(), false);
    t.SetPosition(Vec3(0, 0, 0));
    t.SetRotation(engine::QuatIdentity());
    t.SetLocalScale(Vec3(1, 1, 1));
    // Items still held from the last tutorial run were returned above; this call clears the list
    // and would otherwise lose track of them.
    if (content) content->GenerateContentItem();
}

void SceneGenerateManager::DestroyGuideContentUnlessTutorial() {
    GameObject* guide = guideContentResources.Get();
    if (!guide) return;
    const LevelManager* levels = LevelManager::Instance();
    if (levels && levels->isGuideLevel()) return;
    // Its items are pooled; they go back rather than die with it.
    if (ContentResource* content = guide->GetComponent<ContentResource>())
        content->DespawnAllItems();
    world().Destroy(guide);
    guideContentResources.Reset();
}

void SceneGenerateManager::BornPart() {
    const PathData* data = CurrentPathData();
    if (!data || data->roadCount <= 0) return;
    const int n = data->roadCount;
    // The last part index (the hardest) comes at most twice per pre-built course.
    const int p = Random::Range(0, road5Count > 1 ? n - 1 : n);
    if (p == n - 1) ++road5Count;
    const Road& road = data->roadArr[static_cast<size_t>(p)];
    const int r = Random::Range(0, road.roadCount);
    const int d = Random::Range(0, road.decorationCount);
    RoadResouce* roadPiece = BornRoad(*data, p, r);
    DecorationResource* decoration = BornDecoration(*data, p, d);
    ContentResource* content = BornContentResource(*data, p);

    // The part is queued even when its pieces are null, as in a bonus level. It keeps its own
    // posZ, so clearing does not depend on a road being there.
    RoadEntity entity;
    entity.road = WeakRef<RoadResouce>(roadPiece);
    entity.decoration = WeakRef<DecorationResource>(decoration);
    entity.content = WeakRef<ContentResource>(content);
    entity.posZ = currGeneratePosZ;
    roadEntityQueue.push(std::move(entity));
    if (content) roadContentQueue.push(WeakRef<ContentResource>(content));

    const Vec3 at = kForward * currGeneratePosZ;
    if (roadPiece) roadPiece->transform().SetPosition(at);
    if (decoration) {
        decoration->transform().SetPosition(at);
        decoration->SetItemWithContent(content != nullptr);
    }
    // The items were placed under the piece in local terms, so moving it now carries them along.
    if (content) content->transform().SetPosition(at);
}

RoadResouce* SceneGenerateManager::BornRoad(const PathData& data, int partIndex, int variantIndex) {
    const LevelManager* levels = LevelManager::Instance();
    // Bonus levels lay no ordinary road; BornPart accepts the null and goes on.
    if ((levels && levels->isBonusLevel) || !isBornRoad) return nullptr;
    if (partIndex < 0 || partIndex >= data.roadCount) return nullptr;
    const std::vector<std::string>& keys = data.roadArr[static_cast<size_t>(partIndex)].roadKeys;
    if (variantIndex < 0 || variantIndex >= static_cast<int>(keys.size())) return nullptr;
    SceneResourcePool* pool = SceneResourcePool::Instance();
    GameObject* go = pool ? pool->GetItem(keys[static_cast<size_t>(variantIndex)]) : nullptr;
    if (!go) return nullptr;
    RoadResouce* piece = PieceComponent<RoadResouce>(go);
    // The key is stored on the piece because ClearBackPart later uses it to return the piece to
    // the right place in the pool.
    piece->SetKey(keys[static_cast<size_t>(variantIndex)]);
    piece->Init();
    return piece;
}

DecorationResource* SceneGenerateManager::BornDecoration(const PathData& data, int partIndex,
                                                         int variantIndex) {
    const LevelManager* levels = LevelManager::Instance();
    if ((levels && levels->isBonusLevel) || !isBornDecoration) return nullptr;
    if (partIndex < 0 || partIndex >= data.roadCount) return nullptr;
    const std::vector<std::string>& keys =
        data.roadArr[static_cast<size_t>(partIndex)].decorationKeys;
    if (variantIndex < 0 || variantIndex >= static_cast<int>(keys.size())) return nullptr;
    SceneResourcePool* pool = SceneResourcePool::Instance();
    GameObject* go = pool ? pool->GetItem(keys[static_cast<size_t>(variantIndex)]) : nullptr;
    if (!go) return nullptr;
    DecorationResource* piece = PieceComponent<DecorationResource>(go);
    piece->SetKey(keys[static_cast<size_t>(variantIndex)]);
    piece->Init();
    return piece;
}

// Judges a part by where it starts. In a 500-unit level the last start that may carry content is
// 490 less ContentFinishPara, and starts from there up to 500 plus ContentStartPara stay empty.
bool SceneGenerateManager::IsBornContentPart() const {
    const float z = currGeneratePosZ;
    const float length = GetLevelLength();
    if (z < ContentStartPara) return false;
    if (z <= length - ContentFinishPara - 10) return true;
    // Past the finish (endless mode) content resumes a little way on.
    return z >= length + ContentStartPara;
}

ContentResource* SceneGenerateManager::BornContentResource(const PathData& data, int partIndex) {
    const LevelManager* levels = LevelManager::Instance();
    if (levels && (levels->isBonusLevel || levels->isGuideLevel())) return nullptr;
    if (!isBornContent || !IsBornContentPart()) return nullptr;
    if (partIndex < 0 || partIndex >= data.roadCount) return nullptr;
    const float z = currGeneratePosZ;
    const float length = GetLevelLength();
    // At a length of 500, a part starting at 350 can still have content and one starting beyond it
    // cannot.
    if (levels && levels->isAlwaysLuckBoxNoAd && z > length - kLuckBoxClearDistance) return nullptr;
    SceneResourcePool* pool = SceneResourcePool::Instance();
    if (!pool) return nullptr;
    const Road& road = data.roadArr[static_cast<size_t>(partIndex)];
    int variant = 0;
    // Away from the finish, or anywhere in an endless run, each variant may be drawn. Nearer the
    // finish only those the pool lists for this part are accepted, and a part with no list gets
    // none.
    if (z <= length - ContentNearFinishDistance || (levels && levels->isEndless)) {
        variant = Random::Range(0, road.contentCount);
    } else {
        const auto& allowed = pool->GetAllowNearFinishContentIndexDic();
        auto it = allowed.find(partIndex);
        const GameController* run = GameController::Instance();
        if (it == allowed.end() || it->second.empty() || (run && run->isEndFixLevel))
            return nullptr;
        // If one of four variants is allowed and the draw is even, about a quarter of such parts
        // get content.
        variant = Random::Range(0, road.contentCount);
        // One draw only: a variant not allowed here leaves the part without content.
        if (std::find(it->second.begin(), it->second.end(), variant) == it->second.end())
            return nullptr;
    }
    if (variant < 0 || variant >= static_cast<int>(road.contentKeys.size())) return nullptr;
    const std::string& pieceKey = road.contentKeys[static_cast<size_t>(variant)];
    GameObject* go = pool->GetItem(pieceKey);
    if (!go) return nullptr;
    ContentResource* piece = PieceComponent<ContentResource>(go);
    piece->SetKey(pieceKey);
    piece->Init();
    piece->GenerateContentItem();
    return piece;
}

// ---- Streaming and clearing ----

void SceneGenerateManager::UpdateGeneration(float posZ) {
    const double now = world().clock().time;
    if (preBorn) {
        if (!isClearBackContent || now <= startTime) return;
        // Stops at the first piece still near enough, which works because the queue is in course
        // order. A piece ending at 150 goes once the viewer is past 160, and a destroyed one is
        // simply dropped.
        while (!roadContentQueue.empty()) {
            const ContentResource* oldest = roadContentQueue.front().Get();
            if (oldest &&
                oldest->transform().position().z + roadLength >= posZ - kContentClearBehind)
                break;
            ClearBackContent();
        }
        return;
    }
    if (!isBornAuto || !isUpdateGenerate || now - resetTime < kStreamDelayAfterReset) return;
    // The position advances even if BornPart lays nothing, so the loop ends when no theme is
    // loaded.
    while (currGeneratePosZ < posZ + generationDistance) {
        BornPart();
        currGeneratePosZ += roadLength;
    }
    // A part ending at 150 goes once the viewer is past 200.
    while (!roadEntityQueue.empty() &&
           posZ - kPartClearBehind > roadEntityQueue.front().posZ + roadLength)
        ClearBackPart();
}

void SceneGenerateManager::ClearBackPart() {
    if (roadEntityQueue.empty()) return;
    // Taken off the queue before the pool is checked, so the loops that empty the queue end even
    // without a pool.
    RoadEntity part = roadEntityQueue.pop();
    SceneResourcePool* pool = SceneResourcePool::Instance();
    if (!pool) return;
    if (RoadResouce* road = part.road.Get()) pool->Despawn(road->GetKey(), road->gameObject());
    if (DecorationResource* decoration = part.decoration.Get())
        pool->Despawn(decoration->GetKey(), decoration->gameObject());
    if (ContentResource* content = part.content.Get()) {
        // The content queue runs in part order, so this part's content is its oldest.
        if (!roadContentQueue.empty() && roadContentQueue.front() == content)
            roadContentQueue.pop();
        // The items go back first, under their own ids, while the piece still holds the list of
        // them.
        content->DespawnAllItems();
        pool->Despawn(content->GetKey(), content->gameObject());
    }
}

void SceneGenerateManager::ClearBackContent() {
    if (roadContentQueue.empty()) return;
    // Already popped here, so a piece that was destroyed needs nothing more.
    ContentResource* content = roadContentQueue.pop().Get();
    if (!content) return;
    // Its part must not hand it back a second time when the part itself goes.
    for (size_t i = 0; i < roadEntityQueue.size(); ++i)
        if (roadEntityQueue[i].content == content) roadEntityQueue[i].content.Reset();
    content->DespawnAllItems();
    if (SceneResourcePool* pool = SceneResourcePool::Instance())
        pool->Despawn(content->GetKey(), content->gameObject());
}

// ---- Bonus level ----

void SceneGenerateManager::BornBonusContent() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels || !levels->isBonusLevel) return;
    SceneResourcePool* pool = SceneResourcePool::Instance();
    if (!pool) return;
    std::string_view pieceKey;
    GameObject* go = pool->GetBonusContentItem(pieceKey);
    if (!go) return;
    ContentResource* piece = PieceComponent<ContentResource>(go);
    piece->SetKey(pieceKey);
    piece->Init();
    piece->GenerateContentItem();
    // The first piece stands at BonusContentStartZ and each later index adds one
    // BonusContentSpacing.
    go->transform().SetPosition(
        kForward * (static_cast<float>(bonusIndex) * BonusContentSpacing + BonusContentStartZ));
    bonusContentQueue.push(WeakRef<ContentResource>(piece));
}

void SceneGenerateManager::DespawnAllBonusContent() {
    // Without a pool the queue is still emptied, so no stale pieces are counted at the next build.
    SceneResourcePool* pool = SceneResourcePool::InstanceOrNull();
    while (!bonusContentQueue.empty()) {
        ContentResource* piece = bonusContentQueue.pop().Get();
        if (!piece || !pool) continue;
        piece->DespawnAllItems();
        pool->DespawnBonusContentItem(piece->GetKey(), piece->gameObject());
    }
}

// Colours the shared material, so other renderers using that material change with it. The shorter
// of the two lists sets how many are tinted.
void SceneGenerateManager::SetBonusEffectMaterial(bool isBonus) {
    const std::vector<Color>& tints =
        isBonus ? bonusEffectMaterialBonusColor : bonusEffectMaterialNormalColor;
    for (size_t i = 0; i < bonusEffectMaterial.size() && i < tints.size(); ++i)
        if (const engine::MeshRenderer* renderer = bonusEffectMaterial[i].Get())
            if (engine::Material* material = renderer->sharedMaterial())
                material->SetColor("_TintColor", tints[i]);
}

// ---- Key, finish effect, luck-box prop, ground ----

void SceneGenerateManager::ShowKey() {
    Transform* levelKey = key.Get();
    if (!levelKey) return;
    const LevelManager* levels = LevelManager::Instance();
    const bool show = levels && levels->ExitKeyInLevel(-1);
    levelKey->gameObject()->SetActive(show);
    if (!show) return;
    const float x = Random::Range(-kKeyMaxSideways, kKeyMaxSideways);
    const float d = Random::Range(kKeyFarthestBeforeFinish, kKeyNearestBeforeFinish);
    // For a length of 500 this puts the key between 480 and 490, so the level length must be up to
    // date before the call.
    levelKey->SetPosition(Vec3(x, 0, GetLevelLength() + d));
}

void SceneGenerateManager::ShowSuccessEffect() {
    if (SuccessEffect* effect = successEffect.Get()) effect->ShowSuccessEffect();
}

void SceneGenerateManager::HideSuccessEffectNow() {
    if (SuccessEffect* effect = successEffect.Get()) effect->HideSuccessEffect();
}

void SceneGenerateManager::ShowTempBox() {
    GameObject* box = tempBox.Get();
    if (!box) return;
    const LevelManager* levels = LevelManager::Instance();
    box->SetActive(levels && levels->isAlwaysLuckBoxNoAd);
    // Reset whether shown or hidden, so no state is left over from the last run.
    if (TempBox* prop = box->GetComponent<TempBox>()) prop->Init();
}

void SceneGenerateManager::ResetGround() {
    // The index goes back with the slabs, since slab 0 is again the rear one and must be the first
    // to move.
    currIndex = 0;
    if (grounds.size() > 0)
        if (Transform* g = grounds[0].Get())
            g->SetLocalPosition(Vec3(0, kGroundHeight, kGround0StartZ));
    if (grounds.size() > 1)
        if (Transform* g = grounds[1].Get())
            g->SetLocalPosition(Vec3(0, kGroundHeight, kGround1StartZ));
}

// Moves the rear slab ahead of the front one. With slabs at 0 and one length, slab 0 jumps to two
// lengths once the viewer is more than half a length on, and then slab 1 waits for one and a half.
// At most one slab moves per call.
void SceneGenerateManager::UpdateGround(float posZ) {
    if (currIndex < 0 || currIndex >= static_cast<int>(grounds.size())) return;
    Transform* ground = grounds[static_cast<size_t>(currIndex)].Get();
    if (!ground) return;
    if (posZ - ground->position().z <= GroundLength * 0.5f) return;
    ground->Translate(kForward * (2 * GroundLength));
    currIndex = currIndex == 0 ? 1 : 0;
}

}  // namespace game
