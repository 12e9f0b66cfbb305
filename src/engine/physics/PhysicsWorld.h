#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;
class CharacterJoint;

// The rigid-body simulation of the running game (Bullet underneath), installed as
// Service<PhysicsWorld>. Colliders, rigid bodies and joints join it when enabled.
//
// Each fixed step the application calls, after the components' FixedUpdate:
//     physics.Step(fixedDelta);      // syncs moved transforms, simulates, writes poses back
//     physics.DispatchContacts();    // OnTriggerEnter / OnCollisionEnter of new contacts
// Queries may be made at any time; with autoSyncTransforms (the default) they first
// sync every transform moved since the last sync when anything on the layers they test
// moved, so they see this frame's motion (when nothing they can see moved that costs
// nothing). A layer changed on its own reaches queries
// at the next step or SyncTransforms().
//
// Layers are the game object's layer (0..31); a layer mask has bit n for layer n. The
// layer collision matrix says which layers' colliders touch each other (all do by
// default). Static colliders never touch each other; neither do colliders of one body.
// Kinematic bodies report contacts with static colliders too (riders are kinematic and
// need to hear about the ramps they run into).
class PhysicsWorld {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kAllLayers = -1;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world in force, or nullptr.
    static PhysicsWorld* Current();

    Vec3 gravity() const;
    void SetGravity(Vec3 gravity);

    // Whether colliders on these two layers touch (symmetric).
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    // Bit n set when `layer` touches layer n.
    uint32_t LayerCollisionMask(int layer) const;

    // Brings the simulation up to date with the scene: colliders, bodies and joints
    // enabled since the last sync enter it, and every collider and kinematic body whose
    // transform or layer changed is moved (transforms of dynamic bodies teleport them).
    void SyncTransforms();
    // One simulation step of `fixedDelta` seconds: syncs, simulates, writes the poses
    // of moving dynamic bodies back to their transforms, and records the pairs of
    // colliders that began touching for DispatchContacts.
    void Step(float fixedDelta);
    // Calls OnTriggerEnter (when either collider is a trigger) or OnCollisionEnter on
    // every active component of both objects (and of the rigid body's object when that
    // is another) for each pair that began touching in the steps since the last call.
    // A pair enters once per entry. Callbacks may destroy or deactivate anything.
    void DispatchContacts();

    bool autoSyncTransforms() const;
    void SetAutoSyncTransforms(bool on);

    // Queries. Rays skip triggers unless `hitTriggers`; box and sphere checks include
    // them by default (pools and other trigger volumes must block revive placement).
    // A ray does not see a convex collider it starts inside; it sees both faces of
    // mesh triangles. Only colliders whose layer is in `layerMask` count.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                 bool hitTriggers = false);
    // Every collider along the ray (one hit each, nearest first), up to `capacity`
    // (the nearest are kept). Returns the number written.
    int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                   RaycastHit* results, int capacity, bool hitTriggers = false);
    bool CheckBox(Vec3 center, Vec3 halfExtents, Quat orientation, int layerMask,
                  bool hitTriggers = true);
    // Distinct colliders overlapping the box, up to `capacity`. Returns the number written.
    int OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, Collider** results,
                   int capacity, int layerMask, bool hitTriggers = true);
    bool CheckSphere(Vec3 center, float radius, int layerMask, bool hitTriggers = true);
    int OverlapSphere(Vec3 center, float radius, Collider** results, int capacity, int layerMask,
                      bool hitTriggers = true);

    // One query as it was asked, for replaying it later.
    struct QueryRecord {
        enum class Kind : uint8_t { Ray, RayAll, Box, Sphere };
        Kind kind = Kind::Ray;
        Vec3 origin{0, 0, 0};  // ray origin, box or sphere centre
        Vec3 vector{0, 0, 0};  // ray direction or box half-extents
        Quat orientation{1, 0, 0, 0};
        float size = 0;  // ray length or sphere radius
        int layerMask = 0;
        int capacity = 0;  // RaycastAll / overlap results asked for (0: a check)
        bool hitTriggers = false;
    };
    // While set, every query is appended to `log` (benchmarks replay them to time the
    // queries alone). Reserve it: appending allocates only past its capacity.
    void SetQueryLog(std::vector<QueryRecord>* log) { queryLog_ = log; }
    // Asks a recorded query again (results are thrown away).
    void Replay(const QueryRecord& q);

    // What is in the simulation now (for tests and the developer overlay).
    int colliderCount() const;
    int bodyCount() const;
    int activeJointCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterJoint;
    struct Impl;

    // Component hooks.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderShapeChanged(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void BodyKindChanged(Rigidbody* rb);
    void BodySettingsChanged(Rigidbody* rb);
    void AddJoint(CharacterJoint* j);
    void RemoveJoint(CharacterJoint* j);
    void JointChanged(CharacterJoint* j);
    // Makes the pending colliders, bodies and joints now (used before touching a
    // body's velocity when the body is brand new).
    void FlushPending();

    void JoinCollider(Collider* c);
    void DetachCollider(Collider* c, bool forgetContacts);
    void PlaceStandalone(Collider* c);
    void CreateBody(Rigidbody* rb);
    void RebuildBody(Rigidbody* rb);
    void ApplyBodyKind(Rigidbody* rb);
    void ApplyBodySettings(Rigidbody* rb);
    void MarkBodyDirty(Rigidbody* rb);
    void ProcessDirtyBodies();
    Rigidbody* ResolveBody(const Collider* c) const;
    void ReattachSubtree(Rigidbody* rb);
    void RepostMembers(Rigidbody* rb, bool forgetContacts);
    bool BuildJoint(CharacterJoint* j);
    void DropJoint(CharacterJoint* j);
    void DropJointsOf(Rigidbody* rb);
    void BuildWaitingJoints();
    void SyncMoved();
    void PullPoses();
    void CollectContacts();
    void ForgetContacts(const Collider* c);
    void RefilterAll();
    void SyncForQuery(int layerMask);

    void Record(const QueryRecord& q) {
        if (queryLog_) queryLog_->push_back(q);
    }

    std::unique_ptr<Impl> impl_;
    std::vector<QueryRecord>* queryLog_ = nullptr;
};

}  // namespace engine
