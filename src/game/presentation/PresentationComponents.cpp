/*
 * Binds five presentation component types, and chosen fields of each, to string names in the
 * engine's shared component registry. Each statement registers one type and chains its fields onto
 * the result, so the statements do not depend on one another. The strings are separate from the
 * C++ identifiers: renaming a member leaves its registered name as it was, while editing a string
 * changes the name the registry knows it by.
 */
#include "game/presentation/PresentationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/QualityManager.h"
#include "game/presentation/ShowFPS.h"
#include "game/presentation/SuccessEffect.h"

namespace game {
void RegisterPresentationComponents() {
    engine::ComponentRegistry::Instance()
        .Register<QualityManager>("QualityManager")
        .Field("forcedQuality", &QualityManager::forcedQuality);
    // Only the settings are registered. The running values timePassed, m_FrameCount and m_FPS stay
    // out, since Update keeps rewriting them.
    engine::ComponentRegistry::Instance()
        .Register<ShowFPS>("ShowFPS")
        .Field("fpsMeasuringDelta", &ShowFPS::fpsMeasuringDelta)
        .Field("styleColor", &ShowFPS::styleColor)
        .Field("styleFontSize", &ShowFPS::styleFontSize)
        .Field("isVisible", &ShowFPS::isVisible);
    // The registered name "list" is bound to groupPaths, the text paths, and not to the member
    // called list. That member holds weak references, which SuccessEffect::Awake builds from the
    // paths.
    engine::ComponentRegistry::Instance()
        .Register<SuccessEffect>("SuccessEffect")
        .Field("list", &SuccessEffect::groupPaths)
        .Field("startDelay", &SuccessEffect::startDelay)
        .Field("intervalTime", &SuccessEffect::intervalTime);
    engine::ComponentRegistry::Instance()
        .Register<MainCamera>("MainCamera")
        .Field("positionSensitivityX", &MainCamera::positionSensitivityX)
        .Field("positionSensitivityY", &MainCamera::positionSensitivityY)
        .Field("positionInterpolationFactorX", &MainCamera::positionInterpolationFactorX)
        .Field("positionInterpolationFactorY", &MainCamera::positionInterpolationFactorY)
        .Field("positionInterpolationFactorZ", &MainCamera::positionInterpolationFactorZ)
        .Field("target", &MainCamera::target)
        .Field("resetPos", &MainCamera::resetPos)
        .Field("resetEul", &MainCamera::resetEul)
        .Field("followPos", &MainCamera::followPos)
        .Field("followEul", &MainCamera::followEul)
        .Field("completePos", &MainCamera::completePos)
        .Field("completeEul", &MainCamera::completeEul)
        .Field("isFollowPlayer", &MainCamera::isFollowPlayer)
        .Field("isRotate", &MainCamera::isRotate)
        .Field("defaultFieldOfView", &MainCamera::defaultFieldOfView)
        .Field("speedFieldOfView", &MainCamera::speedFieldOfView)
        .Field("boosFactorMul", &MainCamera::boosFactorMul);
    engine::ComponentRegistry::Instance()
        .Register<CameraFollow>("CameraFollow")
        .Field("target", &CameraFollow::target)
        .Field("offsetY", &CameraFollow::offsetY)
        .Field("distance", &CameraFollow::distance)
        .Field("height", &CameraFollow::height)
        .Field("heightDamping", &CameraFollow::heightDamping)
        .Field("rotationDamping", &CameraFollow::rotationDamping);
}
}  // namespace game
