#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/render/RenderScene.h"

namespace engine {

namespace {
BlobShadow::GroundProbe& Probe() {
    static BlobShadow::GroundProbe probe;
    return probe;
}
}  // namespace

void BlobShadow::OnEnable() {
    RenderScene::Current().Add(this);
}
void BlobShadow::OnDisable() {
    RenderScene::Current().Remove(this);
}

void BlobShadow::SetGroundProbe(GroundProbe probe) {
    Probe() = std::move(probe);
}

bool BlobShadow::Place(Vec3& center, Vec3& normal, float& diameter, float& alpha) const {
    Vec3 from = transform().position() + offset;
    Vec3 hit{from.x, groundHeight, from.z};
    normal = Vec3(0, 1, 0);
    if (auto& probe = Probe()) {
        Vec3 p, n;
        if (probe(from, maxHeight, p, n)) {
            hit = p;
            normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
        }
    }
    float height = from.y - hit.y;
    if (height < -0.5f || height > maxHeight || maxHeight <= 0) return false;
    float fade = 1.0f - std::clamp(height / maxHeight, 0.0f, 1.0f);
    center = hit + normal * 0.03f;  // just above the ground, so it does not fight it
    diameter = size * (0.6f + 0.4f * fade);
    alpha = opacity * fade;
    return alpha > 0.003f;
}

}  // namespace engine
