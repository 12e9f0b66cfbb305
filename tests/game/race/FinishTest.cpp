// Crossing the finish line of a real race: the finish is told first, then the level's
// counters move (a finish, the key, the level on a win), saved at once, and the camera
// turns to its finish pose.
#include <string>
#include <vector>

#include "engine/prefs/PreferencesStore.h"
#include "game/economy/CurrencyManager.h"
#include "game/presentation/MainCamera.h"
#include "game/race/RaceFixture.h"
#include "game/run/LevelManager.h"

namespace race_test {
namespace {

using game::LevelManager;

struct Counters {
    int currLevel = 0, completeTimes = 0, getKeyTimes = 0, totalGetKeyTimes = 0, keys = 0;
    bool isWin = false;
    bool operator==(const Counters&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counters& c) {
    return os << "{level " << c.currLevel << ", completes " << c.completeTimes << ", keyTimes "
              << c.getKeyTimes << ", keys taken " << c.totalGetKeyTimes << ", keys held " << c.keys
              << ", win " << c.isWin << "}";
}

Counters Read(const Player& p) {
    const LevelManager* levels = LevelManager::Instance();
    const game::CurrencyManager* currency = game::CurrencyManager::Instance();
    Counters c;
    c.currLevel = levels->currLevel;
    c.completeTimes = levels->completeTimes;
    c.getKeyTimes = levels->getKeyTimes;
    c.totalGetKeyTimes = levels->totalGetKeyTimes;
    c.keys = currency ? currency->GetKeyCount() : -1;
    c.isWin = p.isWin;
    return c;
}

Counters Saved(engine::App& app) {
    engine::PreferencesStore& prefs = app.prefs();
    Counters c;
    // A key never written reads as its default, 0, as the game reads it.
    c.currLevel = prefs.GetInt(ConstantVar::PlayerPrefs_CurrentLevel, 0);
    c.completeTimes = prefs.GetInt(ConstantVar::PlayerPrefs_CompleteTimes, 0);
    c.getKeyTimes = prefs.GetInt(ConstantVar::PlayerPrefs_GetKeyTimes, 0);
    c.totalGetKeyTimes = prefs.GetInt(ConstantVar::PlayerPrefs_TotalGetKeyTimes, 0);
    return c;
}

TEST(Finish, TellsTheFinishThenCountsItAndSavesTheCounters) {
    struct Case {
        const char* name;
        int level;
        bool tookKey;
        Counters after;  // the counters once the finish is done (keys held aside)
    };
    // Alone on the course the player is always first.
    const std::vector<Case> cases = {
        {"level 1, won with the key", 1, true, {2, 1, 0, 1, 1, true}},
        {"level 1, won without the key", 1, false, {2, 1, 1, 0, 0, true}},
        {"tutorial", 0, false, {1, 0, 0, 0, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Race race(std::string("finish-") + std::to_string(&c - cases.data()), c.level);
        race.Seconds(0.5f);
        race.Drive(11);
        Player* p = race.player();
        ASSERT_NE(p, nullptr);
        if (c.tookKey) p->SetIsGetKey(true);

        BusLog bus;
        Counters before = Read(*p);
        Counters atTheMessage;
        int completes = 0;
        bus.onMessage = [&](std::string_view name) {
            if (name != "Messenger_Complete") return;
            ++completes;
            atTheMessage = Read(*p);
        };
        const float length = game::SceneGenerateManager::Instance()->GetLevelLength();
        ASSERT_TRUE(race.Until([&] { return completes > 0; }, 90)) << "the race never ended";
        EXPECT_GE(p->transform().position().z, length);
        EXPECT_EQ(atTheMessage, before) << "the finish is told before it is counted";
        EXPECT_EQ(p->GetAnimatorState(), game::PersonAnimatorState::Complete);
        const Counters now = Read(*p);
        EXPECT_EQ(now, c.after);
        Counters saved = c.after;
        saved.keys = 0;
        saved.isWin = false;
        EXPECT_EQ(Saved(race.app()), saved) << "every counter is saved at once";
        EXPECT_EQ(game::PlayerManager::Instance()->GetFailCount(), 0);

        // Nothing more is told of the finish, and the race does not end twice.
        race.Seconds(4);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(Read(*p), c.after);
        const std::vector<std::string> tail = bus.FromLast("Messenger_Complete");
        EXPECT_EQ(tail, (std::vector<std::string>{"Messenger_Complete"}))
            << "the rider came to a stop without another landing or fall";
        EXPECT_FALSE(p->isDead);
        EXPECT_TRUE(p->isStopMove);
        EXPECT_LT(p->GetSpeed(), 0.01f) << "a finished rider slows to a stop";
        const game::MainCamera* rig = game::MainCamera::Instance();
        EXPECT_FALSE(rig->isRotate);
        ASSERT_NE(rig->mCamera.Get(), nullptr);
        const engine::Vec3 cam = rig->mCamera->transform().localPosition();
        EXPECT_NEAR(cam.x, rig->completePos.x, 1e-3f);
        EXPECT_NEAR(cam.y, rig->completePos.y, 1e-3f);
        EXPECT_NEAR(cam.z, rig->completePos.z, 1e-3f);
    }
}

}  // namespace
}  // namespace race_test
