#pragma once
#include <random>
#include <vector>

#include "game/economy/SkinType.h"
#include "game/foundation/MSingleton.h"

namespace game {

class Robot;

// Spawns the field of robots for a race, spreads it along the course, gives it its top
// speed, despawns robots that fall far behind the camera and, in endless mode, keeps one
// (or fifteen) robots riding with the player.
class RobotManager : public MSingleton<RobotManager> {
public:
    static constexpr float RobotSpawnRangeX = 3.0f;
    static constexpr float DestroyDistance = 70.0f;
    static constexpr float RobotMaxGenerationDistance = 90.0f;
    static constexpr float SpawnDistance = 30.0f;

    int RobotCount = 12;
    // In spawn order; reserved at creation, so a race never grows it.
    std::vector<WeakRef<Robot>> spawnRobotList;
    int spawnCount = 0;  // since the last full despawn; despawns behind do not lower it
    float nextRobotZ = -1;
    bool isSpawnUpdate = false;
    bool isPlayerMove = false;
    int startRobotCount = 3;
    bool isBornRobot = false;
    bool isPreSpawnAll = true;
    int index = 0;
    float robotRegularSpeed = 0.195f;
    float robotStartPosZ = 30;
    float robotEndPosZ = 180;
    bool isInitRobotSpeed = false;
    float newRobotSpeed = 0;
    WeakRef<Robot> endlessRobot;

    static constexpr int kMaxRobots = 32;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    const std::vector<WeakRef<Robot>>& GetSpawnRobotList() const { return spawnRobotList; }
    float GetRobotStartPosZ() const { return robotStartPosZ; }
    void SetRobotStartPosZ(float v) { robotStartPosZ = v; }
    float GetRobotEndPosZ() const;
    void SetRobotEndPosZ(float v) { robotEndPosZ = v; }
    float GetRobotRegularSpeed() { return GetRobotRedularSpeed(); }
    void SetRobotRegularSpeed(float v);

    void StartGame();
    void StartSpawnRobot();
    void ReStartGame();
    void ReStartGameMethod();
    // The player started moving: once per race, every robot starts with it.
    void StartMove();
    Robot* SpawnRobot(float posZ);
    void DespawnAll();
    // The top speed for robots of this race.
    float GetRobotRedularSpeed();
    void StartBornEndlessRobot();
    void SpawnNewEndlessRobot();
    // Robots wearing that piece get another one.
    void CheckRobotSkin(SkinType type, int id);

    void SetRobotCount();
    void SpawnStartingBots();
    void PreSpawnRobot();
    void SpawnRobotUpdate();
    void ClearBehindRobotUpdate(float distance);

    // A random piece of a kind for a robot to wear; -1 when the kind has none.
    static int RandomOutfitID(SkinType type);

    // The robots' own dice (steering, spawn places, push-offs), seeded once from the
    // game's: the field's many draws never shift the draws the course is built from,
    // and a seeded run stays repeatable. Without a manager they fall back to the game's.
    static float DiceRange(float min, float max);
    static int DiceRange(int minInclusive, int maxExclusive);
    static float DiceValue();

private:
    std::minstd_rand dice{1u};
    float CameraZ() const;
    float LevelLength() const;
    // Back to the pool, out of the list (the ranking is the caller's).
    void DespawnRobot(Robot* robot);
};

}  // namespace game
