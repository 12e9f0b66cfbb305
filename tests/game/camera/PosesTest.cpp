// The camera's poses through a run: the view variants, adopting a world camera, the
// resting pose, the race-start move, flip landings and the finish.
#include "CameraFixture.h"

using namespace camera_test;
using game::MainCamera;

namespace {

// ---- View variants ----

struct PresetCase {
    const char* what;
    bool isNewView;
    View view;
    Vec3 followPos, followEul;
    // These are the values the rig must hold after Boot. positionSensitivityY and
    // positionInterpolationFactorY have no column because they differ for one view alone, so the
    // loop works them out from the view.
    float defaultFov, speedFov, boostMul, sensitivityX, factorZ;
};

TEST_F(CameraFixture, ViewVariantsSetTheFollowPoseAndLenses) {
    const PresetCase cases[] = {
        {"classic", false, View::None, {1, 4.5f, -5}, {27, -5, 0}, 70, 80, 1.5f, 0.75f, 1},
        {"first person is classic",
         false,
         View::FirstPos,
         {1, 4.5f, -5},
         {27, -5, 0},
         70,
         80,
         1.5f,
         0.75f,
         1},
        {"new view",
         true,
         View::None,
         {0.218f, 1.745f, -0.869f},
         {11.24f, -5.75f, 0},
         70,
         80,
         1.5f,
         0.75f,
         1},
        {"new view, right back overrides",
         true,
         View::RightBackPos,
         {5.4f, 3.02f, -11.59f},
         {5.88f, -18, 0},
         60,
         70,
         1.5f,
         0.75f,
         1},
        {"left back",
         false,
         View::LeftBackPos,
         {-4.61f, 1.72f, -3.62f},
         {5.88f, 40, 0},
         65,
         75,
         1.5f,
         0.75f,
         1},
        {"left forward",
         false,
         View::LeftForwardPos,
         {-3.81f, 2.01f, 8.05f},
         {5.400001f, 143.35f, 0},
         65,
         75,
         1.5f,
         0.75f,
         1},
        {"right forward",
         false,
         View::RightForwardPos,
         {3.36f, 1.1f, 9},
         {5.4f, -160.5f, 0},
         65,
         75,
         1.5f,
         0.75f,
         1},
        {"low",
         false,
         View::LowPos,
         {0.64f, 0.35f, 1.23f},
         {-10.56f, -13.79999f, 0},
         70,
         80,
         1.5f,
         1,
         1},
        {"right side: no boost lag",
         false,
         View::RightPos,
         {8.41f, 3.13f, 1.84f},
         {5.82f, -90, 0},
         70,
         80,
         0,
         0.75f,
         1},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a fresh world: Boot receives the view, so a rig left from the row before
        // would still carry that row's values.
        TearDownWorld();
        Boot(c.isNewView, c.view);
        ExpectVecNear(rig->followPos, c.followPos, 1e-5f, "followPos");
        ExpectVecNear(rig->followEul, c.followEul, 1e-5f, "followEul");
        EXPECT_FLOAT_EQ(rig->defaultFieldOfView, c.defaultFov);
        EXPECT_FLOAT_EQ(rig->speedFieldOfView, c.speedFov);
        // The multiplier is the distance the rig trails per unit of boost factor. A boost of 0.14
        // is factor 2, which at 1.5 leaves the rig 3 behind the rider; the right side view has 0,
        // so there the same boost leaves no gap.
        EXPECT_FLOAT_EQ(rig->boosFactorMul, c.boostMul);
        EXPECT_FLOAT_EQ(rig->positionSensitivityX, c.sensitivityX);
        // The usual 0.7 and 0.05 damp height: a rider rising by 1 lifts the rig by 0.7 x 0.05 =
        // 0.035 in one frame. The low view uses 1 for both, so neither value softens the climb.
        EXPECT_FLOAT_EQ(rig->positionSensitivityY, c.view == View::LowPos ? 1 : 0.7f);
        EXPECT_FLOAT_EQ(rig->positionInterpolationFactorY, c.view == View::LowPos ? 1 : 0.05f);
        EXPECT_FLOAT_EQ(rig->positionInterpolationFactorZ, c.factorZ);
        // The rest pose is the same in every variant.
        ExpectVecNear(rig->resetPos, Vec3(1.25f, 2.3f, -2.9f), 1e-6f, "resetPos");
    }
}

// ---- Adopting the world's camera ----

TEST_F(CameraFixture, TheWorldCameraIsAdoptedATenthOfASecondAfterTheLoad) {
    Boot();
    engine::Camera* cam = AddWorldCamera();
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
    // The two waits straddle the delay: at 0.05 s the camera must still be unclaimed, and at 0.15
    // s it must be held. A change to the delay has to keep it between those two or move them as
    // well.
    Seconds(0.05f);
    EXPECT_EQ(rig->mCamera.Get(), nullptr) << "not yet";
    Seconds(0.1f);
    ASSERT_EQ(rig->mCamera.Get(), cam);
    EXPECT_EQ(cam->gameObject()->name(), MainCamera::AdoptedCameraName);
    // As a child of the rig the camera is carried along by the follow, while its own local
    // position and angles hold the pose. That is why the poses in these tests are compared in
    // local space.
    EXPECT_EQ(cam->transform().parent(), &rig->transform());
    ExpectVecNear(cam->transform().localPosition(), rig->resetPos, 1e-5f, "rest position");
    ExpectEulerNear(cam->transform().localEulerAngles(), rig->resetEul, 1e-3f, "rest angles");
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70);
    EXPECT_TRUE(cam->gameObject()->activeSelf());
    // Renamed, so a search for the next world's camera cannot find this one.
    EXPECT_EQ(world->Find("Main Camera"), nullptr);
}

