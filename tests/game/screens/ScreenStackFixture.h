/*
 * Builds a small world around a UIManager, in which the screens do nothing but note the hooks they
 * get. A test calls Build first, since the pointers to the managers are null until then. It then
 * opens and closes screens directly or broadcasts the game's messages, and lets time pass with
 * Frame or Seconds. The outcome is read from the stack, the screens' states and the shared
 * journal, which keeps the order of hooks across screens.
 */
#pragma once
// A screen stack of recording screens in a bare world, with the managers its rules read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bus/Messenger.h"
#include "game/EngineServices.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"
#include "game/run/InputReceiver.h"
#include "game/run/LevelManager.h"
#include "game/screens/BaseUI.h"
#include "game/screens/CommonUI.h"
#include "game/screens/UIManager.h"
#include "game/services/Platform.h"

namespace testing_screens {

using game::BaseUI;
using game::UIManager;
using game::UIState;
using game::UIType;

// Writes every hook it gets into a shared journal, "<name>.<hook>".
struct RecordingScreen : BaseUI {
    std::string label;
    std::vector<std::string>* journal = nullptr;
    void Note(const char* hook) {
        if (journal) journal->push_back(label + "." + hook);
    }
    void OnActive() override {
        // The base hook runs first here and in the other three, so the screen's real behaviour is
        // kept and the journal only adds to it.
        BaseUI::OnActive();
        Note("OnActive");
    }
    void OnInactive() override {
        BaseUI::OnInactive();
        Note("OnInactive");
    }
    void OnFreeze() override {
        BaseUI::OnFreeze();
        Note("OnFreeze");
    }
    void OnUnFreeze() override {
        BaseUI::OnUnFreeze();
        Note("OnUnFreeze");
    }
};

struct ScreenStackFixture : testing::Test, testing_game::EngineServices {
    static constexpr float kFrame = 1.0f / 60;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::ScopedService<engine::World>> installedWorld;
    std::unique_ptr<engine::ScopedService<engine::Clock>> installedClock;
    std::vector<std::string> journal;
    UIManager* ui = nullptr;
    game::LevelManager* levels = nullptr;
    game::GameController* game = nullptr;
    game::InputReceiver* receiver = nullptr;
    game::CommonUI* common = nullptr;
    engine::GameObject* gesture = nullptr;
    // Indexed by the kind's number; kinds that Build was not given stay null.
    RecordingScreen* screens[game::kUITypeCount] = {};

    // The kinds given get a recording screen; `dialogs` among them do not hide others.
    void Build(std::vector<UIType> kinds, std::vector<UIType> dialogs = {}) {
        world = std::make_unique<engine::World>();
        // World and clock are installed before any object is made, so code that looks them up
        // finds these.
        installedWorld = std::make_unique<engine::ScopedService<engine::World>>(world.get());
        installedClock = std::make_unique<engine::ScopedService<engine::Clock>>(&world->clock());
        engine::GameObject* managers = world->CreateObject("Managers");
        levels = managers->AddComponent<game::LevelManager>();
        game = managers->AddComponent<game::GameController>();
        engine::GameObject* input = world->CreateObject("InputReceiver");
        receiver = input->AddComponent<game::InputReceiver>();
        engine::GameObject* root = world->CreateObject("UIRoot");
        ui = root->AddComponent<UIManager>();
        engine::GameObject* commonGo = world->CreateObject("CommonUI", &root->transform());
        gesture = world->CreateObject("Gesture", &commonGo->transform());
        common = commonGo->AddComponent<game::CommonUI>();
        common->gestureGmo = gesture;
        ui->commonUI = common;
        ui->inputRecei = receiver;
        // One slot for each kind, because a kind's number is its index. Slots without a screen
        // stay null.
        ui->uiArr.resize(game::kUITypeCount);
        for (UIType kind : kinds) {
            auto* go = world->CreateObject(std::string(game::EnumNameOf(kind)), &root->transform());
            auto* screen = go->AddComponent<RecordingScreen>();
            screen->label = std::string(game::EnumNameOf(kind));
            screen->journal = &journal;
            // With kinds mainUI and quitUI and dialogs quitUI, the menu hides others and the quit
            // dialog does not.
            screen->isHideOthers = std::find(dialogs.begin(), dialogs.end(), kind) == dialogs.end();
            screens[static_cast<int>(kind)] = screen;
            ui->uiArr[static_cast<size_t>(kind)] = go;
        }
        // Birth comes last, when the references between the objects are set, and the managers come
        // before the screens' root.
        world->Birth(managers);
        world->Birth(input);
        world->Birth(root);
    }

    void TearDown() override {
        // The installed services point into the world, so they are taken out before it is freed.
        installedClock.reset();
        installedWorld.reset();
        world.reset();
    }

    RecordingScreen* Screen(UIType kind) { return screens[static_cast<int>(kind)]; }

    // The stack's kinds, bottom first.
    std::vector<std::string> Stack() const {
        std::vector<std::string> out;
        for (const auto& ref : ui->currShowUI)
            if (auto* s = dynamic_cast<RecordingScreen*>(ref.Get())) out.push_back(s->label);
        return out;
    }

    // The clock moves first, as the tweens take their deltas from it. Destroyed objects are
    // flushed last, after the steps that may still touch them.
    void Frame(float dt = kFrame) {
        world->clock().BeginFrame(dt);
        input.BeginFrame();
        world->RunUpdate();
        world->RunInvokes();
        tweens.Update(world->clock().deltaTime, world->clock().unscaledDeltaTime);
        world->RunLateUpdate();
        world->FlushDestroyed();
    }
    void Seconds(float s) {
        // The small margin absorbs rounding: 0.05 s is three frames, and a sum a hair short of it
        // must not cost a fourth.
        const double until = world->clock().time + s;
        while (world->clock().time < until - 1e-6) Frame();
    }
};

}  // namespace testing_screens
