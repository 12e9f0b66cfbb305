// The designers' smooth-follow camera: where it settles behind its target, and how it
// lags when the target turns or rises.
#include "CameraFixture.h"
#include "game/presentation/CameraFollow.h"

using namespace camera_test;

namespace {

struct CameraFollowFixture : CameraFixture {
    engine::Transform* followed = nullptr;
    game::CameraFollow* follow = nullptr;

    void SetUp() override {
        CameraFixture::SetUp();
        followed = &world->NewGameObject("Target")->transform();
        engine::GameObject* cam = world->NewGameObject("FollowCamera");
        follow = cam->AddComponent<game::CameraFollow>();
        follow->target = engine::WeakRef<engine::Transform>(followed);
    }
    engine::Transform& Cam() { return follow->transform(); }
    // The camera looks at the point offsetY above the target.
    void ExpectLooksAtTarget() {
        const Vec3 aim = followed->position() + Vec3(0, follow->offsetY, 0) - Cam().position();
        const Vec3 forward = Cam().forward();
        EXPECT_NEAR(glm::dot(glm::normalize(aim), forward), 1, 1e-4f);
    }
};

TEST_F(CameraFollowFixture, ItSettlesBehindAndAboveItsTarget) {
    struct Case {
        const char* what;
        Vec3 targetPos;
        float targetYaw;
        Vec3 settled;
    } cases[] = {
        {"facing down the course", {0, 0, 0}, 0, {0, 5, -10}},
        {"turned right", {0, 0, 0}, 90, {-10, 5, 0}},
        {"further on and higher", {3, 2, 50}, 0, {3, 7, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        followed->SetPosition(c.targetPos);
        followed->SetEulerAngles(Vec3(0, c.targetYaw, 0));
        Seconds(8);
        ExpectVecNear(Cam().position(), c.settled, 1e-2f, "settled");
        ExpectLooksAtTarget();
    }
}

TEST_F(CameraFollowFixture, ItRisesAndTurnsAfterTheTargetWithLag) {
    Seconds(8);
    followed->SetPosition(Vec3(0, 4, 0));
    followed->SetEulerAngles(Vec3(0, 90, 0));
    Frame();
    // One frame: heightDamping x dt of the way up, rotationDamping x dt of the turn.
    EXPECT_NEAR(Cam().position().y, 5 + 4 * 2 * kFrame, 1e-3f);
    const float yaw = 90 * 3 * kFrame;
    const Vec3 expected(-10 * std::sin(glm::radians(yaw)), 0, -10 * std::cos(glm::radians(yaw)));
    EXPECT_NEAR(Cam().position().x, expected.x, 1e-3f);
    EXPECT_NEAR(Cam().position().z, expected.z, 1e-3f);
    ExpectLooksAtTarget();
}

TEST_F(CameraFollowFixture, WithoutATargetItStaysPut) {
    follow->target = {};
    Cam().SetPosition(Vec3(1, 2, 3));
    Frames(10);
    ExpectVecNear(Cam().position(), Vec3(1, 2, 3), 0, "still");
}

}  // namespace