TEST_F(CameraFixture, ANewWorldReplacesTheHeldCameraAndHidingHidesIt) {
    Boot();
    engine::Camera* first = LoadWorldCamera();
    // Hiding the first camera makes the later activeSelf check count: the replacement has to show
    // even though the camera before it was hidden.
    rig->HideMainCamra();
    EXPECT_FALSE(first->gameObject()->activeSelf());
    // The weak reference has to be taken before the next load. That load destroys the object,
    // after which the raw pointer first must not be followed, while the reference simply tests
    // false.
    engine::WeakRef<engine::GameObject> firstObject(first->gameObject());

    engine::Camera* second = LoadWorldCamera();
    EXPECT_FALSE(firstObject) << "the old camera is destroyed";
    EXPECT_EQ(rig->mCamera.Get(), second);
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_EQ(engine::Camera::main(), second) << "exactly one camera renders";
}

TEST_F(CameraFixture, AWorldWithoutACameraDropsTheOldOneAndSaysSo) {
    Boot();
    engine::Camera* first = LoadWorldCamera();
    engine::WeakRef<engine::GameObject> firstObject(first->gameObject());
    // No new camera is added before this broadcast. The held one was renamed when it was adopted,
    // so the search by name does not pick it up again, and it is dropped instead of being kept for
    // the new world.
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
    Seconds(0.15f);
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(rig->mCamera.Get(), nullptr);
    EXPECT_TRUE(log.Contains("has no \"Main Camera\""));
    // A rig without a camera still follows and answers where it is.
    PlacePlayer(Vec3(0, 0, 12));
    // One frame is enough because the Z factor is 1 while resting: the rig goes from 0 to 12 in a
    // single step.
    Frame();
    EXPECT_FLOAT_EQ(rig->GetPosZ(), 12);
}

