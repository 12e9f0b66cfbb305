#include "game/presentation/PresentationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/presentation/QualityManager.h"

namespace game {
void RegisterPresentationComponents() {
    engine::ComponentRegistry::Instance()
        .Register<QualityManager>("QualityManager")
        .Field("forcedQuality", &QualityManager::forcedQuality);
}
}  // namespace game
