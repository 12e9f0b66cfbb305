/*
 * Checks how rigid bodies respond to gravity, forces, explosions, constraints, sleep and contact,
 * and how their transforms follow. The tests build boxes with the fixture's helpers, change the
 * bodies directly and then run fixed steps of 1/60 second, so 60 steps are one second of motion.
 * Impulses, velocity changes, wake-ups and activation are checked at once, while ordinary forces
 * and movement need a step before they show. The expected values come from simple formulas, with
 * tolerances that leave room for stepwise integration.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsFixture, GravityPullsDynamicBodiesAndTheirTransformsFollow) {
    GameObject* box = DynamicBox("Box", {0, 10, 0}, {1, 1, 1});
    GameObject* floating = DynamicBox("Floating", {5, 10, 0}, {1, 1, 1});
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    // Stepwise integration differs a little from the exact 4.905 of fall: adding gravity to the
    // speed before moving would give about 4.99. The tolerance below allows for that.
    FixedSteps(60);
    // One second of free fall: about g / 2.
    EXPECT_NEAR(box->transform().position().y, 10 - 9.81f / 2, 0.15f);
    // The speed is g × 1 second. This box has nothing beneath it, so no contact disturbs the
    // numbers.
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.2f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 10.0f);
    physics.SetGravity({0, 0, 0});
    Vec3 before = box->transform().position();
    FixedSteps(10);
    EXPECT_LT(box->transform().position().y, before.y);  // keeps its speed, no more pull
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.3f);
}

TEST_F(PhysicsFixture, AnExplosionThrowsBoxesAwayFallingOffWithDistance) {
    Vec3 origin(0, 0.5f, 0);
    GameObject* nearBox = DynamicBox("Near", {2, 0.5f, 0}, {1, 1, 1}, kBox);
    GameObject* farBox = DynamicBox("Far", {0, 0.5f, -6}, {1, 1, 1}, kBox);
    GameObject* outside = DynamicBox("Outside", {0, 0.5f, 9}, {1, 1, 1}, kBox);
    for (GameObject* go : {nearBox, farBox, outside}) {
        go->GetComponent<Rigidbody>()->SetUseGravity(false);
        go->GetComponent<Rigidbody>()->AddExplosionForce(20, origin, 8, 0, ForceMode::Impulse);
    }
    // The velocities are read before any step, so an impulse must change them immediately.
    Vec3 vNear = nearBox->GetComponent<Rigidbody>()->velocity();
    Vec3 vFar = farBox->GetComponent<Rigidbody>()->velocity();
    // The falloff is linear in the distance to the box's centre: at 2 of 8 units three quarters
    // remain, giving 15; at 6 units a quarter remains, giving 5; at 9 units the box is beyond the
    // radius and gets nothing.
    EXPECT_NEAR(vNear.x, 20 * (1 - 2.0f / 8), 1e-3f);  // mass 1: the impulse is the speed
    EXPECT_NEAR(vNear.y, 0, 1e-4f);
    EXPECT_NEAR(vFar.z, -20 * (1 - 6.0f / 8), 1e-3f);
    EXPECT_EQ(outside->GetComponent<Rigidbody>()->velocity(), Vec3(0.0f));
    FixedSteps(30);
    // Half a second at 15 and at 5 units per second carries the boxes well past these limits.
    EXPECT_GT(nearBox->transform().position().x, 4.0f);
    EXPECT_LT(farBox->transform().position().z, -6.5f);
    EXPECT_FLOAT_EQ(outside->transform().position().z, 9.0f);
}

TEST_F(PhysicsFixture, AnExplosionsUpwardModifierLiftsAndForceModeScalesByMass) {
    GameObject* box = DynamicBox("Box", {0, 0.5f, 3}, {1, 1, 1}, kBox);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetMass(4);
    // The rider's box hit: 20 from 3 units behind the rider, radius 8, as a force over one step.
    rb->AddExplosionForce(20, {0, 0.5f, 0}, 8, 1.0f);
    // The default mode is a force spread over time, so it reaches the velocity only through a
    // step.
    FixedStep();
    Vec3 pushed = rb->velocity() - Vec3(0, -9.81f * kStep, 0);  // less what gravity did
    EXPECT_GT(pushed.z, 0.0f);
    // The modifier lowers the apparent source from y = 0.5 to -0.5. The push therefore points
    // along (0, 1, 3), and its y to z ratio is 1/3.
    EXPECT_NEAR(pushed.y / pushed.z, 1.0f / 3.0f, 1e-3f);  // away from a point 1 below it
    // In numbers: 20 × 0.625 = 12.5, over 1/60 second and a mass of 4, which is about 0.052.
    float expected = 20 * (1 - 3.0f / 8) * kStep / 4;      // force × step ÷ mass
    EXPECT_NEAR(glm::length(pushed), expected, expected * 0.05f);
    // Kinematic bodies ignore forces.
    rb->SetIsKinematic(true);
    rb->AddExplosionForce(1000, {0, 0.5f, 0}, 8, 0, ForceMode::Impulse);
    Vec3 at = box->transform().position();
    FixedSteps(5);
    // An exact comparison: neither the explosion nor gravity may move a kinematic body at all.
    EXPECT_EQ(box->transform().position(), at);
}

TEST_F(PhysicsFixture, AKinematicBodyMovedByItsTransformPushesADynamicOne) {
    Ground();
    GameObject* crate = DynamicBox("Crate", {0, 0.5f, 2}, {1, 1, 1}, kBox);
    FixedSteps(30);  // settle
    GameObject* pusher = KinematicBox("Pusher", {0, 0.5f, 0}, {1, 1, 1}, kPerson);
    for (int i = 0; i < 60; ++i) {
        // 0.05 per step is 3 units per second, and 60 steps end at z = 3. The boxes touch once the
        // pusher reaches z = 1, after 20 steps.
        pusher->transform().Translate({0, 0, 0.05f});
        FixedStep();
    }
    Vec3 crateAt = crate->transform().position();
    // Two half widths put the centres 1 apart when the faces touch; 0.9 tolerates slight overlap.
    EXPECT_GT(crateAt.z, pusher->transform().position().z + 0.9f);
    EXPECT_GT(crateAt.z, 3.5f);
    EXPECT_NEAR(crateAt.y, 0.5f, 0.1f);
    EXPECT_NEAR(pusher->transform().position().z, 3.0f,
                1e-4f);  // the kinematic one goes where it is told
}

TEST_F(PhysicsFixture, AKinematicBodyThatJumpsFarIsTeleportedNotSwung) {
    // A revived rider is put down far ahead; what it lands beside must not be flung.
    Ground({10, 1, 300});
    GameObject* crate = DynamicBox("Crate", {0, 0.5f, 100.75f}, {1, 1, 1}, kBox);
    GameObject* rider = KinematicBox("Rider", {0, 0.5f, 0}, {0.6f, 1, 0.6f}, kPerson);
    FixedSteps(30);
    // The rider's front face lands at z = 100.3 and the crate's near face is at 100.25, so they
    // overlap by 0.05 and the solver has to separate them. Treated as motion within one step, the
    // jump would be a speed of 6000 units per second and would fling the crate.
    rider->transform().SetPosition({0, 0.5f, 100});
    FixedStep();
    EXPECT_LT(glm::length(crate->GetComponent<Rigidbody>()->velocity()), 3.0f);
    FixedSteps(30);
    EXPECT_LT(crate->transform().position().z, 102.0f);
}

TEST_F(PhysicsFixture, ACourseItemRestsKinematicThenFallsWhenReleased) {
    Ground();
    GameObject* box = DynamicBox("Box", {0, 2, 0}, {1, 1, 1}, kBox);
    auto* rb = box->GetComponent<Rigidbody>();
    // The item's Init: stop it, sleep, kinematic; one second later physics takes over.
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    rb->Sleep();
    rb->SetIsKinematic(true);
    FixedSteps(60);
    EXPECT_FLOAT_EQ(box->transform().position().y, 2.0f);
    // Releasing the body must also wake it; otherwise the earlier Sleep would leave it hanging in
    // the air.
    rb->SetIsKinematic(false);
    EXPECT_FALSE(rb->IsSleeping());
    // Falling 1.5 units takes about 0.55 seconds, so two seconds leave time to settle.
    FixedSteps(120);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsFixture, SleepingBodiesStayPutUntilWokenOrHit) {
    GameObject* box = DynamicBox("Box", {0, 5, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->Sleep();  // before it ever stepped
    EXPECT_TRUE(rb->IsSleeping());
    FixedSteps(20);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.0f);
    rb->WakeUp();
    FixedSteps(20);
    // A third of a second of fall is about 0.55 units, which brings the box just below 4.5.
    EXPECT_LT(box->transform().position().y, 4.5f);
    // A force wakes it too.
    rb->Sleep();
    rb->AddForce({0, 0, 100}, ForceMode::Impulse);
    // Checked without a step, so the force itself has to wake the body.
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsFixture, VelocitySetOnABrandNewBodyIsKept) {
    GameObject* box = world.NewGameObject("Thrown");
    box->AddComponent<BoxCollider>();
    auto* rb = box->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // The speed is set before the body has ever been stepped and must survive whatever setup the
    // first step does: 3 units per second for one second gives x = 3.
    rb->SetVelocity({3, 0, 0});
    EXPECT_EQ(rb->velocity(), Vec3(3, 0, 0));
    FixedSteps(60);
    EXPECT_NEAR(box->transform().position().x, 3.0f, 0.01f);
}

TEST_F(PhysicsFixture, FrozenAxesDoNotMove) {
    GameObject* box = DynamicBox("Box", {0, 5, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
    rb->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    FixedSteps(30);
    // Gravity is still on, so only the frozen axis holds the box up.
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.0f);
    // 2 units per second for 30 steps, half a second, gives 1.
    EXPECT_NEAR(box->transform().position().x, 1.0f, 0.02f);
    // A quaternion and its negative describe the same rotation, so the absolute value of w is
    // compared; 1 means no rotation.
    EXPECT_NEAR(std::abs(box->transform().rotation().w), 1.0f, 1e-5f);
}

TEST_F(PhysicsFixture, DragSlowsABodyDown) {
    GameObject* box = DynamicBox("Box", {0, 0, 0}, {1, 1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(1.0f);
    rb->SetVelocity({10, 0, 0});
    FixedSteps(60);
    // v' = -drag v: after a second about 10 / e.
    EXPECT_NEAR(rb->velocity().x, 10 / std::exp(1.0f), 0.2f);
}

TEST_F(PhysicsFixture, ColliderOffsetsSetTheCentreOfMass) {
    // A box whose pivot is at its bottom stands on the ground without tipping.
    Ground();
    GameObject* crate = world.NewGameObject("Crate");
    // The pivot starts 0.01 above the ground, so the crate begins without overlap and drops into
    // contact.
    crate->transform().SetPosition({0, 0.01f, 0});
    crate->AddComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    FixedSteps(120);
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.02f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0.5f, 0.02f);
    EXPECT_NEAR(std::abs(crate->transform().rotation().w), 1.0f, 1e-3f);
}

TEST_F(PhysicsFixture, DeactivatingABodyTakesItOutAndBringsItBackFresh) {
    Ground();
    GameObject* box = DynamicBox("Box", {0, 3, 0}, {1, 1, 1}, kBox);
    FixedSteps(10);
    EXPECT_EQ(physics.bodyCount(), 1);
    box->SetActive(false);
    // The body leaves the count as soon as the object is deactivated, with no step in between.
    EXPECT_EQ(physics.bodyCount(), 0);
    EXPECT_FALSE(Physics::CheckBox({0, 3, 0}, {1, 1, 1}, QuatIdentity(), 1 << kBox));
    // Ten steps have already moved the box down, so it is put back to give the checks below a
    // known height.
    box->transform().SetPosition({0, 3, 0});
    box->SetActive(true);
    // The speed gained in the first ten steps must not come back with the body.
    EXPECT_EQ(box->GetComponent<Rigidbody>()->velocity(), Vec3(0.0f));
    EXPECT_TRUE(Physics::CheckBox({0, 3, 0}, {0.2f, 0.2f, 0.2f}, QuatIdentity(), 1 << kBox));
    EXPECT_EQ(physics.bodyCount(), 1);
    // Removing the Rigidbody leaves a static box where it was.
    world.Destroy(box->GetComponent<Rigidbody>());
    // With gravity on, an exact height of 3 after half a second shows that no body drives the box
    // any more, while the overlap check shows that its collider stayed.
    FixedSteps(30);
    EXPECT_FLOAT_EQ(box->transform().position().y, 3.0f);
    EXPECT_TRUE(Physics::CheckBox({0, 3, 0}, {0.2f, 0.2f, 0.2f}, QuatIdentity(), 1 << kBox));
    EXPECT_EQ(physics.bodyCount(), 0);
}

TEST_F(PhysicsFixture, InstantiatedBodiesSimulateOnTheirOwn) {
    Ground();
    GameObject* original = DynamicBox("Box", {0, 2, 0}, {1, 1, 1}, kBox);
    original->GetComponent<Rigidbody>()->SetMass(3);
    GameObject* copy = world.Instantiate(original);
    // The copy is moved before the first step, as it would otherwise start inside the original.
    copy->transform().SetPosition({5, 4, 0});
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->mass(), 3.0f);
    FixedSteps(120);
    EXPECT_NEAR(original->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(copy->transform().position().x, 5.0f, 0.02f);
    // The ground has no Rigidbody and is not counted.
    EXPECT_EQ(physics.bodyCount(), 2);
}

}  // namespace
}  // namespace physics_test
