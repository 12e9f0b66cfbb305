#pragma once
#include "game/foundation/EngineTypes.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

class Person;

// The player's push collider: a body of its own that follows the rider every frame and
// hands whatever it touches to the rider's collision and trigger handlers.
class PersonCollider : public Component {
public:
    WeakRef<Person> person;
    WeakRef<engine::Rigidbody> mRigid;

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
