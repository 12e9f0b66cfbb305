#pragma once
#include <vector>

#include "game/course/ContentResource.h"

namespace game {

// A designer's tool: swaps item ids in every content piece below it, for example to
// turn all coins of a set of pieces into diamonds. The running game never calls it.
class ChangeContentID : public Component {
public:
    using ConversionID = ContentResource::ConversionID;
    std::vector<ConversionID> conversionIDList;  // applied in order

    // For every content piece among the descendants, every pair in order: entries with
    // id == fromID get toID. A later pair sees what an earlier one did.
    void ChangeID();
};

}  // namespace game
