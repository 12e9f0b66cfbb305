#include "game/GameMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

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
#include "game/screens/UIManager.h"

namespace game {

namespace {

// The race, noted every frame until it ends: a finish moves the saved level on, and the
// screens after it may restart the level before the report is written, so the report
// tells the race as it was run, not the fresh start that follows it.
// Every rider that started: robots that fell far behind have left the world and the
// ranking, and robots still to be streamed in count too.
int FieldSize(const Player* player) {
    const RobotManager* robots = RobotManager::InstanceOrNull();
    const int robotField =
        robots && robots->spawnCount > 0 ? std::max(robots->RobotCount, robots->spawnCount) : 0;
    return (player ? 1 : 0) + robotField;
}

struct RaceRecord {
    bool seen = false;
    bool finished = false;
    int level = 0;
    bool isBonusLevel = false;
    float levelLength = 0;
    float distance = 0;
    int coins = 0;
    int falls = 0;
    int flips = 0;
    int rank = 0;
    int field = 0;

    void Note() {
        const PlayerManager* players = PlayerManager::InstanceOrNull();
        const Player* player = players ? players->player.Get() : nullptr;
        const LevelManager* levels = LevelManager::InstanceOrNull();
        const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
        if (finished || !player || !levels || !course) return;
        if (player->IsWin()) {
            finished = true;
            distance = player->transform().position().z;
            if (const CurrencyManager* currency = CurrencyManager::InstanceOrNull())
                coins = static_cast<int>(std::ceil(currency->GetGameCoinCount()));
            flips = levels->totalFlipCount;
            rank = player->GetCurrRealRank();
            field = FieldSize(player);
            return;
        }
        if (!player->GetIsDead()) {
            seen = true;
            level = levels->currLevel;
            isBonusLevel = levels->isBonusLevel;
            levelLength = course->GetLevelLength();
        }
        if (!seen) return;
        distance = player->transform().position().z;
        falls = std::max(falls, levels->totalFallDownCount);
        flips = std::max(flips, levels->totalFlipCount);
        rank = player->GetCurrRealRank();
        field = FieldSize(player);
        if (const CurrencyManager* currency = CurrencyManager::InstanceOrNull())
            coins = static_cast<int>(std::ceil(currency->GetGameCoinCount()));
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
    const int falls = race.seen ? race.falls : (levels ? levels->totalFallDownCount : 0);
    const bool won = race.finished || (player && player->IsWin());
    report["outcome"] = won ? "finished" : (falls > 0 ? "fell" : "racing");
    report["field"] = race.seen ? race.field : FieldSize(player);
    report["rank"] = race.seen ? race.rank : (player ? player->GetCurrRealRank() : 0);
    if (race.seen)
        report["coins"] = race.coins;
    else if (const CurrencyManager* currency = CurrencyManager::InstanceOrNull())
        report["coins"] = currency->GetGameCoinCount();
    if (const CurrencyManager* currency = CurrencyManager::InstanceOrNull()) {
        // What the player owns after the run (whole amounts, kept as floats).
        report["wallet"] = {{"coins", static_cast<long long>(currency->GetCoinCount())},
                            {"diamonds", static_cast<long long>(currency->GetDiamondCount())},
                            {"keys", currency->GetKeyCount()}};
    }
    report["flips"] = race.seen ? race.flips : (levels ? levels->totalFlipCount : 0);
    report["falls"] = falls;
    report["distance"] =
        race.seen ? race.distance : (player ? player->transform().position().z : 0.0f);
    // The screens opened, in order, by their kind's name.
    nlohmann::json screens = nlohmann::json::array();
    if (const UIManager* ui = UIManager::InstanceOrNull())
        for (UIType kind : ui->openedKinds) screens.push_back(std::string(EnumNameOf(kind)));
    report["screens"] = screens;
}

// `--open KIND`: the screen asked for opens over the first screen, once that is there.
struct OpenOnStart {
    std::optional<UIType> kind;
    bool done = false;

    void Step() {
        if (done || !kind) return;
        UIManager* ui = UIManager::InstanceOrNull();
        if (!ui) return;
        const BaseUI* loading = ui->GetBaseUI(UIType::LoadingUI);
        // The first screen follows the loading screen; before that there is nothing to
        // open over.
        if (ui->openedKinds.empty() || (loading && loading->uiState != UIState::inactive)) return;
        if (ui->openedKinds.size() < 2 && loading) return;
        done = true;
        ui->OpenUI(*kind);
    }
};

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

    OpenOnStart openOnStart;
    if (!options.openScreen.empty()) {
        openOnStart.kind = ParseEnumText<UIType>(options.openScreen);
        if (!openOnStart.kind) {
            std::fprintf(
                stderr, "powderdash: --open wants a screen kind such as mainUI or FailUI, got %s\n",
                options.openScreen.c_str());
            return 2;
        }
    }
    RegisterGameComponents();
    RaceRecord race;  // outlives the app, whose hooks write into it
    engine::App app(options);
    if (!app.Init()) return 1;
    app.afterFrame = [&race, &openOnStart](engine::App&) {
        race.Note();
        openOnStart.Step();
    };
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
