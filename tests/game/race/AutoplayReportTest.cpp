// The game binary, autoplayed headless on fresh saves (seeded, so both runs meet the
// same courses every time): the first run races the tutorial to its end and says so,
// the second races the level after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/GameHarness.h"

namespace race_test {
namespace {

nlohmann::json AutoplayOneRace(const std::string& dataDir, const std::string& name) {
    const std::string report = dataDir + "/" + name + ".json";
    const std::string command = std::string("\"") + PD_GAME_BINARY +
                                "\" --headless --autoplay --seed 7 --data-dir \"" + dataDir +
                                "\" --report \"" + report + "\" >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(report);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(AutoplayReport, TheFirstRunFinishesTheTutorialAndTheSecondPlaysTheNextLevel) {
    const std::string dir = testing_game::FreshDataDir("autoplay-report");
    struct Run {
        const char* name;
        int level, nextLevel, completeTimes;
        float levelLength;
    };
    const Run runs[] = {{"first", 0, 1, 0, 150}, {"second", 1, 2, 1, 500}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        const nlohmann::json r = AutoplayOneRace(dir, run.name);
        ASSERT_FALSE(r.is_discarded()) << "no report";
        EXPECT_EQ(r.value("outcome", ""), "finished");
        EXPECT_EQ(r.value("level", -1), run.level) << "the report names the level played";
        EXPECT_EQ(r.value("nextLevel", -1), run.nextLevel);
        EXPECT_EQ(r.value("completeTimes", -1), run.completeTimes);
        EXPECT_FLOAT_EQ(r.value("levelLength", 0.0f), run.levelLength);
        EXPECT_GE(r.value("distance", 0.0f), run.levelLength);
        EXPECT_EQ(r.value("falls", -1), 0);
        for (const char* field : {"rank", "field", "coins", "flips", "frames", "wallMilliseconds"})
            EXPECT_TRUE(r.contains(field)) << field;
    }
}

}  // namespace
}  // namespace race_test
