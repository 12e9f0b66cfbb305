/*
 * Boots the game on a separate data folder for each test and checks how a run starts, restarts and
 * takes its designer switches. A small log subscribes to two run messages and pairs each name with
 * the world clock's time, so tests can check both how often a message came and how late. The
 * harness has to exist before the log, which needs its world. Between checks the tests step the
 * game by frames or seconds, and the restart delay elapses only through those steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bus/Messenger.h"
#include "game/GameHarness.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

using namespace game;
using testing_game::FreshDataDir;
using testing_game::GameHarness;

namespace {

// Listens to the run's messages and notes the game time each one arrived at.
struct MessageLog {
    std::vector<std::pair<std::string, double>> seen;
    engine::World* world;
    explicit MessageLog(engine::World& w) : world(&w) {
        for (engine::Message<> m :
             {ConstantVar::Messenger_StartGame, ConstantVar::Messenger_Restart})
            Messenger::AddListener(m, this,
                                   [this, m] { seen.emplace_back(m.name, world->clock().time); });
    }
    int Count(engine::Message<> m) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise, so a message that never arrived
        // counts as 0.
        for (auto& [name, t] : seen) n += name == m.name;
        return n;
    }
};

TEST(RunSpine, FirstRunBroadcastsStartGameOnce) {
    GameHarness game(FreshDataDir("start-game"));
    // Attached before the first frame is stepped, so the broadcast made during the ten frames
    // below is caught.
    MessageLog log(game.app->world());
    game.Frames(10);
    EXPECT_EQ(log.Count(ConstantVar::Messenger_StartGame), 1);
    ASSERT_NE(GameController::Instance(), nullptr);
    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_TRUE(LevelManager::Instance()->isGuideLevel());
}

TEST(RunSpine, RestartBroadcastsAfterOneStepAndReopensInputAfterAnother) {
    GameHarness game(FreshDataDir("restart"));
    game.Frames(2);
    MessageLog log(game.app->world());
    GameController* run = GameController::Instance();
    double began = game.app->world().clock().time;
    run->RestartGame();
    EXPECT_TRUE(run->IsRestarting());
    // Half of the 0.1 s delay, so nothing may have been broadcast yet.
    game.Seconds(0.05f);
    EXPECT_EQ(log.Count(ConstantVar::Messenger_Restart), 0);
    game.Seconds(0.1f);
    ASSERT_EQ(log.Count(ConstantVar::Messenger_Restart), 1);
    // The delayed call runs on a frame boundary, so it may come up to one 60 fps frame (about
    // 0.017 s) late.
    EXPECT_NEAR(log.seen.back().second - began, 0.1, 1.0 / 60 + 1e-3);
    EXPECT_TRUE(run->IsRestarting());  // the input surface waits one more step
    // Brings the total to about 0.25 s, past both 0.1 s steps; the check above ran at about 0.15
    // s, between them.
    game.Seconds(0.1f);
    EXPECT_FALSE(run->IsRestarting());
}

TEST(RunSpine, ASecondRestartWithinTheDelayRestartsOnce) {
    GameHarness game(FreshDataDir("double-restart"));
    game.Frames(2);
    MessageLog log(game.app->world());
    GameController::Instance()->RestartGame();
    // Three frames are about 0.05 s at 60 fps, so the second call lands while the first restart is
    // still pending.
    game.Frames(3);
    GameController::Instance()->RestartGame();
    // Long enough for a second queued restart to fire too, so a count of 1 shows that the repeated
    // call added none.
    game.Seconds(0.5f);
    EXPECT_EQ(log.Count(ConstantVar::Messenger_Restart), 1);
    EXPECT_FALSE(GameController::Instance()->IsRestarting());
}

TEST(RunSpine, RestartWaitsWhileTheGameIsPaused) {
    GameHarness game(FreshDataDir("paused-restart"));
    game.Frames(2);
    MessageLog log(game.app->world());
    GameController::Instance()->RestartGame();
    Time::SetTimeScale(0);
    // Sixty frames would be about a second unpaused, ten times the delay, so the wait must follow
    // scaled time.
    game.Frames(60);
    EXPECT_EQ(log.Count(ConstantVar::Messenger_Restart), 0);
    Time::SetTimeScale(1);
    // No new request is made: the pending restart survives the pause and finishes once time runs
    // again.
    game.Seconds(0.2f);
    EXPECT_EQ(log.Count(ConstantVar::Messenger_Restart), 1);
}

TEST(RunSpine, DesignerSwitchesComeFromTheSceneAndTheCommandLine) {
    // Override values are text, and the enum's name carries its own quotes inside the string.
    GameHarness game(FreshDataDir("switches"), {{"GameController.isNewView", "false"},
                                                {"GameController.newViewType", "\"LowPos\""},
                                                {"LevelManager.isAlwaysLuckBox", "false"}});
    game.Frames(1);
    EXPECT_FALSE(GameController::Instance()->isNewView);
    EXPECT_EQ(GameController::Instance()->newViewType, GameController::NewViewType::LowPos);
    EXPECT_FALSE(LevelManager::Instance()->isAlwaysLuckBox);
    // Untouched switches keep the scene's value: the bootstrap scene picks the themed worlds.
    EXPECT_FALSE(GameController::Instance()->isGreenBg);
}

}  // namespace
