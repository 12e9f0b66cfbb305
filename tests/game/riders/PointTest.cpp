// The contact point: how far its ray reaches, what it reports for each kind of surface,
// and when it snaps onto the surface or lets a fast rider fly over it.
#include "RidersFixture.h"

namespace riders_test {
namespace {

using game::ConstantVar;
using game::Vec3;

// Each test stands the point somewhere, adds a surface and calls PointUpdate by hand. No frames
// run in between, so a result comes from that one sample and not from the rider's own motion. The
// order matters: Stand creates the rider and the point that the rest of the test uses.
struct PointTest : RidersFixture {
    TestRider* rider = nullptr;
    game::Point* point = nullptr;

    // A rider whose front point stands at height `y` over z = 5.
    void Stand(float y) {
        // The rider stays at z = 0 while its point goes to z = 5, so a point that copied the
        // rider's z would be noticed.
        rider = MakeRider({0, 0, 0});
        // MakeRider has already initialised the rider, which is when it takes its points from the
        // pool.
        point = rider->frontPoint.Get();
        ASSERT_NE(point, nullptr);
        point->transform().SetPosition(Vec3(0, y, 5));
    }
};

struct ReachCase {
    float surfaceAbovePoint;  // where the surface lies relative to the point
    bool counts;
};

class PointReach : public PointTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(PointReach, ASurfaceFromJustUnderOnePointTwoAboveToOneTenthBelowCounts) {
    const ReachCase c = GetParam();
    // The height of 2 leaves room for surfaces on both sides: an offset of 1.19 puts the sheet at
    // y = 3.19, and -0.5 puts it at 1.5.
    Stand(2.0f);
    // A thin surface, so nothing but the ray's reach decides.
    Spawn(R"({"name": "Sheet", "layer": 9, "position": [0, )" +
          std::to_string(2.0f + c.surfaceAbovePoint) + R"(, 5], "components": [
            {"type": "MeshCollider", "fields": {
              "vertices": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]],
              "indices": [0, 1, 2, 0, 2, 3]}}]})");
    point->PointUpdate();
    // Only contact is checked, not the point's height, because a surface within reach may also
    // pull the point onto it.
    EXPECT_EQ(point->GetIsOnGround(), c.counts) << "surface at " << c.surfaceAbovePoint;
}

// Pairs of rows sit 0.01 either side of each limit: 1.19 and 1.21 above, -0.09 and -0.11 below. A
// surface well above the point still counts, so a point that has sunk into a slope can find its
// way out.
INSTANTIATE_TEST_SUITE_P(Heights, PointReach,
                         ::testing::Values(ReachCase{1.19f, true}, ReachCase{1.21f, false},
                                           ReachCase{0.6f, true}, ReachCase{0.0f, true},
                                           ReachCase{-0.09f, true}, ReachCase{-0.11f, false},
                                           ReachCase{-0.5f, false}));

// The flags are not exclusive; a surface may set several of them at once.
struct LayerCase {
    int layer;
    bool ground, slope, bigSlope, boost, lowSlope;
};

class PointLayers : public PointTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PointLayers, TheLayerUnderThePointSetsItsFlags) {
    const LayerCase c = GetParam();
    // The point stands exactly at the slab's top face, so reach plays no part and only the layer
    // differs between rows.
    Stand(0.0f);
    Slab(c.layer, 0.0f);
    point->PointUpdate();
    EXPECT_EQ(point->GetIsOnGround(), c.ground);
    EXPECT_EQ(point->GetIsOnSlope(), c.slope);
    EXPECT_EQ(point->GetIsOnBigSlope(), c.bigSlope);
    EXPECT_EQ(point->GetIsOnBoost(), c.boost);
    EXPECT_EQ(point->IsTouchLowSlope(), c.lowSlope);
}

// Every kind of slope also counts as ground, and a big slope counts as a plain slope too. A boost
// pad is ground but no slope. A high slope has no flag of its own here and reports the same as a
// plain one.
INSTANTIATE_TEST_SUITE_P(
    Layers, PointLayers,
    ::testing::Values(LayerCase{ConstantVar::Layer_Ground, true, false, false, false, false},
                      LayerCase{ConstantVar::Layer_Boost, true, false, false, true, false},
                      LayerCase{ConstantVar::Layer_Slope, true, true, false, false, false},
                      LayerCase{ConstantVar::Layer_BigSlope, true, true, true, false, false},
                      LayerCase{ConstantVar::Layer_lowSlope, true, true, false, false, true},
                      LayerCase{ConstantVar::Layer_HighSlope, true, true, false, false, false},
                      // Not ground for a rider: walls, boxes, pools.
                      LayerCase{ConstantVar::Layer_Barrier, false, false, false, false, false},
                      LayerCase{ConstantVar::Layer_Box, false, false, false, false, false},
                      LayerCase{ConstantVar::Layer_Pool, false, false, false, false, false}));

TEST_F(PointTest, LeavingASurfaceClearsEveryFlagButTheLowSlopeTouch) {
    Stand(0.0f);
    engine::GameObject* ramp = Slab(ConstantVar::Layer_lowSlope, 0.0f);
    point->PointUpdate();
    // Makes sure there was something to clear; otherwise the checks after the ramp is gone would
    // pass on a point that never touched it.
    ASSERT_TRUE(point->GetIsOnSlope());
    // No frame runs between this and the next update, so the point must stop finding the ramp as
    // soon as it is destroyed, before FlushDestroyed.
    world->Destroy(ramp);
    point->PointUpdate();
    EXPECT_FALSE(point->GetIsOnGround());
    EXPECT_FALSE(point->GetIsOnSlope());
    EXPECT_FALSE(point->GetIsOnBigSlope());
    EXPECT_FALSE(point->GetIsOnBoost());
    // The low-slope touch is a memory of contact, not a report of the present surface, so code
    // that reads it must not take it to mean the point is on the ramp now.
    EXPECT_TRUE(point->IsTouchLowSlope());
}

