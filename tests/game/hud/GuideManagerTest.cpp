// The tutorial lesson on the tutorial level, driven through the race input surface:
// which tip shows at each step and how the game's time scale follows (frozen, half
// speed, full speed, over the stated real times). And the counters behind the
// speed-upgrade lesson of the menu.
#include "engine/prefs/Prefs.h"
#include "game/hud/HudFixture.h"

namespace hud_test {
namespace {

using Progress = game::GuideManager::GuideProgress;

struct GuideTest : HudFixture {
    void SetUp() override { StartGame(0); }

    bool Gesture() const { return hud->isGestureShown; }
    bool ReleaseTip() const { return hud->releaseGuideTip.active; }
    bool PressTip() const { return hud->pressGuideTip.active; }
    bool Mask() const { return hud->guideMask.active; }
    static float Scale() { return Time::timeScale(); }

    // The rider high in the air, falling, its body turned `angle` degrees on the count
    // that starts at 100 at take-off.
    void InTheAir(float angle, float height = 2, float fallSpeed = 0.1f, int flips = 0) {
        player->transform().SetPosition(Vec3(0, height, 40));
        player->verticalVelocity = fallSpeed;
        player->isOnGround = false;
        player->angleFlip = angle;
        player->flipCount = flips;
    }
    // From the start to the first take-off, finger held.
    void TakeOffHolding() {
        Press(1);
        guide->OnStartFlip();
        InTheAir(120, 6, -0.1f);
    }
};

TEST_F(GuideTest, TheLessonRunsOnlyOnTheTutorialLevel) {
    EXPECT_TRUE(guide->isGuide);
    EXPECT_TRUE(guide->IsUpgradeGuide());
    EXPECT_EQ(guide->currProgress, Progress::ski);
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(GuideTest, LiftingTheFingerBeforeTheJumpFreezesAndAsksToHold) {
    Press(1);
    EXPECT_FLOAT_EQ(Scale(), 1);
    Release(1);
    EXPECT_TRUE(Gesture());
    EXPECT_TRUE(Mask());
    RealSeconds(0.15f);
    EXPECT_NEAR(Scale(), 0.5f, 0.08f) << "a linear slide to a stop over 0.3 s";
    RealSeconds(0.2f);
    EXPECT_FLOAT_EQ(Scale(), 0);
    EXPECT_FLOAT_EQ(guide->currentTimeScale, 0);

    // Frozen, the touch still gets through; the press hides the hint and the game
    // comes back to full speed over 0.5 s of real time.
    Press(1);
    EXPECT_FALSE(Gesture());
    EXPECT_FALSE(Mask());
    RealSeconds(0.25f);
    EXPECT_NEAR(Scale(), 0.5f, 0.08f);
    RealSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(GuideTest, TheTakeOffFreezesAndAsksToLetGoThenTheJumpGoesOnAtHalfSpeed) {
    TakeOffHolding();
    EXPECT_EQ(guide->currProgress, Progress::flip01);
    EXPECT_TRUE(ReleaseTip());
    RealSeconds(0.25f);
    EXPECT_NEAR(Scale(), 0.5f, 0.08f);
    RealSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 0);

    Release(1);
    EXPECT_FALSE(ReleaseTip());
    RealSeconds(0.25f);
    EXPECT_NEAR(Scale(), 0.25f, 0.06f) << "half speed, reached over 0.5 s";
    RealSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);

    // Holding again in this step freezes at once.
    Press(1);
    EXPECT_FLOAT_EQ(Scale(), 0);
    EXPECT_TRUE(ReleaseTip());
}

TEST_F(GuideTest, TheFlipCheckNeedsALowFallingTurningRider) {
    struct Case {
        const char* what;
        float height, fallSpeed, angle;
        int flips;
        bool ground;
        bool passes;
    };
    const Case cases[] = {
        {"low, falling, turned past 200", 2.9f, 0.06f, 201, 0, false, true},
        {"a whole flip counts as turned", 2, 0.1f, 30, 1, false, true},
        {"too high", 3.1f, 0.1f, 250, 0, false, false},
        {"still rising", 2, 0.04f, 250, 0, false, false},
        {"not turned far enough", 2, 0.1f, 199, 0, false, false},
        {"on the ground", 2, 0.1f, 250, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guide->isGuide = true;
        guide->currProgress = Progress::flip01;
        InTheAir(c.angle, c.height, c.fallSpeed, c.flips);
        player->isOnGround = c.ground;
        Frame();
        EXPECT_EQ(guide->currProgress, c.passes ? Progress::flip02 : Progress::flip01);
    }
}

TEST_F(GuideTest, PastHalfATurnTheLessonAsksToPressAndFlip) {
    TakeOffHolding();
    Release(1);
    RealSeconds(0.6f);
    ASSERT_FLOAT_EQ(Scale(), 0.5f);
    InTheAir(210);
    Frame();
    EXPECT_EQ(guide->currProgress, Progress::flip02);
    EXPECT_TRUE(PressTip());
    EXPECT_FALSE(ReleaseTip());
    RealSeconds(0.15f);
    EXPECT_NEAR(Scale(), 0.25f, 0.06f) << "from half speed to a stop over 0.3 s";
    RealSeconds(0.2f);
    EXPECT_FLOAT_EQ(Scale(), 0);

    Press(1);
    EXPECT_FALSE(PressTip());
    RealSeconds(0.55f);
    EXPECT_FLOAT_EQ(Scale(), 1) << "full speed again over 0.5 s";

    // Letting go early in the turn changes nothing; past 150 degrees it asks again.
    player->angleFlip = 140;
    Release(1);
    RealSeconds(0.4f);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FALSE(PressTip());
    Press(1);
    player->angleFlip = 160;
    Release(1);
    EXPECT_TRUE(PressTip());
    RealSeconds(0.35f);
    EXPECT_FLOAT_EQ(Scale(), 0);
}

TEST_F(GuideTest, TheFirstLandingOrFallAfterTheJumpEndsTheLesson) {
    for (Progress step : {Progress::flip01, Progress::flip02}) {
        SCOPED_TRACE(static_cast<int>(step));
        guide->isGuide = true;
        guide->currProgress = step;
        guide->StartTimeScale(0, 0);
        hud->ShowGuideTip(game::GameUI::GuideTipType::ReleaseFinger);
        hud->ShowGuideTip(game::GameUI::GuideTipType::PressToFlip);
        guide->OnGround();
        EXPECT_FALSE(guide->isGuide);
        EXPECT_FALSE(PressTip());
        EXPECT_FALSE(ReleaseTip());
        RealSeconds(0.25f);
        EXPECT_NEAR(Scale(), 0.5f, 0.08f);
        RealSeconds(0.3f);
        EXPECT_FLOAT_EQ(Scale(), 1);
        // Over for good: the finger no longer touches the time scale.
        Press(1);
        Release(1);
        guide->OnStartFlip();
        RealSeconds(0.6f);
        EXPECT_FLOAT_EQ(Scale(), 1);
        EXPECT_FALSE(Gesture());
    }
}

TEST_F(GuideTest, AFallBeforeTheFirstJumpDoesNotEndTheLesson) {
    Press(1);
    guide->OnGround();
    EXPECT_TRUE(guide->isGuide);
    EXPECT_EQ(guide->currProgress, Progress::ski);
}

TEST_F(GuideTest, ARestartClosingTheSurfaceDoesNotFreezeTheGame) {
    // The restart closes the surface with the finger down: nobody lifted it, and a
    // frozen game would never reach the restart's delayed steps.
    Press(1);
    receiver->SetOpen(false);
    RealSeconds(0.5f);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FALSE(Gesture());
}

TEST_F(GuideTest, AnOrdinaryLevelHasNoLesson) {
    CloseContent();
    StartGame(2);
    EXPECT_FALSE(guide->isGuide);
    EXPECT_FALSE(guide->IsUpgradeGuide());
    Press(1);
    Release(1);
    guide->OnStartFlip();
    RealSeconds(0.6f);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FALSE(ReleaseTip());
}

struct UpgradeNudgeTest : HudFixture {
    void SetUp() override { settings.Set("ABTest.IsUpgradePlayerSpeed", true); }
};

TEST_F(UpgradeNudgeTest, ThreeFinishesWithoutAWinOfferTheSpeedUpgradeTwiceAtMost) {
    StartGame(4);
    guide->PlayerCompleted(false);
    guide->PlayerCompleted(false);
    guide->PlayerCompleted(true);  // a win resets the count
    guide->PlayerCompleted(false);
    guide->PlayerCompleted(false);
    EXPECT_FALSE(guide->IsShowUpgradeSpeedGuide());
    guide->PlayerCompleted(false);
    EXPECT_TRUE(guide->IsShowUpgradeSpeedGuide());
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_ContinuousFailCount), 3);

