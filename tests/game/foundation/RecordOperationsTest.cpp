/*
 * Checks the small calculations that table records carry: random rewards and amounts, robot speeds
 * after failures, and simple accessors. Records are filled by hand rather than read from a file,
 * and random results are judged by drawing many times and comparing the set of values seen. The
 * range texts look alike but follow different rules: Shop includes its upper bound, while
 * CustomBox and LuckBox leave it out.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/foundation/Clothes.h"
#include "game/foundation/CustomBox.h"
#include "game/foundation/KeyBox.h"
#include "game/foundation/LuckBox.h"
#include "game/foundation/RobotSpeed.h"
#include "game/foundation/Shop.h"

using namespace game;

namespace {

// The seed is fixed, so the draws, and with them the sets and hit counts below, do not change from
// run to run.
struct RecordOperations : ::testing::Test {
    engine::RandomService random{77};
    engine::ScopedService<engine::RandomService> installed{&random};
    engine::LogCapture log;
};

// Collects the distinct results of many draws. The number of draws must be large against the
// number of possible values, or a rare miss would look like a wrong bound.
template <class Draw>
std::set<int> Draws(int times, Draw draw) {
    std::set<int> seen;
    for (int i = 0; i < times; ++i) seen.insert(draw());
    return seen;
}

}  // namespace

TEST_F(RecordOperations, ShopRewardIsInclusiveOfBothBounds) {
    Shop single;
    single.reward_value = "5";
    EXPECT_EQ(Draws(200, [&] { return single.GetRewardValue(); }), (std::set<int>{5}));

    Shop range;
    range.reward_value = "3-7";
    EXPECT_EQ(Draws(500, [&] { return range.GetRewardValue(); }), (std::set<int>{3, 4, 5, 6, 7}));
    EXPECT_TRUE(range.isInitRewardValue);
    EXPECT_EQ(range.randomRewardValue, (std::array<int, 2>{3, 7}));

    // The bounds are parsed once: a later change of the text does not matter.
    range.reward_value = "100";
    // Reading the new text would give 100, so a result of at most 7 shows that the stored bounds
    // are used.
    EXPECT_LE(range.GetRewardValue(), 7);
}

TEST_F(RecordOperations, ShopRewardWithBadTextWarnsInsteadOfFailing) {
    Shop broken;
    broken.id = 9;
    broken.reward_value = "lots";
    // Unreadable text gives a reward of 0 and a warning that names the shop and the text.
    EXPECT_EQ(broken.GetRewardValue(), 0);
    EXPECT_TRUE(log.Contains("shop 9: reward_value \"lots\""));
}

TEST_F(RecordOperations, ShopProbabilityIsPerMille) {
    Shop never, always, half;
    never.probability = 0;
    always.probability = 1000;
    half.probability = 500;
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_FALSE(never.IsGetReward());
        EXPECT_TRUE(always.IsGetReward());
        hits += half.IsGetReward() ? 1 : 0;
    }
    // 500 per mille of 2000 tries is 1000 hits on average; the margin of 150 is more than six
    // standard deviations.
    EXPECT_GT(hits, 850);
    EXPECT_LT(hits, 1150);
}

TEST_F(RecordOperations, RobotSpeedKeepsOnlyTheFrontSpeedsAfterFailures) {
    struct Case {
        int listSize;
        int failures;
        int usable;
    };
    // Two or three failures take away one speed, four or five take two, and six or more take four,
    // but one speed always remains. So 8 speeds with 6 failures leave 4, 5 leave 1, and 2 also
    // leave 1. A negative count is treated as no failures.
    const Case cases[] = {
        {4, 0, 4}, {4, 1, 4}, {4, 2, 3}, {4, 3, 3}, {4, 4, 2}, {4, 5, 2}, {4, 6, 1},  {4, 20, 1},
        {5, 6, 1}, {5, 4, 3}, {2, 2, 1}, {2, 6, 1}, {8, 6, 4}, {8, 0, 8}, {3, -1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RobotSpeed::UsableSpeedCount(c.listSize, c.failures), c.usable)
            << c.listSize << " speeds, " << c.failures << " failures";

    RobotSpeed row;
    row.level = 12;
    row.speed = "0.1-0.2-0.3-0.4";
    auto seen = [&](int failures) {
        std::set<float> values;
        for (int i = 0; i < 400; ++i) values.insert(row.GetSpeed(failures));
        return values;
    };
    // The sets compare floats exactly, so each parsed speed must be the same float as the literal
    // written here.
    EXPECT_EQ(seen(1), (std::set<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(seen(3), (std::set<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(seen(5), (std::set<float>{0.1f, 0.2f}));
    EXPECT_EQ(seen(6), (std::set<float>{0.1f}));

    RobotSpeed five;
    five.speed = "0.21-0.22-0.23-0.24-0.25";
    for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(five.GetSpeed(6), 0.21f);
}

TEST_F(RecordOperations, RobotSpeedSingleValueAndBadText) {
    RobotSpeed single;
    single.speed = "0.25";
    for (int failures : {0, 3, 9}) EXPECT_FLOAT_EQ(single.GetSpeed(failures), 0.25f);
    // Three calls leave a single entry, so the text is not parsed into the list again on each
    // call.
    EXPECT_EQ(single.speedPara, (std::vector<float>{0.25f}));

    RobotSpeed empty;
    empty.level = 4;
    EXPECT_FLOAT_EQ(empty.GetSpeed(0), 0.0f);
    EXPECT_TRUE(log.Contains("RobotSpeed level 4 has no speed"));

    // Only the unreadable part is skipped; the speeds on both sides of it stay in use, and the
    // warning quotes the whole text.
    RobotSpeed partly;
    partly.level = 5;
    partly.speed = "0.2-oops-0.3";
    std::set<float> values;
    for (int i = 0; i < 100; ++i) values.insert(partly.GetSpeed(0));
    EXPECT_EQ(values, (std::set<float>{0.2f, 0.3f}));
    EXPECT_TRUE(log.Contains("RobotSpeed level 5: speed \"0.2-oops-0.3\""));
}

TEST_F(RecordOperations, BoxNumbersExcludeTheUpperBoundUnlikeShop) {
    CustomBox custom;
    custom.number = "3-7";
    // "3-7" never gives 7 here, while the same text in a Shop does.
    EXPECT_EQ(Draws(500, [&] { return custom.GetNumber(); }), (std::set<int>{3, 4, 5, 6}));
    LuckBox luck;
    luck.number = "3-7";
    EXPECT_EQ(Draws(500, [&] { return luck.GetNumber(); }), (std::set<int>{3, 4, 5, 6}));

    CustomBox single;
    single.number = "42";
    EXPECT_EQ(Draws(50, [&] { return single.GetNumber(); }), (std::set<int>{42}));

    LuckBox otherSeparator;  // a designer may split with another character
    otherSeparator.number = "10~12";
    // The record's own list of separators decides where the text splits. With '~', "10~12" becomes
    // the range 10 to 12, which draws 10 or 11.
    otherSeparator.sep = {'~'};
    EXPECT_EQ(Draws(200, [&] { return otherSeparator.GetNumber(); }), (std::set<int>{10, 11}));
}

TEST_F(RecordOperations, SmallAccessors) {
    Clothes suit;
    // An untouched record has neither piece, and -1 also means none.
    EXPECT_FALSE(suit.HasScarf());
    EXPECT_FALSE(suit.HasCloak());
    suit.scarf = 1;
    suit.cloak = 2;
    EXPECT_TRUE(suit.HasScarf());
    EXPECT_TRUE(suit.HasCloak());
    suit.scarf = -1;
    EXPECT_FALSE(suit.HasScarf());

    KeyBox key;
    key.item = 2;
    EXPECT_EQ(key.GetItemType(), KeyBox::ItemType::diamond);
    LuckBox luck;
    luck.item = 1;
    EXPECT_EQ(luck.GetItemType(), LuckBox::ItemType::coin);
}
