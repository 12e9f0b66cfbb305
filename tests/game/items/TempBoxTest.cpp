/*
 * Tests a prop that leaps away when a rider touches it. The fixture builds it from a JSON prefab:
 * a trigger on the root and a child body that does the moving. Init poses the prop, puts the body
 * at rest and arms the trigger. A rider entering the trigger or a released R key starts the jump,
 * which switches the trigger off, then spins, lifts and shrinks the body while the tests step
 * simulated time.
 */
#include <cmath>

#include "engine/physics/Collider.h"
#include "game/course/TempBox.h"
#include "game/items/ItemsFixture.h"

using namespace game;

namespace {

constexpr const char* kTempBox = R"({
  "name": "TempBox",
  "components": [
    {"type": "TempBox", "fields": {"moveItem": "Body"}},
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 1, 1]}}
  ],
  "children": [{"name": "Body", "position": [0, 0.3, 0]}]
})";

struct TempBoxFixture : items_test::ItemsFixture {
    GameObject* course = nullptr;
    GameObject* prop = nullptr;
    TempBox* box = nullptr;
    engine::Transform* body = nullptr;

    void SetUp() override {
        ItemsFixture::SetUp();
        course = world->NewGameObject("SceneGenerateManager");
        prop = Spawn(kTempBox, &course->transform());
        ASSERT_NE(prop, nullptr);
        box = prop->GetComponent<TempBox>();
        body = prop->transform().Find("Body");
        ASSERT_EQ(box->moveItem.Get(), body);
    }
    engine::Collider* Trigger() const { return prop->GetComponent<engine::Collider>(); }
    // A rider's collider on `layer`.
    engine::Collider* Rider(int layer) {
        GameObject* rider = world->NewGameObject("Rider");
        rider->SetLayer(layer);
        return rider->AddComponent<engine::SphereCollider>();
    }
    // A quaternion and its negative are the same rotation, hence the absolute dot product. The
    // clamp keeps rounding just above 1 from turning acos into NaN.
    static float Angle(Quat a, Quat b) {
        return glm::degrees(2 * std::acos(std::fmin(1.0f, std::abs(glm::dot(a, b)))));
    }
};

TEST_F(TempBoxFixture, InitStandsThePropBeforeTheFinishAndTheBodyAtRest) {
    // Everything Init has to restore is first knocked out of place, so a value it skipped would
    // fail a check below.
    prop->transform().SetLocalPosition(Vec3(9, 9, 9));
    body->SetLocalPosition(Vec3(0, 4, 0));
    body->SetLocalScale(Vec3(0, 0, 0));
    body->SetLocalRotation(engine::QuatFromEuler(Vec3(0, 77, 0)));
    Trigger()->SetEnabled(false);
    box->Init();
    EXPECT_EQ(prop->transform().localPosition(), Vec3(0, 0.6f, 495));
    EXPECT_LT(Angle(prop->transform().localRotation(),
                    engine::QuatFromEuler(Vec3(-85.92334f, -16.99002f, -158.9998f))),
              0.01f);
    EXPECT_EQ(prop->transform().localScale(), Vec3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(body->localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(body->localScale(), Vec3(1, 1, 1));
    EXPECT_LT(Angle(body->localRotation(), engine::QuatIdentity()), 0.01f);
    EXPECT_TRUE(Trigger()->enabled());
}

TEST_F(TempBoxFixture, TheJumpSpinsAboutTheWorldUpRisesAndShrinks) {
    box->Init();
    // Taken after Init, whose tilt sets the body's own up axis apart from the world's. Multiplying
    // the spin on the left of this rotation turns it about the world axis.
    const Quat start = body->rotation();
    const Vec3 startPosition = body->position();
    box->DoAnima();
    EXPECT_FALSE(Trigger()->enabled());
    Frames(6);  // 0.1 s: OutSine at sin(pi/4)
    const float eased = std::sin(0.25f * 3.14159265f);
    // 1080 degrees in all, full turns kept: at this point 763.7 degrees, 43.7 past two turns.
    const Quat expected = glm::angleAxis(glm::radians(1080 * eased), Vec3(0, 1, 0)) * start;
    EXPECT_LT(Angle(body->rotation(), expected), 0.1f);
    EXPECT_NEAR(body->position().y - startPosition.y, 1.5f * eased, 1e-3f);
    Frames(6);  // 0.2 s: three whole turns bring it back round; up by 1.5
    EXPECT_LT(Angle(body->rotation(), start), 0.1f);
    EXPECT_NEAR(glm::distance(body->position(), startPosition + Vec3(0, 1.5f, 0)), 0, 1e-3f);
    // Still full size at 0.2 s and gone at 0.3 s, so the shrink follows the rise instead of
    // running alongside it.
    EXPECT_NEAR(body->localScale().x, 1, 1e-6f);
    Frames(6);  // 0.3 s: shrunk away
    EXPECT_NEAR(body->localScale().x, 0, 1e-6f);
}

TEST_F(TempBoxFixture, RidersOnThePersonLayersSetItOff) {
    struct Case {
        int layer;
        bool jumps;
    } cases[] = {{12, true}, {13, true}, {15, false}, {9, false}, {0, false}};
    for (const Case& c : cases) {
        // Init undoes the previous case's jump; otherwise a disabled trigger and a zero scale
        // would carry over to the next layer.
        box->Init();
        box->OnTriggerEnter(Rider(c.layer));
        EXPECT_EQ(Trigger()->enabled(), !c.jumps) << c.layer;
        Seconds(0.4f);
        EXPECT_NEAR(body->localScale().x, c.jumps ? 0 : 1, 1e-6f) << c.layer;
    }
}

TEST_F(TempBoxFixture, ReleasingRReplaysTheJump) {
    box->Init();
    box->DoAnima();
    Seconds(0.4f);
    ASSERT_NEAR(body->localScale().x, 0, 1e-6f);
    Frame(kFrame, [this] { input.InjectKey(engine::Key::R, true); });
    EXPECT_NEAR(body->localScale().x, 0, 1e-6f) << "pressing does nothing";
    // The release resets the prop and starts the jump within one frame: the scale is back at 1,
    // yet the trigger is already off and the body has left the prop's origin, where Init puts it.
    Frame(kFrame, [this] { input.InjectKey(engine::Key::R, false); });
    EXPECT_FALSE(Trigger()->enabled());
    EXPECT_NEAR(body->localScale().x, 1, 1e-6f) << "stood up again";
    EXPECT_GT(body->position().y, prop->transform().position().y) << "and jumping";
    Seconds(0.4f);
    EXPECT_NEAR(body->localScale().x, 0, 1e-6f);
}

}  // namespace
