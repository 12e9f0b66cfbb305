#pragma once
#include <string>
#include <vector>

#include "game/foundation/BoxNumber.h"
#include "game/foundation/RecordFields.h"

namespace game {

// A row of "Reward/luckbox": one luck-box prize (kept for designers).
struct LuckBox {
    enum class ItemType { helmet = 0, coin = 1 };

    int id = 0;
    int item = 0;                // an ItemType value, written as its number
    std::string number;          // "a" or "a-b": drawn from a up to b, b excluded
    std::vector<char> sep{'-'};  // characters that split `number`
    int probability = 0;

    ItemType GetItemType() const { return static_cast<ItemType>(item); }
    // As CustomBox::GetNumber.
    int GetNumber() { return number_.Draw(number, sep, "luckbox", id); }

    static const RecordFields<LuckBox>& Fields();

private:
    BoxNumber number_;
};

inline const RecordFields<LuckBox>& LuckBox::Fields() {
    static const auto fields = RecordFields<LuckBox>()
                                   .Field("id", &LuckBox::id)
                                   .Field("item", &LuckBox::item)
                                   .Field("number", &LuckBox::number)
                                   .Field("sep", &LuckBox::sep)
                                   .Field("probability", &LuckBox::probability);
    return fields;
}

}  // namespace game
