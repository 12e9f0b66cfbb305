#pragma once
// The real game on the shipped content, raced by the autopilot through touches, with
// what the race scenarios need around it: a log of the bus messages of a race, a
// steep landing forced on the rider's own spin state, and waits on the race's state.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/App.h"
#include "engine/bus/Messenger.h"
#include "engine/input/InputService.h"
#include "engine/physics/Physics.h"
#include "game/GameHarness.h"
#include "game/autopilot/Autopilot.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/Player.h"
#include "game/riders/Point.h"
#include "game/run/PlayerManager.h"
#include "game/scenario/CourseScenario.h"

namespace race_test {

using game::ConstantVar;
using game::Player;
using game::PlayerManager;

// The names of the race's bus messages in the order they were broadcast, while it lives.
struct BusLog {
    std::vector<std::string> seen;
    std::vector<engine::ListenerHandle> handles;
    // What a listener saw at the moment a message went out, keyed by the message.
    std::function<void(std::string_view)> onMessage;

    BusLog() {
        Watch(ConstantVar::Messenger_OnPointerDown);
        Watch(ConstantVar::Messenger_OnStartFalling);
        Watch(ConstantVar::Messenger_PlayerLanded);
        Watch(ConstantVar::Messenger_Dead);
        Watch(ConstantVar::Messenger_Revive);
        Watch(ConstantVar::Messenger_Complete);
        Watch(ConstantVar::Messenger_Restart);
        Watch(ConstantVar::Messenger_StartGame);
        Watch(ConstantVar::Messenger_LoadedScene);
    }
    ~BusLog() {
        for (engine::ListenerHandle h : handles) Messenger::RemoveListener(h);
    }
    BusLog(const BusLog&) = delete;
    BusLog& operator=(const BusLog&) = delete;

    template <class... A>
    void Watch(engine::Message<A...> message) {
        const std::string_view name = message.name;
        handles.push_back(Messenger::AddListener(message, this, [this, name](A...) {
            seen.emplace_back(name);
            if (onMessage) onMessage(name);
        }));
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const std::string& s : seen) n += s == name ? 1 : 0;
        return n;
    }
    // The messages from the last `name` on (empty when it never came).
    std::vector<std::string> FromLast(std::string_view name) const {
        for (size_t i = seen.size(); i-- > 0;)
            if (seen[i] == name) return {seen.begin() + static_cast<long>(i), seen.end()};
        return {};
    }
    // The log with one message left out.
    std::vector<std::string> Without(std::string_view name) const {
        std::vector<std::string> out;
        for (const std::string& s : seen)
            if (s != name) out.push_back(s);
        return out;
    }
    void Clear() { seen.clear(); }
};

struct Race {
    std::unique_ptr<engine::App> running;  // the game
    std::unique_ptr<game::Autopilot> pilot;
    // Runs every frame after the bot's touches, before anything updates.
    std::function<void()> beforeUpdate;

    // The game booted on saves at `level`; `window` (width x height) draws it in a
    // window for pictures, headless otherwise.
    Race(const std::string& name, int level,
         std::vector<std::pair<std::string, std::string>> sets = {}, int windowWidth = 0,
         int windowHeight = 0) {
        game::RegisterGameComponents();
        engine::AppOptions o =
            testing_game::HeadlessOptions(scenario_test::SavesAtLevel("race-" + name, level));
        o.sets = std::move(sets);
        if (windowWidth > 0) {
            o.headless = false;
            o.windowRequested = true;
            o.windowWidth = windowWidth;
            o.windowHeight = windowHeight;
            // A capture: one fixed step a frame, as headless, however slow the drawing.
            o.screenshot =
                (std::filesystem::path(PD_TEST_BINARY_DIR) / ("race-" + name + ".png")).string();
        }
        running = std::make_unique<engine::App>(o);
        booted = running->Init() && running->LoadStartScene("Bootstrap");
        running->onInput = [this](engine::App&) {
            if (pilot) pilot->AfterFrame();
            if (beforeUpdate) beforeUpdate();
        };
    }
    ~Race() { running->onInput = nullptr; }
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;

    bool booted = false;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) running->Frame();
    }
    // Runs frames until `seconds` of game time have passed.
    void Seconds(float seconds) {
        const double until = running->world().clock().time + seconds;
        while (running->world().clock().time < until - 1e-6) running->Frame();
    }

    engine::App& app() { return *running; }
    Player* player() const {
        const PlayerManager* m = PlayerManager::InstanceOrNull();
        return m ? m->player.Get() : nullptr;
    }
    float Time() { return static_cast<float>(app().world().clock().time); }

    // A fresh bot at the controls, as a person picking the phone up again: it lifts a
    // finger the last one left down first.
    void Drive(uint64_t seed) {
        pilot.reset();
        app().input().InjectTouchEnd(kPilotTouch);
        Frames(1);
        pilot = std::make_unique<game::Autopilot>(app(), seed, false);
    }
    void StopDriving() {
        pilot.reset();
        app().input().InjectTouchEnd(kPilotTouch);
        Frames(1);
    }

    // Frames until `done` holds or `seconds` of game time have passed; whether it held.
    bool Until(const std::function<bool()>& done, float seconds) {
        const float until = Time() + seconds;
        while (Time() < until) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    // From the next take-off past z 12 on, the rider's body is held a quarter turn (85
    // degrees) off level until the snow judges the landing: what a spin stopped far too
    // late looks like. The judgement itself is the game's.
    void ForceSteepLanding() {
        beforeUpdate = [this] {
            Player* p = player();
            if (!p || p->isDead || p->isStartState) return;
            if (p->IsAnyPointGrounded() || p->transform().position().z < 12) return;
            if (engine::GameObject* body = p->personEntity.Get())
                body->transform().SetRotation(engine::QuatFromEuler(engine::Vec3(85, 0, 0)));
        };
    }

    // Whether the road is under `p`: a ray down from just above it meets the ground or a
    // boost pad within half a unit.
    static bool OnRoad(const Player& p) {
        const engine::Vec3 at = p.transform().position();
        engine::RaycastHit hit;
        const int road = (1 << ConstantVar::Layer_Ground) | (1 << ConstantVar::Layer_Boost);
        return Physics::Raycast(at + engine::Vec3(0, 0.5f, 0), engine::Vec3(0, -1, 0), 1.0f, road,
                                hit);
    }

    // The free-spot box (half-extents 4, 3, 4) at (0, 0, z) is clear of `mask`.
    static bool BoxClear(float z, int mask) {
        return !Physics::CheckBox(engine::Vec3(0, 0, z), engine::Vec3(4, 3, 4),
                                  engine::QuatIdentity(), mask);
    }

    static constexpr int kPilotTouch = 7;  // the bot's finger
};

}  // namespace race_test
