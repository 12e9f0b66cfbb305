/*
 * Writes gradient into the shared material of each listed renderer, skipping expired references
 * and renderers without a material.
 */
#include "game/course/SceneGlobalGradient.h"

namespace game {

void SceneGlobalGradient::SetGradient() {
    for (const WeakRef<engine::MeshRenderer>& renderer : mats)
        if (engine::MeshRenderer* r = renderer.Get())
            if (engine::Material* material = r->sharedMaterial())
                material->SetFloat(AngleProperty, gradient);
}

}  // namespace game
