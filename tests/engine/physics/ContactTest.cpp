/*
 * Builds small scenes, steps the simulation and checks which contacts the ContactLog components
 * recorded. One group of tests moves a kinematic rider through a static coin trigger, by riding,
 * teleporting or switching; others look at bodies made of several colliders, removal during a
 * callback, and the impact data of solid hits. The order is the same throughout: place or move
 * objects, run a step, then read the logs. Logs add up and are not cleared here, so a later count
 * in a test includes its earlier entries.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// The coin spans z 9.5 to 10.5 and the rider reaches 0.3 each way, so the two overlap while the
// rider's z lies between about 9.2 and 10.8.
struct TriggerFixture : PhysicsFixture {
    GameObject* coin = nullptr;
    GameObject* rider = nullptr;
    ContactLog* coinLog = nullptr;
    ContactLog* riderLog = nullptr;

    void SetUp() override {
        coin = Box("Coin", {0, 0.5f, 10}, {1, 1, 1}, kCoin, /*trigger*/ true);
        coinLog = coin->AddComponent<ContactLog>();
        rider = KinematicBox("Rider", {0, 0.5f, 0}, {0.6f, 1, 0.6f}, kPerson);
        riderLog = rider->AddComponent<ContactLog>();
    }
    // The rider moves in Update, the step follows.
    void RideTo(float z, float perFrame = 0.2f) {
        // Starts from where the rider really is, so rides can be chained or follow a teleport.
        // Already at z, it runs no step at all.
        float at = rider->transform().position().z;
        while (std::abs(z - at) > 1e-4f) {
            // The clamp works in both directions and shortens the last move to what is left, so
            // the loop ends on z instead of swinging around it. From 0 to 20 at 0.2 a frame that
            // is about 100 steps, some eight of them inside the coin.
            at += std::clamp(z - at, -perFrame, perFrame);
            rider->transform().SetPosition({0, 0.5f, at});
            FixedStep();
        }
    }
};

TEST_F(TriggerFixture, AKinematicRiderPassingThroughAStaticTriggerEntersOnce) {
    RideTo(20);
    ASSERT_EQ(riderLog->triggers.size(), 1u);
    EXPECT_EQ(riderLog->triggers[0], coin->GetComponent<Collider>());
    ASSERT_EQ(coinLog->triggers.size(), 1u);
    EXPECT_EQ(coinLog->triggers[0], rider->GetComponent<Collider>());
    // A trigger contact is logged as a trigger only, never as a collision as well.
    EXPECT_TRUE(riderLog->collisions.empty());
    // Back through it: a second entry.
    RideTo(0);
    EXPECT_EQ(riderLog->triggers.size(), 2u);
    EXPECT_EQ(coinLog->triggers.size(), 2u);
}

TEST_F(TriggerFixture, StayingInsideDoesNotEnterAgainButLeavingAndComingBackDoes) {
    RideTo(10);
    FixedSteps(30);
    EXPECT_EQ(riderLog->triggers.size(), 1u);
    RideTo(8.0f);  // just out (the boxes part at 9.2)
    FixedSteps(3);
    EXPECT_EQ(riderLog->triggers.size(), 1u);
    RideTo(10);
    EXPECT_EQ(riderLog->triggers.size(), 2u);
    // Switched off and on while inside, the coin is entered afresh.
    coin->SetActive(false);
    FixedStep();
    coin->SetActive(true);
    FixedStep();
    EXPECT_EQ(riderLog->triggers.size(), 3u);
}

TEST_F(TriggerFixture, TeleportingIntoATriggerEntersIt) {
    // One jump from z = 0 straight to the coin, so the entry has to come from the overlap at the
    // new place and not from crossing its edge.
    rider->transform().SetPosition({0, 0.5f, 10});
    FixedStep();
    EXPECT_EQ(riderLog->triggers.size(), 1u);
}

TEST_F(TriggerFixture, StaticCollidersNeverTouchEachOther) {
    Box("Wall", {0, 0.5f, 30}, {1, 1, 1}, kBox)->AddComponent<ContactLog>();
    coin->transform().SetPosition({0, 0.5f, 30});  // a static trigger moved onto a static box
    FixedSteps(5);
    EXPECT_TRUE(coinLog->triggers.empty());
}

TEST_F(TriggerFixture, IgnoredLayersDoNotTouch) {
    Physics::IgnoreLayerCollision(kPerson, kCoin);
    // Asked with the layers swapped, because the ignored pair has no order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kCoin, kPerson));
    // Ends at 12, beyond 10.8, so the rider has gone all the way through without an entry. The
    // next ride comes back in from the far side.
    RideTo(12);
    EXPECT_TRUE(riderLog->triggers.empty());
    Physics::IgnoreLayerCollision(kPerson, kCoin, false);
    RideTo(10);
    EXPECT_EQ(riderLog->triggers.size(), 1u);
}

