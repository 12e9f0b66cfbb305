#pragma once
// The facade game code queries the physics world through, like Debug and Time:
//     RaycastHit hit;
//     if (Physics::Raycast(origin, Vectors::down, 1.3f, 0x16000E00, hit)) ... hit.collider ...
//     bool blocked = Physics::CheckBox(center, {4, 3, 4}, QuatIdentity(), 0xF6000C00);
// A layer mask has bit n for layer n. Rays skip triggers unless asked; box and sphere
// checks include them unless asked not to. Every query sees transforms moved earlier in
// the frame. Without a PhysicsWorld the queries find nothing (and say so once).
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Collider;
}

namespace Physics {

inline constexpr int AllLayers = -1;

bool Raycast(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, int layerMask,
             engine::RaycastHit& hit, bool hitTriggers = false);
bool Raycast(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, int layerMask);
// Every collider along the ray, nearest first, into `results` (up to `capacity`).
int RaycastAll(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, int layerMask,
               engine::RaycastHit* results, int capacity, bool hitTriggers = false);
bool CheckBox(engine::Vec3 center, engine::Vec3 halfExtents, engine::Quat orientation,
              int layerMask, bool hitTriggers = true);
int OverlapBox(engine::Vec3 center, engine::Vec3 halfExtents, engine::Quat orientation,
               engine::Collider** results, int capacity, int layerMask, bool hitTriggers = true);
bool CheckSphere(engine::Vec3 center, float radius, int layerMask, bool hitTriggers = true);
int OverlapSphere(engine::Vec3 center, float radius, engine::Collider** results, int capacity,
                  int layerMask, bool hitTriggers = true);

// The layer collision matrix: colliders on two ignoring layers pass through each other.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);

engine::Vec3 gravity();
void SetGravity(engine::Vec3 gravity);
// Pushes moved transforms into the simulation now (queries do it themselves).
void SyncTransforms();

}  // namespace Physics
