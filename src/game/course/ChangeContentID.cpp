/*
 * Rewrites item ids in place, pair by pair within each piece, so the pairs 1 to 2 and 2 to 3 turn
 * id 1 into 3.
 */
#include "game/course/ChangeContentID.h"

namespace game {

void ChangeContentID::ChangeID() {
    std::vector<ContentResource*> pieces;
    gameObject()->GetComponentsInChildren<ContentResource>(pieces, true);
    for (ContentResource* piece : pieces)
        for (const ConversionID& pair : conversionIDList)
            for (ContentResource::ContentItemData& data : piece->contentItemDataArr)
                if (data.id == pair.fromID) data.id = pair.toID;
}

}  // namespace game
