#pragma once
#include <random>

#include "engine/tween/TweenHandle.h"
#include "game/riders/Person.h"

namespace game {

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

private:
    void AddListeners();
    void RemoveListeners();
    void Steer(float T, float ts);
    void StopSlideSounds();
    float DiceRange(float min, float max);
    // The rider's own dice for its spin direction and flip sounds, so a jump never
    // shifts the draws the course is built from.
    std::minstd_rand dice{20261224u};
};

}  // namespace game
