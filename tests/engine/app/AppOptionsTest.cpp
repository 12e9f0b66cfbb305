/*
 * Checks how command line arguments become an AppOptions, how bad ones are refused with a message,
 * and how the save folder is chosen. The parsing tests go through a helper that adds the program
 * name, and each starts from fresh options. The folder test fills the options directly and sets an
 * environment variable for the fallback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/AppOptions.h"

using namespace engine;

namespace {

// The arguments are taken by value, so adding the program name in front leaves the caller's list
// alone. ParseCommandLine gets the same layout as main.
bool Parse(std::vector<const char*> args, AppOptions& o, std::string& error) {
    args.insert(args.begin(), "powderdash");
    return ParseCommandLine(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(AppOptions, EveryFlagOfTheCommandLine) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--headless",   "--window",
                       "720x1280",     "--autoplay",
                       "--frames",     "120",
                       "--seconds",    "2.5",
                       "--screenshot", "a.png",
                       "--report",     "r.json",
                       "--data-dir",   "/tmp/x",
                       "--seed",       "42",
                       "--quality",    "Poor",
                       "--ads",        "slow",
                       "--scene",      "Showcase",
                       "--set",        "GameController.isNewView=false",
                       "--set",        "ABTest.IsEndlessMode=true"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    // An unset seed would read as 0 here and fail the check.
    EXPECT_EQ(o.seed.value_or(0), 42u);
    EXPECT_EQ(o.quality, "Poor");
    EXPECT_EQ(o.ads, "slow");
    EXPECT_EQ(o.scene, "Showcase");
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(o.sets.size(), 2u);
    // Each --set adds one pair in command line order, split at the equals sign, with the value
    // kept as text.
    EXPECT_EQ(o.sets[0],
              (std::pair<std::string, std::string>{"GameController.isNewView", "false"}));
    EXPECT_EQ(o.sets[1].first, "ABTest.IsEndlessMode");
}

TEST(AppOptions, BadArgumentsAreExplained) {
    // mentions is a part of the expected message. Some rows have the right shape but a bad value:
    // "0x960" has a zero width, and ".x=1" has nothing before the dot.
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    } cases[] = {
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--window", "540"}, "WIDTHxHEIGHT"},
        {{"--window", "0x960"}, "WIDTHxHEIGHT"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seed", "-1"}, "--seed"},
        {{"--ads", "always"}, "ready, never or slow"},
        {{"--set", "isNewView=false"}, "Type.field=value"},
        {{"--set", "GameController.isNewView"}, "Type.field=value"},
        {{"--set", ".x=1"}, "Type.field=value"},
        {{"--fly"}, "unknown argument --fly"},
    };
    for (auto& c : cases) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(AppOptions, SavesGoToTheAskedFolderOrTheXdgDataHome) {
    AppOptions o;
    o.dataDir = std::string(PD_TEST_BINARY_DIR) + "/test-data/options-dir";
    EXPECT_EQ(ResolveDataDir(o), o.dataDir);
    AppOptions fallback;
    setenv("XDG_DATA_HOME", (std::string(PD_TEST_BINARY_DIR) + "/test-data/xdg").c_str(), 1);
    // The fallback adds the game's own folder below the data home, whereas a folder given in
    // dataDir is returned unchanged.
    EXPECT_EQ(ResolveDataDir(fallback),
              std::string(PD_TEST_BINARY_DIR) + "/test-data/xdg/powderdash");
    // The environment is shared by the whole process, so the variable must not stay set for later
    // tests.
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