TEST_F(TriggerFixture, ATriggerOnAChildOfTheRiderReportsToTheChildAndTheRider) {
    // The push collider pattern: the body's object hears what its child collider meets.
    rider->GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject* sensor = world.NewGameObject("Sensor", &rider->transform());
    sensor->SetLayer(kPerson);
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->SetIsTrigger(true);
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    // The sensor has no Rigidbody of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(sensorBox->attachedRigidbody(), rider->GetComponent<Rigidbody>());
    RideTo(10);
    ASSERT_EQ(sensorLog->triggers.size(), 1u);
    ASSERT_EQ(riderLog->triggers.size(), 1u);
    EXPECT_EQ(riderLog->triggers[0], coin->GetComponent<Collider>());
    ASSERT_EQ(coinLog->triggers.size(), 1u);
    // The coin is told the collider that touched it, the child's box, and not the object that
    // carries the body.
    EXPECT_EQ(coinLog->triggers[0], sensorBox);
}

TEST_F(PhysicsFixture, ABodyOfSeveralCollidersReportsThePartThatTouched) {
    // A car: one body, a cab and a bumper on child objects; only the bumper reaches the coin.
    GameObject* car = world.NewGameObject("Car");
    car->SetLayer(kCar);
    car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* carLog = car->AddComponent<ContactLog>();
    GameObject* cab = Box("Cab", {0, 1, 0}, {2, 1, 2}, kCar);
    // Spans z 1.0 to 2.0 and the coin 1.85 to 2.35, so they overlap by 0.15. The cab ends at z =
    // 1.0, well short of the coin.
    GameObject* bumper = Box("Bumper", {0, 0.3f, 1.5f}, {2, 0.4f, 1}, kCar);
    cab->transform().SetParent(&car->transform(), true);
    bumper->transform().SetParent(&car->transform(), true);
    GameObject* coin = Box("Coin", {0, 0.3f, 2.1f}, {0.5f, 0.5f, 0.5f}, kCoin, true);
    auto* coinLog = coin->AddComponent<ContactLog>();
    FixedStep();
    ASSERT_EQ(coinLog->triggers.size(), 1u);
    EXPECT_EQ(coinLog->triggers[0], bumper->GetComponent<Collider>());
    EXPECT_EQ(coinLog->triggers[0]->attachedRigidbody(), car->GetComponent<Rigidbody>());
    ASSERT_EQ(carLog->triggers.size(), 1u);  // the body's object hears it too
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vectors::down, 10, 1 << kCar, hit));
    EXPECT_EQ(hit.collider, cab->GetComponent<Collider>());
    // At z = 1.8 the ray passes the cab and meets the bumper. The coin's layer is not in the mask,
    // so it can't be the hit.
    ASSERT_TRUE(Physics::Raycast({0, 5, 1.8f}, Vectors::down, 10, 1 << kCar, hit));
    EXPECT_EQ(hit.collider, bumper->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody(), car->GetComponent<Rigidbody>());
    // Moving the body moves its parts.
    car->transform().SetPosition({10, 0, 0});
    // No step runs between the move and this ray, so queries must pick up the new position by
    // themselves.
    EXPECT_TRUE(Physics::Raycast({10, 5, 1.8f}, Vectors::down, 10, 1 << kCar, hit));
    EXPECT_EQ(hit.collider, bumper->GetComponent<Collider>());
}

// The first three remove the visitor named in the callback; DestroySelf removes the coin while its
// own callback is still running.
enum class Removal { DestroyImmediate, Destroy, Deactivate, DestroySelf };

