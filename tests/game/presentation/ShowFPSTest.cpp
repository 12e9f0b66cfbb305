/*
 * Runs the whole game headless and reads the labels of the last frame from the developer overlay,
 * once with the frame rate display switched on and once with the default settings.
 */
#include <gtest/gtest.h>

#include "engine/app/DevOverlay.h"
#include "game/GameHarness.h"

using testing_game::FreshDataDir;
using testing_game::GameHarness;

namespace {

TEST(ShowFPS, PrintsTheMeasuredRateAtTheTopOfTheScreen) {
    GameHarness game(FreshDataDir("show-fps"), {{"ShowFPS.isVisible", "true"}});
    game.Frames(130);
    const auto& labels = game.app->devOverlay().lastFrameLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "FPS: 60.0");  // the headless clock steps 1/60 s
    // Half of the 540 width less 40 puts the left edge at 230.
    EXPECT_FLOAT_EQ(labels[0].x, 540.0f / 2 - 40);
    EXPECT_FLOAT_EQ(labels[0].y, 0);
    EXPECT_FLOAT_EQ(labels[0].width, 200);
}

TEST(ShowFPS, HiddenByDefaultInTheShippedGame) {
    GameHarness game(FreshDataDir("show-fps-hidden"));
    game.Frames(70);
    EXPECT_TRUE(game.app->devOverlay().lastFrameLabels().empty());
}

}  // namespace
