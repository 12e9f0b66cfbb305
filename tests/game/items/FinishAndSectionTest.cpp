/*
 * Checks the finish line and the hand-built course section against the messages that move or reset
 * them. The finish tests build managers, sun and finish in a fresh world for a chosen camera view,
 * run a frame, then broadcast a new finish position and look at what moved. The section tests
 * knock boxes out of place, broadcast a restart and follow the clock to see when they return to
 * their seats. Both depend on the message bus, and the objects must be awake before a broadcast
 * can reach them.
 */
#include <cmath>

#include "engine/bus/Messenger.h"
#include "engine/physics/Rigidbody.h"
#include "game/course/BoxItem.h"
#include "game/course/FinishResource.h"
#include "game/course/FixedLevel.h"
#include "game/course/SceneGenerateManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/items/ItemsFixture.h"
#include "game/run/GameController.h"

using namespace game;

namespace {

// Angle in degrees between two rotations, from the half-angle that the dot product of unit
// quaternions gives: a dot of 0.7071 is a half-angle of 45, so 90 degrees. The absolute value is
// needed because q and -q are the same rotation, and the cap at 1 keeps rounding from pushing acos
// into NaN.
float Angle(Quat a, Quat b) {
    return glm::degrees(2 * std::acos(std::fmin(1.0f, std::abs(glm::dot(a, b)))));
}

// Holds the objects of the latest Build. Each Build replaces the world, so pointers kept from an
// earlier one must not be used afterwards.
struct FinishFixture : items_test::ItemsFixture {
    using View = GameController::NewViewType;
    GameObject* finish = nullptr;
    GameObject* sun = nullptr;
    // The angle the sun is given before the finish wakes, and so the expected one for views that
    // leave it alone.
    const Quat sunStart = engine::QuatFromEuler(Vec3(50, -30, 0));

