#pragma once
#include <array>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/course/ContentResource.h"
#include "game/course/DecorationResource.h"
#include "game/course/RingQueue.h"
#include "game/course/RoadResouce.h"
#include "game/course/SceneResourceType.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/MSingleton.h"
#include "game/presentation/SuccessEffect.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// Lays the course of a level out along +Z: consecutive parts of 50.4 units, each a road
// piece, a decoration piece and, where the rules allow, a content piece, drawn at
// random from the loaded theme and taken from the piece pool. A normal level is built
// whole at every reset; in endless mode parts stream in ahead of the camera and go
// back to the pool behind it. It also places the level's key, the finish effect, the
// luck-box prop, the tutorial's fixed content, the bonus level's pieces and the two
// leap-frogging endless ground planes.
class SceneGenerateManager : public MSingleton<SceneGenerateManager> {
public:
    using ThemeType = SceneThemeController::ThemeType;

    static constexpr float roadLength = 50.4f;
    static constexpr float StartGeneratePosZ = -20.0f;
    static constexpr float generationDistance = 100.0f;
    static constexpr float ContentStartPara = 60.0f;
    static constexpr float ContentFinishPara = 50.0f;
    static constexpr float ContentNearFinishDistance = 100.0f;
    static constexpr int PartCountMax = 5;  // part indices a theme may have
    static constexpr int PreBornPartCount = 12;
    static constexpr int PreBornPartCountFixedView = 24;
    static constexpr int BonusContentCount = 4;
    static constexpr float BonusContentSpacing = 100.8f;
    static constexpr float BonusContentStartZ = 50.0f;
    static constexpr float GroundLength = 1166.95f;

    // Where one theme's pieces live.
    struct Path {
        ThemeType themeType = ThemeType::Snow;
        std::string folderPath = "1.Scene Resources/SnowScene/";
        std::string sceneName;  // the theme's world scene
        int partCount = 4;
        std::string ArtPath = "Art/";
        std::string DecorationPath = "Decoration/";
        std::string RoadPath = "Road/";
        std::string ConfigPath = "Config/";
        std::array<std::string, PartCountMax> RoadPartPath = {"Road1/", "Road2/", "Road3/",
                                                              "Road4/", "Road5/"};

        // partCount, forced to 5 first under the new-level experiment.
        int GetPartCount();
        std::string RoadFolder(int part) const;
        std::string DecorationFolder(int part) const;
        std::string ContentFolder(int part) const;
        std::string HighContentFolder(int part) const;
    };

    // How many variants of each kind one part index has, and their pool keys, built
    // once when the theme loads so that drawing a part never builds a string.
    struct Road {
        int roadCount = 0;
        int decorationCount = 0;
        int contentCount = 0;
        // Keys of variants 0..count-1 (at least variant 0, so that a part index with an
        // empty folder still asks the pool, which reports the missing piece).
        std::vector<std::string> roadKeys, decorationKeys, contentKeys;
    };
    struct PathData {
        explicit PathData(int count) : roadArr(static_cast<size_t>(count)), roadCount(count) {}
        std::vector<Road> roadArr;
        int roadCount = 0;
    };
    // One part in the world; any piece may be absent.
    struct RoadEntity {
        WeakRef<RoadResouce> road;
        WeakRef<DecorationResource> decoration;
        WeakRef<ContentResource> content;
        float posZ = 0;
    };

    std::vector<Path> scenePath;                // designer: one entry per theme
    std::map<ThemeType, PathData> pathDataDic;  // the loaded theme's part table
    RingQueue<RoadEntity> roadEntityQueue{32};
    RingQueue<WeakRef<ContentResource>> roadContentQueue{32};
    float currGeneratePosZ = StartGeneratePosZ;
    bool isUpdateGenerate = false;
    bool isBornAuto = false;  // designer: false leaves a hand-built scene alone
    bool isBornRoad = true;
    bool isBornDecoration = true;
    bool isBornContent = true;
    bool preBorn = true;                        // false: endless streaming
    WeakRef<SuccessEffect> successEffect;       // the finish celebration
    WeakRef<Transform> key;                     // the level's key
    WeakRef<GameObject> guideContentResources;  // the tutorial's fixed content
    float levelLength = 500.0f;                 // recomputed whenever the course is rebuilt
    bool isClearBackContent = false;            // designer
    double startTime = 0;                       // content is not cleared before this game time
    std::string bonusContentPath = "1.Scene Resources/Bonus/";  // designer
    RingQueue<WeakRef<ContentResource>> bonusContentQueue{8};
    int bonusIndex = 0;
    // Designer: renderers whose shared materials are re-tinted on bonus levels, and the
    // tint of each, in the same order.
    std::vector<WeakRef<engine::MeshRenderer>> bonusEffectMaterial;
    std::vector<Color> bonusEffectMaterialNormalColor;
    std::vector<Color> bonusEffectMaterialBonusColor;
    WeakRef<GameObject> tempBox;  // designer: the luck-box prop
    double resetTime = 0;
    std::vector<WeakRef<Transform>> grounds;  // designer: the two endless ground planes
    int currIndex = 0;
    int road5Count = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Where the finish is: short on the tutorial, far away for the fixed camera
    // placements, else the level's length.
    float GetLevelLength() const;

    void ChangeScene();
    void ResetToBegin();
    void ChangeToEndless();
    void ChangeToNormal();
    void StopUpdateGenerate() { isUpdateGenerate = false; }
    void UnLoadAll();
    void ShowSuccessEffect();
    void ShowKey();
    void ResetGround();
    void UpdateGround(float posZ);
    void UpdateGeneration(float posZ);
    void PreBornAll();
    void BornPart();
    RoadResouce* BornRoad(const PathData& data, int partIndex, int variantIndex);
    DecorationResource* BornDecoration(const PathData& data, int partIndex, int variantIndex);
    ContentResource* BornContentResource(const PathData& data, int partIndex);
    bool IsBornContentPart() const;
    void BornBonusContent();
    void DespawnAllBonusContent();
    void ClearBackPart();
    void ClearBackContent();
    void SetBonusEffectMaterial(bool isBonus);

    // The entry of scenePath that serves `theme`, or nullptr.
    Path* FindPath(ThemeType theme);
    // The loaded theme's part table, or nullptr when none is loaded.
    const PathData* CurrentPathData() const;

private:
    void InitPathDataDic(Path& path);
    // 500, or 450 on the first levels under the easy-start experiment; then tells the
    // finish line where it is.
    void ComputeLevelLength();
    // The viewer the course streams ahead of: the race camera's rig (MainCamera.GetPosZ).
    float ViewerPosZ();
    void ShowTempBox();
    void HideSuccessEffectNow();
    // The tutorial content goes away on every other level, its items back to the pool.
    void DestroyGuideContentUnlessTutorial();
    void PlaceGuideContent();
    ThemeType CurrentTheme() const;

    WeakRef<GameObject> mainCamera_;  // the stand-in viewer of scenes without a race camera
    ThemeType loadedTheme_ = ThemeType::Snow;
};

void from_json(const nlohmann::json& j, SceneGenerateManager::Path& path);
void to_json(nlohmann::json& j, const SceneGenerateManager::Path& path);

}  // namespace game
