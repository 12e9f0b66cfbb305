// A restart, as the pause and result screens ask for it, puts the rider and the race
// camera back where a level begins, and the rider races again from there.
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "game/presentation/MainCamera.h"
#include "game/race/RaceFixture.h"
#include "game/run/GameController.h"
#include "game/run/InputReceiver.h"

namespace race_test {
namespace {

using game::GameController;
using game::MainCamera;
using game::PersonAnimatorState;

void ExpectNear(engine::Vec3 got, engine::Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// The angle between two rotations, in degrees.
float AngleBetween(engine::Quat a, engine::Quat b) {
    const float d = std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    return 2 * std::acos(std::min(1.0f, d)) * 57.29578f;
}

// Where a level starts: the rider at rest on the start line, the camera in its pose.
void ExpectAtTheStart(const Player& p, const MainCamera& rig) {
    ExpectNear(p.transform().position(), {0, 0, 0}, "rider position");
    EXPECT_LT(AngleBetween(p.transform().rotation(), engine::QuatIdentity()), 0.01f);
    EXPECT_EQ(p.currSpeed, 0);
    EXPECT_EQ(p.currBoostSpeed, 0);
    EXPECT_EQ(p.currPerfectBoostSpeed, 0);
    EXPECT_EQ(p.verticalVelocity, 0);
    EXPECT_FALSE(p.isMove);
    EXPECT_TRUE(p.isStartState) << "falls are ignored again until the first press";
    EXPECT_FALSE(p.isStopMove);
    EXPECT_FALSE(p.isDead);
    EXPECT_FALSE(p.isWin);
    EXPECT_FALSE(p.isGetKey);
    EXPECT_FALSE(p.isFlip);
    EXPECT_FALSE(p.isPointerDown);
    EXPECT_FALSE(p.isResetPlayer);
    EXPECT_FALSE(p.isCheckCompleteRank) << "the finish must be able to count again";
    EXPECT_EQ(p.flipCount, 0);
    EXPECT_EQ(p.currentFlipInterpolation, 0);
    EXPECT_EQ(p.GetAnimatorState(), PersonAnimatorState::Ready);
    const engine::GameObject* body = p.personEntity.Get();
    ASSERT_NE(body, nullptr);
    ExpectNear(body->transform().localPosition(), {0, Player::personEntityPosY, 0},
               "body local position");
    EXPECT_LT(AngleBetween(body->transform().localRotation(), engine::QuatIdentity()), 0.01f)
        << "the body keeps a spin of the last run";
    const game::PersonEntity* entity = p.personEntityStr.Get();
    ASSERT_NE(entity, nullptr);
    EXPECT_FALSE(entity->isRagdoll);
    ASSERT_TRUE(p.frontPoint && p.rearPoint);
    EXPECT_NEAR(p.frontPoint->transform().position().z, 0.5f, 1e-4f);
    EXPECT_NEAR(p.rearPoint->transform().position().z, -0.5f, 1e-4f);

    ExpectNear(rig.transform().localPosition(), {0, 0, 0}, "rig");
    EXPECT_FALSE(rig.isRotate);
    EXPECT_FALSE(rig.isEnterGameState);
    EXPECT_TRUE(rig.isFollowPlayer);
    const engine::Camera* cam = rig.mCamera.Get();
    ASSERT_NE(cam, nullptr);
    ExpectNear(cam->transform().localPosition(), rig.resetPos, "camera local position");
    EXPECT_LT(AngleBetween(cam->transform().localRotation(), engine::QuatFromEuler(rig.resetEul)),
              0.01f)
        << "camera local angles";
    EXPECT_FLOAT_EQ(cam->fieldOfView, rig.defaultFieldOfView);
}

enum class Before { Racing, Finished, Fell };

TEST(Restart, PutsTheRiderAndTheCameraBackAtTheStartAndTheRiderRacesAgain) {
    struct Case {
        const char* name;
        Before before;
    };
    const std::vector<Case> cases = {{"mid-race after jumps", Before::Racing},
                                     {"after the finish", Before::Finished},
                                     {"after a fall", Before::Fell}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Race race(std::string("restart-") + std::to_string(&c - cases.data()), 2);
        MainCamera* rig = MainCamera::Instance();
        GameController* run = GameController::Instance();
        ASSERT_TRUE(rig && run);
        race.Seconds(0.5f);
        race.Drive(3);
        Player* p = race.player();
        ASSERT_NE(p, nullptr);
        if (c.before == Before::Racing) {
            // Far enough for jumps, a spin and a boost; then the pause screen's restart.
            ASSERT_TRUE(race.Until([&] { return p->transform().position().z > 200; }, 40));
            EXPECT_GT(race.app().world().clock().time, 0);
            p->isGetKey = true;  // as if the key had been taken on the way
        } else if (c.before == Before::Finished) {
            p->isGetKey = true;
            ASSERT_TRUE(race.Until([&] { return race.pilot->raceEnded(); }, 90));
            ASSERT_TRUE(p->isWin);
            race.Seconds(3);  // the result screens take their time
        } else {
            race.ForceSteepLanding();
            ASSERT_TRUE(race.Until([&] { return p->isDead; }, 60));
            race.beforeUpdate = nullptr;
            race.Seconds(3);  // the failure screen, its revive offer declined
        }
        BusLog bus;
        const engine::WeakRef<Player> before(p);
        if (c.before == Before::Fell) {
            // The failure screen's way on: a fresh rider, the camera back on it, then the
            // restart.
            PlayerManager::Instance()->RefreshPlayer();
            EXPECT_FALSE(before) << "the fallen rider is cleared away";
            p = race.player();
            ASSERT_NE(p, nullptr);
            rig->StartFollowPlayer();
        }
        run->RestartGame();
        EXPECT_TRUE(p->isResetPlayer) << "a fall while the course is rebuilt must not count";
        const game::InputReceiver* input = game::InputReceiver::Instance();
        ASSERT_NE(input, nullptr);
        EXPECT_FALSE(input->isOpen);
        race.Seconds(0.15f);
        // The restart is told once, and nothing else but the reset rider settling on the
        // snow.
        EXPECT_EQ(bus.Without("Messenger_PlayerLanded"),
                  (std::vector<std::string>{"Messenger_Restart"}));
        EXPECT_EQ(race.player(), p) << "a restart keeps the rider";
        if (c.before != Before::Fell) {
            EXPECT_TRUE(before);
        }
        ExpectAtTheStart(*p, *rig);
        race.Seconds(0.1f);
        EXPECT_TRUE(input->isOpen);
        ExpectAtTheStart(*p, *rig);

        // And the level races again from the start line, camera and all.
        race.Drive(8);
        ASSERT_TRUE(race.Until([&] { return p->transform().position().z > 60; }, 20))
            << "the rider does not race again after the restart";
        EXPECT_FALSE(p->isDead);
        EXPECT_TRUE(rig->isEnterGameState);
        EXPECT_GT(rig->GetPosZ(), 40);
    }
}

}  // namespace
}  // namespace race_test
