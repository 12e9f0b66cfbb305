#include "game/course/TransportMove.h"

namespace game {

void TransportMove::Start() {
    Vec3 p = transform().localPosition();
    p.x = initPosX;
    transform().SetLocalPosition(p);
    sign = startPosX < endPosX ? 1 : -1;
}

void TransportMove::Update() {
    // Along the parent's X axis, the axis the start and end are measured on.
    Vec3 p = transform().localPosition();
    p.x += static_cast<float>(sign) * Time::deltaTime() * moveSpeed;
    const bool passedEnd = sign > 0 ? p.x > endPosX : p.x < endPosX;
    if (passedEnd) p.x = startPosX;
    transform().SetLocalPosition(p);
}

}  // namespace game
