/*
 * Fills a race with pooled robots, paces them and takes them away once the camera has passed them.
 * StartGame waits briefly, then SpawnStartingBots places the starters and, with isPreSpawnAll, the
 * whole remaining field; otherwise SpawnRobotUpdate adds robots ahead of the camera as the run
 * goes on. Creation goes through SpawnRobot, which keeps spawnCount, spawnRobotList and the
 * ranking in step. Endless runs have their own entry, StartBornEndlessRobot, and replace their
 * companion when it falls behind. The dice and outfit helpers are static and work without a
 * manager.
 */
#include "game/riders/RobotManager.h"

#include <algorithm>
#include <string>

#include "engine/bus/Messenger.h"
#include "engine/core/Random.h"
#include "game/course/SceneGenerateManager.h"
#include "game/economy/SkinManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/Pool.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/QualityManager.h"
#include "game/riders/Player.h"
#include "game/riders/RankManager.h"
#include "game/riders/Robot.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/services/ABTest.h"

namespace game {

namespace {

bool IsVeryPoor() {
    const QualityManager* quality = QualityManager::InstanceOrNull();
    return quality && quality->currQuality == QualityManager::Quality::VeryPoor;
}

bool IsEndless() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    return levels && levels->isEndless;
}

Player* CurrentPlayer() {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    return players ? players->player.Get() : nullptr;
}

}  // namespace

void RobotManager::Awake() {
    MSingleton::Awake();
    // Room for the largest field up front, so spawning during a race does not reallocate the list.
    spawnRobotList.reserve(kMaxRobots);
    Messenger::AddListener(ConstantVar::Messenger_StartGame, this, &RobotManager::StartGame);
    isBornRobot = true;
}

void RobotManager::OnDestroy() {
    Messenger::RemoveListener(ConstantVar::Messenger_StartGame, this, &RobotManager::StartGame);
}

void RobotManager::Start() {
    if (const GameController* game = GameController::InstanceOrNull()) {
        if (game->isMoreRobot) {
            startRobotCount = 5;
            RobotCount = 24;
        }
        // Tested second, so when both settings are on the 7 starters win over the 5.
        if (game->newViewType != GameController::NewViewType::None) {
            startRobotCount = 7;
            RobotCount = 24;
        }
    }
    // SetRobotCount has not run yet, so the small field's 6 is given here directly; otherwise a
    // very poor device would preload the full count.
    if (Pool* pool = Pool::Instance())
        pool->Preload(Pool_Type::Robot, ConstantVar::Path_Robot, IsVeryPoor() ? 6 : RobotCount);
    Invoke(this, &RobotManager::SetRobotCount, 0.01f);
}

void RobotManager::SetRobotCount() {
    // A weak phone races a small field.
    if (!IsVeryPoor()) return;
    RobotCount = 6;
    startRobotCount = 1;
}

float RobotManager::GetRobotEndPosZ() const {
    const GameController* game = GameController::InstanceOrNull();
    // Under either condition the 180 overrides robotEndPosZ, including the value PreSpawnRobot may
    // just have written to it.
    if (ABTest::IsRobotSpeedChange() || (game && game->isConfigData)) return 180;
    return robotEndPosZ;
}

void RobotManager::SetRobotRegularSpeed(float v) {
    robotRegularSpeed = v;
    // Robots already on the course copied their pace when they were reset, so they have to fetch
    // it again.
    for (const WeakRef<Robot>& r : spawnRobotList)
        if (Robot* robot = r.Get()) robot->ChangeMaxSpeed();
}

float RobotManager::CameraZ() const {
    const MainCamera* cam = MainCamera::InstanceOrNull();
    return cam ? cam->GetPosZ() : 0.0f;
}

float RobotManager::LevelLength() const {
    const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
    return course ? course->GetLevelLength() : 0.0f;
}

// ---------------------------------------------------------------- the race's field

void RobotManager::StartGame() {
    isPlayerMove = false;
    // A second start message within the delay replaces the first, so only one field is spawned.
    CancelInvoke(this, &RobotManager::StartSpawnRobot);
    Invoke(this, &RobotManager::StartSpawnRobot, 0.1f);
}

void RobotManager::StartSpawnRobot() {
    isSpawnUpdate = true;
    SpawnStartingBots();
}

void RobotManager::ReStartGame() {
    ReStartGameMethod();
}

