#pragma once
// A small world for the race input surface, the tutorial and the in-run HUD: the run
// managers, the input surface, the tutorial manager and a HUD, with frames run in the
// app's order and touches injected at the point of the frame where the app reads them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/bus/Messenger.h"
#include "game/EngineServices.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/run/GameController.h"
#include "game/run/GuideManager.h"
#include "game/run/InputReceiver.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/GameUI.h"

namespace hud_test {

using game::ConstantVar;
using game::Vec2;
using game::Vec3;

// Counts the pointer messages of the bus.
struct PointerLog : engine::Component {
    int downs = 0;
    int ups = 0;
    int moves = 0;
    Vec2 lastMove{0, 0};
    void Awake() override {
        Messenger::AddListener(ConstantVar::Messenger_OnPointerDown, this, &PointerLog::Down);
        Messenger::AddListener(ConstantVar::Messenger_OnPointerUp, this, &PointerLog::Up);
        Messenger::AddListener(ConstantVar::Messenger_OnPointerMove, this, &PointerLog::Move);
    }
    void OnDestroy() override {
        Messenger::RemoveListener(ConstantVar::Messenger_OnPointerDown, this, &PointerLog::Down);
        Messenger::RemoveListener(ConstantVar::Messenger_OnPointerUp, this, &PointerLog::Up);
        Messenger::RemoveListener(ConstantVar::Messenger_OnPointerMove, this, &PointerLog::Move);
    }
    void Down() { ++downs; }
    void Up() { ++ups; }
    void Move(Vec2 offset) {
        ++moves;
        lastMove = offset;
    }
};

struct HudFixture : ::testing::Test, testing_game::TempContentWorld {
    game::LevelManager* levels = nullptr;
    game::GameController* run = nullptr;
    game::PlayerManager* players = nullptr;
    game::CurrencyManager* currency = nullptr;
    game::GuideManager* guide = nullptr;
    game::InputReceiver* receiver = nullptr;
    game::GameUI* hud = nullptr;
    PointerLog* pointers = nullptr;
    game::Player* player = nullptr;  // a rider that stands still: the test sets its state
    // Runs in every frame where the app feeds its input.
    std::function<void()> onInput;

    // `level` is the level the saves hold when the game starts (0 = the tutorial).
    void StartGame(int level) {
        OpenContent("pd_hud_");
        store.SetInt(ConstantVar::PlayerPrefs_CurrentLevel, level);
        engine::GameObject* managers = world->CreateObject("Managers");
        levels = managers->AddComponent<game::LevelManager>();
        guide = managers->AddComponent<game::GuideManager>();
        run = managers->AddComponent<game::GameController>();
        players = managers->AddComponent<game::PlayerManager>();
        currency = managers->AddComponent<game::CurrencyManager>();
        pointers = managers->AddComponent<PointerLog>();
        world->Birth(managers);
        engine::GameObject* surface = world->CreateObject("InputReceiver");
        receiver = surface->AddComponent<game::InputReceiver>();
        world->Birth(surface);
        engine::GameObject* ui = world->CreateObject("GameUI");
        hud = ui->AddComponent<game::GameUI>();
        world->Birth(ui);
        // The rider's object stays inactive: its fields are what the tutorial and the
        // HUD read, and nothing moves it behind the test's back.
        engine::GameObject* rider = world->CreateObject("Player");
        rider->SetActive(false);
        player = rider->AddComponent<game::Player>();
        world->Birth(rider);
        players->player = player;
        Frame();
        receiver->SetOpen(true);
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        CloseContent();
    }

    void Frame(float dt = kFrame) {
        engine::Clock& clock = world->clock();
        clock.BeginFrame(dt);
        input.BeginFrame();
        if (onInput) onInput();
        const int steps = clock.TakeFixedSteps();
        for (int i = 0; i < steps; ++i) world->RunFixedUpdate();
        world->RunUpdate();
        world->RunInvokes();
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
        world->RunLateUpdate();
        world->FlushDestroyed();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `seconds` of real time have passed (the game may stand still).
    void RealSeconds(float seconds) {
        const int n = static_cast<int>(seconds / kFrame + 0.5f);
        Frames(n);
    }
    // One frame with these touches fed at the input step.
    void FrameWith(std::function<void()> touches) {
        onInput = std::move(touches);
        Frame();
        onInput = nullptr;
    }
    void Press(int id, Vec2 at = {270, 480}) {
        FrameWith([&] { input.InjectTouchBegin(id, at); });
    }
    void Release(int id) {
        FrameWith([&] { input.InjectTouchEnd(id); });
    }
    void MoveTo(int id, Vec2 at) {
        FrameWith([&] { input.InjectTouchMove(id, at); });
    }
};

}  // namespace hud_test
