// The rig following the rider: its per-axis easing, the boost lag, the rule that it
// never goes back, the pitch, and the death and revive moves.
#include "AllocationCounter.h"
#include "CameraFixture.h"
#include "game/presentation/QualityManager.h"

using namespace camera_test;

namespace {

// One frame of the follow, worked out by hand from the rig before it.
struct FollowCase {
    const char* what;
    Vec3 rigBefore;
    Vec3 player;
    float boostSpeed;  // the rider's boost; factor = boost / 0.07
    float factorZ;
    Vec3 rigAfter;
};

TEST_F(CameraFixture, EachFrameTheRigEasesTowardsTheRider) {
    // x eases half-way to 0.75 of the rider's x, y 5 % of the way to 0.7 of its y; z
    // goes all the way (factor 1 while resting) to the rider less 1.5 per unit of boost.
    const FollowCase cases[] = {
        {"at rest on the rider", {0, 0, 0}, {0, 0, 0}, 0, 1, {0, 0, 0}},
        {"sideways and up", {0, 0, 0}, {2, 1, 0}, 0, 1, {0.75f, 0.035f, 0}},
        {"forward at once while resting", {0, 0, 10}, {0, 0, 30}, 0, 1, {0, 0, 30}},
        {"boosted: trails by 1.5 x factor", {0, 0, 10}, {0, 0, 30}, 0.07f, 1, {0, 0, 28.5f}},
        {"boost factor 2", {0, 0, 10}, {0, 0, 30}, 0.14f, 1, {0, 0, 27}},
        {"racing: 15 % of the way", {0, 0, 10}, {0, 0, 30}, 0, 0.15f, {0, 0, 13}},
        {"never back for a rider behind", {0, 0, 10}, {0, 0, 4}, 0, 1, {0, 0, 10}},
        {"never back for a boost", {0, 0, 30}, {0, 0, 30}, 0.14f, 1, {0, 0, 30}},
        {"x and y may go back", {1, 1, 5}, {-2, 0, 5}, 0, 1, {-0.25f, 0.95f, 5}},
    };
    Boot();
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.what);
        rig->transform().SetLocalPosition(c.rigBefore);
        rig->positionInterpolationFactorZ = c.factorZ;
        rider->currBoostSpeed = c.boostSpeed;
        PlacePlayer(c.player);
        Frame();
        ExpectVecNear(RigLocal(), c.rigAfter, 1e-4f, "rig");
        EXPECT_FLOAT_EQ(rig->GetPosZ(), RigLocal().z) << "GetPosZ is the rig's Z";
    }
}

TEST_F(CameraFixture, AGrowingBoostNeverPullsTheRigBack) {
    Boot();
    float lastZ = rig->GetPosZ();
    float z = 0;
    for (int i = 0; i < 240; ++i) {
        z += 0.3f;
        // The boost swells and fades again, faster than the rider moves.
        rider->currBoostSpeed = 0.1f * std::fabs(std::sin(i * 0.2f));
        rider->currPerfectBoostSpeed = i % 40 < 5 ? 0.05f : 0;
        PlacePlayer(Vec3(0, 0, z));
        Frame();
        ASSERT_GE(rig->GetPosZ(), lastZ) << "frame " << i;
        lastZ = rig->GetPosZ();
        EXPECT_LE(lastZ, z + 1e-4f) << "never ahead of the rider";
    }
    // Unboosted again, it catches up with the rider.
    rider->currBoostSpeed = 0;
    rider->currPerfectBoostSpeed = 0;
    Frame();
    EXPECT_NEAR(rig->GetPosZ(), z, 1e-4f);
}

TEST_F(CameraFixture, TheSideViewDoesNotLagForBoosts) {
    Boot(false, View::RightPos);
    rider->currBoostSpeed = 0.14f;
    PlacePlayer(Vec3(0, 0, 50));
    Frame();
    EXPECT_FLOAT_EQ(rig->GetPosZ(), 50);
}

