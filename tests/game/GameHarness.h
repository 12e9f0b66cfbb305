#pragma once
// Boots the real game headless in this process: the engine app, every registered
// component, the bootstrap scene from the shipped content, saves in `dataDir`.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/GameComponents.h"

namespace testing_game {

inline engine::AppOptions HeadlessOptions(const std::string& dataDir) {
    engine::AppOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.contentDir = PD_TEST_CONTENT_DIR;
    o.seed = 1234;
    return o;
}

struct GameHarness {
    std::unique_ptr<engine::App> app;

    explicit GameHarness(const std::string& dataDir,
                         std::vector<std::pair<std::string, std::string>> sets = {}) {
        game::RegisterGameComponents();
        engine::AppOptions o = HeadlessOptions(dataDir);
        o.sets = std::move(sets);
        app = std::make_unique<engine::App>(o);
        app->Init();
        app->LoadStartScene("Bootstrap");
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    // Runs frames until `seconds` of game time have passed.
    void Seconds(float seconds) {
        double until = app->world().clock().time + seconds;
        while (app->world().clock().time < until - 1e-6) app->Frame();
    }
};

// A fresh folder under the build tree for one test's saves.
inline std::string FreshDataDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PD_TEST_BINARY_DIR) / "test-data" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace testing_game
