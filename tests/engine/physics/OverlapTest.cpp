#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// The revive placement: step a (4, 3, 4) box forward until nothing masked is in it.
float FreeSpot(float z, int mask) {
    for (int guard = 0;
         guard < 1000 && Physics::CheckBox({0, 0, z}, {4, 3, 4}, QuatIdentity(), mask); ++guard)
        z += 1;
    return z;
}

TEST_F(PhysicsFixture, TheReviveBoxFindsAPoolTriggerAndIgnoresLayersOutsideItsMask) {
    Ground({10, 1, 200});
    Box("Rider", {0, 0.5f, 2}, {1, 1, 1}, kPerson);
    Box("Coin", {0, 1, 3}, {1, 1, 1}, kCoin, /*trigger*/ true);
    Box("Pool", {0, 0, 10}, {6, 0.2f, 5}, kPool, /*trigger*/ true);  // z 7.5 .. 12.5
    EXPECT_FALSE(Physics::CheckBox({0, 0, 2}, {4, 3, 4}, QuatIdentity(), kDeadReviveMask));
    EXPECT_TRUE(Physics::CheckBox({0, 0, 4}, {4, 3, 4}, QuatIdentity(), kDeadReviveMask));
    // The box reaches 4 units each way, so the first free spot is past z = 16.5.
    EXPECT_FLOAT_EQ(FreeSpot(0, kDeadReviveMask), 0.0f);
    EXPECT_FLOAT_EQ(FreeSpot(4, kDeadReviveMask), 17.0f);
    // The immediate revive does not mind pools.
    EXPECT_FLOAT_EQ(FreeSpot(4, static_cast<int>(0x16000C00u)), 4.0f);
    // Asked to, a check passes triggers by.
    EXPECT_FALSE(Physics::CheckBox({0, 0, 10}, {4, 3, 4}, QuatIdentity(), kDeadReviveMask,
                                   /*hitTriggers*/ false));
}

TEST_F(PhysicsFixture, TheReviveBoxSeesCarsRampsAndNoReviveAreas) {
    Ground({10, 1, 200});
    Box("Car", {2, 0.5f, 20}, {1.5f, 1, 3}, kCar)->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Box("Ramp", {-3, 0.5f, 40.3f}, {3, 1, 4}, kHighSlope);
    Box("NoRevive", {0, 0, 60.4f}, {10, 6, 2}, kRevive, /*trigger*/ true);
    EXPECT_FLOAT_EQ(FreeSpot(16, kDeadReviveMask), 26.0f);  // the car ends at 21.5
    EXPECT_FLOAT_EQ(FreeSpot(35, kDeadReviveMask), 47.0f);  // the ramp at 42.3
    EXPECT_FLOAT_EQ(FreeSpot(56, kDeadReviveMask), 66.0f);  // the area at 61.4
    EXPECT_FLOAT_EQ(FreeSpot(56, static_cast<int>(0x16000C00u)), 56.0f);
}

TEST_F(PhysicsFixture, OverlapBoxListsEachColliderOnceUpToCapacity) {
    Ground();
    GameObject* body = Box("Body", {0, 1, 0}, {1, 1, 1}, kBox);
    auto* second = body->AddComponent<SphereCollider>();  // two colliders on one object
    second->SetCenter({0, 0.5f, 0});
    body->AddComponent<Rigidbody>();
    Box("Far", {30, 1, 0}, {1, 1, 1}, kBox);
    Collider* found[8] = {};
    int n = Physics::OverlapBox({0, 1, 0}, {2, 2, 2}, QuatIdentity(), found, 8, Physics::AllLayers);
    ASSERT_EQ(n, 3);
    EXPECT_NE(std::find(found, found + n, second), found + n);
    EXPECT_NE(std::find(found, found + n, body->GetComponent<BoxCollider>()), found + n);
    EXPECT_EQ(
        Physics::OverlapBox({0, 1, 0}, {2, 2, 2}, QuatIdentity(), found, 1, Physics::AllLayers), 1);
    EXPECT_EQ(Physics::OverlapBox({0, 1, 0}, {2, 2, 2}, QuatIdentity(), found, 8, 1 << kBox), 2);
}

TEST_F(PhysicsFixture, BoxOrientationAndSpheresAreExact) {
    Box("Post", {3, 0, 0}, {0.2f, 4, 0.2f}, kBox);
    // A long thin box along x reaches the post; turned 90° about y it does not.
    EXPECT_TRUE(
        Physics::CheckBox({0, 0, 0}, {3.5f, 0.1f, 0.1f}, QuatIdentity(), Physics::AllLayers));
    EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, {3.5f, 0.1f, 0.1f}, QuatFromEuler({0, 90, 0}),
                                   Physics::AllLayers));
    EXPECT_TRUE(Physics::CheckSphere({2, 0, 0}, 1.0f, Physics::AllLayers));
    EXPECT_FALSE(Physics::CheckSphere({2, 0, 0}, 0.8f, Physics::AllLayers));
    Collider* found[2];
    EXPECT_EQ(Physics::OverlapSphere({3, 1, 0}, 0.5f, found, 2, 1 << kBox), 1);
    EXPECT_EQ(found[0]->gameObject()->name(), "Post");
    EXPECT_EQ(Physics::OverlapSphere({3, 1, 0}, 0.5f, found, 2, 1 << kGround), 0);
}

TEST_F(PhysicsFixture, ChecksSeeObjectsMovedOrSwitchedThisFrame) {
    GameObject* car = KinematicBox("Car", {0, 0.5f, 50}, {1.5f, 1, 3}, kCar);
    EXPECT_FALSE(Physics::CheckBox({0, 0, 10}, {4, 3, 4}, QuatIdentity(), kDeadReviveMask));
    car->transform().SetPosition({0, 0.5f, 12});
    EXPECT_TRUE(Physics::CheckBox({0, 0, 10}, {4, 3, 4}, QuatIdentity(), kDeadReviveMask));
    car->SetActive(false);
    EXPECT_FALSE(Physics::CheckBox({0, 0, 10}, {4, 3, 4}, QuatIdentity(), kDeadReviveMask));
    // A new object counts at once.
    Box("Pool", {0, 0, 10}, {2, 0.2f, 2}, kPool, true);
    EXPECT_TRUE(Physics::CheckBox({0, 0, 10}, {4, 3, 4}, QuatIdentity(), kDeadReviveMask));
}

}  // namespace
}  // namespace physics_test
