/*
 * Attaches pooled trails and puffs to riders and moves two reusable plumes between them. A trail
 * passes from the pool to its body's entry in currTrailDic, then to despawnTrail when HideTrail
 * detaches it, and back to the pool from Update or DespawnAllTrail. Puffs are tracked in two
 * lists, one of objects and one of their particle systems, which the fade methods switch and
 * ReleaseNormalSmoke empties. The plumes are built once in Awake and afterwards only shown, hidden
 * and reparented.
 */
#include "game/presentation/TrailManager.h"

#include "engine/content/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/presentation/QualityManager.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/Player.h"
#include "game/run/PlayerManager.h"

namespace game {

namespace {

// Room for a full field's trails and puffs, so a race never grows these lists.
constexpr size_t kTrailCapacity = 256;
constexpr size_t kSmokeCapacity = 16;

// TrailsOf returns a reference, so a body without an entry needs a vector that outlives the call.
// This shared empty one serves them all.
const std::vector<WeakRef<GameObject>>& NoTrails() {
    static const std::vector<WeakRef<GameObject>> none;
    return none;
}

// Each TrailRenderer in the object and below it, without a list.
template <class Fn>
void ForEachTrailRenderer(GameObject* go, Fn&& fn) {
    if (!go) return;
    if (auto* trail = go->GetComponent<engine::TrailRenderer>()) fn(*trail);
    Transform& t = go->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* child = t.GetChild(i)) ForEachTrailRenderer(child->gameObject(), fn);
}

}  // namespace

void TrailManager::Awake() {
    MSingleton<TrailManager>::Awake();
    despawnTrail.reserve(kTrailCapacity);
    currPersonEntity.reserve(64);
    currTrailDic.reserve(64);
    currNormalSmoke.reserve(kSmokeCapacity);
    currNormalSmokePS.reserve(kSmokeCapacity * 4);
    scratchSystems_.reserve(kSmokeCapacity);
    currSpeedSmoke.reserve(2);
    MakeSpeedSmoke();
}

void TrailManager::Start() {
    if (!isShowTrail) return;
    Pool* pool = Pool::InstanceOrNull();
    if (!pool) return;
    const QualityManager* quality = QualityManager::InstanceOrNull();
    // ShowTrail repeats this choice, and the two must agree, or the preloaded copies would be of a
    // kind the race does not ask for. With no quality manager both take the good trail.
    const bool good = !quality || quality->IsShowGoodTrail();
    pool->Preload(Pool_Type::Trail, good ? ConstantVar::Path_Trail : ConstantVar::Path_Trail_Poor,
                  kPreloadTrails);
    if (isShowNormalSmoke)
        pool->Preload(Pool_Type::NormalSmoke, ConstantVar::Path_NormalSmoke, kPreloadNormalSmoke);
}

// Each copy is parented here and starts inactive. If the template does not load, the reference
// stays empty, and the methods that use the plumes skip that side.
void TrailManager::MakeSpeedSmoke() {
    auto make = [this](const char* path) -> WeakRef<GameObject> {
        GameObject* original = Resources::Load(path);
        if (!original) return {};
        GameObject* copy = world().Instantiate(original, &transform());
        if (copy) copy->SetActive(false);
        return WeakRef<GameObject>(copy);
    };
    speedSmokeL = make(ConstantVar::Path_SpeedSmokeL);
    speedSmokeR = make(ConstantVar::Path_SpeedSmokeR);
}

const std::vector<WeakRef<GameObject>>& TrailManager::TrailsOf(const PersonEntity* body) const {
    auto it = currTrailDic.find(body);
    return it == currTrailDic.end() ? NoTrails() : it->second;
}

// The world pose is not kept when the parent changes, and the local pose is then reset, so the
// item sits exactly on its parent whatever its last use left behind.
void TrailManager::Place(GameObject* item, Transform* parent, float scale) {
    Transform& t = item->transform();
    t.SetParent(parent, false);
    t.SetLocalPosition(Vec3(0, 0, 0));
    t.SetLocalRotation(engine::QuatIdentity());
    t.SetLocalScale(Vec3(scale, scale, scale));
}

void TrailManager::ClearTrailPoints(GameObject* trail) {
    ForEachTrailRenderer(trail, [](engine::TrailRenderer& r) { r.Clear(); });
}

// ---------------------------------------------------------------- trails

TrailManager::TrailDic::iterator TrailManager::Register(PersonEntity* body) {
    // Entries are not erased in this class, only their lists are emptied. A body therefore enters
    // currPersonEntity once, and the room reserved for its trails serves later rounds too.
    auto found = currTrailDic.find(body);
    if (found == currTrailDic.end()) {
        found = currTrailDic.emplace(body, std::vector<WeakRef<GameObject>>{}).first;
        found->second.reserve(4);
        currPersonEntity.emplace_back(body);
    }
    return found;
}

