// The player's push collider follows its rider and hands what it touches on.
#include <gtest/gtest.h>

#include "BodyFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/riders/PersonCollider.h"

namespace body_test {
namespace {

class TouchedPerson : public game::Person {
public:
    int triggers = 0;
    engine::Collider* last = nullptr;
    void OnTriggerEnter(engine::Collider* other) override {
        ++triggers;
        last = other;
    }
};

struct PushCollider : BodyFixture {};

TEST_F(PushCollider, FollowsTheRiderAndPassesOnWhatItTouches) {
    engine::GameObject* riderObject = world.CreateObject("Rider");
    auto* rider = riderObject->AddComponent<TouchedPerson>();
    // With the component disabled, the position set below by the test is the one to be followed.
    rider->SetEnabled(false);
    world.Birth(riderObject);

    engine::GameObject* pushObject = world.CreateObject("PersonCollider");
    auto* rb = pushObject->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    pushObject->AddComponent<engine::SphereCollider>();
    auto* push = pushObject->AddComponent<game::PersonCollider>();
    push->person = engine::WeakRef<game::Person>(rider);
    push->mRigid = engine::WeakRef<engine::Rigidbody>(rb);
    world.Birth(pushObject);

    riderObject->transform().SetPosition({1.5f, 0.2f, 42});
    Frame();
    EXPECT_EQ(pushObject->transform().position(), engine::Vec3(1.5f, 0.2f, 42));

    engine::GameObject* coin = world.CreateObject("Coin");
    auto* trigger = coin->AddComponent<engine::SphereCollider>();
    trigger->SetIsTrigger(true);
    world.Birth(coin);
    // The callback is called directly, so the result doesn't depend on the physics finding an
    // overlap.
    push->OnTriggerEnter(trigger);
    EXPECT_EQ(rider->triggers, 1);
    EXPECT_EQ(rider->last, trigger);

    // Without its rider it follows nothing and passes nothing on.
    world.Destroy(riderObject);
    Frame();
    push->OnTriggerEnter(trigger);
    // The position is still the one copied before the destruction. The rider's counters can't be
    // read here, because the pointer refers to a destroyed object.
    EXPECT_EQ(pushObject->transform().position(), engine::Vec3(1.5f, 0.2f, 42));
}

}  // namespace
}  // namespace body_test
