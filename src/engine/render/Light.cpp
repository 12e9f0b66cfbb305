#include "engine/render/Light.h"

#include "engine/render/RenderScene.h"

namespace engine {

void Light::OnEnable() {
    RenderScene::Current().Add(this);
}
void Light::OnDisable() {
    RenderScene::Current().Remove(this);
}

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

}  // namespace engine
