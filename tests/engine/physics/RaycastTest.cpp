/*
 * Checks what the Physics ray queries report: whether something is hit, which collider it is, and
 * the point, distance and normal. Two parameterised suites put a single box under a short downward
 * ray and vary its height or its layer; the other tests build small scenes and send longer rays
 * through them. Apart from the run-time layer test and the end of the broken-mesh test, no physics
 * step is run, so the queries themselves have to notice colliders that were moved, scaled,
 * switched off or destroyed since the last cast.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// A rider's contact point casts from 1.2 above itself, 1.3 long: anything from 1.2 above
// to 0.1 below the point is ground.
bool PointTouches(Vec3 point, int mask, RaycastHit& hit) {
    return Physics::Raycast(point + Vec3(0, 1.2f, 0), Vectors::down, 1.3f, mask, hit);
}

struct ReachCase {
    float surfaceAbovePoint;  // height of a 0.2-thick slab's top relative to the point
    bool hits;
};

// PhysicsFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ContactPointReach : public PhysicsFixture, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ContactPointReach, SeesSurfacesFromJustUnderTheOriginToATenthBelowThePoint) {
    const ReachCase& c = GetParam();
    Vec3 point(1.5f, 2.0f, 7.0f);
    // A box is placed by its centre, so half the 0.2 thickness is taken off to bring the top to
    // the wanted height. With the point at y = 2 and a height of 0.04, the centre is at 1.94 and
    // the top at 2.04.
    Box("Slab", point + Vec3(0, c.surfaceAbovePoint - 0.1f, 0), {4, 0.2f, 4}, kGround);
    RaycastHit hit;
    EXPECT_EQ(PointTouches(point, kContactRayMask, hit), c.hits);
    if (c.hits) {
        EXPECT_NEAR(hit.point.y, point.y + c.surfaceAbovePoint, 1e-3f);
        // The origin is 1.2 above the point, so a top 0.09 below the point is 1.29 away, and one
        // 1.15 above it only 0.05.
        EXPECT_NEAR(hit.distance, 1.2f - c.surfaceAbovePoint, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        // ASSERT stops the test here, because the next line dereferences the collider.
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->gameObject()->name(), "Slab");
    } else {
        // The struct is fresh in each case, so a miss must leave it without a collider.
        EXPECT_EQ(hit.collider, nullptr);
    }
}

// -0.09 and -0.11 bracket the end of the ray: distances of 1.29 and 1.31 against a length of 1.3.
// At the other end, 1.15 leaves the top just under the origin, while at 2.0 the slab's underside
// is 0.6 above the origin and the ray points away from it.
INSTANTIATE_TEST_SUITE_P(Heights, ContactPointReach,
                         ::testing::Values(ReachCase{0.0f, true}, ReachCase{0.04f, true},
                                           ReachCase{-0.09f, true}, ReachCase{-0.11f, false},
                                           ReachCase{-0.5f, false}, ReachCase{1.15f, true},
                                           // the ray starts inside the slab: it does not see it
                                           ReachCase{1.25f, false}, ReachCase{2.0f, false}));

// In a mask, bit n stands for layer n.
struct MaskCase {
    int layer;
    int mask;
    bool hits;
};

class LayerMasks : public PhysicsFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(LayerMasks, RaysHitOnlyLayersInTheMask) {
    const MaskCase& c = GetParam();
    // The top is at y = 0 and the ray runs from 1.24 down to -0.06, so the surface is within reach
    // in every case and only the mask decides the result.
    Box("Surface", {0, -0.5f, 0}, {4, 1, 4}, c.layer);
    RaycastHit hit;
    // The layer is streamed before std::hex, so it prints in decimal and the mask in hexadecimal.
    EXPECT_EQ(PointTouches({0, 0.04f, 0}, c.mask, hit), c.hits)
        << "layer " << c.layer << " mask " << std::hex << c.mask;
    if (c.hits) {
        EXPECT_EQ(hit.collider->gameObject()->layer(), c.layer);
    }
}

// kContactRayMask has bits 9, 10, 11, 25, 26 and 28 set; kRampMask is the same without 9 and 10.
// Layer 31 is the sign bit of an int, so kDeadReviveMask is negative and the filter must test bits
// rather than compare values. A mask of 0 selects no layer at all.
INSTANTIATE_TEST_SUITE_P(
    GameMasks, LayerMasks,
    ::testing::Values(
        // the contact-point mask: ground, boost and every ramp
        MaskCase{kGround, kContactRayMask, true}, MaskCase{kBoost, kContactRayMask, true},
        MaskCase{kSlope, kContactRayMask, true}, MaskCase{kBigSlope, kContactRayMask, true},
        MaskCase{kLowSlope, kContactRayMask, true}, MaskCase{kHighSlope, kContactRayMask, true},
        MaskCase{kPerson, kContactRayMask, false}, MaskCase{kBox, kContactRayMask, false},
        MaskCase{kCoin, kContactRayMask, false}, MaskCase{kSnowMan, kContactRayMask, false},
        MaskCase{kPool, kContactRayMask, false}, MaskCase{kCar, kContactRayMask, false},
        MaskCase{0, kContactRayMask, false}, MaskCase{13, kContactRayMask, false},
        // the ramp set: ramps only
        MaskCase{kSlope, kRampMask, true}, MaskCase{kBigSlope, kRampMask, true},
        MaskCase{kLowSlope, kRampMask, true}, MaskCase{kHighSlope, kRampMask, true},
        MaskCase{kGround, kRampMask, false}, MaskCase{kBoost, kRampMask, false},
        MaskCase{kPerson, kRampMask, false},
        // the top bit is an ordinary layer
        MaskCase{kRevive, kDeadReviveMask, true}, MaskCase{kRevive, kContactRayMask, false},
        MaskCase{kRevive, Physics::AllLayers, true}, MaskCase{0, Physics::AllLayers, true},
        MaskCase{kGround, 0, false}));

TEST_F(PhysicsFixture, AColliderOutsideTheMaskDoesNotHideTheGroundBehindIt) {
    Ground();
    // The rider fills y = 0 to 1 right on the ray. Filtering only the nearest hit after the cast
    // would lose the ground; the mask has to apply while candidates are being searched.
    Box("Rider", {0, 0.5f, 0}, {1, 1, 1}, kPerson);
    Box("Ramp", {5, 0.25f, 0}, {2, 0.5f, 2}, kSlope);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // The nearest of two masked surfaces wins.
    ASSERT_TRUE(Physics::Raycast({5, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    // The ground slab reaches under x = 5 as well, so the ramp wins by height: its top is at 0.25
    // + 0.25 = 0.5.
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ramp");
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(PhysicsFixture, RaysSkipTriggersUnlessAsked) {
    Ground();
    // The coin shares the ground's layer and the casts use AllLayers, which leaves the trigger
    // flag as the only thing that can hide it.
    Box("Coin", {0, 1, 0}, {1, 1, 1}, kGround, /*trigger*/ true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vectors::down, 10, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vectors::down, 10, Physics::AllLayers, hit,
                                 /*hitTriggers*/ true));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Coin");
    // The coin is 1 high around y = 1, so its top is at 1.5.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(PhysicsFixture, RaysFollowCollidersMovedEarlierInTheSameFrame) {
    GameObject* piece = Box("Piece", {0, -0.5f, 0}, {2, 1, 2}, kGround);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    // A pooled course piece is moved ahead; no step runs before the riders look down.
    piece->transform().SetPosition({0, -0.5f, 40});
    // The old place must be empty as well as the new one filled; a stale copy of the collider
    // would still be hit here.
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    ASSERT_TRUE(Physics::Raycast({0, 3, 40}, Vectors::down, 10, kContactRayMask, hit));
    EXPECT_EQ(hit.collider->gameObject(), piece);
    // Moving a parent moves the collider too.
    GameObject* root = world.NewGameObject("Road");
    // The true keeps the piece where it is in the world, at z = 40, so the root's later move to x
    // = 10 carries it to (10, -0.5, 40).
    piece->transform().SetParent(&root->transform(), true);
    root->transform().SetPosition({10, 0, 0});
    EXPECT_TRUE(Physics::Raycast({10, 3, 40}, Vectors::down, 10, kContactRayMask, hit));
    // A rotation counts as well: stood on end, the top is two units higher.
    piece->transform().SetLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(Physics::Raycast({10, 3, 40}, Vectors::down, 10, kContactRayMask, hit));
    // The side that was 2 wide now stands upright around a centre at y = -0.5, so the top is at
    // -0.5 + 1 = 0.5.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(PhysicsFixture, ALayerChangedAtRunTimeIsHonoured) {
    GameObject* piece = Box("Piece", {0, -0.5f, 0}, {2, 1, 2}, kGround);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    // A layer changed on its own arrives with the next step or an explicit sync.
    piece->SetLayer(kPerson);
    FixedStep();
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    // The collider is still there under its new layer; shifting 1 by the layer number gives a mask
    // for that layer alone.
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, 1 << kPerson, hit));
    piece->SetLayer(kGround);
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    // Moved as well, it is seen at once.
    piece->SetLayer(kSlope);
    // The move marks the collider for an update before the next cast, and the new layer is picked
    // up along with it. Raising the centre by 0.1 puts the top at 0.1, which shows that both
    // changes arrived.
    piece->transform().SetPosition({0, -0.4f, 0});
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kRampMask, hit));
    EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);
}