class RemovalInCallback : public TriggerFixture, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalInCallback, IsSafeAndLaterContactsOfTheRemovedObjectAreDropped) {
    GameObject* second = KinematicBox("Second", {0.5f, 0.5f, 0}, {0.6f, 1, 0.6f}, kPerson);
    auto* secondLog = second->AddComponent<ContactLog>();
    auto* extraOnCoin = coin->AddComponent<ContactLog>();
    Removal how = GetParam();
    int coinCalls = 0;  // counted here: with DestroySelf the log goes with the coin
    // The first call removes an object while the same step's contact with the other rider may
    // still be waiting to be reported.
    coinLog->onTrigger = [&](Collider* other) {
        ++coinCalls;
        GameObject* go = other->gameObject();
        switch (how) {
            case Removal::DestroyImmediate:
                world.DestroyImmediate(go);
                break;
            case Removal::Destroy:
                world.Destroy(go);
                break;
            case Removal::Deactivate:
                go->SetActive(false);
                break;
            case Removal::DestroySelf:
                world.DestroyImmediate(coin);
                break;
        }
    };
    // Both riders enter the pool in the same step.
    rider->transform().SetPosition({0, 0.5f, 10});
    second->transform().SetPosition({0.5f, 0.5f, 10});
    FixedStep();
    EndFrame();
    // Extra steps after the removal, so a contact left over from it would show up as a surplus
    // entry.
    FixedSteps(3);
    EndFrame();
    // Must return before the checks below: coinLog and extraOnCoin went with the coin and may no
    // longer be read.
    if (how == Removal::DestroySelf) {
        // The coin went in its first callback; nobody hears from it again.
        EXPECT_EQ(coinCalls, 1);
        // Either none or one of the riders was told, depending on whether its side was reported
        // before the coin's callback.
        EXPECT_LE(riderLog->triggers.size() + secondLog->triggers.size(), 1u);
        EXPECT_FALSE(Physics::CheckBox({0, 0.5f, 10}, {2, 1, 2}, QuatIdentity(), 1 << kCoin));
        return;
    }
    // Removing the first visitor must not cost the coin its contact with the second.
    EXPECT_EQ(coinLog->triggers.size(), 2u);
    // The coin's next component hears both too, unless the visitor is already gone:
    // a destroyed object is dead at once, a switched-off one still took part in the step.
    EXPECT_EQ(extraOnCoin->triggers.size(), how == Removal::Deactivate ? 2u : 0u);
    EXPECT_FALSE(Physics::CheckBox({0, 0.5f, 10}, {2, 1, 2}, QuatIdentity(), 1 << kPerson));
    EXPECT_TRUE(Physics::CheckBox({0, 0.5f, 10}, {2, 1, 2}, QuatIdentity(), 1 << kCoin));
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalInCallback,
                         ::testing::Values(Removal::DestroyImmediate, Removal::Destroy,
                                           Removal::Deactivate, Removal::DestroySelf));

TEST_F(PhysicsFixture, AFallingBoxHitsTheGroundOnceWithTheImpactSpeed) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* box = DynamicBox("Box", {0, 1.5f, 0}, {1, 1, 1}, kBox);
    auto* boxLog = box->AddComponent<ContactLog>();
    // Three seconds at 60 steps a second. The fall takes about 0.45 s, so the rest of the time the
    // box lies on the ground and must not log another hit.
    FixedSteps(180);
    ASSERT_EQ(boxLog->collisions.size(), 1u);
    const Collision& hit = boxLog->collisions[0];
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject(), ground);
    EXPECT_GT(hit.normal.y, 0.95f);
    // Dropped 1 unit: about sqrt(2 g h) = 4.4 downward when it met the ground.
    EXPECT_LT(hit.relativeVelocity.y, -3.5f);
    EXPECT_GE(hit.contactCount, 1);
    EXPECT_EQ(hit.contacts[0].thisCollider, box->GetComponent<Collider>());
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    ASSERT_EQ(groundLog->collisions.size(), 1u);
    EXPECT_EQ(groundLog->collisions[0].collider, box->GetComponent<Collider>());
    // Each side gets the contact from its own point of view. The normal points from the other
    // object toward the one that logs it, and relativeVelocity is its own velocity minus the
    // other's: about -4.4 for the box, +4.4 for the ground.
    EXPECT_LT(groundLog->collisions[0].normal.y, -0.95f);
    EXPECT_GT(groundLog->collisions[0].relativeVelocity.y, 3.5f);
    EXPECT_TRUE(boxLog->triggers.empty());
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsFixture, IgnoredLayersFallThroughEachOther) {
    Physics::IgnoreLayerCollision(kBox, kGround);
    Ground();
    GameObject* box = DynamicBox("Box", {0, 1.5f, 0}, {1, 1, 1}, kBox);
    auto* log = box->AddComponent<ContactLog>();
    // One second of free fall is about 4.9 units, which takes the box from 1.5 to roughly -3.4,
    // far below the ground's surface.
    FixedSteps(60);
    EXPECT_TRUE(log->collisions.empty());
    EXPECT_LT(box->transform().position().y, -1.0f);
}

TEST_F(PhysicsFixture, AKinematicRiderHearsTheStaticRampItRunsInto) {
    Ground();
    Box("Ramp", {0, 0.5f, 5}, {2, 1, 2}, kSlope);
    // At y = 0.55 the underside is 0.05 above the ground, so the ramp is the only thing the rider
    // can log.
    GameObject* rider = KinematicBox("Rider", {0, 0.55f, 0}, {0.6f, 1, 0.6f}, kPerson);
    auto* log = rider->AddComponent<ContactLog>();
    // Contact starts at z = 3.7, on the 19th move, and nothing stops a kinematic body, so it goes
    // on to z = 6 inside the ramp. Those further steps must not add a second collision.
    for (int i = 0; i < 30; ++i) {
        rider->transform().Translate({0, 0, 0.2f});
        FixedStep();
    }
    ASSERT_EQ(log->collisions.size(), 1u);
    EXPECT_EQ(log->collisions[0].gameObject()->name(), "Ramp");
    EXPECT_LT(log->collisions[0].normal.z, -0.9f);  // pushed back toward where it came from
    EXPECT_GT(log->collisions[0].relativeVelocity.z, 5.0f);  // 0.2 a step at 60 steps a second
}

}  // namespace
}  // namespace physics_test
