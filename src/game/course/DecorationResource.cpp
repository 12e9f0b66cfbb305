/*
 * Switches a decoration's content-framing props on or off, skipping props that no longer exist.
 */
#include "game/course/DecorationResource.h"

namespace game {

void DecorationResource::SetItemWithContent(bool isContent) {
    for (const WeakRef<GameObject>& item : itemWithContent)
        if (GameObject* go = item.Get()) go->SetActive(isContent);
}

}  // namespace game
