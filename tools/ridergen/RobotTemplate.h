#pragma once
#include <nlohmann/json.hpp>

namespace ridergen {

// The robot rider template "2.Person Resources/Robot/Robot": the rider root with its
// kinematic body, collider and Robot component, and the rider body hung under
// "EntityRoot" so its feet stand on the rider's origin.
nlohmann::json MakeRobotTemplate();

}  // namespace ridergen
