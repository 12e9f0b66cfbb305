#include "game/course/FarMountains.h"

namespace game {

void FarMountains::LateUpdate() {
    // After every per-frame update, so the camera has moved for this frame.
    const Transform* cam = cameraTrans.Get();
    if (!cam) return;
    transform().SetPosition(Vec3(Offset.x, Offset.y, cam->position().z + Offset.z));
}

}  // namespace game
