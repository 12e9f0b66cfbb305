#pragma once
#include "game/foundation/MSingleton.h"
#include "game/riders/Player.h"

namespace game {

// Owns the player's rider: spawns it when the game starts, answers a fall with the
// failure flow or an immediate revive at a free spot of the course, and keeps the
// player's speed parameters and the count of finished runs without first place.
class PlayerManager : public MSingleton<PlayerManager> {
public:
    WeakRef<Player> player;  // the current player rider, empty before one is spawned
    float playerRegularSpeed = 0.3f;
    float flipBoostSpeed = 0.07f;  // the flip boost after a landing with flips
    float boostSpeed = 0.005f;
    float maxBoostSpeed = 0.07f;
    float rotateByYDeadAngle = 40;
    float slowBoostSpeed = 0.01f;
    float slowBoostTime = 0.2f;
    float slowBoostOverTime = 0.15f;
    int continuousFailCount = 0;
    bool isRevive = false;
    float reviveDistance = 0;
    Vec3 revivePos{0, 0, 0};

    static constexpr int kReviveMask = 0x16000C00;
    static constexpr int kFailReviveMask = static_cast<int>(0xF6000C00u);

    void Awake() override;
    void OnDestroy() override;

    float FlipBoostSpeed() const { return flipBoostSpeed; }
    float BoostSpeed() const { return boostSpeed; }
    float MaxBoostSpeed() const { return maxBoostSpeed; }
    float GetDeadAngleY() const { return rotateByYDeadAngle; }
    void DeadAngleValueChanged(float value) { rotateByYDeadAngle = value; }
    float GetPlayerRegularSpeed() const;
    void SetPlayerRegularSpeed(float value);
    void UpdatePlayerRegularSpeed();

    void StartGame();
    void Restart();
    void PlayerCompleted(bool isFirst);
    int GetFailCount() const { return continuousFailCount; }
    void Dead();
    // The player chose an outfit piece: the rider puts it on at once.
    void SelectSkinItem(SkinType type, int id);
    void DeadMethod();
    void Revive();
    void NewRevive();
    void ReviveAfterFail();
    void AfterRate();
    void AfterRevive();
    float GetEndlessMaxSpeed(float posZ) const;
    // The first z from the camera's z - 5 on, in steps of 1, where a box of half-extents
    // (4, 3, 4) at (0, 0, z) overlaps nothing of `layerMask`.
    static float FindFreeSpot(float startZ, int layerMask);

private:
    Player* SpawnPlayer();
    void PlaceRevived(float z);
};

}  // namespace game
