/*
 * Enters DontDestroy and Pool in the shared component registry under their text names; of the two,
 * only DontDestroy exposes a field.
 */
#include "game/foundation/FoundationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/foundation/DontDestroy.h"
#include "game/foundation/Pool.h"

namespace game {

void RegisterFoundationComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<DontDestroy>("DontDestroy").Field("isEditor", &DontDestroy::isEditor);
    registry.Register<Pool>("Pool");
}

}  // namespace game
