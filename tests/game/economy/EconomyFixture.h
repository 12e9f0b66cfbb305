#pragma once
// Economy managers in a world of their own: saves in memory, a scripted host whose
// answers and callbacks the test sets, the Upgrade table the test writes, and frames
// that advance the game clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../EngineServices.h"
#include "engine/host/ScriptedHost.h"
#include "game/foundation/DataManager.h"

namespace economy_test {

struct Event {
    std::string title, name, value;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "(" << e.title << ", " << e.name << ", " << e.value << ")";
}

struct EconomyFixture : ::testing::Test, testing_game::TempContentWorld {
    engine::ScriptedHost host;
    engine::ScopedService<engine::HostActivity> installedHost{&host};

    void SetUp() override {
        game::DataManager::Reset();
        OpenContent("pd_economy_");
    }
    void TearDown() override {
        CloseContent();
        game::DataManager::Reset();
    }

    // The class defaults of a track for every row, so the formulas read plainly.
    void WriteUpgradeTable(const std::string& rows =
                               "*,0,200,100,10,100,30\n"
                               "*,1,250,100,1,21,30\n"
                               "*,2,300,100,1,40,30\n") {
        Write("resources/DataTable/Upgrade.csv",
              "*,type,price,boost,boostMultiplier,maxStep,diamond\n" + rows);
    }

    // A root with one component of each given type, born (Awake has run).
    template <class... T>
    engine::GameObject* Managers(const std::string& name = "Managers") {
        engine::GameObject* go = world->CreateObject(name);
        (go->AddComponent<T>(), ...);
        world->Birth(go);
        return go;
    }

    void Frame(float dt = kFrame) {
        world->clock().BeginFrame(dt);
        world->RunUpdate();
        world->RunInvokes();
        tweens.Update(world->clock().deltaTime, world->clock().unscaledDeltaTime);
        world->RunLateUpdate();
        world->FlushDestroyed();
    }
    // Game time passes in frames of at most a tenth of a second (the clock's cap).
    void Seconds(float seconds) {
        const double until = world->clock().time + seconds;
        while (world->clock().time < until - 1e-6)
            Frame(static_cast<float>(std::min(0.1, until - world->clock().time)));
    }

    // The analytics events handed to the host, in order.
    std::vector<Event> Events() const {
        std::vector<Event> out;
        for (const auto& call : host.calls())
            if (call.method == "flurryLogEventMap" && call.args.size() == 3)
                out.push_back({call.args[0], call.args[1], call.args[2]});
        return out;
    }
};

}  // namespace economy_test
