/*
 * Forwards free-function calls to the PhysicsWorld in force and holds no state of its own. World()
 * looks the world up again on each call, so one installed, replaced or removed between calls is
 * noticed at the next one. When there is none, queries answer false or 0, setters do nothing, and
 * gravity() still returns a usable vector.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

using engine::PhysicsWorld;

namespace {
// Queries run every frame; one line is enough to tell that the world is missing.
PhysicsWorld* World() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world)
        Debug::LogErrorOnce("physics.no-world-query",
                            "Physics: no PhysicsWorld is installed; queries find nothing");
    return world;
}
}  // namespace

namespace Physics {

bool Raycast(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, int layerMask,
             engine::RaycastHit& hit, bool hitTriggers) {
    // Cleared before the world is looked up, so a hit reused from an earlier call holds no stale
    // collider even when there is no world.
    hit = engine::RaycastHit{};
    PhysicsWorld* w = World();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

bool Raycast(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, int layerMask) {
    engine::RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

int RaycastAll(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, int layerMask,
               engine::RaycastHit* results, int capacity, bool hitTriggers) {
    PhysicsWorld* w = World();
    // With no world, results is left untouched and the count is 0, so callers must read only as
    // many entries as were returned.
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, results, capacity,
                             hitTriggers)
             : 0;
}

bool CheckBox(engine::Vec3 center, engine::Vec3 halfExtents, engine::Quat orientation,
              int layerMask, bool hitTriggers) {
    PhysicsWorld* w = World();
    return w && w->CheckBox(center, halfExtents, orientation, layerMask, hitTriggers);
}

int OverlapBox(engine::Vec3 center, engine::Vec3 halfExtents, engine::Quat orientation,
               engine::Collider** results, int capacity, int layerMask, bool hitTriggers) {
    PhysicsWorld* w = World();
    return w ? w->OverlapBox(center, halfExtents, orientation, results, capacity, layerMask,
                             hitTriggers)
             : 0;
}

bool CheckSphere(engine::Vec3 center, float radius, int layerMask, bool hitTriggers) {
    PhysicsWorld* w = World();
    return w && w->CheckSphere(center, radius, layerMask, hitTriggers);
}

int OverlapSphere(engine::Vec3 center, float radius, engine::Collider** results, int capacity,
                  int layerMask, bool hitTriggers) {
    PhysicsWorld* w = World();
    return w ? w->OverlapSphere(center, radius, results, capacity, layerMask, hitTriggers) : 0;
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The matrix stores which layers touch, hence the negation: IgnoreLayerCollision(3, 5) becomes
    // SetLayerCollision(3, 5, false).
    if (PhysicsWorld* w = World()) w->SetLayerCollision(layerA, layerB, !ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = World();
    // With no world this says false, not ignoring, which matches a matrix where all layers touch.
    return w && !w->GetLayerCollision(layerA, layerB);
}

engine::Vec3 gravity() {
    PhysicsWorld* w = World();
    return w ? w->gravity() : engine::Vec3(0, -9.81f, 0);
}

void SetGravity(engine::Vec3 gravity) {
    // Not kept for later: gravity set before a world is installed is lost.
    if (PhysicsWorld* w = World()) w->SetGravity(gravity);
}

void SyncTransforms() {
    if (PhysicsWorld* w = World()) w->SyncTransforms();
}

}  // namespace Physics
