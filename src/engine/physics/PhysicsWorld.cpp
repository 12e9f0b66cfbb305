#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// What a Bullet collision object stands for (its user index).
constexpr int kKindCollider = 1;  // one collider on its own: static, a trigger or a mesh
constexpr int kKindBody = 2;      // a Rigidbody, made of its colliders' shapes

// A trigger pair begins when the shapes overlap; a solid pair a little before, as the
// solver keeps resting bodies a hair apart.
constexpr float kTriggerTouch = 0.0f;
constexpr float kCollisionTouch = 0.01f;
// A kinematic body that moves further than this between two steps jumped there.
constexpr float kTeleportDistance = 5.0f;
constexpr float kMaxRayDistance = 1.0e6f;
// Bodies resting below these speeds fall asleep (after Bullet's two seconds).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.15f;
// Bullet's capsules gain energy rolling over boxes (the cached contact points creep
// ahead of the roll); a hint of rolling resistance lets ragdolls lie still.
constexpr float kRollingFriction = 0.01f;

// The collider behind a collision object; `childIndex` picks the part of a body made
// of several shapes (Bullet reports it with each contact and ray hit).
Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape) return nullptr;
    if (void* p = shape->getUserPointer()) return static_cast<Collider*>(p);
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        int n = compound->getNumChildShapes();
        if (n == 0) return nullptr;
        if (childIndex < 0 || childIndex >= n) childIndex = 0;
        return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    if (object->getUserIndex() == kKindCollider)
        return static_cast<Collider*>(object->getUserPointer());
    return nullptr;
}

// In a contact query the wrapper holds the very shape that touched (a part of a
// compound, or a triangle of a mesh).
Collider* ColliderOf(const btCollisionObjectWrapper* wrapper, int index) {
    if (void* p = wrapper->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    return ColliderOf(wrapper->getCollisionObject(), index);
}

// The body a collision object moves with, or nullptr when it is static.
const void* OwnerOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kKindBody) return object->getUserPointer();
    if (object->getUserIndex() == kKindCollider)
        return static_cast<Collider*>(object->getUserPointer())->attachedRigidbody();
    return nullptr;
}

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

// Which new pairs the simulation considers: the layer collision matrix, never two
// static colliders, never two parts of one body.
struct PairFilter final : btOverlapFilterCallback {
    const std::array<uint32_t, PhysicsWorld::kLayerCount>* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return true;
        const void* ownerA = OwnerOf(a);
        const void* ownerB = OwnerOf(b);
        if (ownerA == ownerB) return false;  // both static, or one body
        uint32_t la = static_cast<uint32_t>(a->getUserIndex2()) & 31u;
        uint32_t lb = static_cast<uint32_t>(b->getUserIndex2()) & 31u;
        return ((*matrix)[la] >> lb) & 1u;
    }
};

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
        Collider* c = ColliderOf(r.m_collisionObject,
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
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
            for (int k = i; k + 1 < count; ++k) out[k] = out[k + 1];
            --count;
            break;
        }
        if (count == capacity && (capacity == 0 || distance >= out[count - 1].distance))
            return m_closestHitFraction;
        int slot = count < capacity ? count++ : capacity - 1;
        while (slot > 0 && out[slot - 1].distance > distance) {
            out[slot] = out[slot - 1];
            --slot;
        }
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        Vec3 normal = ToVec3(n);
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
        if (cp.getDistance() > 0) return 0;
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

