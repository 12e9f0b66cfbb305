#include "game/services/ServiceComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/Platform.h"

namespace game {
void RegisterServiceComponents() { engine::ComponentRegistry::Instance().Register<Platform>("Platform"); }
}  // namespace game