void RobotManager::ReStartGameMethod() {
    DespawnAll();
    // DespawnAll switches the spawning off, so this has to follow it.
    isSpawnUpdate = true;
    isPlayerMove = false;
    SpawnStartingBots();
}

void RobotManager::StartMove() {
    // Acts once per race. Robots spawned later are started by SpawnRobot, which reads the same
    // flag.
    if (isPlayerMove) return;
    isPlayerMove = true;
    for (const WeakRef<Robot>& r : spawnRobotList)
        if (Robot* robot = r.Get()) robot->StartMove();
}

void RobotManager::SpawnStartingBots() {
    if (!isBornRobot) return;
    if (const LevelManager* levels = LevelManager::InstanceOrNull())
        if (levels->isGuideLevel() || levels->isBonusLevel) return;
    // Cleared before any spawn, because resetting a robot asks for the pace and the first request
    // looks it up for the whole race.
    isInitRobotSpeed = false;
    // Each field throws its own dice, seeded from the game's once per race.
    dice.seed(static_cast<uint32_t>(Random::Range(1, 0x7FFFFFFF)));
    // The starters stand at z = 5, 10, 15 and so on, and count towards spawnCount before the rest
    // of the field is spread.
    for (int i = 0; i < startRobotCount; ++i) SpawnRobot(5.0f * static_cast<float>(i + 1));
    PreSpawnRobot();
}

void RobotManager::PreSpawnRobot() {
    if (!isPreSpawnAll) return;
    const LevelManager* levels = LevelManager::InstanceOrNull();
    // These limits must be set before S and E are read below.
    if (levels && levels->isAlwaysLuckBoxNoAd) {
        robotStartPosZ = 20;
        robotEndPosZ = 230;
    }
    const float L = LevelLength();
    const float S = robotStartPosZ;
    const float E = GetRobotEndPosZ();
    const int m = RobotCount - spawnCount;
    // The starters may already fill the field; this also keeps the division below from a zero
    // divisor.
    if (m <= 0) return;
    // Spreads the remaining m robots between S and L - E. With S 80, L 500, E 100 and m 4, the
    // first stands at 80 + 320 / 4 = 160. Its spawn raises spawnCount, so the next divisor is 3 +
    // 1 = 4, giving 160 + 240 / 4 = 220, and the last two stand at 280 and 340.
    float z = S + (L - S - E) / static_cast<float>(m);
    nextRobotZ = z;
    for (int i = 0; i < m; ++i) {
        // Set after the spawn, because Robot::Init clears the flag.
        if (Robot* robot = SpawnRobot(z)) robot->isNewSpawn = true;
        z = nextRobotZ + (L - nextRobotZ - E) / static_cast<float>(RobotCount - spawnCount + 1);
        nextRobotZ = z;
    }
}

// Returns null without a pool, an item or a Robot component, and then counts nothing. The robot
// must be placed and reset before StartMove, since ResetPerson clears isMove, and it joins the
// ranking last, when it is ready to be sorted.
Robot* RobotManager::SpawnRobot(float posZ) {
    Pool* pool = Pool::Instance();
    if (!pool) return nullptr;
    GameObject* go = pool->GetItem(Pool_Type::Robot, ConstantVar::Path_Robot);
    if (!go) return nullptr;
    Robot* robot = go->GetComponent<Robot>();
    if (!robot) {
        Debug::LogError(std::string("the robot template has no Robot: ") + ConstantVar::Path_Robot);
        // The object goes back to the pool, so a wrong template does not leave it lying in the
        // scene.
        pool->Despawn(Pool_Type::Robot, go);
        return nullptr;
    }
    go->SetName(std::to_string(index) + ".Robot");
    ++index;
    go->transform().SetParent(&transform(), false);
    // A reused robot comes back with the pose of its last ride.
    go->transform().SetPositionAndRotation(
        Vec3(Random::Range(-RobotSpawnRangeX, RobotSpawnRangeX), 0, posZ), engine::QuatIdentity());
    ++spawnCount;
    robot->Init();
    robot->ResetPerson(false);
    spawnRobotList.emplace_back(robot);
    // A robot that appears after the start has missed StartMove on the list and is started here.
    if (isPlayerMove) robot->StartMove();
    if (RankManager* ranks = RankManager::InstanceOrNull()) ranks->AddRobot(robot);
    return robot;
}

