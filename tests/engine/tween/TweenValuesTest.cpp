/*
 * Animates single values, such as floats, ints, vectors, colours and transforms, and compares them
 * with hand-worked numbers after stepping time. A tween is made and set up through its handle,
 * then takes its start value when its delay has run out, and from there each step moves the target
 * along the ease. That order is why several tests change the target between making the tween and
 * stepping it. The last tests cover a tween made without a manager or without a target.
 */
#include <cmath>

#include "TweenFixture.h"

using namespace engine;

namespace {

using TweenValues = TweenFixture;

// Same orientation (a quaternion and its negation are the same rotation).
void ExpectSameRotation(const Quat& a, const Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // abs folds q and -q together. Both are normalized first, since length would scale the result.
    // A tolerance of 1e-4 lets through a difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, 1e-4f)
        << "euler " << EulerFromQuat(a).x << "," << EulerFromQuat(a).y << "," << EulerFromQuat(a).z
        << " vs " << EulerFromQuat(b).x << "," << EulerFromQuat(b).y << "," << EulerFromQuat(b).z;
}

TEST_F(TweenValues, DefaultEaseIsOutQuadAndTheTweenEndsExactlyOnTarget) {
    float v = 0;
    TweenHandle h = Tween::To(nullptr, &v, 10.0f, 1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 7.5f);  // OutQuad(0.5) = 0.75
    EXPECT_TRUE(h.IsPlaying());
    Step(0.5f);
    // Compared exactly, not within rounding: the last step has to leave the target value itself.
    EXPECT_EQ(v, 10.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenValues, ManagerDefaultEaseAppliesToNewTweens) {
    tweens.defaultEase = Ease::Linear;
    float v = 0;
    Tween::To(nullptr, &v, 10.0f, 1.0f);
    Step(0.5f);
    // Half the time gives half the way. OutQuad would have given 7.5 here.
    EXPECT_FLOAT_EQ(v, 5.0f);
}

TEST_F(TweenValues, StartValueIsCapturedWhenTheDelayEnds) {
    float v = 0;
    Tween::To(nullptr, &v, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart(Record("start"));
    Step(0.25f);
    EXPECT_TRUE(events.empty());
    v = 4;  // something else moves the value during the delay
    // The delay ends exactly here with no time left over, so the tween starts, takes 4 as its
    // start and leaves v there.
    Step(0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    EXPECT_FLOAT_EQ(v, 4.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 7.0f);  // halfway from 4, not from 0
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TweenValues, TimeLeftOverFromTheDelayCountsTowardsTheTween) {
    float v = 0;
    Tween::To(nullptr, &v, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // The delay uses 0.5 of this single step, and the other 0.25 goes to the tween rather than
    // being dropped.
    Step(0.75f);
    EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(TweenValues, ATweenMadeBeforeTheUpdateGetsTheWholeFrame) {
    float v = 0;
    Tween::To(nullptr, &v, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(TweenValues, ZeroDurationReachesTheEndAtTheNextUpdate) {
    float v = 2;
    Tween::To(nullptr, &v, 5.0f, 0.0f).OnStart(Record("start")).OnComplete(Record("complete"));
    // Making the tween writes nothing, even with no duration. The value changes at the update that
    // follows.
    EXPECT_EQ(v, 2.0f);
    tweens.Update(0, 0);
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
    // A negative duration (worked out from a speed already past its target) is the same.
    Tween::To(nullptr, &v, 1.0f, -0.1f);
    tweens.Update(0, 0);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenValues, IntTweensRoundHalfAwayFromZero) {
    struct Case {
        int from, to;
        // The quarter points are exact in floating point, so 2.5 and 7.5 are true halves. Rounding
        // with floor(x + 0.5) would turn -2.5 into -2, where the second case wants -3.
        std::vector<int> expected;  // after each quarter of a linear second
    } cases[] = {
        {0, 10, {3, 5, 8, 10}},  // 2.5 -> 3, 7.5 -> 8
        {0, -10, {-3, -5, -8, -10}},
        {5, 6, {5, 6, 6, 6}},  // 5.25, 5.5 -> 6, 5.75
        {100, 0, {75, 50, 25, 0}},
    };
    for (const Case& c : cases) {
        int v = c.from;
        Tween::To(nullptr, &v, c.to, 1.0f).SetEase(Ease::Linear);
        std::vector<int> seen;
        // Four quarters finish the tween before v goes out of scope. With fewer steps the manager
        // would still hold a pointer to a dead local.
        for (int i = 0; i < 4; ++i) {
            Step(0.25f);
            seen.push_back(v);
        }
        EXPECT_EQ(seen, c.expected) << c.from << " -> " << c.to;
    }
}

TEST_F(TweenValues, VectorAndColourTweensMoveEveryComponent) {
    Vec3 p{0, 0, 0};
    Color c{0, 0, 0, 0};
    Vec2 size{100, 50};
    Tween::To(nullptr, &p, Vec3(2, 4, -6), 1.0f).SetEase(Ease::Linear);
    Tween::ColorTo(nullptr, &c, Color{1, 0.5f, 0.25f, 1}, 1.0f).SetEase(Ease::Linear);
    Tween::To(nullptr, &size, Vec2(240, 76), 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // Halves of these numbers have no rounding error, so exact comparison works. The size, for
    // one, goes to 100 + 140 / 2 = 170 and 50 + 26 / 2 = 63.
    EXPECT_EQ(p, Vec3(1, 2, -3));
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(size, Vec2(170, 63));
}

TEST_F(TweenValues, FadeTouchesOnlyAlpha) {
    Color c{1, 1, 1, 1};
    Tween::Fade(nullptr, &c, 0.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    c.r = 0.2f;  // someone recolours it meanwhile
    Step(0.25f);
    // Alpha is 1 - 0.75 = 0.25. The new red survives because the fade does not write back a whole
    // colour remembered from its start.
    EXPECT_EQ(c, (Color{0.2f, 1, 1, 0.25f}));
}

TEST_F(TweenValues, GetterSetterAndVirtualTweens) {
    float stored = 1;
    int setterCalls = 0;
    Tween::To(
        nullptr, [&] { return stored; },
        [&](float x) {
            stored = x;
            ++setterCalls;
        },
        3.0f, 1.0f)
        .SetEase(Ease::Linear);
    std::vector<float> seen;
    // Has no field behind it: the start of 1 and the end of 0 are both given, and the callback
    // receives the value at each step.
    Tween::Float(nullptr, 1.0f, 0.0f, 1.0f, [&](float x) { seen.push_back(x); })
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Step(0.5f);
    Step(0.5f);
    EXPECT_EQ(stored, 3.0f);
    // One write per step, including the one that finishes the tween.
    EXPECT_EQ(setterCalls, 2);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.0f}));
}

TEST_F(TweenValues, RelativeEndIsAnOffsetFromTheStart) {
    float v = 2;
    Tween::To(nullptr, &v, 3.0f, 1.0f).SetEase(Ease::Linear).SetRelative();
    Step(1.0f);
    // 2 + 3: the 3 is a distance here, not the place to stop.
    EXPECT_FLOAT_EQ(v, 5.0f);
}

TEST_F(TweenValues, FromValueIsShownAtOnceAndKeptThroughTheDelay) {
    float alpha = 0.7f;
    Tween::To(nullptr, &alpha, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).From(0.01f);
    EXPECT_FLOAT_EQ(alpha, 0.01f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(alpha, 0.01f);
    Step(0.5f);
    // At 0.75 the delay has used 0.5, which leaves 0.25 of a 0.5 s tween, or half the way from
    // 0.01 to 1.
    EXPECT_FLOAT_EQ(alpha, 0.01f + 0.99f * 0.5f);
    // Without setNow the value is left alone until the tween starts.
    float other = 0.7f;
    Tween::To(nullptr, &other, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).From(0.0f, false);
    EXPECT_FLOAT_EQ(other, 0.7f);
    // The delay ends exactly here, so the start value of 0 is shown with no progress added.
    Step(0.5f);
    EXPECT_FLOAT_EQ(other, 0.0f);
}

TEST_F(TweenValues, TransformMovesAndScales) {
    GameObject* parent = world.NewGameObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* go = world.NewGameObject("child", &parent->transform());
    Transform* t = &go->transform();
    Tween::LocalMove(t, Vec3(0, 2, 0), 1.0f).SetEase(Ease::Linear);
    Tween::Scale(t, 0.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(t->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(t->position(), Vec3(10, 1, 0));
    EXPECT_EQ(t->localScale(), Vec3(0.5f));
    // Made while the local move still has half a second to run, so both write the same position in
    // the step below and both end there. The checks expect the world move, made later, to have the
    // last word.
    Tween::Move(t, Vec3(0, 0, 0), 0.5f).SetEase(Ease::Linear);  // world space
    Step(0.5f);
    EXPECT_LT(glm::length(t->position()), 1e-5f);
    // The parent stands at x = 10, so a child at the world origin has to sit at -10 inside it.
    EXPECT_LT(glm::length(t->localPosition() - Vec3(-10, 0, 0)), 1e-5f);
}

TEST_F(TweenValues, AxisMoveLeavesTheOtherAxesToOthers) {
    Transform* t = &world.NewGameObject("item")->transform();
    t->SetLocalPosition({335, 7, 0});
    Tween::LocalMoveX(t, 400.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // Moves y and z halfway through, keeping the x the tween has reached (367.5). If the tween
    // wrote its whole starting position back, y would return to 7.
    t->SetLocalPosition({t->localPosition().x, 9, 1});
    Step(0.5f);
    EXPECT_EQ(t->localPosition(), Vec3(400, 9, 1));
}

TEST_F(TweenValues, RotationModes) {
    Transform* t = &world.NewGameObject("r")->transform();
    struct Case {
        const char* name;
        RotateMode mode;
        Vec3 start, to;
        bool relative;
        Vec3 expectedAtHalf;
    } cases[] = {
        // The shortest way from 0 to 270 degrees is 90 back.
        {"fast", RotateMode::Fast, {0, 0, 0}, {0, 270, 0}, false, {0, -45, 0}},
        {"beyond 360", RotateMode::FastBeyond360, {0, 0, 0}, {0, 270, 0}, false, {0, 135, 0}},
        // A relative turn of 1980 - yaw keeps its whole turns (an item spinning up).
        {"relative spin", RotateMode::FastBeyond360, {0, 30, 0}, {0, 1950, 0}, true, {0, 1005, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own rotation, whatever the one before left behind.
        t->SetLocalRotation(QuatFromEuler(c.start));
        Tween::LocalRotate(t, c.to, 1.0f, c.mode).SetEase(Ease::Linear).SetRelative(c.relative);
        Step(0.5f);
        // Halfway is where the modes differ. "fast" and "beyond 360" both end at 270 degrees, but
        // pass through -45 and 135. The relative case is at 30 + 1950 / 2 = 1005.
        ExpectSameRotation(t->localRotation(), QuatFromEuler(c.expectedAtHalf));
        Step(0.5f);
        // Whole turns drop out of this comparison: 30 + 1950 = 1980 degrees looks the same as 180.
        ExpectSameRotation(t->localRotation(), QuatFromEuler(c.relative ? c.start + c.to : c.to));
    }
    // Two whole turns are a real spin, not "already there": an eighth of it is 90 degrees.
    t->SetLocalRotation(QuatIdentity());
    Tween::LocalRotate(t, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // Halfway would be 360 degrees, which looks just like not having moved, so the check is made
    // at 720 / 8 = 90.
    Step(0.125f);
    ExpectSameRotation(t->localRotation(), QuatFromEuler({0, 90, 0}));
}

TEST_F(TweenValues, LocalAxisAddTurnsAboutTheObjectsOwnAxis) {
    Transform* t = &world.NewGameObject("body")->transform();
    const Quat start = QuatFromEuler({0, 90, 0});
    t->SetLocalRotation(start);
    Tween::LocalRotate(t, {360, 0, 0}, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    Step(0.25f);
    // The turn is multiplied on the right of the start, which makes it a turn about the object's
    // own x axis. On the left it would turn about the parent's.
    ExpectSameRotation(t->localRotation(), start * QuatFromEuler({90, 0, 0}));
    Step(0.75f);
    ExpectSameRotation(t->localRotation(), start);
}

TEST_F(TweenValues, WorldRotationToAQuaternion) {
    GameObject* parent = world.NewGameObject("rig");
    parent->transform().SetRotation(QuatFromEuler({0, 90, 0}));
    Transform* t = &world.NewGameObject("cam", &parent->transform())->transform();
    const Quat target = QuatFromEuler({20, 0, 0});
    // The target is in world space, so the turned parent has to be allowed for. A target taken as
    // local would end up 90 degrees of yaw away. Just the end is checked, so the ease does not
    // matter.
    Tween::RotateQuaternion(t, target, 1.0f);
    Step(1.0f);
    ExpectSameRotation(t->rotation(), target);
}

TEST_F(TweenValues, DelayedCallRunsOnceAfterItsTime) {
    Tween::Delay(nullptr, 1.0f, Record("due"));
    // Three quarters of a second, one step short of the call.
    Step(0.25f, 3);
    EXPECT_TRUE(events.empty());
    Step(0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"due"});
    Step(0.25f, 4);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TweenValues, CustomCurveReplacesTheEase) {
    float v = 0;
    // A jump at the halfway point cannot be mistaken for a built-in ramp: linear would read 0.25
    // and 0.75 at the two checks.
    Tween::To(nullptr, &v, 1.0f, 1.0f).SetEase([](float t) { return t < 0.5f ? 0.0f : 1.0f; });
    Step(0.25f);
    EXPECT_EQ(v, 0.0f);
    Step(0.5f);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenValues, NoManagerMeansAnInactiveHandleAndALogLine) {
    LogCapture log;
    // Takes the manager away for the rest of this scope, so the tween below has nothing to run it.
    ScopedService<TweenManager> none(nullptr);
    float v = 0;
    TweenHandle h = Tween::To(nullptr, &v, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([] {});
    EXPECT_FALSE(h.IsActive());
    // Kill(true) on a live tween would jump to the end. On an inactive handle it has to leave v at
    // 0.
    h.Kill(true);
    EXPECT_TRUE(log.Contains("Tween: no TweenManager is running"));
    EXPECT_EQ(v, 0.0f);
}

TEST_F(TweenValues, MissingTargetsAreRefusedWithALogLine) {
    LogCapture log;
    // The cast gives the null pointer a type, which tells the compiler that a float field is
    // meant.
    EXPECT_FALSE(Tween::To(nullptr, static_cast<float*>(nullptr), 1.0f, 1.0f).IsActive());
    EXPECT_FALSE(Tween::Move(nullptr, Vec3(1), 1.0f).IsActive());
    EXPECT_TRUE(log.Contains("Tween: no field to animate"));
    EXPECT_TRUE(log.Contains("Tween: no transform to animate"));
}

}  // namespace
