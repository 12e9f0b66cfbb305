#include "game/GameMain.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/app/App.h"
#include "game/GameComponents.h"
#include "game/autopilot/Autopilot.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/EnumJson.h"
#include "game/riders/RobotManager.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace game {

namespace {

// The level being raced, noted every frame until the race ends: a finish moves the
// saved level on before the report is written, and the report tells the level played.
struct RaceRecord {
    bool seen = false;
    int level = 0;
    bool isBonusLevel = false;
    float levelLength = 0;

    void Note() {
        const PlayerManager* players = PlayerManager::InstanceOrNull();
        const Player* player = players ? players->player.Get() : nullptr;
        const LevelManager* levels = LevelManager::InstanceOrNull();
        const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
        if (!player || player->IsWin() || player->GetIsDead() || !levels || !course) return;
        seen = true;
        level = levels->currLevel;
        isBonusLevel = levels->isBonusLevel;
        levelLength = course->GetLevelLength();
    }
};

// The game's own lines of the run report.
void FillReport(const RaceRecord& race, nlohmann::json& report) {
    if (const LevelManager* levels = LevelManager::InstanceOrNull()) {
        report["level"] = race.seen ? race.level : levels->currLevel;
        report["nextLevel"] = levels->currLevel;
        report["completeTimes"] = levels->completeTimes;
        report["isBonusLevel"] = race.seen ? race.isBonusLevel : levels->isBonusLevel;
        report["totalGetKeyTimes"] = levels->totalGetKeyTimes;
    }
    if (const SceneThemeController* themes = SceneThemeController::InstanceOrNull())
        report["theme"] = std::string(EnumNameOf(themes->currType));
    if (const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull()) {
        report["courseParts"] = course->roadEntityQueue.size();
        report["levelLength"] = race.seen ? race.levelLength : course->GetLevelLength();
    }
    // The race: the field is every rider in the ranking, robots and the player.
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const int falls = levels ? levels->totalFallDownCount : 0;
    const bool won = player && player->IsWin();
    report["outcome"] = won ? "finished" : (falls > 0 ? "fell" : "racing");
    // Robots that fell far behind have left the world and the ranking; the field is
    // still every rider that started, and robots still to be streamed in.
    const RobotManager* robots = RobotManager::InstanceOrNull();
    const int robotField =
        robots && robots->spawnCount > 0 ? std::max(robots->RobotCount, robots->spawnCount) : 0;
    report["field"] = (player ? 1 : 0) + robotField;
    report["rank"] = player ? player->GetCurrRealRank() : 0;
    if (const CurrencyManager* currency = CurrencyManager::InstanceOrNull())
        report["coins"] = currency->GetGameCoinCount();
    report["flips"] = levels ? levels->totalFlipCount : 0;
    report["falls"] = falls;
    report["distance"] = player ? player->transform().position().z : 0.0f;
}

}  // namespace

const char* const kBootstrapScene = "Bootstrap";

int GameMain(int argc, char** argv) {
    engine::AppOptions options;
    std::string error;
    if (!engine::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "powderdash: %s\n%s", error.c_str(),
                     engine::CommandLineUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", engine::CommandLineUsage().c_str());
        return 0;
    }
#ifdef PD_CONTENT_DIR
    options.contentDir = PD_CONTENT_DIR;
#endif
    if (!options.quality.empty())
        options.sets.emplace_back("QualityManager.forcedQuality", '"' + options.quality + '"');

    RegisterGameComponents();
    RaceRecord race;  // outlives the app, whose hooks write into it
    engine::App app(options);
    if (!app.Init()) return 1;
    app.afterFrame = [&race](engine::App&) { race.Note(); };
    app.fillReport = [&race](nlohmann::json& report) { FillReport(race, report); };
    std::unique_ptr<Autopilot> autopilot;
    if (options.autoplay) {
        // Without a frame or time limit the bot plays one race and the game ends with it.
        const bool oneRace = options.frames < 0 && options.seconds < 0;
        autopilot = std::make_unique<Autopilot>(app, options.seed.value_or(1), oneRace);
        app.onInput = [&autopilot](engine::App&) { autopilot->AfterFrame(); };
    }
    const std::string scene = options.scene.empty() ? kBootstrapScene : options.scene;
    if (!app.LoadStartScene(scene)) return 1;
    return app.Run();
}

}  // namespace game