TEST_F(CameraFixture, TheNewViewHidesTheWorldCameraOnlyForTheRidersOwn) {
    struct Case {
        const char* what;
        bool isNewView;
        bool riderCamera;
        bool worldCameraShows;
    } cases[] = {
        {"new view, the rider's camera renders", true, true, false},
        {"new view, no rider camera: the world camera stays", true, false, true},
        {"classic view", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDownWorld();
        Boot(c.isNewView);
        // The rider's camera is reached from the rider through its PersonEntity, so both links are
        // set. They are in place before the world camera loads, since the choice of which one
        // shows is checked right after that load.
        if (c.riderCamera) {
            engine::GameObject* body = world->NewGameObject("Body", &player->transform());
            auto* entity = body->AddComponent<game::PersonEntity>();
            entity->mCamera = engine::WeakRef<engine::GameObject>(
                world->NewGameObject("PersonCamera", &body->transform()));
            rider->personEntityStr = engine::WeakRef<game::PersonEntity>(entity);
        }
        engine::Camera* cam = LoadWorldCamera();
        // The rig holds the world camera even when it is switched off, so a non-null mCamera does
        // not mean that this camera is the one rendering.
        EXPECT_EQ(rig->mCamera.Get(), cam) << "adopted either way";
        EXPECT_EQ(cam->gameObject()->activeSelf(), c.worldCameraShows);
    }
}

TEST_F(CameraFixture, TheSideViewPullsTheNearPlaneIn) {
    Boot(false, View::RightPos);
    engine::Camera* cam = LoadWorldCamera();
    EXPECT_FLOAT_EQ(cam->nearClipPlane, MainCamera::RightPosNearClipPlane);
    TearDownWorld();
    // The second view is the control: it changes the field of view to 60 but leaves the near plane
    // at 0.3, so the pulled-in plane belongs to RightPos and not to every view with its own lens.
    Boot(false, View::RightBackPos);
    cam = LoadWorldCamera();
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
}

// ---- Resting pose ----

TEST_F(CameraFixture, StartAndRestartMessagesBringBackTheRestingPose) {
    // Both messages have the same type, so one body can run for each through a pointer.
    for (const engine::Message<>* message :
         {&ConstantVar::Messenger_Restart, &ConstantVar::Messenger_StartGame}) {
        SCOPED_TRACE(message->name);
        TearDownWorld();
        Boot();
        LoadWorldCamera();
        PlacePlayer(Vec3(2, 1, 40));
        rig->OnGameStart();
        Seconds(0.5f);  // mid-move
        rig->OnPlayerLanded(true, 2);
        Seconds(0.1f);  // mid-widening
        // These two checks make sure there is something to undo. Without them the test would also
        // pass if the race had never started or the rig had never left the origin.
        ASSERT_TRUE(rig->isEnterGameState);
        ASSERT_GT(RigLocal().z, 0);

        // No frame runs between the broadcast and the checks, so the whole reset has to happen
        // inside the message handler: the flags, the tween list, the rig, the camera pose and the
        // lens.
        Messenger::Broadcast(*message);
        EXPECT_FALSE(rig->isEnterGameState);
        EXPECT_FALSE(rig->isRotate);
        EXPECT_TRUE(rig->fadeTweenList.empty());
        ExpectVecNear(RigLocal(), Vec3(0, 0, 0), 1e-6f, "rig at the start");
        ExpectVecNear(CameraTransform().localPosition(), rig->resetPos, 1e-5f, "rest");
        ExpectEulerNear(CameraTransform().localEulerAngles(), rig->resetEul, 1e-3f, "rest");
        EXPECT_FLOAT_EQ(Fov(), 70);

        // Nothing that was running moves the camera afterwards.
        PlacePlayer(Vec3(0, 0, 0));
        // The wait outlasts what was interrupted: the start move takes about 2 s, and a landing
        // 0.3 s of widening plus up to 2 s of narrowing. A tween that survived the reset would
        // show up here as a moved camera, a changed lens or isRotate set at its end.
        Seconds(2.5f);
        ExpectVecNear(CameraTransform().localPosition(), rig->resetPos, 1e-5f, "still rest");
        EXPECT_FLOAT_EQ(Fov(), 70);
        EXPECT_FALSE(rig->isRotate);
        // And the next press starts the race again.
        rig->OnGameStart();
        EXPECT_TRUE(rig->isEnterGameState);
    }
}

// ---- Race start ----

TEST_F(CameraFixture, TheFirstPressMovesToTheFollowPoseInRealTime) {
    Boot();
    LoadWorldCamera();
    PlacePlayer(Vec3(0, 1.5f, 0));
    // On scaled time, the 2 s waited below would advance the move by only 0.5 s, and the follow
    // pose would not be reached.
    world->clock().timeScale = 0.25f;  // the tutorial's slow motion does not slow the camera
    rig->OnGameStart();
    EXPECT_TRUE(rig->isEnterGameState);
    EXPECT_TRUE(rig->IsDoStartTween());
    EXPECT_FLOAT_EQ(rig->positionInterpolationFactorZ, 0) << "eases in from nothing";
    Seconds(1.0f);
    // The Z factor finishes easing at half-time, well before the turn. From then on the rig covers
    // 15 % of the gap each frame, for example from 10 to 13 for a rider at 30.
    EXPECT_NEAR(rig->positionInterpolationFactorZ, 0.15f, 1e-5f);
    EXPECT_FALSE(rig->isRotate) << "the turn is still running";
    Seconds(1.0f);
    ExpectVecNear(CameraTransform().localPosition(), rig->followPos, 1e-3f, "follow pose");
    // Pitched down less the higher the rider stood at the press.
    const Vec3 euler = CameraTransform().localEulerAngles();
    // followEul.x is 27 and the rider stood at 1.5, so the pitch should end near 25.5.
    EXPECT_LE(AngleGap(euler.x, 27 - 1.5f), 0.3f) << euler.x;
    EXPECT_LE(AngleGap(euler.y, -5), 1e-2f);
    EXPECT_TRUE(rig->isRotate);
    EXPECT_FALSE(rig->IsDoStartTween());
}

TEST_F(CameraFixture, ASecondPressDoesNotRestartTheStartMove) {
    Boot();
    LoadWorldCamera();
    rig->OnGameStart();
    Seconds(1.0f);
    // The list keeps the tweens of the start move, so a second press that started another one
    // would make it longer.
    const size_t tweensAfterFirst = rig->fadeTweenList.size();
    rig->OnGameStart();
    EXPECT_EQ(rig->fadeTweenList.size(), tweensAfterFirst);
    EXPECT_NEAR(rig->positionInterpolationFactorZ, 0.15f, 1e-5f) << "not eased in again";
    // This brings the total to 2.05 s, just past the end of the first move. A move restarted by
    // the second press would be only about half done, and both checks below would fail.
    Seconds(1.05f);  // the first move ends when it would have
    ExpectVecNear(CameraTransform().localPosition(), rig->followPos, 1e-3f, "follow pose");
    EXPECT_TRUE(rig->isRotate);
}

TEST_F(CameraFixture, WithoutARiderThePressDoesNothing) {
    Boot(false, View::None, false);
    LoadWorldCamera();
    rig->OnGameStart();
    // The press must leave no half-started race behind: neither the flag nor a tween may be set
    // when there is no rider.
    EXPECT_FALSE(rig->isEnterGameState);
    EXPECT_TRUE(rig->fadeTweenList.empty());
}

TEST_F(CameraFixture, TheRaceStartClearsTheRunCountersAndReportsTheLevel) {
    struct Case {
        int level;
        bool bonus;
        const char* title;  // nullptr: no event
        const char* value;
    } cases[] = {
        {3, false, "Level", "Level3"},        {40, false, "Level", "Level40"},
        {41, false, "Level(2)", "Level41"},   {81, false, "Level(3)", "Level81"},
        {120, false, "Level(3)", "Level120"}, {121, false, nullptr, nullptr},
        {7, true, "Level", "Level bonus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TearDownWorld();
        Boot();
        // The title changes every forty levels: 40 is still "Level", 41 becomes "Level(2)" and 81
        // "Level(3)", while 121 sends nothing. A bonus level keeps its title but reports "Level
        // bonus" in place of its number.
        levels->currLevel = c.level;
        levels->isBonusLevel = c.bonus;
        // The counters start from non-zero values so that the zeros below can only come from the
        // race start.
        levels->totalFlipCount = 4;
        levels->totalFallDownCount = 2;
        levels->totalFlipx2Count = 1;
        levels->isRevive = true;
        // Calls recorded during Boot are dropped, so that only those made by the press are
        // counted.
        host.ClearCalls();
        rig->OnGameStart();
        EXPECT_EQ(levels->totalFlipCount, 0);
        EXPECT_EQ(levels->totalFallDownCount, 0);
        EXPECT_EQ(levels->totalFlipx2Count, 0);
        EXPECT_FALSE(levels->isRevive);
        int events = 0;
        for (const auto& call : host.calls()) {
            if (call.method != "flurryLogEventMap") continue;
            ++events;
            // This has to be an ASSERT: the next line builds a std::string from c.title, which is
            // not allowed for a null pointer. It also stops the test when a level without an event
            // sends one.
            ASSERT_NE(c.title, nullptr);
            EXPECT_EQ(call.args, (std::vector<std::string>{c.title, "level_start", c.value}));
        }
        // The loop alone would pass if no event came at all; the count catches a missing one as
        // well as a duplicate.
        EXPECT_EQ(events, c.title ? 1 : 0);
    }
}

// ---- Flip landings ----

TEST_F(CameraFixture, OnlyAPerfectLandingAfterFlipsWidensTheView) {
    struct Case {
        bool perfect;
        int flips;
        bool widens;
    } cases[] = {{true, 1, true}, {true, 3, true}, {true, 0, false}, {false, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "perfect " << c.perfect << " flips " << c.flips);
        TearDownWorld();
        Boot();
        LoadWorldCamera();
        Messenger::Broadcast(ConstantVar::Messenger_PlayerLanded, c.perfect, c.flips);
        // The widening lasts 0.3 s and the way back 2 s, so the two waits sample the lens at its
        // widest and once it has settled. Landings that do not count must read 70 both times.
        Seconds(0.3f);
        EXPECT_NEAR(Fov(), c.widens ? 80 : 70, 1e-3f) << "after the widening";
        Seconds(2.0f);
        EXPECT_NEAR(Fov(), 70, 1e-3f) << "back to the plain view";
    }
}

TEST_F(CameraFixture, TheViewNarrowsBackGraduallyAfterWidening) {
    Boot();
    LoadWorldCamera();
    rig->OnPlayerLanded(true, 1);
    Seconds(0.3f);
    // This is about half-way through the narrowing. The wide bounds leave the easing curve free,
    // but rule out a lens that snaps back to 70 or is still held at 80.
    Seconds(1.0f);
    EXPECT_GT(Fov(), 70.5f);
    EXPECT_LT(Fov(), 79.5f);
}

TEST_F(CameraFixture, ALandingDuringTheWideningStartsItAfresh) {
    Boot();
    LoadWorldCamera();
    rig->OnPlayerLanded(true, 1);
    Seconds(0.15f);
    rig->OnPlayerLanded(true, 2);
    // Only one tween drives the lens: it reaches the wide view 0.3 s after the second
    // landing, not pulled back by a narrowing started by the first.
    Seconds(0.3f);
    // By now 0.45 s have passed since the first landing. Had its tweens survived, its narrowing
    // would have begun at 0.3 s and the lens would already be below 80.
    EXPECT_NEAR(Fov(), 80, 1e-3f);
    // The count covers the whole tween manager, not just the lens. It can be 1 because no race was
    // started here, so no start move is running alongside.
    EXPECT_EQ(tweens.ActiveCount(), 1) << "the narrowing, and nothing else";
    Seconds(2.0f);
    EXPECT_NEAR(Fov(), 70, 1e-3f);
}

TEST_F(CameraFixture, TheNewViewLensesAreUsedForLandings) {
    // The lens pair comes from the chosen view, 65 and 75 here, even though isNewView is false.
    Boot(false, View::LeftBackPos);
    LoadWorldCamera();
    EXPECT_FLOAT_EQ(Fov(), 65);
    rig->OnPlayerLanded(true, 1);
    Seconds(0.3f);
    EXPECT_NEAR(Fov(), 75, 1e-3f);
    Seconds(2.0f);
    EXPECT_NEAR(Fov(), 65, 1e-3f);
}

// ---- Finish ----

TEST_F(CameraFixture, TheFinishTurnsToTheFinishPoseWhileTheRigKeepsFollowing) {
    Boot();
    LoadWorldCamera();
    rig->OnGameStart();
    Seconds(2.1f);
    ASSERT_TRUE(rig->isRotate);
    Messenger::Broadcast(ConstantVar::Messenger_Complete);
    EXPECT_FALSE(rig->isRotate);
    // The start move is already over at this point, yet its tweens are still counted. The size of
    // the list therefore says how many were started since the last reset, not how many are
    // running.
    EXPECT_EQ(rig->fadeTweenList.size(), 5u) << "start and finish moves are kept together";
    for (int i = 0; i < 120; ++i) {
        // The rider jumps to 100 and then moves on by 0.5 a frame, up to 159.5. The rig was near
        // the start, so it can only pass 100 if the follow goes on during the finish move.
        PlacePlayer(Vec3(0, 0, 100 + i * 0.5f));
        Frame();
    }
    ExpectVecNear(CameraTransform().localPosition(), rig->completePos, 1e-3f, "finish pose");
    ExpectEulerNear(CameraTransform().localEulerAngles(), rig->completeEul, 0.05f, "finish");
    EXPECT_GT(rig->GetPosZ(), 100) << "still following";
    // No pitch follow after the finish.
    Frames(30);
    // Had isRotate stayed set, the pitch would go on easing towards the racing angle, a tenth of
    // the way each frame, and thirty frames would pull it clearly off the finish pose.
    ExpectEulerNear(CameraTransform().localEulerAngles(), rig->completeEul, 0.05f, "stays");
}

}  // namespace
