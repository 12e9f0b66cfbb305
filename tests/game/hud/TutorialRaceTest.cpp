// A fresh install plays the tutorial level on the shipped content: the autopilot
// follows the lesson's tips through touches only, the lesson ends at the first landing
// and the game runs at full speed again to the finish.
#include <gtest/gtest.h>

#include "game/GameHarness.h"
#include "game/autopilot/Autopilot.h"
#include "game/riders/Player.h"
#include "game/run/GuideManager.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/GameUI.h"

namespace hud_test {
namespace {

using testing_game::FreshDataDir;
using testing_game::GameHarness;
using Progress = game::GuideManager::GuideProgress;

TEST(TutorialRace, TheAutopilotFollowsTheTipsThroughTheLessonToTheFinish) {
    GameHarness game(FreshDataDir("hud-tutorial"));
    game::Autopilot pilot(*game.app, 5, false);
    game.app->onInput = [&pilot](engine::App&) { pilot.AfterFrame(); };
    game::GuideManager* guide = game::GuideManager::Instance();
    ASSERT_NE(guide, nullptr);
    game.Frames(2);
    ASSERT_TRUE(game::LevelManager::Instance()->isGuideLevel());
    ASSERT_TRUE(guide->isGuide);

    bool sawRelease = false, froze = false, halfSpeed = false;
    Progress furthest = Progress::ski;
    // Frames, not game seconds: the lesson stops game time.
    for (int frame = 0; frame < 60 * 150 && !pilot.raceEnded(); ++frame) {
        game.Frames(1);
        const game::GameUI* hud = guide->gameUI.Get();
        if (hud && hud->releaseGuideTip.active) sawRelease = true;
        if (guide->isGuide && Time::timeScale() == 0) froze = true;
        if (guide->isGuide && Time::timeScale() == 0.5f) halfSpeed = true;
        if (static_cast<int>(guide->currProgress) > static_cast<int>(furthest))
            furthest = guide->currProgress;
    }
    EXPECT_TRUE(sawRelease);
    EXPECT_TRUE(froze);
    EXPECT_TRUE(halfSpeed) << "letting go at the tip runs the jump on at half speed";
    EXPECT_FALSE(guide->isGuide) << "the lesson ends at the first landing";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    ASSERT_TRUE(pilot.raceEnded());
    const game::Player* p = game::PlayerManager::Instance()->player.Get();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsWin());
    EXPECT_EQ(game::LevelManager::Instance()->currLevel, 1);
    game.app->onInput = nullptr;
}

}  // namespace
}  // namespace hud_test
