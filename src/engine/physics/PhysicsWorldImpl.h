#pragma once
// The inside of PhysicsWorld, shared by the sources that implement it, one concern each:
//     PhysicsWorld.cpp           the Bullet world, its settings and the layer filter
//     PhysicsWorldSync.cpp       pending work, moved transforms, the step, poses back
//     PhysicsWorldColliders.cpp  colliders joining, leaving and standing on their own
//     PhysicsWorldBodies.cpp     rigid bodies made of their colliders' shapes
//     PhysicsWorldJoints.cpp     character joints
//     PhysicsWorldContacts.cpp   pairs that began touching and their callbacks
//     PhysicsWorldQueries.cpp    rays, box and sphere checks and overlaps
// Only the physics module's sources include this header: it pulls in Bullet.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_impl {

// What a Bullet collision object stands for (its user index).
constexpr int kKindCollider = 1;  // one collider on its own: static, a trigger or a mesh
constexpr int kKindBody = 2;      // a Rigidbody, made of its colliders' shapes

// The collider behind a collision object; `childIndex` picks the part of a body made
// of several shapes (Bullet reports it with each contact and ray hit).
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
// In a contact query the wrapper holds the very shape that touched (a part of a
// compound, or a triangle of a mesh).
Collider* ColliderOf(const btCollisionObjectWrapper* wrapper, int index);

// Which new pairs the simulation considers: the layer collision matrix, never two
// static colliders, never two parts of one body.
struct PairFilter final : btOverlapFilterCallback {
    const std::array<uint32_t, PhysicsWorld::kLayerCount>* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

inline std::string NameOf(const Component* c) {
    return c && c->gameObject() ? c->gameObject()->name() : std::string("?");
}

// Removes `item` from `list` in O(1); `slot` names the member that keeps its index.
template <class T>
void SwapRemove(std::vector<T*>& list, T* item, int T::*slot) {
    int index = item->*slot;
    if (index < 0 || index >= static_cast<int>(list.size()) || list[index] != item) return;
    list[index] = list.back();
    list[index]->*slot = index;
    list.pop_back();
    item->*slot = -1;
}

template <class T>
void EraseValue(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// A pair of colliders in touch, smaller pointer first.
struct ContactKey {
    Collider* lo;
    Collider* hi;
    bool operator<(const ContactKey& o) const {
        std::less<Collider*> less;
        if (lo != o.lo) return less(lo, o.lo);
        return less(hi, o.hi);
    }
    bool operator==(const ContactKey& o) const { return lo == o.lo && hi == o.hi; }
};

// One contact point of a step, before the pairs are sorted out.
struct ContactSample {
    ContactKey key;
    float distance;
    int manifold;
};

// A pair that began touching, waiting for DispatchContacts. `a` is the collider the
// stored normals point toward.
struct PendingContact {
    WeakRef<Collider> a;
    WeakRef<Collider> b;
    bool trigger = false;
    Vec3 relativeVelocity{0, 0, 0};  // a's minus b's
    int count = 0;
    ContactPoint points[Collision::kMaxContacts];
};

}  // namespace engine::physics_impl

namespace engine {

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    physics_impl::PairFilter filter;
    std::array<uint32_t, kLayerCount> matrix;
    bool matrixChanged = false;
    bool autoSync = true;
    bool dispatching = false;
    float stepDelta = 1.0f / 60.0f;

    std::vector<Collider*> colliders;  // placed in the simulation (or inert without a shape)
    std::vector<Collider*> pendingColliders;
    std::vector<Rigidbody*> bodies;
    std::vector<Rigidbody*> pendingBodies;
    std::vector<Rigidbody*> dirtyBodies;
    std::vector<CharacterJoint*> joints;
    std::vector<CharacterJoint*> waitingJoints;
    std::vector<Collider*> scratchColliders;

    std::vector<physics_impl::ContactKey> touching;  // sorted
    std::vector<physics_impl::ContactKey> nextTouching;
    std::vector<physics_impl::ContactSample> samples;
    std::vector<physics_impl::PendingContact> contacts;
    std::vector<physics_impl::PendingContact> delivering;
    std::vector<std::pair<int, Rigidbody*>> pullOrder;

    // The game worlds whose objects are in the simulation, with the count of transform
    // writes last synced: when none moved, a query skips the scan.
    struct WorldStamp {
        const World* world;
        uint64_t seen;
        int users;
        std::array<uint64_t, 32> seenLayers;
    };
    std::vector<WorldStamp> worlds;

    void Track(const GameObject* go) {
        const World* w = &go->world();
        for (auto& stamp : worlds)
            if (stamp.world == w) {
                ++stamp.users;
                return;
            }
        WorldStamp stamp{w, ~uint64_t{0}, 1, {}};
        stamp.seenLayers.fill(~uint64_t{0});  // unseen: the next query scans
        worlds.push_back(stamp);
    }
    void Untrack(const GameObject* go) {
        const World* w = &go->world();
        for (size_t i = 0; i < worlds.size(); ++i)
            if (worlds[i].world == w && --worlds[i].users == 0) {
                worlds[i] = worlds.back();
                worlds.pop_back();
                return;
            }
    }
    // Whether any watched transform moved, whatever layers the query tests. A write is
    // counted on the writer's own layer, and the walk to its children stops at a child
    // already dirty, so colliders moved with a parent on another layer could go uncounted
    // on theirs: with a per-layer test the race's ground rays stopped finding the ramps
    // (riders never left the snow). Correct first; a cheaper test must count by the layers
    // a write actually moves.
    bool AnyWorldMoved(int /*layerMask*/) const {
        for (const auto& stamp : worlds)
            if (stamp.world->transformWriteCount() != stamp.seen) return true;
        return false;
    }
    void MarkWorldsSeen() {
        for (auto& stamp : worlds) {
            stamp.seen = stamp.world->transformWriteCount();
            for (int layer = 0; layer < 32; ++layer)
                stamp.seenLayers[layer] = stamp.world->transformWriteCount(layer);
        }
    }

    Impl() {
        matrix.fill(~0u);
        filter.matrix = &matrix;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders are moved by hand when their transform changes.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        colliders.reserve(1024);
        pendingColliders.reserve(256);
        bodies.reserve(256);
        pendingBodies.reserve(64);
        dirtyBodies.reserve(64);
        joints.reserve(128);
        waitingJoints.reserve(128);
        scratchColliders.reserve(64);
        touching.reserve(256);
        nextTouching.reserve(256);
        samples.reserve(1024);
        contacts.reserve(64);
        delivering.reserve(64);
        pullOrder.reserve(256);
    }
};

}  // namespace engine
