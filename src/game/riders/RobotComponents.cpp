/*
 * Registers the robot side of the race with the component registry, so that content can name these
 * components and set the listed fields.
 */
#include "game/riders/RobotComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonMath.h"
#include "engine/physics/Collider.h"
#include "game/riders/RankManager.h"
#include "game/riders/RankText.h"
#include "game/riders/RiderComponents.h"
#include "game/riders/Robot.h"
#include "game/riders/RobotManager.h"
#include "game/riders/UI3DManager.h"

namespace game {

void RegisterRobotComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // A robot exposes just the shared rider fields; ResetPerson replaces its MaxSpeed with the
    // pace RobotManager gives.
    PersonFields(registry.Register<Robot>("Robot"));
    // The values set here are starting points: Start and SetRobotCount may replace the two counts,
    // and PreSpawnRobot the two z limits on one kind of level.
    registry.Register<RobotManager>("RobotManager")
        .Field("RobotCount", &RobotManager::RobotCount)
        .Field("startRobotCount", &RobotManager::startRobotCount)
        .Field("isPreSpawnAll", &RobotManager::isPreSpawnAll)
        .Field("robotRegularSpeed", &RobotManager::robotRegularSpeed)
        .Field("robotStartPosZ", &RobotManager::robotStartPosZ)
        .Field("robotEndPosZ", &RobotManager::robotEndPosZ);
    registry.Register<RankManager>("RankManager");
    registry.Register<UI3DManager>("UI3DManager")
        .Field("rankParent", &UI3DManager::rankParent)
        .Field("oriColor", &UI3DManager::oriColor)
        .Field("farColor", &UI3DManager::farColor);
    registry.Register<RankText>("RankText")
        .Field("text", &RankText::text)
        .Field("color", &RankText::color)
        .Field("referenceDepth", &RankText::referenceDepth);
}

}  // namespace game