// A row fixes everything the choice depends on: surface, height above it, share of full speed, and
// fall speed, which is positive downward.
struct SnapCase {
    const char* what;
    int layer;
    float height;       // of the point above the surface
    float speedFactor;  // currSpeed / MaxSpeed
    float verticalVelocity;
    bool snaps;
};

class PointSnap : public PointTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(PointSnap, AFastRiderThatIsNotFallingFliesOverTheSurfaceOthersArePulledOntoIt) {
    const SnapCase c = GetParam();
    Stand(c.height);
    Slab(c.layer, 0.0f);
    // Written straight into the rider, because the point reads its owner's speed and fall when it
    // decides whether to snap.
    rider->currSpeed = rider->MaxSpeed * c.speedFactor;
    rider->verticalVelocity = c.verticalVelocity;
    point->PointUpdate();
    // Expected in every row, including those that fly: contact and snapping are separate results,
    // and a point left in the air within reach still reports ground.
    EXPECT_TRUE(point->GetIsOnGround()) << c.what;
    const Vec3 p = point->transform().position();
    // The slab's top is at 0, so a snapped point ends there and any other keeps the height it was
    // given.
    EXPECT_NEAR(p.y, c.snaps ? 0.0f : c.height, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(p.z, 5.0f) << "snapping moves only the height";
}

// Over plain ground all conditions must hold to fly: at least half speed, a fall below 0.05, and
// enough height, where 0.08 suffices and 0.04 does not. Each snapping ground row breaks just one
// of them. The last row has the point 0.08 under the top and expects it lifted.
INSTANTIATE_TEST_SUITE_P(
    Rules, PointSnap,
    ::testing::Values(
        SnapCase{"full speed, not falling", ConstantVar::Layer_Ground, 0.08f, 1, 0, false},
        SnapCase{"exactly half speed", ConstantVar::Layer_Ground, 0.08f, 0.5f, 0, false},
        SnapCase{"below half speed", ConstantVar::Layer_Ground, 0.08f, 0.49f, 0, true},
        SnapCase{"falling at 0.05", ConstantVar::Layer_Ground, 0.08f, 1, 0.05f, true},
        SnapCase{"falling slower", ConstantVar::Layer_Ground, 0.08f, 1, 0.049f, false},
        SnapCase{"too close to fly", ConstantVar::Layer_Ground, 0.04f, 1, 0, true},
        SnapCase{"big ramps always hold", ConstantVar::Layer_BigSlope, 0.08f, 1, 0, true},
        SnapCase{"a high ramp needs 0.1", ConstantVar::Layer_HighSlope, 0.08f, 1, 0, true},
        SnapCase{"a high ramp holds what ground lets fly", ConstantVar::Layer_HighSlope, 0.09f, 1,
                 0, true},
        SnapCase{"under the surface", ConstantVar::Layer_Ground, -0.08f, 1, 0, true}));

TEST_F(PointTest, ThePointFollowsTheRidersSidewaysPositionAndPitch) {
    Stand(0.0f);
    Slab(ConstantVar::Layer_Ground, 0.0f);
    // Only x and pitch are taken over: the point moves to x = 2.5 and tilts by 10 degrees, but
    // keeps its own z of 5 although the rider is at 0.
    rider->transform().SetPositionAndRotation(Vec3(2.5f, 0, 0),
                                              engine::QuatFromEuler(Vec3(10, 0, 0)));
    point->PointUpdate();
    const Vec3 p = point->transform().position();
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);
    EXPECT_NEAR(point->transform().eulerAngles().x, 10.0f, 1e-3f);
}

TEST_F(PointTest, ThePointsOfAFallenRiderNeitherMoveNorSample) {
    Stand(0.5f);
    Slab(ConstantVar::Layer_Ground, 0.0f);
    rider->isDead = true;
    // A living rider's point would follow to x = 3. The exact comparison below shows that the
    // update leaves a fallen rider's point untouched.
    rider->transform().SetPosition(Vec3(3, 0, 0));
    point->PointUpdate();
    EXPECT_EQ(point->transform().position(), Vec3(0, 0.5f, 5));
    EXPECT_FALSE(point->GetIsOnGround());
}

TEST_F(PointTest, AParkedRiderKeepsItsGroundedPointsAsTheyAre) {
    Stand(0.0f);
    engine::GameObject* ground = Slab(ConstantVar::Layer_Ground, 0.0f);
    point->PointUpdate();
    ASSERT_TRUE(point->GetIsOnGround());
    // Set only after the point has been grounded, since parking keeps the last state rather than
    // producing one.
    rider->isFarFromPlayer = true;
    world->Destroy(ground);
    point->PointUpdate();
    // An update that sampled again would find nothing and clear the flag, as it does when an awake
    // rider's ramp is destroyed. Staying true shows that the sampling was skipped.
    EXPECT_TRUE(point->GetIsOnGround());
}

}  // namespace
}  // namespace riders_test
