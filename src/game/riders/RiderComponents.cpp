#include "game/riders/RiderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/riders/Point.h"

namespace game {

void RegisterRiderComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Point>("Point")
        .Field("rayPara", &Point::rayPara)
        .Field("rayPara1", &Point::rayPara1);
}

}  // namespace game
