/*
 * Turns ranks and counts into short display text, without keeping any state.
 */
#include "game/screens/StringTool.h"

#include <charconv>
#include <cmath>

namespace game {

std::string StringTool::GetRank(int rank) {
    const char* suffix = "th";
    if (rank == 1)
        suffix = "st";
    else if (rank == 2)
        suffix = "nd";
    else if (rank == 3)
        suffix = "rd";
    return std::to_string(rank) + suffix;
}

std::string StringTool::GetSimplifyNum(float count) {
    if (count < 1000) {
        // The shortest text that reads back as the same float: 999 stays "999".
        char buffer[32];
        // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, count);
        return std::string(buffer, result.ptr);
    }
    const double whole = std::floor(static_cast<double>(count));
    // 12345 gives 12 thousands and a rest of 345, whose whole hundreds are 3, so the text is
    // "12.3k"; 1999 gives "1.9k".
    const long long thousands = static_cast<long long>(whole / 1000);
    const long long hundreds = static_cast<long long>(whole - thousands * 1000.0) / 100;
    return std::to_string(thousands) + "." + std::to_string(hundreds) + "k";
}

}  // namespace game
