/*
 * Checks which events the RecordFlurry overloads send for given levels, counts, times and
 * distances. Most tests walk a table of inputs placed on both sides of a limit and compare the
 * complete list of events, so an extra event fails as surely as a missing one. The host collects
 * calls until ClearCalls, so each row has to clear them before it records.
 */
#include "EconomyFixture.h"
#include "game/run/LevelManager.h"
#include "game/services/FlurryManager.h"

using economy_test::EconomyFixture;
using economy_test::Event;
using game::FlurryManager;
using Sent = std::vector<Event>;

namespace {

using AnalyticsTest = EconomyFixture;

// Levels 40 and 41 lie on either side of the first group limit, and 120 and 121 on either side of
// the end. The first group has no number in its title. A bonus level replaces only the last text:
// level 120 still picks the title Level(3).
TEST_F(AnalyticsTest, LevelEventsAreTitledByGroupsOfFortyAndStopAfter120) {
    struct Case {
        int level;
        bool bonus;
        Sent sent;
    };
    const Case cases[] = {
        {0, false, {{"Level", "level_start", "Level0"}}},
        {40, false, {{"Level", "level_start", "Level40"}}},
        {41, false, {{"Level(2)", "level_start", "Level41"}}},
        {81, false, {{"Level(3)", "level_start", "Level81"}}},
        {120, true, {{"Level(3)", "level_start", "Level bonus"}}},
        {121, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        host.ClearCalls();
        FlurryManager::RecordFlurry(FlurryManager::Level::level_start, c.level, c.bonus);
        EXPECT_EQ(Events(), c.sent);
    }
    // Without the flag the level manager says whether it is a bonus level.
    auto* levels = Managers<game::LevelManager>()->GetComponent<game::LevelManager>();
    // Level 7 is reported as "Level bonus" only because this flag is set before the call, which
    // passes no flag of its own.
    levels->isBonusLevel = true;
    host.ClearCalls();
    FlurryManager::RecordFlurry(FlurryManager::Level::level_getfirst, 7);
    EXPECT_EQ(Events(), (Sent{{"Level", "level_getfirst", "Level bonus"}}));
}

// The total is sent at level 41 too, but the bucket event ends with level 40. Counts up to 10 have
// a bucket of their own and 11 or more share "10+". Zero is a real count here and sends both
// events.
TEST_F(AnalyticsTest, FlipsAndFallsHaveATotalAndOnEarlyLevelsABucketPerCount) {
    struct Case {
        bool flips;
        int level, count;
        Sent sent;
    };
    const Case cases[] = {
        {true, 12, 11, {{"Flip", "Total", "11"}, {"Flip", "FlipTimes_10+", "Level12"}}},
        {true, 40, 10, {{"Flip", "Total", "10"}, {"Flip", "FlipTimes_10", "Level40"}}},
        {true, 41, 3, {{"Flip", "Total", "3"}}},
        {false, 5, 0, {{"FallDown", "Total", "0"}, {"FallDown", "FallDownTimes_0", "Level5"}}},
        {false, 5, 12, {{"FallDown", "Total", "12"}, {"FallDown", "FallDownTimes_10+", "Level5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.count);
        host.ClearCalls();
        // The two Total values lead to different event families although the numbers passed are
        // the same.
        if (c.flips)
            FlurryManager::RecordFlurry(FlurryManager::Flip::Total, c.level, c.count);
        else
            FlurryManager::RecordFlurry(FlurryManager::FallDown::Total, c.level, c.count);
        EXPECT_EQ(Events(), c.sent);
    }
}

// The part comes from the step and the number in brackets from the level: step 11 at level 41
// gives part02 and (2). Unlike the level titles, the first group is written out as (1). A bonus
// level sends nothing at all here instead of being renamed.
TEST_F(AnalyticsTest, SpeedStepsGoToThreePartsAndNothingPastTheirEnds) {
    struct Case {
        int step, level;
        bool bonus;
        Sent sent;
    };
    const Case cases[] = {
        {10, 3, false, {{"speed__part01(1)", "speed_10", "level_3"}}},
        {11, 41, false, {{"speed__part02(2)", "speed_11", "level_41"}}},
        {31, 120, false, {{"speed__part03(3)", "speed_31", "level_120"}}},
        {32, 3, false, {}},
        {5, 121, false, {}},
        {5, 3, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.level);
        host.ClearCalls();
        FlurryManager::RecordFlurry(FlurryManager::Level_speed::speed, c.step, c.level, c.bonus);
        EXPECT_EQ(Events(), c.sent);
    }
}

// A bucket includes its upper end. 600 s is exactly 10 minutes and stays in "0-10", while 601 s
// rounds up to 11 minutes and moves to "10-20". In the same way 86400 s is 1440 minutes and still
// fits, and 86401 s becomes 1441 and goes to ">24h". The widths are not uniform, so a bucket
// cannot be computed from a fixed step.
TEST_F(AnalyticsTest, MissionTimesAreBucketedByWholeMinutesRoundedUp) {
    struct Case {
        float seconds;
        const char* bucket;
    };
    const Case cases[] = {
        {1, "0-10"},          {600, "0-10"},        {601, "10-20"},     {3600, "50-60"},
        {3601, "60-90"},      {5400, "60-90"},      {18000, "270-300"}, {18001, "300-420"},
        {86340, "1380-1440"}, {86400, "1380-1440"}, {86401, ">24h"},    {25 * 3600, ">24h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        host.ClearCalls();
        FlurryManager::RecordFlurry(FlurryManager::Mission_Complete_All::Time, c.seconds);
        // Recording a time also sends the completion event, and it comes first.
        EXPECT_EQ(Events(), (Sent{{"Mission_Complete_All", "CompleteMissions", "times"},
                                  {"Mission_Complete_All", "Time", c.bucket}}));
    }
    host.ClearCalls();
    // The number has no effect on this event: it sends "times" whatever the 5000 says.
    FlurryManager::RecordFlurry(FlurryManager::Mission_Complete_All::UpdateMissions, 5000);
    EXPECT_EQ(Events(), (Sent{{"Mission_Complete_All", "UpdateMissions", "times"}}));
}

// Here the lower end belongs to the bucket, the opposite of the mission times: 499 is in "0-500"
// and 500 already in "500-1000". The open bucket "5000+" begins at 5001.
TEST_F(AnalyticsTest, EndlessDistancesAreBucketedByFiveHundredAndRunsStopAtFifty) {
    struct Case {
        int meters;
        const char* bucket;
    };
    const Case cases[] = {{0, "0-500"},      {499, "0-500"},      {500, "500-1000"},
                          {999, "500-1000"}, {1000, "1000-1500"}, {5000, "5000-5500"},
                          {5001, "5000+"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meters);
        host.ClearCalls();
        FlurryManager::RecordFlurry(FlurryManager::Endless_Match::Meter, c.meters);
        EXPECT_EQ(Events(), (Sent{{"Endless_Match", "Meter", c.bucket}}));
    }
    host.ClearCalls();
    // Both calls fall between one clear and one check, so the single expected event proves that
    // run 51 sent nothing.
    FlurryManager::RecordFlurry(FlurryManager::Endless_Match::CompleteTimes, 50);
    FlurryManager::RecordFlurry(FlurryManager::Endless_Match::CompleteTimes, 51);
    EXPECT_EQ(Events(), (Sent{{"Endless_Match", "CompleteTimes", "50"}}));
}

// Seven calls yield five events, in call order. The two silent ones are FlipBoost at step 51 and
// the completed mission passed with "3" and a time of 12.5. Mission labels such as "3_AD" are sent
// unchanged.
TEST_F(AnalyticsTest, TheSmallFamiliesSendTheirNames) {
    FlurryManager::RecordFlurry(FlurryManager::Skill::FlipBoost, 50);
    FlurryManager::RecordFlurry(FlurryManager::Skill::FlipBoost, 51);
    FlurryManager::RecordFlurry(FlurryManager::Resource::skateboard, 4003);
    FlurryManager::RecordFlurry(FlurryManager::PhoneQuality::VeryPoorPhone);
    FlurryManager::RecordFlurry(FlurryManager::Mission::Appear, game::MissionType::HitSnowMan, "5");
    FlurryManager::RecordFlurry(FlurryManager::Mission::Complete, game::MissionType::Win, "3_AD");
    FlurryManager::RecordFlurry(FlurryManager::Mission::Complete, game::MissionType::Win, "3",
                                12.5f);
    EXPECT_EQ(Events(), (Sent{{"Skill", "FlipBoost", "step50"},
                              {"Resource", "skateboard", "4003"},
                              {"PhoneQuality", "VeryPoorPhone", "times"},
                              {"Mission_Appear", "HitSnowMan", "5"},
                              {"Mission_Complete", "Win", "3_AD"}}));
}

}  // namespace
