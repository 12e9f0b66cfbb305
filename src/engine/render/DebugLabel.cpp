/*
 * Keeps a debug label registered with the render scene while it's enabled.
 */
#include "engine/render/DebugLabel.h"

#include "engine/render/RenderScene.h"

namespace engine {

void DebugLabel::OnEnable() {
    AddToRenderScene(this);
}
void DebugLabel::OnDisable() {
    RemoveFromRenderScene(this);
}

}  // namespace engine
