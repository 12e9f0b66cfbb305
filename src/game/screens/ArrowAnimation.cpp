/*
 * Steps a texture's uv offset through the places in arr on a repeating timer, wrapping at the end.
 */
#include "game/screens/ArrowAnimation.h"

#include "engine/ui/UITexture.h"

namespace game {

void ArrowAnimation::Awake() {
    if (!mat || arr.empty()) return;
    // Starts on the third place, or the last of a shorter list; with three, the first Advance
    // wraps to 0.
    index = static_cast<int>(arr.size()) - 1 < 2 ? static_cast<int>(arr.size()) - 1 : 2;
    Apply();
    if (changeTime > 0) InvokeRepeating(this, &ArrowAnimation::Advance, changeTime, changeTime);
}

void ArrowAnimation::Advance() {
    if (arr.empty()) return;
    index = (index + 1) % static_cast<int>(arr.size());
    Apply();
}

void ArrowAnimation::Apply() {
    if (engine::UITexture* texture = mat.Get()) {
        texture->uvRect.x = arr[static_cast<size_t>(index)].x;
        texture->uvRect.y = arr[static_cast<size_t>(index)].y;
    }
}

}  // namespace game
