/*
 * Publishes curvePara as a shader global on waking, then again at start if the run's view takes
 * the gentler bend.
 */
#include "game/course/SceneGlobalCurve.h"

#include "engine/render/ShaderGlobals.h"
#include "game/run/GameController.h"

namespace game {

void SceneGlobalCurve::Awake() {
    MSingleton::Awake();
    Shader::SetGlobalFloat(CurveProperty, curvePara);
}

void SceneGlobalCurve::Start() {
    const GameController* run = GameController::Instance();
    if (!run) return;
    if (run->isNewView || run->newViewType == GameController::NewViewType::LowPos) {
        // Stored in the field too, so a later SetGradient sends 0.001 rather than 0.00175.
        curvePara = NewViewCurvePara;
        Shader::SetGlobalFloat(CurveProperty, curvePara);
    }
}

void SceneGlobalCurve::SetGradient() {
    Shader::SetGlobalFloat(CurveProperty, curvePara);
}

}  // namespace game
