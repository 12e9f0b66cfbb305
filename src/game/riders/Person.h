#pragma once
#include "engine/tween/TweenHandle.h"
#include "game/economy/SkinType.h"
#include "game/foundation/EngineTypes.h"
#include "game/riders/PersonAnimatorState.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace game {

class Point;
class PersonEntity;
class PersonEntitySkin;

// The base of every rider, the player's and the robots'. It stands on two contact
// points that carry it down the course; its speed is a base speed driven by tweens plus
// a ramp/pad boost and a flip boost; gravity pulls it down in the air; it turns toward
// its sideways motion and pitches with the ground under its points. Motion is written
// per reference frame of 1/60 s and scaled by the device's frame factor and the game's
// time scale.
class Person : public Component {
public:
    // ---- Designer-set ----
    WeakRef<Transform> entityRoot;  // parent of the body
    WeakRef<engine::Collider> mCollider;

    // ---- Speed ----
    float MaxSpeed = 0.3f;
    float perfectBoostSpeed = 0.07f;
    float currSpeed = 0;
    float currBoostSpeed = 0;
    float currPerfectBoostSpeed = 0;
    bool isMove = false;
    float verticalVelocity = 0;
    float gravityCurrent = 0.00125f;
    float speedModificationZ = 1;
    Vec3 previousPosition{0, 0, 0};

    // ---- Ground and air ----
    bool isOnGround = false;
    bool isFirstGroundTouching = false;
    int flipCount = 0;
    float currentFlipInterpolation = 0;
    bool isStopMove = false;
    WeakRef<Transform> entityParent;
    bool isDead = false;
    bool isFlip = false;

    // ---- Rank and crown ----
    int currRank = 0;
    int currRealRank = 0;
    WeakRef<GameObject> crown;
    bool isShowCrown = false;
    engine::TweenHandle crownTween;

    bool isInit = false;
    bool isShowTrailRenderer = false;
    float trailRendererTimer = 0;
    bool isFarFromPlayer = false;
    float showSpeedSmokeTime = 0;
    bool isBornPoint = false;
    float playStartRun0Time = 0;
    float playStartRunInterval = 2;
    bool isCheckCompleteRank = false;
    bool isPlayStartRunTween = false;

    WeakRef<Point> frontPoint;
    WeakRef<Point> rearPoint;
    WeakRef<GameObject> personEntity;
    WeakRef<PersonEntity> personEntityStr;

    engine::TweenHandle startMoveTweener;
    engine::TweenHandle stopMoveTweener;
    engine::TweenHandle speedMZTweener;
    engine::TweenHandle perfectBoostTweener;

    static constexpr float maxBoostSpeed = 0.07f;
    static constexpr float boostSpeed = 0.005f;
    static constexpr float flipInterpolationTimeStart = 0.2f;
    static constexpr float flipInterpolationTimeFinish = 0.9f;
    static constexpr float flipPower = 6.2f;
    static constexpr float maxGravity = 0.0025f;
    static constexpr float RangeX = 3.5f;
    static constexpr float playerPerfectStartTime = 0.3f;
    static constexpr float playerPrefectEndTime = 2.0f;
    static constexpr float playerAccelerationTime = 1.0f;

    // A copy gets its own points, body link and tweens when it is initialised.
    void OnCloned(const engine::CloneMap& map) override;

    // ---- Virtual operations (the player and the robots override some) ----
    virtual void UpdateRankUI();
    virtual void Init();
    virtual void ResetPerson(bool isRevive);
    virtual void ChangeHeadSkin(int id);
    virtual void ChangeSuitSkin(int id);
    virtual void ChangeBoardSkin(int id);
    virtual void OnDespawn();
    virtual void LoadPersonEntity();
    virtual void LoadPoints();
    virtual void StartMove();
    virtual void StopMove();
    virtual float GetSpeed();
    virtual void OnStartFalling();
    virtual void OnFirstGroundTouching();
    virtual void OnGround();
    virtual void Boost();
    virtual void SlowBoost();
    virtual void ShowSpeedSmoke();
    virtual void HideSpeedSmoke();
    virtual void Dead(bool isPool, bool isCar);
    virtual void Complete();
    virtual void Push(float horizontalForse, float vertalForse);
    virtual bool IsShowTrail();
    virtual void UpdateTrail();
    // The trigger handler: the rider's collider entered a trigger.
    void OnTriggerEnter(engine::Collider* other) override;
    // The collision handler: the layer of what was hit decides.
    void OnCollisionEnter(const engine::Collision& collision) override;
    virtual void OnCollisionWithObstacle(GameObject* obstacle);
    virtual void OnCollisionWithBox(GameObject* box);
    // The per-frame step.
    void Update() override;
    virtual void PlayFlipAnima();
    virtual void PlaySpeedSound();
    virtual void FarFromPlayer();
    virtual void NearFromPlayer();
    virtual void UpdatePersonPos(Person* person);

    // ---- Other operations ----
    void DespawnPoint();
    void ResetSpeed();
    void StartMoveTween();
    // The push-off animation, at most once per playStartRunInterval.
    void PlayStartRun0();
    void PlayFallGround();
    void PerfectBoost(int flips);
    void EnableRagdoll(bool isPool, bool isCar);
    void DisableRagdoll();
    void OnCollisionWithPerson(Person* person);
    void SetCurrRank(int value);
    void HideTrail();
    void ChangeSkin(SkinType type, int id);
    void ChangeAfterSuccess();
    void ChangeToBonus();
    void ChangeToNormal();
    // The body's animator state, or Ready without a body.
    PersonAnimatorState GetAnimatorState() const;
    void ChangeAnimatorState(PersonAnimatorState state);

    float GetSpeedFactor() const { return MaxSpeed > 0 ? currSpeed / MaxSpeed : 0; }
    float GetBoostSpeedValue() const { return currBoostSpeed / maxBoostSpeed; }
    float GetBoostFactor() const {
        return (currBoostSpeed + currPerfectBoostSpeed) / maxBoostSpeed;
    }
    // Frame factor of per-frame motion: 1 at 60 frames per second, 2 at 30.
    float GetTimePara() const;

    bool IsPointsGrounded() const;
    bool IsAnyPointGrounded() const;
    bool IsAnyPointsOnPlatform() const;
    bool IsAnyPointsOnSlope() const;
    bool IsPointsOnBigSlope() const;

    bool GetIsMove() const { return isMove; }
    float GetVerticalVelocity() const { return verticalVelocity; }
    bool GetIsOnGround() const { return isOnGround; }
    int GetFlipCount() const { return flipCount; }
    bool GetIsDead() const { return isDead; }
    bool GetIsFlip() const { return isFlip; }
    int GetCurrRank() const { return currRank; }
    int GetCurrRealRank() const { return currRealRank; }
    bool GetIsFarFromPlayer() const { return isFarFromPlayer; }
    bool GetIsShowTrailRenderer() const { return isShowTrailRenderer; }
    Transform* GetHeadBone() const;
    GameObject* GetPersonCamera() const;
    // Whether this rider is the player's (the player manager's current rider).
    bool IsPlayer() const;
    // The outfit of the body, or nullptr without a body.
    PersonEntitySkin* GetSkin() const;

private:
    int headSkinId = 0;  // the head outfit last put on (the crown sits by it)

    void StopStartAndStopTweens();
    void SpeedStep(float T);
    void PlaceCrown();
    static float LerpAngle(float from, float to, float t);
};

}  // namespace game
