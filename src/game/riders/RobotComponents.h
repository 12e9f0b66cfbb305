#pragma once

namespace game {

// Registers the robot riders, their manager, the ranking and the rank labels.
void RegisterRobotComponents();

}  // namespace game
