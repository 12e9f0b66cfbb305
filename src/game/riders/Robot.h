#pragma once
#include <array>

#include "engine/tween/TweenHandle.h"
#include "game/riders/Person.h"

namespace game {

// A bot rider. It rides like any rider but without a finger: it keeps to a sideways
// target it re-chooses every 0.3-0.8 s, takes 65 % of every boost, stands frozen and
// hidden while it is far ahead of the player, is thrown to the side when pushed, and
// pushes off now and then. The robot manager spawns, paces and despawns it; its rank
// label floats over its head.
class Robot : public Person {
public:
    float targetPositionX = 0;  // kept within [-3.5, 3.5]; not reset on reuse
    static constexpr float basePositionLerpX = 0.04f;
    float positionLerpX = basePositionLerpX;
    // The running push tweens: the steering factor and the speed.
    std::array<engine::TweenHandle, 2> pushTweenList;
    engine::TweenHandle rotateTweener;  // the airborne roll
    WeakRef<Transform> playerTrans;
    float playStartRunTimer = 0;
    float playStartRunTime = 0;
    bool isPlayStartRun = false;
    // Placed ahead on the course at the start; waits frozen until the player is near.
    bool isNewSpawn = false;
    bool isComplete = false;
    bool isDespawn = false;

    // The outfit pieces it wears now (-1 before the first dressing).
    int wornBoardID = -1;
    int wornHeadID = -1;
    int wornSuitID = -1;

    // How far ahead of the player a robot freezes, and a freshly placed one.
    static constexpr float kFreezeAhead = 150;
    static constexpr float kNewSpawnFreezeAhead = 90;

    void OnCloned(const engine::CloneMap& map) override;

    void UpdateRankUI() override;
    void Init() override;
    void ResetPerson(bool isRevive) override;
    void OnDespawn() override;
    void StartMove() override;
    float GetSpeed() override;
    void OnStartFalling() override;
    void SlowBoost() override;
    void Dead(bool isPool, bool isCar) override;
    void Complete() override;
    void Push(float sideForce, float forwForce) override;
    bool IsShowTrail() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void Update() override;
    void UpdatePersonPos(Person* person) override;

    void ChangeMaxSpeed();
    // The failure screen stops every robot.
    void FailStopMove();
    void DelayedTurn();
    void DelayedTurnMethod();
    void CheckPlayStartRun();
    void KillPushTween();

    // The worn id of a kind, -1 when nothing of it was put on.
    int GetWornID(SkinType type) const;
    // Puts on a piece and remembers it.
    void Wear(SkinType type, int id);

    // The body stands in its ready pose: the robot neither moves nor takes pushes.
    bool IsWaiting() const;

private:
    // Player z minus this robot's z; 0 without a player.
    float DistanceToPlayer();
};

}  // namespace game