// Needs a live robot. It touches neither spawnRobotList nor the ranking; callers handle those
// themselves. OnDespawn runs first, while the object is still out of the pool.
void RobotManager::DespawnRobot(Robot* robot) {
    robot->OnDespawn();
    if (Pool* pool = Pool::InstanceOrNull()) pool->Despawn(Pool_Type::Robot, robot->gameObject());
}

void RobotManager::DespawnAll() {
    isSpawnUpdate = false;
    // Goes backwards so that erasing an entry does not shift those still to be visited.
    for (int i = static_cast<int>(spawnRobotList.size()) - 1; i >= 0; --i) {
        if (Robot* robot = spawnRobotList[static_cast<size_t>(i)].Get()) DespawnRobot(robot);
        spawnRobotList.erase(spawnRobotList.begin() + i);
    }
    spawnCount = 0;
    // -1 marks the next position as not worked out yet; SpawnRobotUpdate then computes it from the
    // camera.
    nextRobotZ = -1;
}

// ---------------------------------------------------------------- every frame

void RobotManager::SpawnRobotUpdate() {
    if (isPreSpawnAll || !isBornRobot || spawnCount >= RobotCount) return;
    const float C = CameraZ();
    const float L = LevelLength();
    if (nextRobotZ == -1)
        nextRobotZ = C + SpawnDistance +
                     (L - C - SpawnDistance - 180) / static_cast<float>(RobotCount - spawnCount);
    // At most one robot appears per frame, and only inside the window ahead of the camera.
    if (nextRobotZ >= C + SpawnDistance && nextRobotZ <= C + RobotMaxGenerationDistance) {
        SpawnRobot(nextRobotZ);
        // SpawnRobot has already raised spawnCount, so the + 1 restores the number left before it.
        // With four left, L 1000 and this robot at 400, the next goes to 400 + 420 / 4 = 505.
        nextRobotZ += (L - nextRobotZ - 180) / static_cast<float>(RobotCount - spawnCount + 1);
    }
}

void RobotManager::ClearBehindRobotUpdate(float distance) {
    const bool endless = IsEndless();
    const float behind = endless ? 20.0f : distance;
    const float C = CameraZ();
    for (int i = static_cast<int>(spawnRobotList.size()) - 1; i >= 0; --i) {
        Robot* robot = spawnRobotList[static_cast<size_t>(i)].Get();
        if (!robot) {
            spawnRobotList.erase(spawnRobotList.begin() + i);
            continue;
        }
        // With behind 20 and the camera at 100, a robot at z 80 stays and one at 75 goes.
        if (robot->transform().position().z + behind >= C) continue;
        // Noted before the despawn, while the robot is still the live object endlessRobot refers
        // to.
        const bool companion = robot == endlessRobot.Get();
        DespawnRobot(robot);
        // Passing true leaves out a robot that died earlier, since its death already removed it
        // from the ranking.
        if (RankManager* ranks = RankManager::InstanceOrNull()) ranks->RemoveRobot(robot, true);
        spawnRobotList.erase(spawnRobotList.begin() + i);
        // The player's endless companion comes back ahead of it. A robot of a race field
        // left behind when the run turned endless is not replaced: its replacement would
        // stand behind the camera too, and be swapped again every frame.
        if (endless && companion) SpawnNewEndlessRobot();
    }
}

void RobotManager::Update() {
    ClearBehindRobotUpdate(DestroyDistance);
    if (isSpawnUpdate) SpawnRobotUpdate();
    Player* player = CurrentPlayer();
    // RankManager tests no contacts in an endless run, so the companion's contact with the player
    // is tested here.
    if (IsEndless() && player)
        if (Robot* robot = endlessRobot.Get()) robot->UpdatePersonPos(player);
    const GameController* game = GameController::InstanceOrNull();
    if (game && game->isEndlessGameUIConfig && player)
        for (const WeakRef<Robot>& r : spawnRobotList)
            if (Robot* robot = r.Get()) robot->UpdatePersonPos(player);
}

// ---------------------------------------------------------------- pace

