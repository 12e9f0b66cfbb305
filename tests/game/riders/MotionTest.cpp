// The per-frame motion: distance per second at every frame factor, the pause, the boost
// and its decay, gravity and the start tween.
#include "RidersFixture.h"

namespace riders_test {
namespace {

using game::ConstantVar;
using game::QualityManager;
using game::Vec3;

// Rays against box colliders find the top to within a few millimetres.
constexpr float kGroundTolerance = 0.01f;

// Tests set a rider's public speed and state fields by hand and then run whole frames, so what
// they measure comes from the fixture's full order: fixed steps, updates, tweens, late updates.
// Runner supplies the common start, and the parameterised fixtures below inherit it.
struct MotionTest : RidersFixture {
    // A rider standing on flat ground at full speed.
    TestRider* Runner() {
        // The ground has to exist before the two frames run, so that the points already have
        // contact when the rider is given its speed. Setting the speed last keeps these frames out
        // of the run itself.
        Slab(ConstantVar::Layer_Ground, 0.0f);
        TestRider* rider = MakeRider({0, 0, 0});
        Frames(2);
        rider->isMove = true;
        rider->currSpeed = rider->MaxSpeed;
        return rider;
    }
};

TEST_F(MotionTest, ARiderOnFlatGroundStaysOnItWithNoVerticalSpeed) {
    TestRider* rider = Runner();
    // At 18 units a second the rider covers about 54 units, far short of the slab's end at z =
    // 1000.
    Seconds(3);
    EXPECT_TRUE(rider->IsPointsGrounded());
    EXPECT_TRUE(rider->GetIsOnGround());
    EXPECT_EQ(rider->GetVerticalVelocity(), 0.0f);
    EXPECT_NEAR(rider->transform().position().y, 0.0f, kGroundTolerance);
    float pitch = rider->transform().eulerAngles().x;
    // Makes the angle signed, so a reading of 359.8 becomes -0.2 and a slight tilt either way fits
    // the same tolerance.
    if (pitch > 180) pitch -= 360;
    EXPECT_NEAR(pitch, 0.0f, 0.5f);
    // TestRider counts the callback, so a single frame of lost contact that raised it would show
    // here even if the rider had landed again since.
    EXPECT_EQ(rider->startFalling, 0);
}

struct RateCase {
    QualityManager::Quality quality;
    float fps;
    float timeScale = 1;
};

class FrameFactor : public MotionTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameFactor, ARiderCoversTheSameDistancePerSecondAtEveryFrameRate) {
    const RateCase c = GetParam();
    // Set before Runner, so the settling frames already run under this quality.
    SetQuality(c.quality);
    TestRider* rider = Runner();
    // Slowed only after the rider has settled. The expected distance scales with it: 18 * 0.5 = 9
    // units at half speed, 4.5 at a quarter.
    Time::SetTimeScale(c.timeScale);
    // Measured from here, so nothing before the timed second counts. Adding 0.5 before the cast
    // below rounds to the nearest whole frame; 45 fps gives 45 frames of 1/45 s.
    const float z0 = rider->transform().position().z;
    // One second of real time.
    for (int i = 0; i < static_cast<int>(c.fps + 0.5f); ++i) Frame(1.0f / c.fps);
    // 0.3 units per reference frame of 1/60 s.
    EXPECT_NEAR(rider->transform().position().z - z0, 18.0f * c.timeScale, 0.05f);
    EXPECT_NEAR(rider->transform().position().y, 0.0f, kGroundTolerance);
}

// The test feeds the frame length itself and does not derive it from the quality, so each row must
// pair a quality with its matching rate.
INSTANTIATE_TEST_SUITE_P(Qualities, FrameFactor,
                         ::testing::Values(RateCase{QualityManager::Quality::Good, 60},
                                           RateCase{QualityManager::Quality::Middle, 45},
                                           RateCase{QualityManager::Quality::Poor, 30},
                                           RateCase{QualityManager::Quality::VeryPoor, 30},
                                           // The tutorial's slow motion.
                                           RateCase{QualityManager::Quality::Good, 60, 0.5f},
                                           RateCase{QualityManager::Quality::Poor, 30, 0.25f}));

TEST_F(MotionTest, WhileTheGameIsPausedRidersNeitherMoveNorFallNorTurn) {
    // The ground ends at z = 10. At 0.3 units a frame the rider passes that after about 34 frames,
    // and the 1.2 seconds below carry it some 21.6 units.
    Slab(ConstantVar::Layer_Ground, 0.0f, -20, 10);
    TestRider* rider = MakeRider({0, 0, 0});
    Frames(2);
    rider->isMove = true;
    rider->currSpeed = rider->MaxSpeed;
    // Off the end of the ground, in the air and steering sideways.
    Seconds(1.2f);
    // Without this precondition the fall half of the test would check nothing, because a rider
    // still on the slab has no fall to hold back.
    ASSERT_FALSE(rider->IsAnyPointGrounded());
    // The sideways shift comes right before the pause, so the next update has a turn to start
    // unless the pause holds it.
    rider->transform().SetPosition(rider->transform().position() + Vec3(0.2f, 0, 0));
    Time::SetTimeScale(0);
    const Vec3 pos = rider->transform().position();
    const Vec3 euler = rider->transform().eulerAngles();
    const Vec3 front = rider->frontPoint->transform().position();
    // Counted in frames because Seconds waits for game time to pass, and at time scale 0 that wait
    // would not end.
    Frames(30);
    EXPECT_EQ(rider->transform().position(), pos);
    // Only z and y are compared. A point takes its x from the rider, which was just shifted by
    // 0.2, so x may still catch up during the pause.
    EXPECT_EQ(rider->frontPoint->transform().position().z, front.z);
    EXPECT_EQ(rider->frontPoint->transform().position().y, front.y);
    EXPECT_NEAR(rider->transform().eulerAngles().y, euler.y, 1e-4f);
    EXPECT_NEAR(rider->transform().eulerAngles().x, euler.x, 1e-4f);
    Time::SetTimeScale(1);
    // One frame after the pause is enough to move on, which shows that the pause kept the speed
    // rather than clearing it.
    Frame();
    EXPECT_GT(rider->transform().position().z, pos.z);
}

TEST_F(MotionTest, TheBoostDecaysToExactlyZeroAndNeverBelow) {
    // The loss is 0.001 per 1/60 s frame, so a 1/45 s frame takes 0.001 * 60 / 45 = 0.001333.
    SetQuality(QualityManager::Quality::Middle);
    TestRider* rider = Runner();
    rider->currBoostSpeed = 0.0025f;  // not a whole number of 0.001333 steps
    Frame(1.0f / 45);
    EXPECT_NEAR(rider->currBoostSpeed, 0.0025f - 0.001333f, 1e-5f);
    // After the first frame 0.001167 is left, less than one step. Plain subtraction would give
    // about -0.000167, so the exact zero below depends on the clamp.
    Frame(1.0f / 45);
    EXPECT_EQ(rider->currBoostSpeed, 0.0f);
    Frames(10, 1.0f / 45);
    EXPECT_EQ(rider->currBoostSpeed, 0.0f);
    EXPECT_EQ(rider->GetBoostSpeedValue(), 0.0f);
}

// The expected value is for a rider that starts with a boost of 0.02, which the test sets for each
// row.
struct BoostCase {
    int layer;
    bool moving;
    float after10Frames;
};

class BoostGain : public MotionTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(BoostGain, RampsAndPadsUnderAMovingRiderAddABoostUpToItsCap) {
    const BoostCase c = GetParam();
    Slab(c.layer, 0.0f);
    TestRider* rider = MakeRider({0, 0, 0});
    // Starting above zero lets a row show loss as well as gain. On a surface that adds nothing,
    // ten frames take 10 * 0.001 and leave 0.01; a boosting surface reaches 0.07 in the same time.
    rider->currBoostSpeed = 0.02f;
    rider->isMove = c.moving;
    Frames(10);
    EXPECT_NEAR(rider->currBoostSpeed, c.after10Frames, 1e-5f);
    // Twenty more frames on the same surface give the boost time to overshoot, so the check after
    // them is about the cap and not the rate.
    Frames(20);
    EXPECT_LE(rider->currBoostSpeed, game::Person::maxBoostSpeed);
}

// The Slope row is not moving and still expects 0.07, so the need to be moving belongs to the pad
// and not to every surface that boosts.
INSTANTIATE_TEST_SUITE_P(Surfaces, BoostGain,
                         ::testing::Values(BoostCase{ConstantVar::Layer_Boost, true, 0.07f},
                                           // A pad under a coasting rider is plain ground.
                                           BoostCase{ConstantVar::Layer_Boost, false, 0.01f},
                                           BoostCase{ConstantVar::Layer_Slope, false, 0.07f},
                                           BoostCase{ConstantVar::Layer_BigSlope, true, 0.07f},
                                           BoostCase{ConstantVar::Layer_Ground, true, 0.01f}));

TEST_F(MotionTest, TheSpeedIsTheBaseSpeedAndBothBoosts) {
    // No frame runs after the fields are set, so neither decay nor ground contact changes them
    // before the getters read them.
    TestRider* rider = MakeRider();
    rider->currSpeed = 0.2f;
    rider->currBoostSpeed = 0.035f;
    rider->currPerfectBoostSpeed = 0.035f;
    EXPECT_FLOAT_EQ(rider->GetSpeed(), 0.27f);
    // The speed factor leaves both boosts out: 0.2 of the base maximum 0.3, although the total
    // speed is 0.27.
    EXPECT_FLOAT_EQ(rider->GetSpeedFactor(), 0.2f / 0.3f);
    EXPECT_FLOAT_EQ(rider->GetBoostSpeedValue(), 0.5f);
    EXPECT_FLOAT_EQ(rider->GetBoostFactor(), 1.0f);
}

TEST_F(MotionTest, StartMoveReachesFullSpeedInOneSecondAndAtOnceWhenAlreadyThere) {
    Slab(ConstantVar::Layer_Ground, 0.0f);
    TestRider* rider = MakeRider();
    rider->StartMove();
    // The flag is up as soon as StartMove returns, before any frame has run.
    EXPECT_TRUE(rider->isPlayStartRunTween);
    // The halfway check only asks for a value strictly between rest and full speed, so it does not
    // tie the start to one easing curve.
    Seconds(0.5f);
    EXPECT_GT(rider->currSpeed, 0.0f);
    EXPECT_LT(rider->currSpeed, rider->MaxSpeed);
    // Brings the total to 1.05 seconds, a few frames past the end of the one-second start.
    Seconds(0.55f);
    EXPECT_FLOAT_EQ(rider->currSpeed, rider->MaxSpeed);
    EXPECT_FALSE(rider->isPlayStartRunTween);

    rider->StartMove();
    EXPECT_TRUE(rider->isPlayStartRunTween);
    // Starting again at full speed still raises the flag, but a single frame clears it instead of
    // another second.
    Frame();
    EXPECT_FALSE(rider->isPlayStartRunTween);
    EXPECT_FLOAT_EQ(rider->currSpeed, rider->MaxSpeed);
}

TEST_F(MotionTest, StopMoveCoastsToAStopInOneAndAHalfSeconds) {
    TestRider* rider = Runner();
    rider->StopMove();
    EXPECT_FALSE(rider->GetIsMove());
    Seconds(0.75f);
    // Half of the 1.5 seconds has passed, so an even slowdown from 0.3 stands near 0.15.
    EXPECT_NEAR(rider->currSpeed, rider->MaxSpeed / 2, 0.01f);
    // 1.55 seconds in total, just past the stop; the speed must then be exactly zero, not merely
    // small.
    Seconds(0.8f);
    EXPECT_EQ(rider->currSpeed, 0.0f);
}

TEST_F(MotionTest, ARiderSteeringSidewaysTurnsTowardItsStepAndBack) {
    TestRider* rider = Runner();
    Frames(5);
    // Moving right (+x) by 0.1 a frame turns the rider to negative yaw...
    for (int i = 0; i < 30; ++i) {
        // Shifting before each frame makes every update see the same sideways step, so the yaw can
        // settle on a steady target.
        rider->transform().SetPosition(rider->transform().position() + Vec3(0.1f, 0, 0));
        Frame();
    }
    float yaw = rider->transform().eulerAngles().y;
    if (yaw > 180) yaw -= 360;
    // ... toward +5 degrees: d = previous x - x = -0.1, target -50 * d.
    EXPECT_NEAR(yaw, 5.0f, 0.1f);
    // The body's turn follows the same step d but with the opposite sign to the yaw: -0.1 * 90 /
    // 15 = -0.6.
    EXPECT_NEAR(rider->personEntityStr->turn, -0.1f * 90 / 15, 1e-4f);
    // With no more sideways steps d is 0, so the target is 0 and the rider straightens up.
    Seconds(2);
    yaw = rider->transform().eulerAngles().y;
    if (yaw > 180) yaw -= 360;
    EXPECT_NEAR(yaw, 0.0f, 0.05f);
}

TEST_F(MotionTest, InTheAirGravityGrowsTheFallAndTheRiderComesDown) {
    Slab(ConstantVar::Layer_Ground, 0.0f);
    TestRider* rider = MakeRider({0, 3, 0});
    // The points keep positions of their own, so they are lifted with the rider. Three units above
    // the slab is far beyond a point's reach, so the fall starts on the first frame.
    rider->frontPoint->transform().SetPosition(Vec3(0, 3, 0.5f));
    rider->rearPoint->transform().SetPosition(Vec3(0, 3, -0.5f));
    Frame();
    // Vertical velocity is positive downward: a falling rider has a value above zero.
    EXPECT_GT(rider->GetVerticalVelocity(), 0.0f);
    const float v1 = rider->GetVerticalVelocity();
    Frame();
    // Each frame in the air adds at least 0.00125; the 1e-6 only absorbs float rounding.
    EXPECT_GT(rider->GetVerticalVelocity() - v1, 0.00125f - 1e-6f);
    Seconds(4);
    EXPECT_TRUE(rider->IsPointsGrounded());
    EXPECT_EQ(rider->GetVerticalVelocity(), 0.0f);
    EXPECT_NEAR(rider->transform().position().y, 0.0f, kGroundTolerance);
}

}  // namespace
}  // namespace riders_test
