/*
 * Registers the contact point and the player under the names content uses, binding each listed
 * field name to its member.
 */
#include "game/riders/RiderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "game/riders/Player.h"
#include "game/riders/Point.h"

namespace game {

void RegisterRiderComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Point>("Point")
        .Field("rayPara", &Point::rayPara)
        .Field("rayPara1", &Point::rayPara1);
    // The fields shared with robots come first, through PersonFields; the player's own are chained
    // to the same builder.
    PersonFields(registry.Register<Player>("Player"))
        .Field("sensititityPara", &Player::sensititityPara)
        .Field("speedEffectRoot", &Player::speedEffectRoot)
        .Field("successEffectRoot", &Player::successEffectRoot);
}

}  // namespace game
