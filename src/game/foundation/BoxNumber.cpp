/*
 * Turns the text of a reward cell into a number: the first draw parses it into bounds, and later
 * draws reuse them.
 */
#include "game/foundation/BoxNumber.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/foundation/TextValue.h"

namespace game {

int BoxNumber::Draw(const std::string& number, const std::vector<char>& sep, const char* table,
                    int id) {
    if (!isInit_) {
        // Set before parsing, so a bad cell is parsed and warned about once, not on each draw.
        isInit_ = true;
        IntRange range = ParseIntRange(number, std::string_view(sep.data(), sep.size()));
        if (!range.ok)
            Debug::LogWarning(std::string(table) + " " + std::to_string(id) + ": number \"" +
                              number + "\" is not a number or a range");
        low_ = range.first;
        high_ = range.second;
        single_ = range.single;
    }
    return single_ ? low_ : Random::Range(low_, high_);
}

}  // namespace game
