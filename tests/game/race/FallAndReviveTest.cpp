// A steep landing in the real race is a fall, and what follows it: the failure flow on
// a normal level with the player-fail switch, the immediate revive without it and
// always on the tutorial. Revived riders stand on free road and ride on.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/bus/Messenger.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/MainCamera.h"
#include "game/race/RaceFixture.h"
#include "game/run/LevelManager.h"
#include "game/screens/RateUI.h"
#include "game/screens/UIManager.h"

namespace race_test {
namespace {

using game::MainCamera;
using game::PersonAnimatorState;

enum class After {
    FailureFlow,  // camera to the revive spot, then the failure screen's revive
    Revive,       // the immediate revive
    RateDialog,   // the rating dialog first, whose closing revives
};

struct FallCase {
    const char* name;
    int level;
    std::vector<std::pair<std::string, std::string>> sets;
    After after;
};

// Races until the forced steep landing has felled the rider; the fallen rider, and the
// objects of the contact points it rode on.
Player* RaceToFall(Race& race, std::vector<engine::WeakRef<engine::GameObject>>& points) {
    race.Seconds(0.5f);
    race.ForceSteepLanding();
    race.Drive(21);
    Player* fallen = nullptr;
    const bool fell = race.Until(
        [&] {
            Player* p = race.player();
            if (p && p->isDead) fallen = p;
            if (p && !p->isDead && p->frontPoint && p->rearPoint)
                points = {engine::WeakRef<engine::GameObject>(p->frontPoint->gameObject()),
                          engine::WeakRef<engine::GameObject>(p->rearPoint->gameObject())};
            return fallen != nullptr;
        },
        60);
    race.beforeUpdate = nullptr;
    race.StopDriving();
    EXPECT_TRUE(fell) << "the rider never landed steeply";
    return fallen;
}

// A revived rider stands on free road and rides on once a finger is down again.
void ExpectRidesOnFromFreeRoad(Race& race, Player* revived, int mask) {
    ASSERT_NE(revived, nullptr);
    const float z0 = revived->transform().position().z;
    EXPECT_FLOAT_EQ(revived->transform().position().x, 0);
    EXPECT_TRUE(Race::BoxClear(z0, mask)) << "revived at z " << z0 << " on something";
    EXPECT_FALSE(revived->isDead);
    EXPECT_TRUE(race.Until([&] { return revived->IsPointsGrounded(); }, 1.0f))
        << "the revived rider never stood on the snow";
    EXPECT_TRUE(Race::OnRoad(*revived)) << "not on road at z " << z0;
    race.Drive(5);
    race.Seconds(4);
    EXPECT_EQ(race.player(), revived);
    EXPECT_GT(revived->transform().position().z, z0 + 10) << "the revived rider did not ride on";
}

TEST(FallAndRevive, ASteepLandingFallsAndTheSwitchesChooseTheFailureFlowOrTheRevive) {
    const std::vector<FallCase> cases = {
        {"normal level, player-fail on", 1, {{"ABTest.IsPlayerFail", "true"}}, After::FailureFlow},
        {"normal level, player-fail off", 1, {{"ABTest.IsPlayerFail", "false"}}, After::Revive},
        {"tutorial, player-fail on", 0, {{"ABTest.IsPlayerFail", "true"}}, After::Revive},
        {"normal level, player-fail off, rate on death",
         1,
         {{"ABTest.IsPlayerFail", "false"}, {"GameController.isDeadShowRate", "true"}},
         After::RateDialog},
    };
    for (const FallCase& c : cases) {
        SCOPED_TRACE(c.name);
        Race race(std::string("fall-") + std::to_string(&c - cases.data()), c.level, c.sets);
        BusLog bus;
        engine::LogCapture log;
        PlayerManager* players = PlayerManager::Instance();
        MainCamera* rig = MainCamera::Instance();
        ASSERT_TRUE(players && rig);
        std::vector<engine::WeakRef<engine::GameObject>> points;
        Player* fallen = RaceToFall(race, points);
        ASSERT_NE(fallen, nullptr);
        EXPECT_GE(fallen->transform().position().z, 10);
        // The fall is told once, right after the take-off and with no landing between
        // (a press in the air, which the tutorial's lesson asks for, may come between).
        std::vector<std::string> tail = bus.FromLast("Messenger_OnStartFalling");
        std::erase(tail, std::string("Messenger_OnPointerDown"));
        ASSERT_FALSE(tail.empty());
        EXPECT_EQ(bus.Count("Messenger_Dead"), 1);
        EXPECT_EQ(
            std::vector<std::string>(tail.begin(), tail.begin() + std::min<size_t>(2, tail.size())),
            (std::vector<std::string>{"Messenger_OnStartFalling", "Messenger_Dead"}));
        ASSERT_NE(fallen->personEntityStr.Get(), nullptr);
        EXPECT_TRUE(fallen->personEntityStr.Get()->isRagdoll) << "a fall tumbles the body";
        EXPECT_FALSE(fallen->isPointerDown);
        const engine::WeakRef<Player> fallenRef(fallen);
        // Its contact points go back to the pool a moment after the fall, once.
        ASSERT_EQ(points.size(), 2u);
        race.Seconds(0.15f);
        for (const auto& point : points) {
            ASSERT_TRUE(point) << "a contact point was destroyed instead of pooled";
            EXPECT_FALSE(point->activeSelf()) << "a contact point stayed out of the pool";
        }
        // How often the stack has opened a screen of this kind.
        auto asked = [&](const char* kind) {
            const game::UIManager* ui = game::UIManager::Instance();
            return ui ? static_cast<int>(std::count_if(
                            ui->openedKinds.begin(), ui->openedKinds.end(),
                            [&](game::UIType k) { return game::EnumNameOf(k) == kind; }))
                      : 0;
        };
        EXPECT_EQ(asked("FailUI"), 0) << "the failure screen waits for the camera";
        EXPECT_EQ(asked("EndlessFailUI"), 0);

        if (c.after == After::RateDialog) {
            // The rating dialog stands between the fall and the revive; the fallen rider
            // stays where it fell.
            game::UIManager* ui = game::UIManager::Instance();
            ASSERT_NE(ui, nullptr);
            auto* rate = dynamic_cast<game::RateUI*>(ui->GetBaseUI(game::UIType::RateUI));
            ASSERT_NE(rate, nullptr);
            EXPECT_EQ(ui->TopUI(), rate) << "the rating dialog opens on the fall";
            race.Seconds(6);
            EXPECT_FALSE(players->isRevive);
            EXPECT_EQ(race.player(), fallen);
            EXPECT_TRUE(fallenRef);
            rate->ClickCloseBtn();  // the player closes the dialog
            EXPECT_TRUE(players->isRevive);
            race.Seconds(0.5f);
            EXPECT_NE(ui->TopUI(), rate) << "the dialog is closed";
        }
        if (c.after == After::FailureFlow) {
            // No revive by itself: the camera glides to the revive spot and waits there
            // for the failure screen's revive.
            EXPECT_FALSE(players->isRevive);
            const float reviveZ = players->revivePos.z;
            EXPECT_TRUE(Race::BoxClear(reviveZ - 5, PlayerManager::kFailReviveMask));
            race.Seconds(0.7f);  // 0.85 s after the fall
            EXPECT_EQ(asked("FailUI"), 0) << "the failure screen opens once the camera is there";
            race.Seconds(0.3f);
            EXPECT_EQ(asked("FailUI"), 1) << "the camera arrived: the failure screen is asked for";
            race.Seconds(2);
            EXPECT_EQ(asked("FailUI"), 1);
            EXPECT_EQ(race.player(), fallen) << "the failure flow revived by itself";
            EXPECT_FALSE(rig->isFollowPlayer);
            EXPECT_NEAR(rig->GetPosZ(), reviveZ, 1e-3f);
            EXPECT_EQ(bus.Count("Messenger_Revive"), 0);

            // The failure screen's revive video watched to the end.
            Messenger::Broadcast(game::ConstantVar::Messenger_FinishVideoAd_Revive);
            EXPECT_TRUE(players->isRevive);
            race.Seconds(0.15f);
            Player* revived = race.player();
            ASSERT_NE(revived, fallen);
            ASSERT_NE(revived, nullptr);
            EXPECT_NEAR(revived->transform().position().z, reviveZ, 1e-3f);
            EXPECT_EQ(revived->GetAnimatorState(), PersonAnimatorState::Ready)
                << "after the failure screen the rider waits for a press";
            EXPECT_FALSE(revived->isMove);
            EXPECT_TRUE(rig->isFollowPlayer);
            race.Seconds(1);
            EXPECT_FALSE(players->isRevive);
            ExpectRidesOnFromFreeRoad(race, revived, PlayerManager::kFailReviveMask);
            EXPECT_FALSE(fallenRef)
                << "the failure screen clears the fallen rider after the revive";
        } else {
            EXPECT_TRUE(players->isRevive);
            // 0.1 s to the revive, 1 s of camera move, then the new rider.
            Player* revived = nullptr;
            ASSERT_TRUE(race.Until(
                [&] {
                    revived = race.player();
                    return revived && revived != fallen;
                },
                2));
            EXPECT_EQ(revived->GetAnimatorState(), PersonAnimatorState::Run)
                << "the revived rider carries on at once";
            EXPECT_FALSE(revived->isStartState) << "a revived rider can fall again";
            EXPECT_NEAR(rig->GetPosZ(), revived->transform().position().z + 5, 0.5f);
            race.Seconds(0.2f);
            EXPECT_FALSE(players->isRevive);
            ExpectRidesOnFromFreeRoad(race, revived, PlayerManager::kReviveMask);
            if (c.after == After::Revive) {
                EXPECT_FALSE(fallenRef) << "the fallen rider is gone 5 s after its fall";
            }
            EXPECT_EQ(asked("FailUI"), 0) << "an immediate revive shows no failure screen";
        }
    }
}

}  // namespace
}  // namespace race_test
