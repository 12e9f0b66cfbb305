#pragma once
#include <string_view>
#include <utility>

#include "game/foundation/EnumNames.h"
#include "game/foundation/RecordFields.h"

namespace game {

// A row of "Reward/keybox": one key-chest prize (kept for designers).
struct KeyBox {
    enum class ItemType { suit = 0, coin = 1, diamond = 2 };

    int id = 0;
    ItemType item = ItemType::suit;
    int number = 0;
    int probability = 0;
    int AD = 0;

    ItemType GetItemType() const { return item; }

    static const RecordFields<KeyBox>& Fields();
};

template <>
struct EnumNames<KeyBox::ItemType> {
    static constexpr std::pair<std::string_view, KeyBox::ItemType> entries[] = {
        {"suit", KeyBox::ItemType::suit},
        {"coin", KeyBox::ItemType::coin},
        {"diamond", KeyBox::ItemType::diamond},
    };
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
