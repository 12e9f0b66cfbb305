#include "RobotTemplate.h"

namespace ridergen {

namespace {

constexpr int kLayerPerson = 12;
// The body template's feet stand at its own y = 0.931 below the hips; hanging it this
// far down puts them on the rider's origin, as on the player's rider.
constexpr double kEntityRootY = -0.931;
// A robot's own top speed until the robot manager gives it the race's pace.
constexpr double kMaxSpeed = 0.195;

}  // namespace

nlohmann::json MakeRobotTemplate() {
    using nlohmann::json;
    json rigidbody = {{"type", "Rigidbody"},
                      {"fields", {{"isKinematic", true}, {"useGravity", false}}}};
    // Chest-high and a little narrower than a lane, so riders touch only when they
    // really meet; the ranking's neighbour test does the shoulder-to-shoulder pushes.
    json collider = {{"type", "BoxCollider"},
                     {"fields", {{"size", {0.6, 1.6, 0.6}}, {"center", {0, 0.8, 0}}}}};
    json robot = {{"type", "Robot"},
                  {"fields",
                   {{"entityRoot", "EntityRoot"},
                    {"mCollider", ""},
                    {"MaxSpeed", kMaxSpeed},
                    {"perfectBoostSpeed", 0.07},
                    {"playStartRunInterval", 2}}}};
    json body = {{"prefab", "2.Person Resources/1.person/person"}, {"name", "person"}};
    json entityRoot = {{"name", "EntityRoot"},
                       {"layer", kLayerPerson},
                       {"position", {0, kEntityRootY, 0}},
                       {"children", json::array({body})}};
    return {{"name", "Robot"},
            {"layer", kLayerPerson},
            {"components", json::array({rigidbody, collider, robot})},
            {"children", json::array({entityRoot})}};
}

}  // namespace ridergen