TEST_F(PhysicsFixture, DeactivatedOrDestroyedCollidersAreNotHit) {
    GameObject* ground = Ground();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    // Activity and enabled changes must take effect on the very next cast; there is no step or
    // explicit sync in this test.
    ground->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    ground->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    ground->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    ground->GetComponent<BoxCollider>()->SetEnabled(true);
    // A parent switched off takes its children's colliders out.
    GameObject* road = world.NewGameObject("Road");
    ground->transform().SetParent(&road->transform(), true);
    road->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    road->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    world.Destroy(road);
    // Destruction is deferred to the end of the frame, so the flush has to come before the checks.
    // Destroying the road takes its child, the ground, with it, and as that was the only collider
    // the count falls to 0.
    EndFrame();
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    EXPECT_EQ(physics.colliderCount(), 0);
}

TEST_F(PhysicsFixture, TheTransformScaleSizesTheShape) {
    GameObject* ground = Box("Ground", {0, 0, 0}, {1, 1, 1}, kGround);
    ground->transform().SetLocalScale({4, 2, 4});
    RaycastHit hit;
    // x = 1.5 lies outside the unscaled unit box, whose half width is 0.5, but inside the scaled
    // one, whose half width is 2. The top is at 0.5 × 2 = 1.
    ASSERT_TRUE(Physics::Raycast({1.5f, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    // The centre offset is scaled with it.
    ground->GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    // The offset of 0.5 becomes 1 under the y scale of 2, so the box spans y = 0 to 2.
    ASSERT_TRUE(Physics::Raycast({1.5f, 3, 0}, Vectors::down, 10, kContactRayMask, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    Aabb b = ground->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 1e-3f);
    EXPECT_NEAR(b.max.x, 2.0f, 1e-3f);
}

TEST_F(PhysicsFixture, RaysHitRampMeshesWithTheSurfaceNormal) {
    // A wedge 2 wide rising from y = 0 at z = 0 to y = 1 at z = 2 (a 26.6° lip).
    GameObject* ramp = world.NewGameObject("Ramp");
    ramp->SetLayer(kSlope);
    ramp->transform().SetPosition({0, 0, 10});
    auto* mesh = ramp->AddComponent<MeshCollider>();
    // The first two triangles form the slope and the last two the upright back; there is no bottom
    // face. The winding of the slope triangles gives a normal that points up and back, along (0,
    // 2, -1).
    mesh->SetMesh({{-1, 0, 0}, {1, 0, 0}, {1, 1, 2}, {-1, 1, 2}, {-1, 0, 2}, {1, 0, 2}},
                  {0, 2, 1, 0, 3, 2, 4, 5, 2, 4, 2, 3});
    RaycastHit hit;
    // World z = 11 is 1 into the wedge, halfway along its length of 2, so the surface is at y =
    // 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 3, 11}, Vectors::down, 10, kRampMask, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    Vec3 expected = glm::normalize(Vec3(0, 2, -1));
    EXPECT_NEAR(glm::dot(hit.normal, expected), 1.0f, 1e-3f);
    // From below, the underside still counts (both faces of a triangle are solid).
    ASSERT_TRUE(Physics::Raycast({0, -3, 11}, Vectors::up, 10, kRampMask, hit));
    // With no bottom face in the way, the ray meets the slope from underneath, and the normal
    // comes back turned towards the ray's side.
    EXPECT_LT(hit.normal.y, 0.0f);
    // Scaled up the wedge is twice as high.
    ramp->transform().SetLocalScale({1, 2, 1});
    ASSERT_TRUE(Physics::Raycast({0, 3, 11}, Vectors::down, 10, kRampMask, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsFixture, BrokenMeshesAreReportedAndLeftOut) {
    // The capture must exist before the meshes are set, or messages logged during SetMesh would be
    // missed.
    LogCapture log;
    GameObject* a = world.NewGameObject("BadIndices");
    a->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    GameObject* b = world.NewGameObject("NoTriangles");
    b->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}}, {0, 0});
    EXPECT_FALSE(Physics::Raycast({0.2f, 1, 0.2f}, Vectors::down, 5, Physics::AllLayers));
    EXPECT_TRUE(log.Contains("MeshCollider on BadIndices: index 7 is past the 3 vertices"));
    EXPECT_TRUE(
        log.Contains("MeshCollider on NoTriangles: needs three indices per triangle, has 2"));
    // Stepping must also cope with colliders that have no usable shape.
    FixedSteps(2);
}

TEST_F(PhysicsFixture, RaycastAllListsEachColliderOnceNearestFirst) {
    Ground();
    Box("Low", {0, 1, 0}, {1, 1, 1}, kSlope);
    Box("High", {0, 3, 0}, {1, 1, 1}, kBigSlope);
    GameObject* wedge = world.NewGameObject("Wedge");  // two faces on the ray, one hit
    wedge->AddComponent<MeshCollider>()->SetMesh(
        {{-1, 5, -1}, {1, 5, -1}, {0, 5, 1}, {-1, 6, -1}, {1, 6, -1}, {0, 6, 1}},
        {0, 1, 2, 3, 5, 4});
    RaycastHit hits[8];
    // The tops are at 6, 3.5, 1.5 and 0, so from y = 10 the distances are 4, 6.5, 8.5 and 10. The
    // wedge's second face at y = 5 must not add a fifth entry.
    int n = Physics::RaycastAll({0, 10, 0}, Vectors::down, 20, Physics::AllLayers, hits, 8);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(hits[0].collider->gameObject()->name(), "Wedge");
    EXPECT_NEAR(hits[0].distance, 4.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider->gameObject()->name(), "High");
    EXPECT_EQ(hits[2].collider->gameObject()->name(), "Low");
    EXPECT_EQ(hits[3].collider->gameObject()->name(), "Ground");
    // With room for two, the two nearest are kept.
    n = Physics::RaycastAll({0, 10, 0}, Vectors::down, 20, Physics::AllLayers, hits, 2);
    // The return value is the number written, not the number found, so it stays within the
    // capacity passed in.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider->gameObject()->name(), "Wedge");
    EXPECT_EQ(hits[1].collider->gameObject()->name(), "High");
    // The mask applies.
    n = Physics::RaycastAll({0, 10, 0}, Vectors::down, 20, kRampMask, hits, 8);
    // Only Low and High are on ramp layers; the wedge keeps the default layer and the ground has
    // its own.
    EXPECT_EQ(n, 2);
}

TEST_F(PhysicsFixture, ARayWithoutADirectionIsAnErrorNotAHit) {
    Ground();
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vec3(0.0f), 10, Physics::AllLayers, hit));
    EXPECT_TRUE(log.Contains("Physics.Raycast: the origin and direction must be finite"));
    // A length of zero or less is simply a miss.
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vectors::down, 0, Physics::AllLayers, hit));
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vectors::down, -1, Physics::AllLayers, hit));
    // An unnormalised direction is fine; the distance is along the unit ray.
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vec3(0, -5, 0), 10, Physics::AllLayers, hit));
    // Measured in multiples of the given vector the result would be 0.6; it has to be 3 world
    // units.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