    // The managers and a world scene with its sun and finish line, under a camera view.
    void Build(View view, float levelLength = 500) {
        // The log starts empty with each build, so a later look at it covers the current world
        // only.
        log.Clear();
        Relaunch();
        GameObject* managers = world->CreateObject("Managers");
        // Components are filled in between CreateObject and Birth, so they wake with these values.
        // The managers are born before the finish, which depends on both the view and the level
        // length.
        managers->AddComponent<GameController>()->newViewType = view;
        managers->AddComponent<SceneGenerateManager>()->levelLength = levelLength;
        world->Birth(managers);
        sun = world->NewGameObject("Directional Light");
        sun->transform().SetRotation(sunStart);
        finish = world->CreateObject("Finish");
        // In the world scene the reference is the sun's path from the scene's roots.
        finish->AddComponent<FinishResource>()->directionalLight =
            WeakRef<Transform>(&sun->transform());
        world->Birth(finish);
    }
};

TEST_F(FinishFixture, TheFinishStandsAtTheLevelLengthAndFollowsTheFinishMessage) {
    Build(View::None, 450);
    Frame();
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_EQ(finish->transform().position(), Vec3(0, 0, 450));
    // The message carries a whole position, not a distance: z goes from 450 to 0 and y from 0 to
    // 500.
    Messenger::Broadcast(ConstantVar::Messenger_ChangeFinishPos, Vec3(0, 500, 0));
    EXPECT_EQ(finish->transform().position(), Vec3(0, 500, 0));
    EXPECT_LT(Angle(sun->transform().rotation(), sunStart), 0.01f) << "the sun keeps its angle";
}

// All five views hide the finish, but only the first three turn the sun, each to its own angle.
// The other two must leave it at sunStart.
TEST_F(FinishFixture, FixedCameraViewsHideTheFinishAndTurnTheSun) {
    struct Case {
        View view;
        bool turnsSun;
        Vec3 sunEuler;
    } cases[] = {
        {View::LeftForwardPos, true, {43.47614f, 127.2f, -63.43597f}},
        {View::RightForwardPos, true, {37.2f, -154.9f, -63.43597f}},
        {View::RightPos, true, {43.47661f, -55.32001f, -63.43594f}},
        {View::LowPos, false, {}},
        {View::FirstPos, false, {}},
    };
    for (const Case& c : cases) {
        // A new world per case puts the sun back at its starting angle, so one view's turn cannot
        // leak into the next.
        Build(c.view);
        Frame();
        const int name = static_cast<int>(c.view);
        EXPECT_FALSE(finish->activeSelf()) << name;
        const Quat wanted = c.turnsSun ? engine::QuatFromEuler(c.sunEuler) : sunStart;
        EXPECT_LT(Angle(sun->transform().rotation(), wanted), 0.01f) << name;
        // Being hidden does not stop the finish from being placed: it still stands at the default
        // level length of 500.
        EXPECT_EQ(finish->transform().position(), Vec3(0, 0, 500)) << name;
        // Hidden, it no longer listens: the message moves nothing and upsets no one.
        Messenger::Broadcast(ConstantVar::Messenger_ChangeFinishPos, Vec3(0, 0, 77));
        EXPECT_EQ(finish->transform().position(), Vec3(0, 0, 500)) << name;
    }
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(FinishFixture, AFinishSwitchedOffAndOnStaysDeaf) {
    Build(View::None);
    Frame();
    finish->SetActive(false);
    finish->SetActive(true);
    finish->SetActive(false);  // a second removal must not reach the bus
    finish->SetActive(true);
    // Switching the object on again does not subscribe it again, so z stays at 500 instead of
    // becoming 77.
    Messenger::Broadcast(ConstantVar::Messenger_ChangeFinishPos, Vec3(0, 0, 77));
    EXPECT_EQ(finish->transform().position(), Vec3(0, 0, 500));
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// A hand-built section: a ramp with two boxes, one with a body.
struct SectionFixture : items_test::ItemsFixture {
    GameObject* section = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    // The same 45 degree turn that BoxA has in the JSON below; the two must be changed together.
    const Quat tilt = engine::QuatFromEuler(Vec3(0, 45, 0));

    void SetUp() override {
        ItemsFixture::SetUp();
        section = Spawn(R"({
          "name": "FixedSection", "position": [0, 0, 200],
          "components": [{"type": "FixedLevel"}],
          "children": [
            {"name": "Ramp", "children": [
              {"name": "BoxA", "position": [1, 0.5, 3], "rotation": [0, 45, 0],
               "components": [
                 {"type": "BoxItem", "fields": {"mRigid": "Ramp/BoxA"}},
                 {"type": "Rigidbody", "fields": {"useGravity": false}},
                 {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}
            ]},
            {"name": "BoxB", "position": [-2, 0.5, 8], "components": [{"type": "BoxItem"}]}
          ]
        })");
        ASSERT_NE(section, nullptr);
        // BoxA sits one level deeper than BoxB, so a re-seat has to reach boxes below the
        // section's direct children too.
        a = section->transform().Find("Ramp/BoxA")->gameObject();
        b = section->transform().Find("BoxB")->gameObject();
    }
    // A run knocks the boxes about: one flies off, the other is switched off.
    void KnockAbout() {
        a->transform().SetLocalPosition(Vec3(5, 3, -4));
        a->transform().SetLocalRotation(engine::QuatFromEuler(Vec3(80, 10, 0)));
        a->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0, 0, 6));
        b->transform().SetLocalPosition(Vec3(0, -8, 0));
        b->SetActive(false);
    }
    // Positions are compared exactly, because a re-seat should restore the stored values and not
    // merely come near them. Rotation gets a hundredth of a degree for rounding. A box that is in
    // place but switched off does not count as seated.
    bool Seated() const {
        return a->transform().localPosition() == Vec3(1, 0.5f, 3) &&
               Angle(a->transform().localRotation(), tilt) < 0.01f && a->activeSelf() &&
               b->transform().localPosition() == Vec3(-2, 0.5f, 8) && b->activeSelf();
    }
};

// The timeline after the restart: seated at 0 s, knocked about at 0.5 s, still astray at 0.9 s,
// seated again by 1.05 s. A last knock at 1.25 s is left uncorrected for two more seconds.
TEST_F(SectionFixture, ARestartReseatsTheBoxesAtOnceAndAgainASecondLater) {
    KnockAbout();
    Messenger::Broadcast(ConstantVar::Messenger_Restart);
    // No frame has run since the broadcast, so the first re-seat must happen inside the broadcast
    // itself.
    EXPECT_TRUE(Seated());
    EXPECT_EQ(a->GetComponent<engine::Rigidbody>()->velocity(), Vec3(0, 0, 0));
    Seconds(0.5f);
    KnockAbout();  // what was still tumbling from the last run comes down on them
    Seconds(0.4f);
    EXPECT_FALSE(Seated());
    Seconds(0.15f);
    EXPECT_TRUE(Seated());
    // The velocity must be cleared too, or the body would carry the box off its seat again in the
    // next physics step. With gravity off in the JSON, nothing else pulls it away.
    EXPECT_EQ(a->GetComponent<engine::Rigidbody>()->velocity(), Vec3(0, 0, 0));
    Seconds(0.2f);
    KnockAbout();
    Seconds(2);
    EXPECT_FALSE(Seated()) << "two re-seats per restart, no more";
}

}  // namespace
