/*
 * Places a camera behind its target once per frame, easing yaw and height while the target's
 * horizontal position is taken over without lag.
 */
#include "game/presentation/CameraFollow.h"

#include "game/presentation/CameraMath.h"

namespace game {

void CameraFollow::LateUpdate() {
    // After every per-frame update, so the target has moved for this frame.
    const Transform* followed = target.Get();
    if (!followed) return;
    const float dt = Time::deltaTime();
    Transform& self = transform();
    const Vec3 targetPos = followed->position();
    // The eased share is damping times frame time: 3 at 0.02 seconds closes 6% of the remaining
    // angle.
    const float yaw = camera_math::LerpAngle(self.eulerAngles().y, followed->eulerAngles().y,
                                             rotationDamping * dt);
    const float y = camera_math::Lerp(self.position().y, targetPos.y + height, heightDamping * dt);
    Vec3 pos = targetPos - engine::QuatFromEuler(Vec3(0, yaw, 0)) * Vec3(0, 0, 1) * distance;
    pos.y = y;
    self.SetPosition(pos);
    self.LookAt(targetPos + Vec3(0, 1, 0) * offsetY);
}

}  // namespace game