float DampingFromDrag(float drag, float dt) {
    // Drag takes drag × v × dt off the speed each step; Bullet multiplies by
    // (1 - damping)^dt, so pick the damping that gives the same step.
    if (!(drag > 0) || !(dt > 0)) return 0;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

std::string NameOf(const Component* c) {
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

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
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

    std::vector<ContactKey> touching;  // sorted
    std::vector<ContactKey> nextTouching;
    std::vector<ContactSample> samples;
    std::vector<PendingContact> contacts;
    std::vector<PendingContact> delivering;
    std::vector<std::pair<int, Rigidbody*>> pullOrder;

    // The game worlds whose objects are in the simulation, with the count of transform
    // writes last synced: when none moved, a query skips the scan.
    struct WorldStamp {
        const World* world;
        uint64_t seen;
        int users;
    };
    std::vector<WorldStamp> worlds;

    void Track(const GameObject* go) {
        const World* w = &go->world();
        for (auto& stamp : worlds)
            if (stamp.world == w) {
                ++stamp.users;
                return;
            }
        worlds.push_back({w, ~uint64_t{0}, 1});  // unseen: the next query scans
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
    bool AnyWorldMoved() const {
        for (const auto& stamp : worlds)
            if (stamp.world->transformWriteCount() != stamp.seen) return true;
        return false;
    }
    void MarkWorldsSeen() {
        for (auto& stamp : worlds) stamp.seen = stamp.world->transformWriteCount();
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

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    Impl& s = *impl_;
    // Joints first (they point at bodies), then bodies and objects (they point at shapes).
    for (CharacterJoint* j : s.joints) {
        if (j->constraint_) s.world.removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->builtA_ = j->builtB_ = nullptr;
        j->world_ = nullptr;
        j->listIndex_ = -1;
    }
    for (Rigidbody* rb : s.bodies)
        if (rb->inSimulation_) s.world.removeRigidBody(rb->body_.get());
    for (Collider* c : s.colliders)
        if (c->object_) s.world.removeCollisionObject(c->object_.get());
    for (Collider* c : s.colliders) {
        c->object_.reset();
        c->shape_.reset();
        c->body_ = nullptr;
        c->solidPart_ = false;
        c->listIndex_ = -1;
        c->world_ = nullptr;
    }
    for (Collider* c : s.pendingColliders) {
        c->pending_ = false;
        c->world_ = nullptr;
    }
    for (Rigidbody* rb : s.bodies) {
        rb->body_.reset();
        rb->compound_.reset();
        rb->emptyShape_.reset();
        rb->colliders_.clear();
        rb->inSimulation_ = false;
        rb->structureDirty_ = false;
        rb->listIndex_ = -1;
        rb->world_ = nullptr;
    }
    for (Rigidbody* rb : s.pendingBodies) {
        rb->pending_ = false;
        rb->world_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    return Service<PhysicsWorld>::Get();
}

Vec3 PhysicsWorld::gravity() const {
    return ToVec3(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (!IsFinite(gravity)) {
        Debug::LogError("Physics: gravity must be finite");
        return;
    }
    impl_->world.setGravity(ToBt(gravity));
    for (Rigidbody* rb : impl_->bodies)
        if (rb->inSimulation_ && !rb->isKinematic_) rb->body_->activate(true);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        Debug::LogError("Physics: layers are 0..31, not " + std::to_string(layerA) + " and " +
                        std::to_string(layerB));
        return;
    }
    auto& m = impl_->matrix;
    uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (collide) {
        m[layerA] |= bitB;
        m[layerB] |= bitA;
    } else {
        m[layerA] &= ~bitB;
        m[layerB] &= ~bitA;
    }
    impl_->matrixChanged = true;
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
    return (impl_->matrix[layerA] >> layerB) & 1u;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return 0;
    return impl_->matrix[layer];
}

bool PhysicsWorld::autoSyncTransforms() const {
    return impl_->autoSync;
}
void PhysicsWorld::SetAutoSyncTransforms(bool on) {
    impl_->autoSync = on;
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (Collider* c : impl_->colliders)
        if (c->object_ || (c->solidPart_ && c->body_ && c->body_->inSimulation_)) ++n;
    return n;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (Rigidbody* rb : impl_->bodies)
        if (rb->inSimulation_) ++n;
    return n;
}

int PhysicsWorld::activeJointCount() const {
    int n = 0;
    for (CharacterJoint* j : impl_->joints)
        if (j->constraint_) ++n;
    return n;
}

// ---- registration -------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->pending_ = true;
    impl_->pendingColliders.push_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    if (c->pending_) {
        EraseValue(impl_->pendingColliders, c);
        c->pending_ = false;
    } else {
        DetachCollider(c, true);
    }
    c->world_ = nullptr;
}

void PhysicsWorld::ColliderShapeChanged(Collider* c) {
    if (c->world_ != this || c->pending_) return;
    // Out of the simulation at once (the old shape may point at freed data); back in at
    // the next sync. Contacts in progress carry on.
    DetachCollider(c, false);
    c->pending_ = true;
    impl_->pendingColliders.push_back(c);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->world_) return;
    rb->world_ = this;
    rb->pending_ = true;
    impl_->pendingBodies.push_back(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    Impl& s = *impl_;
    if (rb->world_ != this) return;
    if (rb->pending_) {
        EraseValue(s.pendingBodies, rb);
        rb->pending_ = false;
    } else {
        DropJointsOf(rb);
        if (rb->inSimulation_) s.world.removeRigidBody(rb->body_.get());
        rb->inSimulation_ = false;
        rb->structureDirty_ = false;
        EraseValue(s.dirtyBodies, rb);
        RepostMembers(rb, true);
        if (rb->listIndex_ >= 0) s.Untrack(rb->gameObject());
        SwapRemove(s.bodies, rb, &Rigidbody::listIndex_);
        rb->body_.reset();
        rb->compound_.reset();
        rb->emptyShape_.reset();
    }
    rb->world_ = nullptr;
    rb->sleepRequested_ = false;
    rb->startVelocity_ = rb->startAngularVelocity_ = Vec3(0.0f);
}

void PhysicsWorld::BodyKindChanged(Rigidbody* rb) {
    if (rb->world_ != this || rb->pending_) return;
    // At once, so a force right after turning a body dynamic acts on it.
    RebuildBody(rb);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    if (rb->world_ == this && rb->body_) ApplyBodySettings(rb);
}

void PhysicsWorld::AddJoint(CharacterJoint* j) {
    if (j->world_) return;
    j->world_ = this;
    j->listIndex_ = static_cast<int>(impl_->joints.size());
    impl_->joints.push_back(j);
    impl_->waitingJoints.push_back(j);
}

void PhysicsWorld::RemoveJoint(CharacterJoint* j) {
    if (j->world_ != this) return;
    DropJoint(j);
    EraseValue(impl_->waitingJoints, j);
    SwapRemove(impl_->joints, j, &CharacterJoint::listIndex_);
    j->world_ = nullptr;
}

void PhysicsWorld::JointChanged(CharacterJoint* j) {
    if (j->world_ == this) DropJoint(j);
}

// ---- making things ------------------------------------------------------------------

void PhysicsWorld::FlushPending() {
    Impl& s = *impl_;
    if (s.matrixChanged) RefilterAll();
    // Bodies first, so the colliders that arrive with them join them.
    for (size_t i = 0; i < s.pendingBodies.size(); ++i) CreateBody(s.pendingBodies[i]);
    s.pendingBodies.clear();
    for (size_t i = 0; i < s.pendingColliders.size(); ++i) {
        Collider* c = s.pendingColliders[i];
        c->pending_ = false;
        JoinCollider(c);
    }
    s.pendingColliders.clear();
    ProcessDirtyBodies();
    BuildWaitingJoints();
}

void PhysicsWorld::JoinCollider(Collider* c) {
    Impl& s = *impl_;
    Transform& t = c->transform();
    c->layer_ = c->gameObject()->layer();
    c->shapeScale_ = ShapeScale(t.lossyScale());
    c->shape_.reset(c->CreateShape(c->shapeScale_));
    c->syncedVersion_ = t.version();
    c->listIndex_ = static_cast<int>(s.colliders.size());
    s.colliders.push_back(c);
    s.Track(c->gameObject());
    // Without a shape (CreateShape said why) the collider waits, inert, for a change.
    if (!c->shape_) return;
    c->shape_->setUserPointer(c);
    Rigidbody* rb = ResolveBody(c);
    c->body_ = rb;
    c->solidPart_ = rb && !c->isTrigger_ && c->CanMove();
    if (rb) {
        rb->colliders_.push_back(c);
        if (!c->CanMove() && !c->isTrigger_ && !rb->isKinematic_)
            Debug::LogWarning("MeshCollider on " + NameOf(c) +
                              ": a dynamic Rigidbody cannot carry a triangle mesh; it only follows "
                              "its transform");
    }
    if (c->solidPart_)
        MarkBodyDirty(rb);
    else
        PlaceStandalone(c);
}

void PhysicsWorld::PlaceStandalone(Collider* c) {
    Impl& s = *impl_;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c->shape_.get());
    object->setUserPointer(c);
    object->setUserIndex(kKindCollider);
    object->setUserIndex2(c->layer_);
    int flags = object->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |=
        c->body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // A static collider sleeps: it then costs nothing next to sleeping bodies, and
    // still meets everything that moves.
    object->forceActivationState(c->body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const Transform& t = c->transform();
    object->setWorldTransform(ToBt(t.TransformPoint(c->center_), t.rotation()));
    s.world.addCollisionObject(object.get(), static_cast<int>(1u << c->layer_), -1);
    c->object_ = std::move(object);
}

void PhysicsWorld::DetachCollider(Collider* c, bool forgetContacts) {
    Impl& s = *impl_;
    if (forgetContacts) ForgetContacts(c);
    if (c->object_) {
        s.world.removeCollisionObject(c->object_.get());
        c->object_.reset();
    }
    if (Rigidbody* rb = c->body_) {
        EraseValue(rb->colliders_, c);
        if (c->solidPart_) {
            // The body's shape is made of this one's; out until it is made again.
            if (rb->inSimulation_) {
                s.world.removeRigidBody(rb->body_.get());
                rb->inSimulation_ = false;
            }
            MarkBodyDirty(rb);
        }
    }
    c->body_ = nullptr;
    c->solidPart_ = false;
    c->shape_.reset();
    if (c->listIndex_ >= 0) s.Untrack(c->gameObject());
    SwapRemove(s.colliders, c, &Collider::listIndex_);
}

Rigidbody* PhysicsWorld::ResolveBody(const Collider* c) const {
    for (const Transform* t = &c->transform(); t; t = t->parent()) {
        for (auto& component : t->gameObject()->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(component.get());
            if (rb && rb->world_ == this && !rb->pending_) return rb;
        }
    }
    return nullptr;
}

void PhysicsWorld::CreateBody(Rigidbody* rb) {
    Impl& s = *impl_;
    rb->pending_ = false;
    rb->layer_ = rb->gameObject()->layer();
    rb->listIndex_ = static_cast<int>(s.bodies.size());
    s.bodies.push_back(rb);
    s.Track(rb->gameObject());
    MarkBodyDirty(rb);
    ReattachSubtree(rb);
}

void PhysicsWorld::ReattachSubtree(Rigidbody* rb) {
    // Colliders already placed below a new body may now belong to it.
    Impl& s = *impl_;
    auto walk = [&](auto& self, GameObject* go) -> void {
        for (auto& component : go->components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            if (!c || c->world_ != this || c->pending_ || c->listIndex_ < 0) continue;
            if (ResolveBody(c) == c->body_) continue;
            DetachCollider(c, false);
            c->pending_ = true;
            s.pendingColliders.push_back(c);
        }
        for (Transform* child : go->transform().children()) self(self, child->gameObject());
    };
    walk(walk, rb->gameObject());
}

void PhysicsWorld::RepostMembers(Rigidbody* rb, bool forgetContacts) {
    // The body is going: its colliders wait to join what is left above them, or leave
    // with it when they are going too.
    Impl& s = *impl_;
    s.scratchColliders.clear();
    s.scratchColliders.swap(rb->colliders_);
    for (Collider* c : s.scratchColliders) {
        if (forgetContacts) ForgetContacts(c);
        if (c->object_) {
            s.world.removeCollisionObject(c->object_.get());
            c->object_.reset();
        }
        c->body_ = nullptr;
        c->solidPart_ = false;
        c->shape_.reset();
        if (c->listIndex_ >= 0) s.Untrack(c->gameObject());
        SwapRemove(s.colliders, c, &Collider::listIndex_);
        bool stays = c->isActiveAndEnabled() && !c->gameObject()->destroyed();
        if (stays) {
            c->pending_ = true;
            s.pendingColliders.push_back(c);
        } else {
            c->world_ = nullptr;
        }
    }
    s.scratchColliders.clear();
}

void PhysicsWorld::MarkBodyDirty(Rigidbody* rb) {
    if (rb->structureDirty_) return;
    rb->structureDirty_ = true;
    impl_->dirtyBodies.push_back(rb);
}

void PhysicsWorld::ProcessDirtyBodies() {
    Impl& s = *impl_;
    for (size_t i = 0; i < s.dirtyBodies.size(); ++i)
        if (s.dirtyBodies[i]->structureDirty_) RebuildBody(s.dirtyBodies[i]);
    s.dirtyBodies.clear();
}

void PhysicsWorld::RebuildBody(Rigidbody* rb) {
    Impl& s = *impl_;
    rb->structureDirty_ = false;
    if (rb->world_ != this) return;
    if (rb->inSimulation_) {
        s.world.removeRigidBody(rb->body_.get());
        rb->inSimulation_ = false;
    }
    // Joint frames hang on the centre of mass, which may move; they are made again.
    DropJointsOf(rb);

    Transform& t = rb->transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    Quat inverse = glm::conjugate(rotation);
    rb->layer_ = rb->gameObject()->layer();
    uint32_t group = 1u << rb->layer_;

    // Where each part sits, and the centre of mass weighted by the parts' volumes.
    int parts = 0;
    Collider* only = nullptr;
    Vec3 weighted(0.0f), plain(0.0f);
    float totalWeight = 0;
    for (Collider* c : rb->colliders_) {
        if (!c->solidPart_) continue;
        Transform& ct = c->transform();
        Vec3 scale = ShapeScale(ct.lossyScale());
        if (!NearlyEqual(scale, c->shapeScale_)) {
            c->shapeScale_ = scale;
            c->shape_.reset(c->CreateShape(scale));
            if (c->shape_) c->shape_->setUserPointer(c);
        }
        c->partPosition_ = inverse * (ct.TransformPoint(c->center_) - position);
        c->partRotation_ = inverse * ct.rotation();
        c->layer_ = c->gameObject()->layer();
        c->syncedVersion_ = ct.version();
        if (!c->shape_) continue;
        btVector3 mn, mx;
        c->shape_->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 extent = mx - mn;
        float volume = extent.x() * extent.y() * extent.z();
        weighted += c->partPosition_ * volume;
        plain += c->partPosition_;
        totalWeight += volume;
        group |= 1u << c->layer_;
        only = c;
        ++parts;
    }
    Vec3 com(0.0f);
    if (parts > 0)
        com = totalWeight > 0 ? weighted / totalWeight : plain / static_cast<float>(parts);
    rb->centerOfMass_ = com;

    std::unique_ptr<btCompoundShape> oldCompound = std::move(rb->compound_);
    btCollisionShape* shape = nullptr;
    if (parts == 0) {
        if (!rb->emptyShape_) rb->emptyShape_ = std::make_unique<btEmptyShape>();
        shape = rb->emptyShape_.get();
    } else if (parts == 1 && NearlyEqual(only->partRotation_, QuatIdentity())) {
        shape = only->shape_.get();  // the common case: one shape, centred on the mass
    } else {
        rb->compound_ = std::make_unique<btCompoundShape>(parts > 8, parts);
        for (Collider* c : rb->colliders_) {
            if (!c->solidPart_ || !c->shape_) continue;
            rb->compound_->addChildShape(ToBt(c->partPosition_ - com, c->partRotation_),
                                         c->shape_.get());
        }
        shape = rb->compound_.get();
    }

    float mass = rb->isKinematic_ ? 0.0f : std::max(rb->mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (parts > 0) shape->calculateLocalInertia(mass, inertia);
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // no shape to go by
    }
    bool fresh = !rb->body_;
    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        rb->body_ = std::make_unique<btRigidBody>(info);
        rb->body_->setUserPointer(rb);
        rb->body_->setUserIndex(kKindBody);
    } else {
        rb->body_->setCollisionShape(shape);
        rb->body_->setMassProps(mass, inertia);
    }
    btRigidBody* b = rb->body_.get();
    b->setUserIndex2(rb->layer_);
    ApplyBodyKind(rb);
    btTransform pose = ToBt(position + rotation * com, rotation);
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    b->updateInertiaTensor();
    ApplyBodySettings(rb);
    if (fresh) {
        b->setLinearVelocity(ToBt(rb->startVelocity_));
        b->setAngularVelocity(ToBt(rb->startAngularVelocity_));
        rb->startVelocity_ = rb->startAngularVelocity_ = Vec3(0.0f);
    }
    s.world.addRigidBody(b, static_cast<int>(group), -1);
    if (fresh && rb->sleepRequested_ && !rb->isKinematic_) b->setActivationState(ISLAND_SLEEPING);
    rb->sleepRequested_ = false;
    rb->inSimulation_ = true;
    rb->syncedVersion_ = t.version();
    oldCompound.reset();
}

void PhysicsWorld::ApplyBodyKind(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    // setMassProps marks massless bodies static; a kinematic body must not be, or the
    // world never works out its velocity.
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb->isKinematic_) {
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->setCollisionFlags(flags);
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    }
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    if (rb->useGravity_) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(impl_->world.getGravity());
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    float dt = impl_->stepDelta;
    b->setDamping(DampingFromDrag(rb->drag_, dt), DampingFromDrag(rb->angularDrag_, dt));
    int k = rb->constraints_;
    auto unlocked = [k](int bit) { return (k & bit) ? 0.0f : 1.0f; };
    b->setLinearFactor(btVector3(unlocked(RigidbodyConstraints::FreezePositionX),
                                 unlocked(RigidbodyConstraints::FreezePositionY),
                                 unlocked(RigidbodyConstraints::FreezePositionZ)));
    b->setAngularFactor(btVector3(unlocked(RigidbodyConstraints::FreezeRotationX),
                                  unlocked(RigidbodyConstraints::FreezeRotationY),
                                  unlocked(RigidbodyConstraints::FreezeRotationZ)));
    b->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b->setRollingFriction(rb->isKinematic_ ? 0.0f : kRollingFriction);
    if (!rb->isKinematic_ && rb->inSimulation_) b->activate(true);
}

// ---- joints -------------------------------------------------------------------------

void PhysicsWorld::DropJoint(CharacterJoint* j) {
    if (!j->constraint_) return;
    impl_->world.removeConstraint(j->constraint_.get());
    j->constraint_.reset();
    j->builtA_ = j->builtB_ = nullptr;
    impl_->waitingJoints.push_back(j);
}

void PhysicsWorld::DropJointsOf(Rigidbody* rb) {
    for (CharacterJoint* j : impl_->joints)
        if (j->constraint_ && (j->builtA_ == rb || j->builtB_ == rb)) DropJoint(j);
}

void PhysicsWorld::BuildWaitingJoints() {
    auto& waiting = impl_->waitingJoints;
    size_t kept = 0;
    for (size_t i = 0; i < waiting.size(); ++i) {
        CharacterJoint* j = waiting[i];
        if (j->world_ != this || j->constraint_) continue;
        if (!BuildJoint(j)) waiting[kept++] = j;
    }
    waiting.resize(kept);
}

bool PhysicsWorld::BuildJoint(CharacterJoint* j) {
    Rigidbody* a = j->GetComponent<Rigidbody>();
    if (!a) {
        if (!j->warnedNoBody_)
            Debug::LogError("CharacterJoint on " + NameOf(j) +
                            " needs a Rigidbody on the same object");
        j->warnedNoBody_ = true;
        return false;
    }
    Rigidbody* b = j->connectedBody_.Get();
    if (b == a) {
        if (!j->warnedNoBody_)
            Debug::LogError("CharacterJoint on " + NameOf(j) + " is connected to its own body");
        j->warnedNoBody_ = true;
        return false;
    }
    auto ready = [this](Rigidbody* rb) {
        return rb->world_ == this && rb->inSimulation_ && !rb->structureDirty_;
    };
    if (!ready(a) || (b && !ready(b))) return false;
    // A partner that was destroyed leaves the joint pinned to the world where it is.
    if (j->framesValid_ && j->framesWithPartner_ != (b != nullptr)) j->framesValid_ = false;

    if (!j->framesValid_) {
        // The rest pose: both bodies as they are now.
        Transform& ta = a->transform();
        Vec3 pivot = ta.TransformPoint(j->anchor_);
        Quat rotationA = ta.rotation();
        auto unit = [](Vec3 v, Vec3 fallback) {
            float len = glm::length(v);
            return len > 1e-6f ? v / len : fallback;
        };
        Vec3 twist = rotationA * unit(j->axis_, Vec3(1, 0, 0));
        Vec3 swing = rotationA * unit(j->swingAxis_, Vec3(0, 1, 0));
        // Bullet twists about x and swings about z (swing 1) and y (swing 2).
        Vec3 z = swing - twist * glm::dot(swing, twist);
        if (glm::length(z) < 1e-4f)
            z = glm::cross(twist, std::abs(twist.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
        z = glm::normalize(z);
        Vec3 y = glm::cross(z, twist);
        Quat frame = glm::quat_cast(glm::mat3(twist, y, z));
        // Bullet's twist limit is symmetric: centre it on the middle of the range.
        float middle = glm::radians(0.5f * (j->lowTwistLimit_ + j->highTwistLimit_));
        Quat frameA = frame * glm::angleAxis(middle, Vec3(1, 0, 0));
        j->frameRotationA_ = glm::conjugate(rotationA) * frameA;
        j->framePositionA_ = glm::conjugate(rotationA) * (pivot - ta.position());
        if (b) {
            Transform& tb = b->transform();
            if (j->autoConfigureConnectedAnchor_)
                j->connectedAnchor_ = tb.InverseTransformPoint(pivot);
            Vec3 pivotB = tb.TransformPoint(j->connectedAnchor_);
            Quat inverseB = glm::conjugate(tb.rotation());
            j->frameRotationB_ = inverseB * frame;
            j->framePositionB_ = inverseB * (pivotB - tb.position());
        } else {
            if (j->autoConfigureConnectedAnchor_) j->connectedAnchor_ = pivot;
            j->frameRotationB_ = frame;
            j->framePositionB_ = j->connectedAnchor_;
        }
        j->framesValid_ = true;
        j->framesWithPartner_ = b != nullptr;
    }
    btTransform frameA = ToBt(j->framePositionA_ - a->centerOfMass_, j->frameRotationA_);
    btTransform frameB = b ? ToBt(j->framePositionB_ - b->centerOfMass_, j->frameRotationB_)
                           : ToBt(j->framePositionB_, j->frameRotationB_);
    btRigidBody& bodyB = b ? *b->body_ : btTypedConstraint::getFixedBody();
    j->constraint_ = std::make_unique<btConeTwistConstraint>(*a->body_, bodyB, frameA, frameB);
    float twistSpan = 0.5f * std::abs(j->highTwistLimit_ - j->lowTwistLimit_);
    j->constraint_->setLimit(glm::radians(std::max(0.0f, j->swing1Limit_)),
                             glm::radians(std::max(0.0f, j->swing2Limit_)),
                             glm::radians(twistSpan));
    impl_->world.addConstraint(j->constraint_.get(), !j->enableCollision_);
    j->builtA_ = a;
    j->builtB_ = b;
    j->warnedNoBody_ = false;
    return true;
}

// ---- every step ---------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    Impl& s = *impl_;
    FlushPending();
    SyncMoved();
    if (!s.pendingColliders.empty() || !s.dirtyBodies.empty() || !s.waitingJoints.empty())
        FlushPending();
    s.MarkWorldsSeen();
}

void PhysicsWorld::SyncMoved() {
    Impl& s = *impl_;
    // Backwards: a collider that must be made again leaves its slot to the last one.
    for (size_t i = s.colliders.size(); i-- > 0;) {
        Collider* c = s.colliders[i];
        Transform& t = c->transform();
        unsigned version = t.version();
        int layer = c->gameObject()->layer();
        if (version == c->syncedVersion_ && layer == c->layer_) continue;
        c->syncedVersion_ = version;
        bool remake =
            layer != c->layer_ || !NearlyEqual(ShapeScale(t.lossyScale()), c->shapeScale_);
        if (!c->shape_ && !remake) continue;
        if (remake) {
            DetachCollider(c, false);
            c->pending_ = true;
            s.pendingColliders.push_back(c);
            continue;
        }
        if (c->solidPart_) {
            Rigidbody* rb = c->body_;
            if (rb->structureDirty_) continue;
            const Transform& bt = rb->transform();
            Quat inverse = glm::conjugate(bt.rotation());
            Vec3 p = inverse * (t.TransformPoint(c->center_) - bt.position());
            Quat q = inverse * t.rotation();
            if (!NearlyEqual(p, c->partPosition_) || !NearlyEqual(q, c->partRotation_))
                MarkBodyDirty(rb);
        } else if (c->object_) {
            c->object_->setWorldTransform(ToBt(t.TransformPoint(c->center_), t.rotation()));
            s.world.updateSingleAabb(c->object_.get());
        }
    }
    for (Rigidbody* rb : s.bodies) {
        if (!rb->inSimulation_) continue;
        Transform& t = rb->transform();
        unsigned version = t.version();
        int layer = rb->gameObject()->layer();
        if (version == rb->syncedVersion_ && layer == rb->layer_) continue;
        rb->syncedVersion_ = version;
        if (layer != rb->layer_) {
            MarkBodyDirty(rb);
            continue;
        }
        Quat rotation = t.rotation();
        btTransform pose = ToBt(t.position() + rotation * rb->centerOfMass_, rotation);
        btRigidBody* b = rb->body_.get();
        if (rb->isKinematic_) {
            // Motion between steps is velocity; a long jump is a teleport.
            btVector3 moved = pose.getOrigin() - b->getInterpolationWorldTransform().getOrigin();
            if (moved.length2() > kTeleportDistance * kTeleportDistance)
                b->setInterpolationWorldTransform(pose);
            b->setWorldTransform(pose);
        } else {
            b->setWorldTransform(pose);
            b->setInterpolationWorldTransform(pose);
            b->activate(true);
        }
        s.world.updateSingleAabb(b);
    }
    ProcessDirtyBodies();
}

void PhysicsWorld::Step(float fixedDelta) {
    Impl& s = *impl_;
    if (!(fixedDelta > 0) || !std::isfinite(fixedDelta)) return;
    if (std::abs(fixedDelta - s.stepDelta) > 1e-7f) {
        s.stepDelta = fixedDelta;  // drag depends on the step length
        for (Rigidbody* rb : s.bodies)
            if (rb->body_) ApplyBodySettings(rb);
    }
    SyncTransforms();
    for (Rigidbody* rb : s.bodies)
        if (rb->inSimulation_) rb->preStepVelocity_ = ToVec3(rb->body_->getLinearVelocity());
    s.world.stepSimulation(fixedDelta, 0, fixedDelta);
    PullPoses();
    s.MarkWorldsSeen();  // the poses just written are the simulation's own
    CollectContacts();
}

void PhysicsWorld::PullPoses() {
    Impl& s = *impl_;
    s.pullOrder.clear();
    for (Rigidbody* rb : s.bodies)
        if (rb->inSimulation_ && !rb->isKinematic_ && rb->body_->isActive())
            s.pullOrder.emplace_back(Depth(rb->transform()), rb);
    // Parents first: writing a parent moves its children's transforms.
    std::sort(s.pullOrder.begin(), s.pullOrder.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& entry : s.pullOrder) {
        Rigidbody* rb = entry.second;
        btRigidBody* b = rb->body_.get();
        Transform& t = rb->transform();
        const btTransform& pose = b->getWorldTransform();
        Quat rotation = ToQuat(pose.getRotation());
        Vec3 position = ToVec3(pose.getOrigin()) - rotation * rb->centerOfMass_;
        if (!IsFinite(position) || !std::isfinite(rotation.w)) {
            Debug::LogError("Physics: the body of " + NameOf(rb) +
                            " left the numeric range; put back and stopped");
            Quat r = t.rotation();
            btTransform back = ToBt(t.position() + r * rb->centerOfMass_, r);
            b->setWorldTransform(back);
            b->setInterpolationWorldTransform(back);
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        t.SetPositionAndRotation(position, rotation);
        rb->syncedVersion_ = t.version();
        for (Collider* c : rb->colliders_)
            if (c->solidPart_) c->syncedVersion_ = c->transform().version();
    }
}

void PhysicsWorld::CollectContacts() {
    Impl& s = *impl_;
    s.samples.clear();
    int manifolds = s.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Collider* a = ColliderOf(o0, p.m_index0);
            Collider* b = ColliderOf(o1, p.m_index1);
            if (!a || !b || a == b) continue;
            ContactKey key = std::less<Collider*>()(a, b) ? ContactKey{a, b} : ContactKey{b, a};
            s.samples.push_back({key, p.getDistance(), i});
        }
    }
    std::sort(s.samples.begin(), s.samples.end(),
              [](const ContactSample& x, const ContactSample& y) {
                  if (!(x.key == y.key)) return x.key < y.key;
                  return x.distance < y.distance;
              });
    s.nextTouching.clear();
    for (size_t i = 0; i < s.samples.size();) {
        const ContactSample& closest = s.samples[i];
        size_t next = i + 1;
        while (next < s.samples.size() && s.samples[next].key == closest.key) ++next;
        bool trigger = closest.key.lo->isTrigger_ || closest.key.hi->isTrigger_;
        bool was = std::binary_search(s.touching.begin(), s.touching.end(), closest.key);
        bool touches = closest.distance <= (trigger ? kTriggerTouch : kCollisionTouch);
        // Once touching, a pair stays so while Bullet keeps any point for it.
        if (was || touches) s.nextTouching.push_back(closest.key);
        if (!was && touches) {
            const btPersistentManifold* m =
                s.dispatcher.getManifoldByIndexInternal(closest.manifold);
            PendingContact e;
            e.trigger = trigger;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                Collider* a = ColliderOf(m->getBody0(), p.m_index0);
                Collider* b = ColliderOf(m->getBody1(), p.m_index1);
                if (!(ContactKey{a, b} == closest.key) && !(ContactKey{b, a} == closest.key))
                    continue;
                if (e.count == 0) {
                    e.a.Reset(a);
                    e.b.Reset(b);
                }
                if (e.count == Collision::kMaxContacts) break;
                ContactPoint& cp = e.points[e.count++];
                cp.point = ToVec3((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                cp.normal =
                    ToVec3(p.m_normalWorldOnB);  // from body 1 toward body 0, that is toward a
                cp.separation = p.getDistance();
            }
            auto velocityOf = [](const Collider* c) {
                const Rigidbody* rb = c->body_;
                if (!rb || !rb->inSimulation_) return Vec3(0.0f);
                return rb->isKinematic_ ? ToVec3(rb->body_->getLinearVelocity())
                                        : rb->preStepVelocity_;
            };
            if (e.count > 0) {
                e.relativeVelocity = velocityOf(e.a.Get()) - velocityOf(e.b.Get());
                s.contacts.push_back(e);
            }
        }
        i = next;
    }
    s.touching.swap(s.nextTouching);
}

void PhysicsWorld::ForgetContacts(const Collider* c) {
    // A collider that leaves enters afresh when it comes back (and its address may be
    // reused by another one).
    std::erase_if(impl_->touching, [c](const ContactKey& k) { return k.lo == c || k.hi == c; });
}

namespace {

// Calls `call(component)` on every active component of the collider's object and, when
// its rigid body sits on another object, of that object too, for as long as both
// colliders live.
template <class Call>
void Deliver(Collider* self, const WeakRef<Collider>& selfRef, const WeakRef<Collider>& otherRef,
             Call&& call) {
    GameObject* targets[2] = {self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0])
        targets[1] = rb->gameObject();
    for (GameObject* go : targets) {
        if (!go) continue;
        WeakRef<GameObject> goRef(go);
        for (size_t k = 0;; ++k) {
            if (!selfRef || !otherRef || !goRef || go->destroyed() || !go->activeInHierarchy())
                break;
            const auto& components = go->components();  // a callback may add to it
            if (k >= components.size()) break;
            Component* component = components[k].get();
            if (component->isActiveAndEnabled()) call(component);
        }
    }
}

Collision MakeCollision(const PendingContact& e, bool forA) {
    Collision c;
    Collider* self = forA ? e.a.Get() : e.b.Get();
    Collider* other = forA ? e.b.Get() : e.a.Get();
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    c.relativeVelocity = forA ? e.relativeVelocity : -e.relativeVelocity;
    c.contactCount = e.count;
    Vec3 sum(0.0f);
    for (int i = 0; i < e.count; ++i) {
        ContactPoint p = e.points[i];
        if (!forA) p.normal = -p.normal;
        p.thisCollider = self;
        p.otherCollider = other;
        c.contacts[i] = p;
        sum += p.normal;
    }
    float len = glm::length(sum);
    c.normal = len > 0 ? sum / len : Vec3(0.0f);
    return c;
}

}  // namespace

void PhysicsWorld::DispatchContacts() {
    Impl& s = *impl_;
    if (s.dispatching) return;  // a callback asked again; the outer call finishes the list
    s.dispatching = true;
    s.delivering.clear();
    s.delivering.swap(s.contacts);
    for (size_t i = 0; i < s.delivering.size(); ++i) {
        const PendingContact& e = s.delivering[i];
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b || a->world_ != this || b->world_ != this) continue;
        if (e.trigger) {
            Deliver(a, e.a, e.b, [b](Component* c) { c->OnTriggerEnter(b); });
            if (e.a && e.b) Deliver(b, e.b, e.a, [a](Component* c) { c->OnTriggerEnter(a); });
        } else {
            Collision forA = MakeCollision(e, true);
            Deliver(a, e.a, e.b, [&forA](Component* c) { c->OnCollisionEnter(forA); });
            if (e.a && e.b) {
                Collision forB = MakeCollision(e, false);
                Deliver(b, e.b, e.a, [&forB](Component* c) { c->OnCollisionEnter(forB); });
            }
        }
    }
    s.delivering.clear();
    s.dispatching = false;
}

