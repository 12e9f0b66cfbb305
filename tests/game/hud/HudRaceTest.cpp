// The HUD on a real race of the shipped content, played by the autopilot through
// touches: the first press opens it, the progress bar follows the rider down the
// course, the rank label shows the rider's rank, a jump fills and a landing fades the
// flip bars; and the back key pauses only where it may.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/InputService.h"
#include "game/GameHarness.h"
#include "game/autopilot/Autopilot.h"
#include "game/course/SceneGenerateManager.h"
#include "game/presentation/MainCamera.h"
#include "game/riders/Player.h"
#include "game/run/PlayerManager.h"
#include "game/scenario/CourseScenario.h"
#include "game/screens/GameUI.h"
#include "game/screens/StringTool.h"
#include "game/screens/UIManager.h"

namespace hud_test {
namespace {

using testing_game::GameHarness;

struct HudRace {
    GameHarness game;
    game::Autopilot pilot;
    game::GameUI* hud = nullptr;

    HudRace(const std::string& name, int level)
        : game(scenario_test::SavesAtLevel(name, level)), pilot(*game.app, 9, false) {
        game.app->onInput = [this](engine::App&) { pilot.AfterFrame(); };
        hud = game.app->world().FindObjectOfType<game::GameUI>(true);
    }
    ~HudRace() { game.app->onInput = nullptr; }
    game::Player* player() const { return game::PlayerManager::Instance()->player.Get(); }
    // Frames until `done` holds (false after `limit` frames).
    bool Until(const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            game.Frames(1);
        }
        return done();
    }
    // One press of the back key.
    void Back() {
        game.app->onInput = [this](engine::App& app) {
            app.input().InjectKey(engine::Key::Escape, true);
            pilot.AfterFrame();
        };
        game.Frames(1);
        game.app->onInput = [this](engine::App& app) {
            app.input().InjectKey(engine::Key::Escape, false);
            pilot.AfterFrame();
        };
        game.Frames(1);
        game.app->onInput = [this](engine::App&) { pilot.AfterFrame(); };
    }
    game::BaseUI* Top() const { return game::UIManager::Instance()->TopUI(); }
};

TEST(HudRace, TheHudFollowsTheRaceFromTheFirstPress) {
    HudRace race("hud-race", 2);
    ASSERT_NE(race.hud, nullptr);
    ASSERT_TRUE(race.Until([&] { return race.player() && race.player()->GetIsMove(); }));
    race.game.Frames(2);
    EXPECT_TRUE(race.hud->IsOpen()) << "the first press opens the HUD";
    EXPECT_EQ(race.hud->currLevel.text, "2");
    EXPECT_EQ(race.hud->nextLevel.text, "3");

    const float length = game::SceneGenerateManager::Instance()->GetLevelLength();
    bool sawBars = false, sawFade = false;
    auto watchBars = [&] {
        if (race.hud->isStartFlipProgress) sawBars = true;
        if (sawBars && !race.hud->isStartFlipProgress && race.hud->flipSlider01.alpha < 1)
            sawFade = true;
    };
    for (float z : {60.0f, 150.0f, 260.0f}) {
        SCOPED_TRACE(z);
        ASSERT_TRUE(race.Until([&] {
            const game::Player* p = race.player();
            watchBars();
            return p && p->transform().position().z > z;
        }));
        const float shown = race.hud->levelProgress.value;
        EXPECT_NEAR(shown, race.player()->transform().position().z / length, 0.01f);
        EXPECT_NEAR(race.hud->newViewSlider.value, shown, 1e-6f);
        const int rank = race.player()->currRealRank;
        if (rank > 0) {
            EXPECT_EQ(race.hud->rank.text, game::StringTool::GetRank(rank));
        }
    }
    EXPECT_TRUE(sawBars) << "no jump filled the flip bars by z 260";
    // Where the first ramps stand depends on the course the level's dice built (the
    // field's start draws come first): the jump seen by z 260 may land after it.
    race.Until([&] {
        watchBars();
        const game::Player* p = race.player();
        return sawFade || !p || p->transform().position().z > 0.9f * length;
    });
    EXPECT_TRUE(sawFade) << "no landing faded them";
}

TEST(HudRace, TheBackKeyPausesOnlyInTheMiddleOfAnOrdinaryRace) {
    HudRace race("hud-pause", 2);
    ASSERT_TRUE(race.Until([&] { return race.hud->IsOpen(); }));
    // The camera's start move is still running.
    ASSERT_TRUE(game::MainCamera::Instance()->IsDoStartTween());
    race.Back();
    EXPECT_EQ(race.Top(), race.hud) << "paused during the start move";

    ASSERT_TRUE(race.Until([] { return !game::MainCamera::Instance()->IsDoStartTween(); }));
    race.Back();
    ASSERT_NE(race.Top(), nullptr);
    EXPECT_EQ(race.Top()->uiState, game::UIState::active);
    EXPECT_NE(race.Top(), race.hud) << "the back key did not pause mid-race";
    EXPECT_EQ(race.hud->uiState, game::UIState::freeze);
}

TEST(HudRace, TheBackKeyDoesNotPauseNearTheFinish) {
    HudRace race("hud-finish", 2);
    ASSERT_TRUE(race.Until([] { return !game::MainCamera::Instance()->IsDoStartTween(); }));
    const float length = game::SceneGenerateManager::Instance()->GetLevelLength();
    ASSERT_TRUE(race.Until([&] { return race.player()->transform().position().z > 0.99f * length; },
                           60 * 120));
    if (race.player()->IsWin()) GTEST_SKIP() << "crossed the line within the frame";
    race.Back();
    EXPECT_EQ(race.Top(), race.hud);
}

TEST(HudRace, TheBackKeyDoesNotPauseTheTutorial) {
    HudRace race("hud-tutorial-pause", 0);
    ASSERT_TRUE(race.Until([&] { return race.hud->IsOpen(); }));
    ASSERT_TRUE(race.Until([] { return !game::MainCamera::Instance()->IsDoStartTween(); }));
    race.Back();
    EXPECT_EQ(race.Top(), race.hud);
}

}  // namespace
}  // namespace hud_test
