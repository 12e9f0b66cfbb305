#pragma once
#include <string>
#include <vector>

#include "game/foundation/BoxNumber.h"
#include "game/foundation/RecordFields.h"

namespace game {

// A row of "Reward/custombox": a reward amount "a" or "a-b" (kept for designers).
struct CustomBox {
    int id = 0;
    std::string number;          // "a", or "a" sep "b": drawn from a up to b, b excluded
    std::vector<char> sep{'-'};  // characters that split `number`
    int probability = 0;

    // `number` as a value: a single number as written, a range drawn from a
    // (included) to b (excluded). Parsed once on first use.
    int GetNumber() { return number_.Draw(number, sep, "custombox", id); }

    static const RecordFields<CustomBox>& Fields() {
        static const auto fields = RecordFields<CustomBox>()
                                       .Field("id", &CustomBox::id)
                                       .Field("number", &CustomBox::number)
                                       .Field("sep", &CustomBox::sep)
                                       .Field("probability", &CustomBox::probability);
        return fields;
    }

private:
    BoxNumber number_;
};

}  // namespace game
