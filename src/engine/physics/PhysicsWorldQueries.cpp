// PhysicsWorld: rays, box and sphere checks and overlaps.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_impl;

namespace {

// Answers ray, box and sphere questions against the Bullet world. A query first records itself if
// a log is set, rejects bad numbers, and lets SyncForQuery bring pending changes into the
// simulation; then it runs a Bullet test with one of the callback structs. QueryWants drops whole
// objects in the broad phase, and the callback then maps each hit to a collider and tests that
// collider's own layer. The check forms are overlaps with null results, which need just one touch.
// Replay runs a recorded query again with the log switched off.
constexpr float kMaxRayDistance = 1.0e6f;

// The broad phase knows one group per object, while a body's parts may sit on different layers, so
// the collider hit is tested by its own. Layer 3 with mask 8: 8 >> 3 is 1, a match. The & 31 keeps
// the shift below the width of the mask.
bool InMask(const Collider* c, uint32_t mask) {
    return (mask >> (static_cast<uint32_t>(c->gameObject()->layer()) & 31u)) & 1u;
}

// Broad-phase test shared by every query: the object carries one of the masked layers
// and, unless asked for, is not a trigger.
bool QueryWants(const btBroadphaseProxy* proxy, uint32_t mask, bool hitTriggers) {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return hitTriggers || object->hasContactResponse();
}

// Keeps the nearest accepted hit. Lowering m_closestHitFraction with each one lets Bullet skip
// whatever lies farther along the ray; a null collider afterwards means a miss.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool hitTriggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    ClosestRay(uint32_t m, bool triggers) : mask(m), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryWants(proxy, mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // For a body of several shapes Bullet passes the child's index in m_triangleIndex; -1
        // stands for a hit without such a part.
        Collider* c = ColliderOf(r.m_collisionObject,
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // Returning the fraction unchanged makes the ray pass through a rejected part and go on to
        // what lies behind.
        if (!c || !InMask(c, mask) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Fills the caller's array with the nearest hits, sorted by distance. m_closestHitFraction is
// never lowered here, so Bullet goes on reporting hits over the ray's full length; a shortened ray
// would lose the farther ones.
struct AllRays final : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool hitTriggers;
    RaycastHit* out;
    int capacity;
    int count = 0;
    Vec3 origin;
    Vec3 direction;
    float length;
    AllRays(uint32_t m, bool triggers, RaycastHit* results, int cap, Vec3 from, Vec3 dir, float len)
        : mask(m),
          hitTriggers(triggers),
          out(results),
          capacity(cap),
          origin(from),
          direction(dir),
          length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryWants(proxy, mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_collisionObject,
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!c || !InMask(c, mask)) return m_closestHitFraction;
        float distance = r.m_hitFraction * length;
        // One hit per collider, the nearest.
        for (int i = 0; i < count; ++i) {
            if (out[i].collider != c) continue;
            if (distance >= out[i].distance) return m_closestHitFraction;
            // The new hit is nearer: the old entry comes out, so that the insertion below puts the
            // collider back at its right place.
            for (int k = i; k + 1 < count; ++k) out[k] = out[k + 1];
            --count;
            break;
        }
        // When the array is full, a hit no nearer than the last entry is dropped; capacity is
        // tested first so that out[-1] is not read.
        if (count == capacity && (capacity == 0 || distance >= out[count - 1].distance))
            return m_closestHitFraction;
        // With room for 3 and 2, 5, 9 stored, a hit at 4 starts on the last slot, pushing out 9; 5
        // moves back and the result is 2, 4, 5.
        int slot = count < capacity ? count++ : capacity - 1;
        while (slot > 0 && out[slot - 1].distance > distance) {
            out[slot] = out[slot - 1];
            --slot;
        }
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        Vec3 normal = ToVec3(n);
        // A ray can meet a face from behind, so the normal is turned to face the ray's origin.
        if (glm::dot(normal, direction) > 0) normal = -normal;
        float len = glm::length(normal);
        out[slot].collider = c;
        out[slot].distance = distance;
        out[slot].point = origin + direction * distance;
        out[slot].normal = len > 0 ? normal / len : Vec3(0.0f);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

// Collects distinct colliders touching the query shape, in the order Bullet reports them, up to
// capacity. With a null out it just notes in any whether something touched.
struct Overlap final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    uint32_t mask;
    bool hitTriggers;
    Collider** out;
    int capacity;
    int count = 0;
    bool any = false;
    Overlap(const btCollisionObject* query, uint32_t m, bool triggers, Collider** results, int cap)
        : self(query), mask(m), hitTriggers(triggers), out(results), capacity(cap) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (any && (!out || count >= capacity)) return false;  // the answer is known
        return QueryWants(proxy, mask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet also reports points still a little apart; a positive distance is a gap, zero
        // counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the query object is found by its
        // address.
        bool firstIsQuery = w0->getCollisionObject() == self;
        Collider* c = firstIsQuery ? ColliderOf(w1, index1) : ColliderOf(w0, index0);
        if (!c || !InMask(c, mask) || (!hitTriggers && c->isTrigger())) return 0;
        any = true;
        if (!out) return 0;
        for (int i = 0; i < count; ++i)
            if (out[i] == c) return 0;
        if (count < capacity) out[count++] = c;
        return 0;
    }
};

}  // namespace

void PhysicsWorld::SyncForQuery(int layerMask) {
    Impl& s = *impl_;
    if (!s.autoSync) return;
    // Moves on layers the query does not see can wait for a query that does (or the
    // next step): riders moving their own bodies between their ground rays cost nothing.
    bool quiet = s.pendingBodies.empty() && s.pendingColliders.empty() && s.dirtyBodies.empty() &&
                 !s.matrixChanged && !s.AnyWorldMoved(layerMask);
    // A pending or dirty item, a changed matrix or a transform write in a tracked world leads to a
    // full sync; otherwise the query goes straight to Bullet.
    if (!quiet) SyncTransforms();
}

namespace {

// Checks a ray's numbers; false (after logging a caller's mistake) when there is no ray.
bool PrepareRay(const char* what, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit,
                float& length) {
    float len = glm::length(direction);
    if (!IsFinite(origin) || !IsFinite(direction) || !(len > 1e-12f)) {
        Debug::LogError(std::string("Physics.") + what +
                        ": the origin and direction must be finite and the direction not zero");
        return false;
    }
    if (!(maxDistance > 0)) return false;  // also NaN
    unit = direction / len;
    // An infinite maxDistance is allowed; the cap keeps the length handed to Bullet finite.
    length = std::min(maxDistance, kMaxRayDistance);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                           RaycastHit& hit, bool hitTriggers) {
    if (queryLog_)
        Record({QueryRecord::Kind::Ray, origin, direction, QuatIdentity(), maxDistance, layerMask,
                0, hitTriggers});
    hit = RaycastHit{};
    Vec3 unit;
    float length;
    if (!PrepareRay("Raycast", origin, direction, maxDistance, unit, length)) return false;
    SyncForQuery(layerMask);
    ClosestRay cb(static_cast<uint32_t>(layerMask), hitTriggers);
    impl_->world.rayTest(ToBt(origin), ToBt(origin + unit * length), cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    // The fraction is of the capped length: 0.2 on a 50-unit ray is a distance of 10.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + unit * hit.distance;
    Vec3 normal = ToVec3(cb.normal);
    if (glm::dot(normal, unit) > 0) normal = -normal;
    float len = glm::length(normal);
    hit.normal = len > 0 ? normal / len : Vec3(0.0f);
    return true;
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                             RaycastHit* results, int capacity, bool hitTriggers) {
    if (queryLog_)
        Record({QueryRecord::Kind::RayAll, origin, direction, QuatIdentity(), maxDistance,
                layerMask, capacity, hitTriggers});
    if (!results || capacity <= 0) return 0;
    Vec3 unit;
    float length;
    if (!PrepareRay("RaycastAll", origin, direction, maxDistance, unit, length)) return 0;
    SyncForQuery(layerMask);
    AllRays cb(static_cast<uint32_t>(layerMask), hitTriggers, results, capacity, origin, unit,
               length);
    impl_->world.rayTest(ToBt(origin), ToBt(origin + unit * length), cb);
    return cb.count;
}

namespace {

int RunOverlap(btCollisionWorld& world, btCollisionShape& shape, const btTransform& pose,
               int layerMask, bool hitTriggers, Collider** results, int capacity) {
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    Overlap cb(&query, static_cast<uint32_t>(layerMask), hitTriggers, results, capacity);
    world.contactTest(&query, cb);
    // Without a results array the answer is 1 or 0, not a number of colliders.
    return results ? cb.count : (cb.any ? 1 : 0);
}

bool BoxOk(const char* what, Vec3 center, Vec3 halfExtents, Quat orientation) {
    if (IsFinite(center) && IsFinite(halfExtents) && std::isfinite(orientation.w) &&
        std::isfinite(orientation.x) && std::isfinite(orientation.y) &&
        std::isfinite(orientation.z) && glm::length(orientation) > 1e-6f)
        return true;
    Debug::LogError(std::string("Physics.") + what +
                    ": the box must be finite with a valid rotation");
    return false;
}

}  // namespace

bool PhysicsWorld::CheckBox(Vec3 center, Vec3 halfExtents, Quat orientation, int layerMask,
                            bool hitTriggers) {
    return OverlapBox(center, halfExtents, orientation, nullptr, 0, layerMask, hitTriggers) > 0;
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, Collider** results,
                             int capacity, int layerMask, bool hitTriggers) {
    if (queryLog_)
        Record({QueryRecord::Kind::Box, center, halfExtents, orientation, 0, layerMask,
                results ? capacity : 0, hitTriggers});
    if (!BoxOk(results ? "OverlapBox" : "CheckBox", center, halfExtents, orientation)) return 0;
    if (results && capacity <= 0) return 0;
    SyncForQuery(layerMask);
    // Negative extents count by their size, and a flat box gets a little thickness.
    Vec3 half = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
    btBoxShape box(ToBt(half));
    // Bullet counts the margin inside the box's extents, so it has to stay below the smallest one:
    // half extents (1, 0.02, 1) get 0.01 instead of 0.04.
    box.setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return RunOverlap(impl_->world, box, ToBt(center, glm::normalize(orientation)), layerMask,
                      hitTriggers, results, capacity);
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, int layerMask, bool hitTriggers) {
    return OverlapSphere(center, radius, nullptr, 0, layerMask, hitTriggers) > 0;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, Collider** results, int capacity,
                                int layerMask, bool hitTriggers) {
    if (queryLog_)
        Record({QueryRecord::Kind::Sphere, center, Vec3(0), QuatIdentity(), radius, layerMask,
                results ? capacity : 0, hitTriggers});
    if (!IsFinite(center) || !std::isfinite(radius)) {
        Debug::LogError(results ? "Physics.OverlapSphere: the sphere must be finite"
                                : "Physics.CheckSphere: the sphere must be finite");
        return 0;
    }
    if (results && capacity <= 0) return 0;
    SyncForQuery(layerMask);
    // A radius of -0.5 acts as 0.5, and 0 as 1e-4, close to a point test.
    btSphereShape sphere(std::max(std::abs(radius), 1e-4f));
    return RunOverlap(impl_->world, sphere, ToBt(center, QuatIdentity()), layerMask, hitTriggers,
                      results, capacity);
}

}  // namespace engine

namespace engine {

// Runs a recorded query again for its work alone; the results land in local buffers and are
// dropped. The record's fields change meaning with its kind: vector is a direction or half
// extents, size a distance or a radius.
void PhysicsWorld::Replay(const QueryRecord& q) {
    std::vector<QueryRecord>* log = queryLog_;
    // While this is null the replayed query does not record itself, which would otherwise add a
    // second entry to the log.
    queryLog_ = nullptr;
    constexpr int kMaxResults = 64;
    switch (q.kind) {
        case QueryRecord::Kind::Ray: {
            RaycastHit hit;
            Raycast(q.origin, q.vector, q.size, q.layerMask, hit, q.hitTriggers);
            break;
        }
        case QueryRecord::Kind::RayAll: {
            RaycastHit hits[kMaxResults];
            RaycastAll(q.origin, q.vector, q.size, q.layerMask, hits,
                       std::min(q.capacity, kMaxResults), q.hitTriggers);
            break;
        }
        case QueryRecord::Kind::Box: {
            Collider* found[kMaxResults];
            // A recorded capacity of 0 marks the check form, so null is passed to repeat that
            // path.
            OverlapBox(q.origin, q.vector, q.orientation, q.capacity > 0 ? found : nullptr,
                       std::min(q.capacity, kMaxResults), q.layerMask, q.hitTriggers);
            break;
        }
        case QueryRecord::Kind::Sphere: {
            Collider* found[kMaxResults];
            OverlapSphere(q.origin, q.size, q.capacity > 0 ? found : nullptr,
                          std::min(q.capacity, kMaxResults), q.layerMask, q.hitTriggers);
            break;
        }
    }
    queryLog_ = log;
}

}  // namespace engine