float RobotManager::GetRobotRedularSpeed() {
    // Outside the speed test the pace is the plain field. Inside it, the first call of a race
    // reads the level's record and later calls return that value, so the whole field shares one
    // pace even if the fail count changes meanwhile.
    if (!ABTest::IsRobotSpeedChange()) return robotRegularSpeed;
    if (isInitRobotSpeed) return newRobotSpeed;
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const int rows = DataManager::GetRobotSpeedMaxLevel();
    // Levels past the table use its last row: level 12 with 10 rows reads row 10.
    const int level = std::min(levels ? levels->GetCurrLevel() : 1, rows);
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    // Failures in a row ease the pace only from the table's last level on.
    const int fails = (level == rows && players) ? players->continuousFailCount : 0;
    RobotSpeed* record = DataManager::GetRobotSpeed(level);
    // The fallback is not cached, so the next call tries the table again.
    if (!record) return robotRegularSpeed;
    newRobotSpeed = record->GetSpeed(fails);
    isInitRobotSpeed = true;
    return newRobotSpeed;
}

// ---------------------------------------------------------------- endless

void RobotManager::StartBornEndlessRobot() {
    const Player* player = CurrentPlayer();
    const float playerSpeed = player ? player->MaxSpeed : 0.3f;
    const GameController* game = GameController::InstanceOrNull();
    if (game && game->isEndlessGameUIConfig) {
        // Fifteen robots from z 15 to 225, slower than the player at 70 % of its MaxSpeed.
        for (int i = 1; i <= 15; ++i) {
            if (Robot* robot = SpawnRobot(15.0f * static_cast<float>(i))) {
                robot->isNewSpawn = true;
                robot->MaxSpeed = 0.7f * playerSpeed;
            }
        }
        return;
    }
    if (Robot* robot = SpawnRobot(60)) {
        robot->isNewSpawn = true;
        // Has to follow SpawnRobot, whose reset gives the robot the race pace. Without a player
        // this is 0.8 * 0.3 = 0.24.
        robot->MaxSpeed = 0.8f * playerSpeed;
        endlessRobot.Reset(robot);
    }
}

void RobotManager::SpawnNewEndlessRobot() {
    const GameController* game = GameController::InstanceOrNull();
    // That mode has a field of robots instead of a single companion, so there is nobody to
    // replace.
    if (game && game->isEndlessGameUIConfig) return;
    const Player* player = CurrentPlayer();
    const float z = player ? player->transform().position().z : 0.0f;
    if (Robot* robot = SpawnRobot(z + RobotMaxGenerationDistance)) {
        robot->MaxSpeed = 0.8f * (player ? player->MaxSpeed : 0.3f);
        // From here on ClearBehindRobotUpdate recognises the new robot as the companion.
        endlessRobot.Reset(robot);
    }
}

// ---------------------------------------------------------------- dice

float RobotManager::DiceRange(float min, float max) {
    RobotManager* m = InstanceOrNull();
    // Without a manager there are no seeded dice, so the engine's random source is used.
    if (!m) return Random::Range(min, max);
    return std::uniform_real_distribution<float>(min, max)(m->dice);
}

int RobotManager::DiceRange(int minInclusive, int maxExclusive) {
    RobotManager* m = InstanceOrNull();
    if (!m) return Random::Range(minInclusive, maxExclusive);
    // An empty range returns its lower bound, because the distribution requires min <= max. It
    // includes both ends, hence the - 1: a range of -3 to 3 yields -3 to 2.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(m->dice);
}

float RobotManager::DiceValue() {
    return DiceRange(0.0f, 1.0f);
}

// ---------------------------------------------------------------- outfits

int RobotManager::RandomOutfitID(SkinType type) {
    // The outfit manager knows whether robots must differ from the player.
    if (SkinManager* skins = SkinManager::InstanceOrNull()) return skins->GetRandomID(type);
    const std::vector<int>* ids = nullptr;
    switch (type) {
        case SkinType::Board:
            ids = &DataManager::GetSkateKeyList();
            break;
        case SkinType::Head:
            ids = &DataManager::GetHelmetKeyList();
            break;
        case SkinType::Suit:
            ids = &DataManager::GetClothesKeyList();
            break;
    }
    // Wear ignores -1, so a robot keeps what it has when there is no piece of that kind.
    if (!ids || ids->empty()) return -1;
    return (*ids)[static_cast<size_t>(Random::Range(0, static_cast<int>(ids->size())))];
}

// Gives robots that wear this piece a newly drawn one of the same kind and leaves the others as
// they are.
void RobotManager::CheckRobotSkin(SkinType type, int id) {
    for (const WeakRef<Robot>& r : spawnRobotList) {
        Robot* robot = r.Get();
        if (!robot || robot->GetWornID(type) != id) continue;
        robot->Wear(type, RandomOutfitID(type));
    }
}

}  // namespace game
