// PhysicsWorld: the Bullet world, its settings, the layer collision matrix and the pair
// filter that applies it.
#include "engine/physics/PhysicsWorld.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_impl;

namespace physics_impl {

// Three ways lead from an object to its collider. A shape that carries a collider pointer answers
// directly, which covers a body that uses its single part as its shape; a compound is asked for
// the child at childIndex; otherwise the object may be a collider's own.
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
    // The kind is checked first because a body's user pointer is a Rigidbody: one with an empty
    // shape gets here and must yield nullptr.
    if (object->getUserIndex() == kKindCollider)
        return static_cast<Collider*>(object->getUserPointer());
    return nullptr;
}

Collider* ColliderOf(const btCollisionObjectWrapper* wrapper, int index) {
    // The wrapper may already stand for one child of a compound, and its shape then names the
    // collider without the index.
    if (void* p = wrapper->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    return ColliderOf(wrapper->getCollisionObject(), index);
}

namespace {

// The body a collision object moves with, or nullptr when it is static.
const void* OwnerOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kKindBody) return object->getUserPointer();
    // A collider with an object of its own still counts as its body's, so PairFilter keeps the two
    // apart.
    if (object->getUserIndex() == kKindCollider)
        return static_cast<Collider*>(object->getUserPointer())->attachedRigidbody();
    return nullptr;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // An object whose kind is 0 pairs with everything, whatever its owner or layer.
    if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return true;
    const void* ownerA = OwnerOf(a);
    const void* ownerB = OwnerOf(b);
    if (ownerA == ownerB) return false;  // both static, or one body
    uint32_t la = static_cast<uint32_t>(a->getUserIndex2()) & 31u;
    uint32_t lb = static_cast<uint32_t>(b->getUserIndex2()) & 31u;
    // One row is enough because SetLayerCollision keeps the matrix symmetric. With la 3 and lb 5,
    // bit 5 of row 3 decides. A body is judged here by its own layer, not by those of its parts.
    return ((*matrix)[la] >> lb) & 1u;
}

}  // namespace physics_impl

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
    // Shapes are dropped only now that no object in the world uses them. The components outlive
    // the world, so their links to it are cleared as well.
    for (Collider* c : s.colliders) {
        c->object_.reset();
        c->DropShape();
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
        // MarkBodyDirty skips a body whose flag is already set, and AddBody one that still has a
        // world; a stale value of either would keep the body out of the next world.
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
    // Both rows change together: layers 3 and 5 use bit 5 of row 3 and bit 3 of row 5. For equal
    // layers both lines touch the same bit.
    uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (collide) {
        m[layerA] |= bitB;
        m[layerB] |= bitA;
    } else {
        m[layerA] &= ~bitB;
        m[layerB] &= ~bitA;
    }
    // Pairs formed under the old matrix remain until RefilterAll, which clears this flag.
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
    // A collider counts through its own object or as a solid part of a body in the simulation;
    // pending ones wait in another list.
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
        // Read before the removal, which destroys the proxy. A body's group can hold several bits:
        // one on layer 3 with a part on layer 8 has 0x108. The mask of -1 leaves the choice to
        // PairFilter.
        int group = b->getBroadphaseHandle()->m_collisionFilterGroup;
        s.world.removeRigidBody(b);
        s.world.addRigidBody(b, group, -1);
    }
}

}  // namespace engine
