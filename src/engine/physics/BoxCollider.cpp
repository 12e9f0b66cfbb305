#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>

#include "engine/physics/BulletMath.h"

namespace engine {

void BoxCollider::SetSize(Vec3 size) {
    if (size_ == size) return;
    size_ = size;
    ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(Vec3 scale, std::unique_ptr<btCollisionShape>& owned) {
    Vec3 half = glm::max(glm::abs(size_) * 0.5f * scale, Vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    float thinnest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, 0.5f * thinnest));
    owned = std::move(box);
    return owned.get();
}

}  // namespace engine
