#pragma once
#include <string>

namespace game {

// Short texts for numbers the screens show: counters and ranks.
class StringTool {
public:
    // "1st", "2nd", "3rd", and "th" after every other number ("4th", "11th", "21th").
    static std::string GetRank(int rank);
    // Below 1000 the number as a float prints ("999", "12.5"); from 1000 on the whole
    // thousands, a point, the whole hundreds of the rest and a "k" ("1.0k", "12.3k"),
    // both parts cut off rather than rounded, so a counter never shows more than it holds.
    static std::string GetSimplifyNum(float count);
};

}  // namespace game
