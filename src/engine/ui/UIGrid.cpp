/*
 * Walks the children in order and turns a running count of those that take part into a line and a
 * place along it, which become the local x and y.
 */
#include "engine/ui/UIGrid.h"

#include "engine/core/GameObject.h"

namespace engine {

void UIGrid::Reposition() {
    repositionNow = false;
    int index = 0;
    for (Transform* child : transform().children()) {
        GameObject* go = child->gameObject();
        if (go->destroyed() || (hideInactive && !go->activeSelf())) continue;
        int line = maxPerLine > 0 ? index / maxPerLine : 0;
        int along = maxPerLine > 0 ? index % maxPerLine : index;
        // Starting from the current position keeps the child's z.
        Vec3 p = child->localPosition();
        if (arrangement == Arrangement::Horizontal) {
            p.x = cellWidth * static_cast<float>(along);
            p.y = -cellHeight * static_cast<float>(line);
        } else {
            p.x = cellWidth * static_cast<float>(line);
            p.y = -cellHeight * static_cast<float>(along);
        }
        child->SetLocalPosition(p);
        ++index;
    }
}

}  // namespace engine
