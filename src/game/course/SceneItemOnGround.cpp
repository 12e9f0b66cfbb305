#include "game/course/SceneItemOnGround.h"

#include "engine/render/Camera.h"
#include "engine/render/WorldBend.h"
#include "game/course/SceneGlobalCurve.h"

namespace game {

void SceneItemOnGround::Start() {
    if (const SceneGlobalCurve* bend = SceneGlobalCurve::InstanceOrNull()) curve = bend->curvePara;
}

void SceneItemOnGround::Update() {
    if (childTrans.empty()) return;
    if (!cameraMain) {
        // Found once; looked for again only while there is none (before the world
        // scene with the camera has loaded, or after it was replaced).
        engine::Camera* main = engine::Camera::main();
        if (!main) return;
        cameraMain = WeakRef<Transform>(&main->transform());
    }
    Transform* cam = cameraMain.Get();
    Vec3 p = cam->InverseTransformPoint(transform().position());
    p.y -= engine::WorldBend::Drop(p.z, curve);
    p = cam->TransformPoint(p);
    for (const WeakRef<Transform>& node : childTrans)
        if (Transform* t = node.Get()) t->SetPosition(p);
}

}  // namespace game