TEST_F(CameraFixture, TheFollowStepScalesWithTimeAndTheDeviceFrameFactor) {
    struct Case {
        const char* what;
        float timeScale;
        const char* quality;  // nullptr: no quality manager
        float x;              // rig x after one frame towards a target of 0.75
    } cases[] = {
        {"60 fps device", 1, "VeryGood", 0.375f},
        {"30 fps device takes twice the step", 1, "Poor", 0.75f},
        {"no quality manager counts as 60 fps", 1, nullptr, 0.375f},
        {"half speed", 0.5f, "VeryGood", 0.1875f},
        {"paused: nothing moves", 0, "VeryGood", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDownWorld();
        if (c.quality) {
            engine::GameObject* q = world->CreateObject("Quality");
            q->AddComponent<game::QualityManager>()->forcedQuality = c.quality;
            world->Birth(q);
        }
        Boot();
        world->clock().timeScale = c.timeScale;
        PlacePlayer(Vec3(1, 0, 0));
        Frame();
        EXPECT_NEAR(RigLocal().x, c.x, 1e-5f);
    }
}

TEST_F(CameraFixture, NothingFollowsWithoutARiderOrWithFollowingOff) {
    Boot(false, View::None, false);
    Frame();
    ExpectVecNear(RigLocal(), Vec3(0, 0, 0), 0, "no rider");
    SpawnPlayer();
    rig->isFollowPlayer = false;
    PlacePlayer(Vec3(1, 1, 10));
    Frame();
    ExpectVecNear(RigLocal(), Vec3(0, 0, 0), 0, "following off");
}

// ---- Pitch ----

TEST_F(CameraFixture, WhileRacingThePitchEasesWithHeightAndBoost) {
    Boot();
    LoadWorldCamera();
    rig->OnGameStart();
    Seconds(2.1f);
    ASSERT_TRUE(rig->isRotate);
    struct Case {
        const char* what;
        float rigY;   // before the frame
        float boost;  // factor
    } cases[] = {{"flat, unboosted", 0, 0}, {"high", 2, 0}, {"boosted", 0, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraTransform().SetLocalEulerAngles(Vec3(20, -5, 0));
        rig->transform().SetLocalPosition(Vec3(0, c.rigY, 0));
        rider->currBoostSpeed = c.boost * 0.07f;
        PlacePlayer(Vec3(0, c.rigY / 0.7f, 0));  // the rig's height stays put
        Frame();
        // A tenth of the way from 20 to followEul.x - rigY - 2 x boost, from the height
        // the rig had before this frame.
        const float target = 27 - c.rigY - 2 * c.boost;
        const Vec3 euler = CameraTransform().localEulerAngles();
        EXPECT_LE(AngleGap(euler.x, 20 + 0.1f * (target - 20)), 1e-3f) << euler.x;
        EXPECT_LE(AngleGap(euler.y, -5), 1e-3f) << "yaw untouched";
        EXPECT_LE(AngleGap(euler.z, 0), 1e-3f) << "roll untouched";
    }
}

TEST_F(CameraFixture, BeforeTheStartMoveEndsThePitchIsLeftAlone) {
    Boot();
    LoadWorldCamera();
    CameraTransform().SetLocalEulerAngles(Vec3(10, -21, 0));
    PlacePlayer(Vec3(0, 3, 0));
    Frames(5);
    EXPECT_LE(AngleGap(CameraTransform().localEulerAngles().x, 10), 1e-3f);
}

// ---- Death and revive moves ----

TEST_F(CameraFixture, MoveTowardGlidesThereThenFollowsUnlessTheFailScreenWaits) {
    struct Case {
        const char* what;
        bool playerFailSwitch;
        int level;
        bool followsAfter;
    } cases[] = {
        {"failure flow waits for the revive", true, 3, false},
        {"the tutorial revives at once", true, 0, true},
        {"without the failure flow", false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDownWorld();
        settings.Set("ABTest.IsPlayerFail", c.playerFailSwitch);
        Boot();
        LoadWorldCamera();
        levels->currLevel = c.level;
        PlacePlayer(Vec3(3, 0, 20));
        Frame();
        int actions = 0;
        rig->MoveToward(25, [&] { ++actions; });
        EXPECT_FALSE(rig->isFollowPlayer);
        Seconds(0.5f);
        EXPECT_EQ(actions, 0);
        EXPECT_GT(RigLocal().z, 20);
        EXPECT_LT(RigLocal().z, 25);
        Seconds(0.55f);
        EXPECT_EQ(actions, 1);
        EXPECT_NEAR(RigLocal().z, 25, 1e-4f);
        // Following again eases x back towards the rider at once; waiting keeps it at 0.
        if (!c.followsAfter) ExpectVecNear(RigLocal(), Vec3(0, 0, 25), 1e-4f, "moved");
        ExpectEulerNear(CameraTransform().eulerAngles(), rig->followEul, 0.05f, "world turn");
        EXPECT_EQ(rig->isFollowPlayer, c.followsAfter);
        // The rider lies further on; the rig stays or follows.
        PlacePlayer(Vec3(0, 0, 40));
        Frames(3);
        if (c.followsAfter)
            EXPECT_NEAR(rig->GetPosZ(), 40, 1e-4f);
        else
            EXPECT_FLOAT_EQ(rig->GetPosZ(), 25);
    }
}

TEST_F(CameraFixture, MoveTowardRunsWithoutAnAction) {
    Boot();
    rig->MoveToward(8, {});
    Seconds(1.05f);
    ExpectVecNear(RigLocal(), Vec3(0, 0, 8), 1e-4f, "moved");
}

TEST_F(CameraFixture, StartFollowPlayerJumpsToTheRiderButNotBack) {
    struct Case {
        const char* what;
        float rigZ;
        Vec3 player;
        float boostSpeed;
        Vec3 rigAfter;
    } cases[] = {
        {"ahead", 5, {2, 1, 30}, 0, {1.5f, 0.7f, 30}},
        {"boosted", 5, {0, 0, 30}, 0.07f, {0, 0, 28.5f}},
        {"behind the rig", 40, {0, 0, 30}, 0, {0, 0, 40}},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig->isFollowPlayer = false;
        rig->transform().SetLocalPosition(Vec3(0, 0, c.rigZ));
        rider->currBoostSpeed = c.boostSpeed;
        PlacePlayer(c.player);
        rig->StartFollowPlayer();
        EXPECT_TRUE(rig->isFollowPlayer);
        ExpectVecNear(RigLocal(), c.rigAfter, 1e-4f, "rig");
    }
}

}  // namespace

namespace {

// The follow runs every frame of a race: once warm it asks nothing of the heap.
TEST_F(CameraFixture, AFollowingFrameAllocatesNothing) {
    if (!AllocationCounting()) GTEST_SKIP() << "allocations are not counted in this build";
    Boot();
    LoadWorldCamera();
    rig->OnGameStart();
    Seconds(2.1f);
    ASSERT_TRUE(rig->isRotate);
    float z = 0;
    auto race = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            z += 0.3f;
            SetBoost(i % 30 < 10 ? 1.0f : 0.0f);
            PlacePlayer(Vec3(std::sin(i * 0.1f), 0.5f, z));
            Frame();
        }
    };
    race(60);
    const long long before = AllocationCount();
    race(600);
    EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
