// A raced level reports itself to analytics and counts toward the upgrade offer.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../race/RaceFixture.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/economy/UpgradeManager.h"
#include "game/run/LevelManager.h"

namespace {

// One line of analytics.jsonl cut down to the three fields the test compares. Equality covers all
// three, and the stream operator below lets a failed comparison print them.
struct Line {
    std::string title, name, value;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "(" << l.title << ", " << l.name << ", " << l.value << ")";
}

TEST(FinishReport, AWonLevelReportsItsTriesFlipsFallsAndTheWinAndAgesTheOffer) {
    race_test::Race race("economy-finish", 2);
    ASSERT_TRUE(race.booted);
    race.Seconds(0.5f);
    race.Drive(11);
    int completes = 0;
    int flipx2 = -1, flips = -1, falls = -1;
    race_test::BusLog bus;
    // The tallies are copied while the finish message is being delivered, so whatever the
    // following frames do to the counters cannot change the numbers the log is held against.
    bus.onMessage = [&](std::string_view name) {
        if (name != "Messenger_Complete") return;
        ++completes;
        const game::LevelManager* levels = game::LevelManager::Instance();
        flipx2 = levels->totalFlipx2Count;
        flips = levels->totalFlipCount;
        falls = levels->totalFallDownCount;
    };
    ASSERT_TRUE(race.Until([&] { return completes > 0; }, 90)) << "the race never ended";
    race.Frames(2);

    std::vector<Line> lines;
    std::ifstream in(std::filesystem::path(race.app().dataDir()) / "analytics.jsonl");
    for (std::string text; std::getline(in, text);) {
        // Parsing throws on an empty or malformed line, so a damaged log fails the test here.
        const auto j = nlohmann::json::parse(text);
        lines.push_back({j["title"], j["name"], j["value"]});
    }
    // Counts up to ten keep their own name and larger ones share one: 10 gives "10", 11 gives
    // "10+".
    auto bucket = [](int n) { return n > 10 ? std::string("10+") : std::to_string(n); };
    std::vector<Line> expected = {{"Level", "level_start", "Level2"},
                                  {"Level", "level_challengetimes", "Level2"},
                                  {"Flip", "Total", std::to_string(flips)},
                                  {"Flip", "FlipTimes_" + bucket(flips), "Level2"},
                                  {"FallDown", "Total", std::to_string(falls)},
                                  {"FallDown", "FallDownTimes_" + bucket(falls), "Level2"}};
    // Each double flip has its own line, so a count of 2 puts two equal entries before the win.
    for (int i = 0; i < flipx2; ++i) expected.push_back({"Level", "level_flipx2", "Level2"});
    expected.push_back({"Level", "level_getfirst", "Level2"});
    // The device class comes first on a fresh install; the race's own lines follow.
    ASSERT_GE(lines.size(), expected.size());
    // Only the tail is compared. With 8 expected lines and 9 in the file, the comparison starts at
    // the second; the size check above keeps that start inside the vector.
    EXPECT_EQ(std::vector<Line>(lines.end() - static_cast<long>(expected.size()), lines.end()),
              expected);

    // The live counter and the stored preference are both checked, because a count kept only in
    // memory would be lost on a restart.
    const game::UpgradeManager* upgrades = game::UpgradeManager::Instance();
    EXPECT_EQ(upgrades->GetAppearTimes(), 1) << "a finish counts toward the next offer";
    EXPECT_EQ(race.app().prefs().GetInt(game::ConstantVar::PlayerPrefs_UpgradeAppearTimes, 0), 1);
}

}  // namespace
