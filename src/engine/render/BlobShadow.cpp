/*
 * Registers the component with the render scene while enabled and works out the disc's position,
 * size and darkness from its height over the ground.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/render/RenderScene.h"

namespace engine {

void BlobShadow::OnEnable() {
    AddToRenderScene(this);
}
void BlobShadow::OnDisable() {
    RemoveFromRenderScene(this);
}

bool BlobShadow::Place(Vec3& center, Vec3& normal, float& diameter, float& alpha) const {
    Vec3 from = transform().position() + offset;
    Vec3 hit{from.x, groundHeight, from.z};
    normal = Vec3(0, 1, 0);
    const RenderScene* scene = RenderScene::Current();
    if (scene && scene->groundProbe()) {
        Vec3 p, n;
        if (scene->groundProbe()(from, maxHeight, p, n)) {
            hit = p;
            normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
        }
    }
    float height = from.y - hit.y;
    // Up to half a unit below ground is tolerated; rejecting maxHeight <= 0 here also protects the
    // division below.
    if (height < -0.5f || height > maxHeight || maxHeight <= 0) return false;
    float fade = 1.0f - std::clamp(height / maxHeight, 0.0f, 1.0f);
    center = hit + normal * 0.03f;  // just above the ground, so it does not fight it
    // With the default fields, height 3 gives fade 0.5, diameter 0.96 and alpha 0.225.
    diameter = size * (0.6f + 0.4f * fade);
    alpha = opacity * fade;
    return alpha > 0.003f;
}

}  // namespace engine
