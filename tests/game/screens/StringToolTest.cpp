/*
 * Compares two text helpers with tables of exact results: the ordinal of a rank and the short form
 * of a counter.
 */
#include <gtest/gtest.h>

#include "game/screens/StringTool.h"

using game::StringTool;

TEST(StringTool, RanksTakeStNdRdAndThForEveryOtherNumber) {
    // Only the numbers 1, 2 and 3 themselves get their own ending; the last digit does not count,
    // so 21 gives "21th".
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                                 {4, "4th"},   {11, "11th"}, {12, "12th"},
                                                 {13, "13th"}, {21, "21th"}, {22, "22th"}};
    for (const auto& [rank, text] : cases) EXPECT_EQ(StringTool::GetRank(rank), text) << rank;
}

TEST(StringTool, CountersShortenThousandsCuttingOffNotRounding) {
    // Below 1000 the number stays as it is, fraction included. From there it is divided by 1000
    // and cut to one decimal: 12399 is 12.399, so "12.3k". There is no larger unit, hence
    // "1234.5k".
    const std::pair<float, const char*> cases[] = {
        {0, "0"},           {999, "999"},       {12.5f, "12.5"},     {1000, "1.0k"},
        {1999, "1.9k"},     {1999.9f, "1.9k"},  {12345, "12.3k"},    {12399, "12.3k"},
        {100000, "100.0k"}, {999999, "999.9k"}, {1234567, "1234.5k"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(StringTool::GetSimplifyNum(count), text) << count;
}
