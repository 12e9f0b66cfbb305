/*
 * Makes TrailManager known to the engine's component registry by name, together with its two
 * display flags as named fields.
 */
#include "game/presentation/EffectComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/presentation/TrailManager.h"

namespace game {
void RegisterEffectComponents() {
    engine::ComponentRegistry::Instance()
        .Register<TrailManager>("TrailManager")
        .Field("isShowTrail", &TrailManager::isShowTrail)
        .Field("isShowNormalSmoke", &TrailManager::isShowNormalSmoke);
}
}  // namespace game
