/*
 * Keeps the settings listed while enabled; disabling leaves the bend global as it was last
 * written.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderScene.h"
#include "engine/render/ShaderGlobals.h"

namespace engine {

void RenderSettings::OnEnable() {
    AddToRenderScene(this);
    if (curvePara >= 0) Shader::SetGlobalFloat("_CurvePara", curvePara);
}

void RenderSettings::OnDisable() {
    RemoveFromRenderScene(this);
}

}  // namespace engine
