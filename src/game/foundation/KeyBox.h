#pragma once

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "Reward/keybox": one key-chest prize (kept for designers).
struct KeyBox {
    enum class ItemType { suit = 0, coin = 1, diamond = 2 };

    int id = 0;
    int item = 0;  // an ItemType value, written as its number
    int number = 0;
    int probability = 0;
    int AD = 0;

    ItemType GetItemType() const { return static_cast<ItemType>(item); }

    static const RecordFields<KeyBox>& Fields();
};

inline const RecordFields<KeyBox>& KeyBox::Fields() {
    static const auto fields = RecordFields<KeyBox>()
                                   .Field("id", &KeyBox::id)
                                   .Field("item", &KeyBox::item)
                                   .Field("number", &KeyBox::number)
                                   .Field("probability", &KeyBox::probability)
                                   .Field("AD", &KeyBox::AD);
    return fields;
}

}  // namespace game
