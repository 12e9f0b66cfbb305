/*
 * Registers the light with the render scene while it is enabled, and derives its unit direction
 * from the transform.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderScene.h"

namespace engine {

void Light::OnEnable() {
    AddToRenderScene(this);
}
void Light::OnDisable() {
    RemoveFromRenderScene(this);
}

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

}  // namespace engine
