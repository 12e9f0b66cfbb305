#pragma once
#include <random>

#include "engine/tween/TweenHandle.h"
#include "game/riders/Person.h"

namespace game {

class PersonCollider;

// The rider under the player's finger. Holding skis, lifting coasts, sliding steers; in
// the air holding spins, and every full turn is a flip that pays coins. A landing too
// far off level is a fall. It also collects coins, diamonds and the key, dies in pools
// and under cars, and does the run's bookkeeping at the finish.
class Player : public Person {
public:
    float sensititityPara = 0.015f;
    float targetPosX = 0;
    int boundLayer = 0x16000C00;  // side obstacles the steering stops at
    bool isPointerDown = false;
    bool isFlipStarted = false;
    bool isPlayFlipSound = false;
    float angleFlip = 0;
    float flipDirection = -1;
    bool isRotateByY = false;
    engine::TweenHandle flipTweener;
    bool isPerfect = false;
    bool isWin = false;
    bool isGetKey = false;
    bool isStartState = true;
    bool isResetPlayer = false;
    bool isListening = false;
    bool isPlaySlideSound = false;  // the slide sound is running

    // ---- Effects (PlayerEffects.cpp) ----
    WeakRef<PersonCollider> personCollider;  // the pooled push collider
    bool isShowNormalSmoke = false;
    bool isShowSpeedSmoke = false;
    Vec3 completeEuler{0, 135, 0};  // the body's turn at the finish
    engine::TweenHandle completeRotateTween;
    WeakRef<Transform> speedEffectRoot;  // designer-set: where the speed lines stream from
    bool isLoadSpeedEffect = false;
    WeakRef<Transform> successEffectRoot;  // designer-set: moved under the left board
    bool isLoadSuccessEffect = false;
    WeakRef<GameObject> speedEffect;    // the speed lines
    WeakRef<GameObject> successEffect;  // the snow the board throws up at the finish

    static constexpr float playerLandingDeathAngle = 70;
    static constexpr float personEntityPosY = 0.931f;
    static constexpr int RewardFlip = 15;

    void OnCloned(const engine::CloneMap& map) override;

    void Init() override;
    void ResetPerson(bool isRevive) override;
    void ResetTransform();
    void ReStart();
    void Revive();
    void ChangeMaxSpeed();
    bool IsWin() const { return isWin; }
    bool IsGetKey() const { return isGetKey; }
    void SetIsGetKey(bool value) { isGetKey = value; }
    float GetAngleFlip() const { return angleFlip; }
    void UpdateRankUI() override;

    // Input.
    void OnPointerDown();
    void OnPointerUp();
    void OnPointerMove(engine::Vec2 offset);
    void StartMove() override;
    void StopMove() override;
    void StartFlipInterpotationTween();
    void StopFlipInterpotationTween();

    float GetSpeed() override;
    void Boost() override;
    void SlowBoost() override;
    void OnStartFalling() override;
    void PlayFlipAnima() override;
    // Adds `a` degrees of spin; every 360 past the start value is a flip that pays.
    void CheckFlip(float a);
    void OnFirstGroundTouching() override;
    // The landing angle in degrees off level, folded into -180..180.
    float LandingAngle() const;
    void OnGround() override;
    void PlayerLanded();
    void OnDespawn() override;
    void Dead(bool isPool, bool isCar) override;
    void Complete() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionWithBox(GameObject* box) override;
    void Update() override;
    // The spin step, after every other per-frame update.
    void LateUpdate() override;
    // The speed-up sound, stopped 1 s after the last request.
    void PlaySpeedSound() override;
    void StopSpeedSound();

    // Effects.
    void ShowSpeedSmoke() override;
    void HideSpeedSmoke() override;
    // The speed lines for a second, restarted when asked again.
    void ShowSpeedEffect();
    void HideSpeedEffect();
    // The powder spray under the skis, as the ground and the speed allow.
    void UpdateNormalSmoke();
    void HideNormalSmoke();
    // The burst of snow where the rider comes down from a jump.
    void ShowDownSmoke();
    // The sparkle where the key was picked.
    void ShowKeyEffect(const Vec3& at);
    // The body turns sideways and the board throws up snow.
    void PlayCompleteEffect();

private:
    void AddListeners();
    void RemoveListeners();
    void Steer(float T, float ts);
    void StopSlideSounds();
    // Effects made once in Init: the push collider, speed lines and finish snow.
    void LoadEffects();
    void TakePersonCollider();
    void ReturnPersonCollider();
    // Effects of a reset: sprays and lines hidden, the finish turn undone.
    void ResetEffects();
    // Effects of a fall: everything hidden, the push collider back to the pool.
    void DeadEffects();
    float DiceRange(float min, float max);
    // The rider's own dice for its spin direction and flip sounds, so a jump never
    // shifts the draws the course is built from.
    std::minstd_rand dice{20261224u};
};

}  // namespace game
