#include "engine/render/DebugLabel.h"

#include "engine/render/RenderScene.h"

namespace engine {

void DebugLabel::OnEnable() {
    RenderScene::Current().Add(this);
}
void DebugLabel::OnDisable() {
    RenderScene::Current().Remove(this);
}

}  // namespace engine
