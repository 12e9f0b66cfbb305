#include "game/presentation/PresentationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/presentation/QualityManager.h"
#include "game/presentation/ShowFPS.h"
#include "game/presentation/SuccessEffect.h"

namespace game {
void RegisterPresentationComponents() {
    engine::ComponentRegistry::Instance()
        .Register<QualityManager>("QualityManager")
        .Field("forcedQuality", &QualityManager::forcedQuality);
    engine::ComponentRegistry::Instance()
        .Register<ShowFPS>("ShowFPS")
        .Field("fpsMeasuringDelta", &ShowFPS::fpsMeasuringDelta)
        .Field("styleColor", &ShowFPS::styleColor)
        .Field("styleFontSize", &ShowFPS::styleFontSize)
        .Field("isVisible", &ShowFPS::isVisible);
    engine::ComponentRegistry::Instance()
        .Register<SuccessEffect>("SuccessEffect")
        .Field("list", &SuccessEffect::groupPaths)
        .Field("startDelay", &SuccessEffect::startDelay)
        .Field("intervalTime", &SuccessEffect::intervalTime);
}
}  // namespace game
