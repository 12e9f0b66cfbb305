/*
 * Lays out the tile copies column by column, starting from this node's own local position.
 */
#include "game/course/DuplicateBg.h"

namespace game {

void DuplicateBg::Deplicate() {
    const GameObject* tile = uiWidget.Get();
    if (!tile) return;
    Transform* parent = transform().parent();
    const Vec3 origin = transform().localPosition();
    for (int c = 0; c < horCount; ++c) {
        for (int r = 0; r < verCount; ++r) {
            if (c == 0 && r == 0) continue;
            GameObject* copy = world().Instantiate(tile, parent);
            if (!copy) continue;  // refused, and the reason logged
            // Columns run right and rows run down: a 100 by 50 tile at column 2, row 1 lands 199
            // right and 49.5 below the origin.
            copy->transform().SetLocalPosition(
                origin + Vec3((widgetWidth - Overlap) * static_cast<float>(c),
                              -(widgetHeight - Overlap) * static_cast<float>(r), 0));
            copy->transform().SetLocalScale(Vec3(1, 1, 1));
        }
    }
}

}  // namespace game
