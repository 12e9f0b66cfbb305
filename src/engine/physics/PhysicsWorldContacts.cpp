// PhysicsWorld: the pairs of colliders that began touching in a step, and their
// OnTriggerEnter / OnCollisionEnter callbacks.
#include <algorithm>
#include <functional>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_impl;

namespace {

// A trigger pair begins when the shapes overlap; a solid pair a little before, as the
// solver keeps resting bodies a hair apart.
constexpr float kTriggerTouch = 0.0f;
constexpr float kCollisionTouch = 0.01f;

}  // namespace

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

}  // namespace engine
