#include "game/course/LocalRotate.h"

#include <cmath>

namespace game {

void LocalRotate::Init() {
    Transform& t = transform();
    t.SetLocalRotation(engine::QuatIdentity());
    t.SetLocalScale(Vec3(1, 1, 1));
    t.SetLocalPosition(Vec3(0, 0, 0));
    isRotate = true;
}

void LocalRotate::Update() {
    if (!isRotate) return;
    const float length = glm::length(rotateAround);
    if (length <= 0 || !std::isfinite(length)) return;  // no axis to turn about
    const float degrees = rotateSpeed * Time::deltaTime();
    Transform& t = transform();
    // Post-multiplied: the axis is the node's own, as it turns.
    t.SetLocalRotation(t.localRotation() *
                       glm::angleAxis(glm::radians(degrees), rotateAround / length));
}

}  // namespace game