    guide->ShowUpgradeSpeedGuide();
    EXPECT_FALSE(guide->IsShowUpgradeSpeedGuide());
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_ShowUpgradeSpeedGuideTimes), 1);
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_ContinuousFailCount), 0);
    for (int i = 0; i < 3; ++i) guide->PlayerCompleted(false);
    ASSERT_TRUE(guide->IsShowUpgradeSpeedGuide());
    guide->ShowUpgradeSpeedGuide();

    // Shown twice: counting stops, and a new start of the game remembers it.
    for (int i = 0; i < 5; ++i) guide->PlayerCompleted(false);
    EXPECT_FALSE(guide->IsShowUpgradeSpeedGuide());
    EXPECT_EQ(Prefs::GetInt(ConstantVar::PlayerPrefs_ContinuousFailCount), 0);
    NewWorld();
    engine::GameObject* again = world->CreateObject("Managers");
    auto* next = again->AddComponent<game::GuideManager>();
    world->Birth(again);
    EXPECT_EQ(next->showUpgradeSpeedGuideTimes, 2);
    EXPECT_FALSE(next->IsShowUpgradeSpeedGuide());
}

TEST_F(UpgradeNudgeTest, WithoutTheSpeedUpgradeNothingIsCountedOrOffered) {
    settings.Set("ABTest.IsUpgradePlayerSpeed", false);
    StartGame(4);
    for (int i = 0; i < 4; ++i) guide->PlayerCompleted(false);
    EXPECT_FALSE(guide->IsShowUpgradeSpeedGuide());
    EXPECT_FALSE(Prefs::HasKey(ConstantVar::PlayerPrefs_ContinuousFailCount));
    EXPECT_FALSE(Prefs::HasKey(ConstantVar::PlayerPrefs_ShowUpgradeSpeedGuideTimes));
}

}  // namespace
}  // namespace hud_test
