/*
 * Copies the rider's position, but not its rotation, onto a separate body and relays contacts to
 * the rider; once the rider or the body is gone, the copying stops without an error.
 */
#include "game/riders/PersonCollider.h"

#include "engine/physics/Rigidbody.h"
#include "game/riders/Person.h"

namespace game {

void PersonCollider::Update() {
    Person* rider = person.Get();
    engine::Rigidbody* rb = mRigid.Get();
    if (!rider || !rb) return;
    rb->transform().SetPosition(rider->transform().position());
}

void PersonCollider::OnCollisionEnter(const engine::Collision& collision) {
    if (Person* rider = person.Get()) rider->OnCollisionEnter(collision);
}

void PersonCollider::OnTriggerEnter(engine::Collider* other) {
    if (Person* rider = person.Get()) rider->OnTriggerEnter(other);
}

}  // namespace game
