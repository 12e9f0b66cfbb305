#pragma once
// The real game, headless, on saves at a chosen level, with a scripted host whose video
// readiness the test sets. Screens are driven through the input surface only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/bus/Messenger.h"
#include "engine/core/Service.h"
#include "engine/host/ScriptedHost.h"
#include "engine/input/InputService.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIWidget.h"
#include "game/GameHarness.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/UIManager.h"

namespace testing_results {

using game::UIManager;
using game::UIState;
using game::UIType;

constexpr int kFinger = 4;

struct Counter {
    int count = 0;
    engine::ListenerHandle handle = 0;
    explicit Counter(engine::Message<> message) {
        handle = Messenger::AddListener(message, this, [this] { ++count; });
    }
    ~Counter() { Messenger::RemoveListener(handle); }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
};

// Saves that start on `level` (0 is the tutorial).
inline std::string SavesAtLevel(const std::string& name, int level, int completeTimes = 2) {
    const std::string dir = testing_game::FreshDataDir(name);
    {
        testing_game::GameHarness seed(dir);
        Prefs::SetInt(game::ConstantVar::PlayerPrefs_CurrentLevel, level);
        Prefs::SetInt(game::ConstantVar::PlayerPrefs_CompleteTimes, completeTimes);
    }
    return dir;
}

struct ResultsGame {
    testing_game::GameHarness harness;
    engine::ScriptedHost host;
    engine::ScopedService<engine::HostActivity> hostService{&host};
    std::function<void(engine::InputService&)> nextInput;

    explicit ResultsGame(const std::string& dataDir,
                         std::vector<std::pair<std::string, std::string>> sets = {})
        : harness(dataDir, std::move(sets)) {
        harness.app->onInput = [this](engine::App& app) {
            if (!nextInput) return;
            auto act = std::move(nextInput);
            nextInput = nullptr;
            act(app.input());
        };
        SetVideoReady(false);
        // The world comes in behind the loading screen; then the first screen is up.
        harness.Seconds(2.2f);
    }
    void SetVideoReady(bool ready) { host.SetBool("internalIsVideoAdsReady", ready); }
    void Frames(int n) { harness.Frames(n); }
    void Seconds(float s) { harness.Seconds(s); }
    // Runs frames until `done` holds or `seconds` of game time have passed.
    bool Until(const std::function<bool()>& done, float seconds) {
        const double until = harness.app->world().clock().time + seconds;
        while (!done()) {
            if (harness.app->world().clock().time > until) return false;
            harness.app->Frame();
        }
        return true;
    }
    // The rank a won race leaves the player with. Before a race the ranking counts the
    // robots still to come as ahead, so a screen test that starts from a win says so.
    void LeadTheField() {
        game::Player* player = game::PlayerManager::Instance()->player.Get();
        ASSERT_NE(player, nullptr);
        player->currRealRank = 1;
    }
    UIManager* ui() const { return UIManager::Instance(); }
    game::BaseUI* Top() const { return ui()->TopUI(); }
    template <class T>
    T* Screen(UIType kind) const {
        return dynamic_cast<T*>(ui()->GetBaseUI(kind));
    }
    void Next(std::function<void(engine::InputService&)> act) {
        nextInput = std::move(act);
        Frames(1);
    }
    void Tap(engine::Vec2 pixel) {
        Next([pixel](engine::InputService& in) { in.InjectTouchBegin(kFinger, pixel); });
        Frames(2);
        Next([pixel](engine::InputService& in) { in.InjectTouchEnd(kFinger, pixel); });
        Frames(1);
    }
    // The screen pixel at the middle of a widget.
    engine::Vec2 PixelOf(const game::GameObject* go) const {
        auto* w = go ? go->GetComponent<engine::UIWidget>() : nullptr;
        EXPECT_NE(w, nullptr);
        if (!w) return {0, 0};
        const engine::Rect r = w->worldRect();
        const float ppu = static_cast<float>(Screen::height()) / 1280.0f;
        return {Screen::width() / 2.0f + (r.x + r.width / 2) * ppu,
                Screen::height() / 2.0f + (r.y + r.height / 2) * ppu};
    }
    void TapObject(const engine::WeakRef<game::GameObject>& go) {
        ASSERT_TRUE(go) << "no such button";
        Tap(PixelOf(go.Get()));
    }
    game::CurrencyManager* wallet() const { return game::CurrencyManager::Instance(); }
    game::LevelManager* levels() const { return game::LevelManager::Instance(); }
    int Opened(UIType kind) const {
        int n = 0;
        for (UIType k : ui()->openedKinds) n += k == kind;
        return n;
    }
};

}  // namespace testing_results

#include "engine/ui/UILabel.h"

namespace testing_results {
inline std::string LabelText(const engine::WeakRef<game::GameObject>& go) {
    const auto* l = go ? go->GetComponent<engine::UILabel>() : nullptr;
    return l ? l->text : std::string("<no label>");
}
inline bool Shown(const engine::WeakRef<game::GameObject>& go) {
    return go && go->activeInHierarchy();
}
}  // namespace testing_results