void PhysicsWorld::RefilterAll() {
    // Pairs are filtered when they form; re-adding every object forms them again.
    Impl& s = *impl_;
    s.matrixChanged = false;
    for (Collider* c : s.colliders) {
        if (!c->object_) continue;
        int group = c->object_->getBroadphaseHandle()->m_collisionFilterGroup;
        s.world.removeCollisionObject(c->object_.get());
        s.world.addCollisionObject(c->object_.get(), group, -1);
    }
    for (Rigidbody* rb : s.bodies) {
        if (!rb->inSimulation_) continue;
        btRigidBody* b = rb->body_.get();
        int group = b->getBroadphaseHandle()->m_collisionFilterGroup;
        s.world.removeRigidBody(b);
        s.world.addRigidBody(b, group, -1);
    }
}

// ---- queries ------------------------------------------------------------------------

void PhysicsWorld::SyncForQuery() {
    Impl& s = *impl_;
    if (!s.autoSync) return;
    bool quiet = s.pendingBodies.empty() && s.pendingColliders.empty() && s.dirtyBodies.empty() &&
                 !s.matrixChanged && !s.AnyWorldMoved();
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
    length = std::min(maxDistance, kMaxRayDistance);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                           RaycastHit& hit, bool hitTriggers) {
    hit = RaycastHit{};
    Vec3 unit;
    float length;
    if (!PrepareRay("Raycast", origin, direction, maxDistance, unit, length)) return false;
    SyncForQuery();
    ClosestRay cb(static_cast<uint32_t>(layerMask), hitTriggers);
    impl_->world.rayTest(ToBt(origin), ToBt(origin + unit * length), cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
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
    if (!results || capacity <= 0) return 0;
    Vec3 unit;
    float length;
    if (!PrepareRay("RaycastAll", origin, direction, maxDistance, unit, length)) return 0;
    SyncForQuery();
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
    if (!BoxOk(results ? "OverlapBox" : "CheckBox", center, halfExtents, orientation)) return 0;
    if (results && capacity <= 0) return 0;
    SyncForQuery();
    Vec3 half = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
    btBoxShape box(ToBt(half));
    box.setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return RunOverlap(impl_->world, box, ToBt(center, glm::normalize(orientation)), layerMask,
                      hitTriggers, results, capacity);
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, int layerMask, bool hitTriggers) {
    return OverlapSphere(center, radius, nullptr, 0, layerMask, hitTriggers) > 0;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, Collider** results, int capacity,
                                int layerMask, bool hitTriggers) {
    if (!IsFinite(center) || !std::isfinite(radius)) {
        Debug::LogError(results ? "Physics.OverlapSphere: the sphere must be finite"
                                : "Physics.CheckSphere: the sphere must be finite");
        return 0;
    }
    if (results && capacity <= 0) return 0;
    SyncForQuery();
    btSphereShape sphere(std::max(std::abs(radius), 1e-4f));
    return RunOverlap(impl_->world, sphere, ToBt(center, QuatIdentity()), layerMask, hitTriggers,
                      results, capacity);
}

}  // namespace engine
