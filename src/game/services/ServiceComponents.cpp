#include "game/services/ServiceComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/ABTest.h"
#include "game/services/Platform.h"
#include "game/services/SoundCheck.h"
#include "game/services/SoundsManager.h"

namespace game {
void RegisterServiceComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Platform>("Platform");
    ABTest::RegisterSwitches();
    registry.Register<SoundsManager>("SoundsManager")
        .Field("audioDataArray", &SoundsManager::audioDataArray);
    registry.Register<SoundCheck>("SoundCheck")
        .Field("isRunning", &SoundCheck::isRunning)
        .Field("gapSeconds", &SoundCheck::gapSeconds);
}
}  // namespace game
