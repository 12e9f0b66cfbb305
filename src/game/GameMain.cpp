#include "game/GameMain.h"

#include <cstdio>

#include "engine/app/App.h"
#include "game/GameComponents.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/EnumJson.h"
#include "game/run/LevelManager.h"

namespace game {

namespace {

// The game's own lines of the run report.
void FillReport(nlohmann::json& report) {
    if (const LevelManager* levels = LevelManager::InstanceOrNull()) {
        report["level"] = levels->currLevel;
        report["completeTimes"] = levels->completeTimes;
        report["isBonusLevel"] = levels->isBonusLevel;
        report["totalGetKeyTimes"] = levels->totalGetKeyTimes;
    }
    if (const SceneThemeController* themes = SceneThemeController::InstanceOrNull())
        report["theme"] = std::string(EnumNameOf(themes->currType));
    if (const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull()) {
        report["courseParts"] = course->roadEntityQueue.size();
        report["levelLength"] = course->GetLevelLength();
    }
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
    engine::App app(options);
    if (!app.Init()) return 1;
    app.fillReport = FillReport;
    const std::string scene = options.scene.empty() ? kBootstrapScene : options.scene;
    if (!app.LoadStartScene(scene)) return 1;
    return app.Run();
}

}  // namespace game