// Registers the body without showing anything. Each root gets room for two children beyond those
// it has now, so a root with 1 child reserves 3 places.
void TrailManager::WarmBody(PersonEntity* body) {
    if (!isShowTrail || !body) return;
    Register(body);
    for (const WeakRef<Transform>& root : body->trailRoot)
        if (Transform* at = root.Get()) at->ReserveChildren(at->childCount() + 2);
}

// New trails are appended to the body's entry without looking at those already there. Call
// HideTrail before showing again, or each root carries a second trail.
void TrailManager::ShowTrail(PersonEntity* body) {
    if (!isShowTrail || !body) return;
    Pool* pool = Pool::InstanceOrNull();
    if (!pool) return;
    const QualityManager* quality = QualityManager::InstanceOrNull();
    const bool good = !quality || quality->IsShowGoodTrail();
    auto found = Register(body);
    for (const WeakRef<Transform>& root : body->trailRoot) {
        Transform* at = root.Get();
        if (!at) continue;
        GameObject* trail = pool->GetItem(
            Pool_Type::Trail, good ? ConstantVar::Path_Trail : ConstantVar::Path_Trail_Poor);
        if (!trail) continue;
        Place(trail, at, 1);
        // Cleared after the move, because a pooled trail can still hold points from its earlier
        // place, which would be drawn along with the new ones.
        ClearTrailPoints(trail);
        found->second.emplace_back(trail);
    }
}

// Hands the references over from the body's entry to despawnTrail, so a trail is tracked in one
// list at a time. A body with no entry is ignored.
void TrailManager::HideTrail(PersonEntity* body) {
    if (!isShowTrail || !body) return;
    auto found = currTrailDic.find(body);
    if (found == currTrailDic.end()) return;
    for (const WeakRef<GameObject>& ref : found->second) {
        GameObject* trail = ref.Get();
        if (!trail) continue;
        // It stays where it is in the world and fades there.
        trail->transform().SetParent(&transform(), true);
        despawnTrail.push_back(ref);
    }
    found->second.clear();
}

void TrailManager::DespawnTrail(GameObject* trail) {
    if (!trail) return;
    ClearTrailPoints(trail);
    if (Pool* pool = Pool::InstanceOrNull())
        pool->Despawn(Pool_Type::Trail, trail, 0, &transform());
}

