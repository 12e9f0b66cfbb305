#pragma once
#include <unordered_map>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "game/foundation/MSingleton.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace game {

class PersonEntity;

// The snow the riders throw up: ski trails behind every fast rider, the player's powder
// puffs while it slides, and the two plumes at its sides while it is boosted. A trail
// that leaves its rider stays where it was and fades there; it goes back to the pool only
// once the player is more than 10 units past it, so nobody sees it vanish. With
// `isShowTrail` off nothing here ever shows.
class TrailManager : public MSingleton<TrailManager> {
public:
    // ---- Designer-set ----
    bool isShowTrail = true;        // master switch of every effect here
    bool isShowNormalSmoke = true;  // the powder puffs

    // ---- State ----
    WeakRef<GameObject> speedSmokeL, speedSmokeR;  // the plumes, made once
    bool isInit = false;
    std::vector<WeakRef<GameObject>> despawnTrail;        // left behind, waiting to fall behind
    std::vector<WeakRef<PersonEntity>> currPersonEntity;  // bodies that have had trails
    // The trails now attached to each body (keyed by the body; bodies stay registered).
    using TrailDic = std::unordered_map<const PersonEntity*, std::vector<WeakRef<GameObject>>>;
    TrailDic currTrailDic;
    std::vector<WeakRef<GameObject>> currNormalSmoke;
    std::vector<WeakRef<engine::ParticleSystem>> currNormalSmokePS;
    float normalSmokeScale = 0;  // the puff template's own scale, from the first puff
    int normalSmokeRate = 0;
    std::vector<engine::TweenHandle> normalSmokeTween;
    bool isNormalSmokeFadeOut = false;
    std::vector<WeakRef<GameObject>> currSpeedSmoke;

    // How far behind the player a left trail goes back to the pool.
    static constexpr float kFallBehindDistance = 10;
    // Seconds a hidden puff keeps its particles before it goes back to the pool.
    static constexpr float kNormalSmokeDespawnDelay = 3;

    // Copies made before the race so that no trail or puff is built during one: two
    // trails a rider for a full field, with the ones left behind waiting to fall back,
    // and the puffs a few jumps leave fading for their three seconds.
    static constexpr int kPreloadTrails = 48;
    static constexpr int kPreloadNormalSmoke = 4;

    void Awake() override;
    // Preloads the trails (of the kind the quality asks for) and the puffs.
    void Start() override;
    void Update() override;

    // Makes room for the body's trails before its race: its entry here and a child's
    // place on each trail root, so its first trail mid-race allocates nothing (a field
    // of robots meets its first fast snow long after the warm-up).
    void WarmBody(PersonEntity* body);
    // A fresh trail on each trail root of the body.
    void ShowTrail(PersonEntity* body);
    // The body's trails stay in the world where they are and keep fading.
    void HideTrail(PersonEntity* body);
    // Every trail, attached or left behind, back to the pool at once (a restart).
    void DespawnAllTrail();
    void DespawnTrail(GameObject* trail);

    void ShowNormalSmoke(PersonEntity* body);
    void NormalSmokeFadeIn();
    void NormalSmokeFadeOut();
    void HideNormalSmoke();
    void HideAllNormalSmoke();

    void ShowSpeedSmoke(PersonEntity* body);
    void HideSpeedSmoke();
    // The plumes stay behind instead of following the falling body.
    void PlayerDead();

    // The trails attached to `body` now (empty for a body never seen).
    const std::vector<WeakRef<GameObject>>& TrailsOf(const PersonEntity* body) const;

private:
    // The body's entry, made on first sight.
    TrailDic::iterator Register(PersonEntity* body);
    void MakeSpeedSmoke();
    // The puffs' particle systems, gathered into currNormalSmokePS.
    void GatherSmokeSystems(GameObject* puff);
    void ReleaseNormalSmoke(float delay);
    static void ClearTrailPoints(GameObject* trail);
    static void Place(GameObject* item, Transform* parent, float scale);

    std::vector<engine::ParticleSystem*> scratchSystems_;
};

}  // namespace game