// Returns left-behind trails to the pool, with progress measured along z. With the player at z 120
// the limit is 110: a trail at 109 goes back and one at exactly 110 stays. While there is no
// player, everything waits.
void TrailManager::Update() {
    if (!isShowTrail || despawnTrail.empty()) return;
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    if (!player) return;
    const float limit = player->transform().position().z - kFallBehindDistance;
    for (size_t i = despawnTrail.size(); i-- > 0;) {
        GameObject* trail = despawnTrail[i].Get();
        // A reference whose object is gone falls through as well: DespawnTrail ignores null, and
        // the dead entry is erased.
        if (trail && trail->transform().position().z >= limit) continue;
        DespawnTrail(trail);
        despawnTrail.erase(despawnTrail.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Covers both attached and left-behind trails. The dictionary keeps its bodies and only their
// lists are emptied, so the next ShowTrail finds its entry ready.
void TrailManager::DespawnAllTrail() {
    if (!isShowTrail) return;
    if (isShowNormalSmoke) HideAllNormalSmoke();
    for (auto& [body, trails] : currTrailDic) {
        for (const WeakRef<GameObject>& ref : trails) DespawnTrail(ref.Get());
        trails.clear();
    }
    for (const WeakRef<GameObject>& ref : despawnTrail) DespawnTrail(ref.Get());
    despawnTrail.clear();
}

// ---------------------------------------------------------------- powder puffs

void TrailManager::GatherSmokeSystems(GameObject* puff) {
    // The scratch list is a member so that its storage is reused from puff to puff. It holds raw
    // pointers for this call only; what is kept goes into weak references.
    scratchSystems_.clear();
    puff->GetComponentsInChildren<engine::ParticleSystem>(scratchSystems_, true);
    for (engine::ParticleSystem* ps : scratchSystems_) currNormalSmokePS.emplace_back(ps);
}

void TrailManager::ShowNormalSmoke(PersonEntity* body) {
    if (!isShowTrail || !isShowNormalSmoke || !body) return;
    Pool* pool = Pool::InstanceOrNull();
    if (!pool) return;
    for (const WeakRef<Transform>& root : body->smokeRoot) {
        Transform* at = root.Get();
        if (!at) continue;
        GameObject* puff = pool->GetItem(Pool_Type::NormalSmoke, ConstantVar::Path_NormalSmoke);
        if (!puff) continue;
        // Zero means not read yet. The scale must be taken before Place overwrites it, and later
        // puffs reuse the stored value.
        if (normalSmokeScale == 0) normalSmokeScale = puff->transform().localScale().x;
        Place(puff, at, normalSmokeScale);
        currNormalSmoke.emplace_back(puff);
        // Marks where this puff's systems begin, so the loop below touches only the new ones. A
        // puff may come back from the pool with looping switched off by an earlier fade-out, so it
        // is switched on again here.
        const size_t first = currNormalSmokePS.size();
        GatherSmokeSystems(puff);
        for (size_t i = first; i < currNormalSmokePS.size(); ++i)
            if (engine::ParticleSystem* ps = currNormalSmokePS[i].Get()) ps->looping = true;
    }
    // New puffs are looping, so the flag is reset; otherwise the next NormalSmokeFadeOut would
    // return at once and leave them running.
    isNormalSmokeFadeOut = false;
}

// The flag makes repeated calls cheap: only the change from running to fading touches the systems,
// and NormalSmokeFadeIn is its mirror.
void TrailManager::NormalSmokeFadeOut() {
    if (isNormalSmokeFadeOut) return;
    isNormalSmokeFadeOut = true;
    for (engine::TweenHandle& tween : normalSmokeTween) tween.Kill();
    // The particles in the air finish their life; no new cycle starts.
    for (const WeakRef<engine::ParticleSystem>& ref : currNormalSmokePS)
        if (engine::ParticleSystem* ps = ref.Get()) ps->looping = false;
}

void TrailManager::NormalSmokeFadeIn() {
    if (!isNormalSmokeFadeOut) return;
    isNormalSmokeFadeOut = false;
    for (engine::TweenHandle& tween : normalSmokeTween) tween.Kill();
    for (const WeakRef<engine::ParticleSystem>& ref : currNormalSmokePS)
        if (engine::ParticleSystem* ps = ref.Get()) {
            ps->looping = true;
            // Looping alone does not revive a system that has already run out, so it is started
            // again.
            ps->Play();
        }
}

// Puffs are detached with their world pose kept, so the body no longer carries them during the
// delay. The lists are emptied at once, which means later fades and releases do not reach puffs
// already handed over.
void TrailManager::ReleaseNormalSmoke(float delay) {
    Pool* pool = Pool::InstanceOrNull();
    for (const WeakRef<GameObject>& ref : currNormalSmoke) {
        GameObject* puff = ref.Get();
        if (!puff) continue;
        puff->transform().SetParent(nullptr, true);
        if (pool) pool->Despawn(Pool_Type::NormalSmoke, puff, delay);
    }
    currNormalSmoke.clear();
    currNormalSmokePS.clear();
}

void TrailManager::HideNormalSmoke() {
    ReleaseNormalSmoke(kNormalSmokeDespawnDelay);
}

void TrailManager::HideAllNormalSmoke() {
    ReleaseNormalSmoke(0);
}

// ---------------------------------------------------------------- speed plumes

void TrailManager::ShowSpeedSmoke(PersonEntity* body) {
    if (!isShowTrail || !body || body->speedSmokeRoot.empty()) return;
    Transform* left = body->speedSmokeRoot[0].Get();
    // With a single root both plumes share it: size 1 picks index 0, size 2 or more picks index 1.
    Transform* right = body->speedSmokeRoot[body->speedSmokeRoot.size() > 1 ? 1 : 0].Get();
    if (GameObject* l = speedSmokeL.Get(); l && left) {
        Place(l, left, 1);
        l->SetActive(true);
    }
    if (GameObject* r = speedSmokeR.Get(); r && right) {
        Place(r, right, 1);
        r->SetActive(true);
    }
}

// The plumes are only deactivated and keep their parent; the next ShowSpeedSmoke places them
// afresh.
void TrailManager::HideSpeedSmoke() {
    if (!isShowTrail) return;
    if (GameObject* l = speedSmokeL.Get()) l->SetActive(false);
    if (GameObject* r = speedSmokeR.Get()) r->SetActive(false);
}

// Reparents the plumes with their world pose kept and leaves them active, so HideSpeedSmoke is
// still needed to switch them off.
void TrailManager::PlayerDead() {
    if (!isShowTrail) return;
    if (GameObject* l = speedSmokeL.Get()) l->transform().SetParent(&transform(), true);
    if (GameObject* r = speedSmokeR.Get()) r->transform().SetParent(&transform(), true);
}

}  // namespace game
