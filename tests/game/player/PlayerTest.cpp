// The player's rider: presses start the run and spin in the air, full turns are flips
// that pay, landings too far off level are falls, and early falls do not count.
#include <cmath>
#include <vector>

#include "engine/bus/Messenger.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/riders/Player.h"
#include "game/riders/RidersFixture.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace riders_test {
namespace {

using game::ConstantVar;
using game::Vec3;

// Riders are built by hand next to the managers that keep score of them: flips pay into the
// currency, the coin factor comes from the upgrades, and falls and flips are totalled in the level
// manager. The helpers put a rider in a known state, and the tests then call its methods directly
// or send it pointer messages.
struct PlayerTest : RidersFixture {
    game::PlayerManager* players = nullptr;
    game::CurrencyManager* currency = nullptr;
    game::UpgradeManager* upgrades = nullptr;
    game::LevelManager* levels = nullptr;
    game::GameController* run = nullptr;

    void SetUp() override {
        RidersFixture::SetUp();
        engine::GameObject* managers = world->CreateObject("RunManagers");
        run = managers->AddComponent<game::GameController>();
        levels = managers->AddComponent<game::LevelManager>();
        players = managers->AddComponent<game::PlayerManager>();
        currency = managers->AddComponent<game::CurrencyManager>();
        upgrades = managers->AddComponent<game::UpgradeManager>();
        world->Birth(managers);
        levels->currLevel = 3;
    }

    // A player rider with a bare body, initialised, standing on a long slab.
    game::Player* MakePlayer() {
        Slab(ConstantVar::Layer_Ground, 0.0f);
        engine::GameObject* go = Spawn(
            R"({"name": "Player", "layer": 12, "components": [
                {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                {"type": "BoxCollider", "fields": {"size": [0.6, 1.6, 0.6], "center": [0, 0.8, 0]}}],
              "children": [{"name": "EntityRoot", "children": [{"name": "Body"}]}]})");
        auto* player = go->AddComponent<game::Player>();
        // The collider, the entity root and the person entity are wired by hand, since this rider
        // is not loaded from a prefab. All of it is done before Init, so that Init finds a
        // complete rider.
        player->mCollider = go->GetComponent<engine::BoxCollider>();
        engine::Transform* entityRoot = go->transform().GetChild(0);
        player->entityRoot = entityRoot;
        entityRoot->GetChild(0)->gameObject()->AddComponent<game::PersonEntity>();
        player->Init();
        Frames(2);
        return player;
    }
    // A rider past the start, well into the course, that has pressed once.
    game::Player* Racing() {
        // The press comes while the rider stands on the slab, so it starts the run. Moving to z 20
        // then takes it out of the first 10 units, where falls are ignored.
        game::Player* p = MakePlayer();
        Messenger::Broadcast(ConstantVar::Messenger_OnPointerDown);
        Frames(30);
        // Only z is replaced; x and y stay as the frames left them, so the rider keeps its height
        // over the slab.
        Vec3 pos = p->transform().position();
        pos.z = 20;
        p->transform().SetPosition(pos);
        return p;
    }
    // Spins `degrees` in steps of one degree, as the frames would.
    static void Spin(game::Player* p, float degrees) {
        // Each call to CheckFlip adds one degree, so 261 degrees make 261 calls. The small margin
        // keeps a rounding error from adding one step more.
        for (float done = 0; done < degrees - 1e-3f; done += 1) p->CheckFlip(1);
    }
    // Sets the body's local rotation outright, about x by default or about y. Calls do not add up,
    // and the rider's own transform is not turned.
    static void Pitch(game::Player* p, float degrees, bool aboutY = false) {
        engine::Transform& body = p->personEntity->transform();
        body.SetLocalRotation(
            engine::QuatFromEuler(aboutY ? Vec3(0, degrees, 0) : Vec3(degrees, 0, 0)));
    }
};

TEST_F(PlayerTest, TheFirstFlipCountsAfter260DegreesAndEachFullTurnAfter) {
    struct Case {
        float degrees;
        int flips;
    };
    // A jump starts at 100 degrees, so the first flip needs 260 more to reach 360. A spin of 250
    // ends at 350 with no flip and 270 ends at 370 with one; 610 ends at 710, short of 720, while
    // 630 ends at 730 with two, and 990 ends at 1090, past 1080, with three.
    const std::vector<Case> cases = {{250, 0}, {270, 1}, {610, 1}, {630, 2}, {990, 3}};
    game::Player* p = MakePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The same rider serves every case, so each take-off has to set both the angle and the
        // flip count back.
        p->OnStartFalling();
        EXPECT_FLOAT_EQ(p->GetAngleFlip(), 100);
        Spin(p, c.degrees);
        EXPECT_EQ(p->GetFlipCount(), c.flips);
    }
}

TEST_F(PlayerTest, TheNthFlipOfAJumpPaysNTimes15TimesTheCoinFactor) {
    upgrades->coinSetting = game::UpgradeManager::UpgradeData(200, 150, 10, 100);  // x1.5
    engine::GameObject* listener = world->CreateObject("TipListener");
    struct TipListener : game::Component {
        std::vector<int> got;
        void On(int c) { got.push_back(c); }
    };
    auto* tipListener = listener->AddComponent<TipListener>();
    // The listener is added before the first spin, so it hears the tip of every flip.
    Messenger::AddListener(ConstantVar::Messenger_ShowGetCoinTip_Flip, tipListener,
                           &TipListener::On);
    game::Player* p = MakePlayer();
    p->OnStartFalling();
    std::vector<float> paid;
    float before = currency->GetGameCoinTally();
    for (int n = 1; n <= 3; ++n) {
        // The first spin takes the angle from 100 to 361, just past one turn. Each further 360
        // takes it to 721 and 1081, so every pass of the loop completes exactly one flip.
        Spin(p, n == 1 ? 261 : 360);
        // The pay is measured as the change in the tally, so the balance at the start does not
        // matter.
        paid.push_back(currency->GetGameCoinTally() - before);
        before = currency->GetGameCoinTally();
    }
    EXPECT_EQ(p->GetFlipCount(), 3);
    ASSERT_EQ(paid.size(), 3u);
    // The nth flip pays n * 15 * 1.5, which is 22.5, 45 and 67.5. The tally keeps the fraction,
    // while the tips carry whole coins.
    EXPECT_FLOAT_EQ(paid[0], 22.5f);
    EXPECT_FLOAT_EQ(paid[1], 45.0f);
    EXPECT_FLOAT_EQ(paid[2], 67.5f);
    EXPECT_EQ(tipListener->got, (std::vector<int>{23, 45, 68})) << "tips are rounded up";
    EXPECT_EQ(levels->totalFlipCount, 3);
    EXPECT_EQ(levels->totalFlipx2Count, 2);
}

TEST_F(PlayerTest, ALandingWithin70DegreesOfLevelIsSurvived) {
    struct Case {
        float pitch;
        bool aboutY;
        bool falls;
    };
    // The 70 degree limit holds for pitch in both directions. A rider that spins about y is judged
    // more strictly: 39 degrees is survived and 41 is a fall.
    const std::vector<Case> cases = {{69, false, false}, {71, false, true}, {-69, false, false},
                                     {-71, false, true}, {39, true, false}, {41, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pitch << (c.aboutY ? " about y" : ""));
        game::Player* p = Racing();
        // A rider already dead before the landing would make the falling cases pass for the wrong
        // reason.
        ASSERT_FALSE(p->GetIsDead());
        // The flag tells the landing which axis to judge, so it has to match the axis that Pitch
        // turns.
        p->isRotateByY = c.aboutY;
        Pitch(p, c.pitch, c.aboutY);
        p->OnFirstGroundTouching();
        EXPECT_EQ(p->GetIsDead(), c.falls);
        EXPECT_TRUE(p->isPerfect);
        world->Destroy(p->gameObject());
        Frame();
    }
}

TEST_F(PlayerTest, FallsBeforeTheFirstPressInTheFirst10UnitsOrAfterTheFinishAreIgnored) {
    struct Case {
        const char* name;
        bool pressed;
        float z;
        bool won;
        bool dies;
    };
    // Each of the first three cases breaks a single condition, and the last one meets them all.
    // The limit itself counts as racing: 9.9 is ignored and 10 is a fall.
    const std::vector<Case> cases = {{"before the first press", false, 20, false, false},
                                     {"at z 9.9", true, 9.9f, false, false},
                                     {"after the finish", true, 20, true, false},
                                     {"racing at z 10", true, 10, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Player* p = MakePlayer();
        if (c.pressed) Messenger::Broadcast(ConstantVar::Messenger_OnPointerDown);
        Vec3 pos = p->transform().position();
        pos.z = c.z;
        p->transform().SetPosition(pos);
        p->isWin = c.won;
        // The total runs on over all the cases, so only its change is compared.
        const int fallsBefore = levels->totalFallDownCount;
        p->Dead(false, false);
        EXPECT_EQ(p->GetIsDead(), c.dies);
        EXPECT_EQ(levels->totalFallDownCount - fallsBefore, c.dies ? 1 : 0);
        world->Destroy(p->gameObject());
        Frame();
    }
}

TEST_F(PlayerTest, APressInTheAirSpinsButDoesNotStartTheRun) {
    game::Player* p = MakePlayer();
    // Only the flag is cleared; the rider is not lifted off the slab.
    p->isOnGround = false;
    Messenger::Broadcast(ConstantVar::Messenger_OnPointerDown);
    EXPECT_TRUE(p->isStartState) << "the run has not started";
    EXPECT_FALSE(p->GetIsMove());
    // Only the tweens run: a frame would land the rider on the slab under it.
    auto tweenSeconds = [this](float s) {
        // The margin keeps rounding in the summed time from adding an extra tween step.
        for (float t = 0; t < s - 1e-4f; t += kFrame) tweens.Update(kFrame, kFrame);
    };
    tweenSeconds(0.3f);
    EXPECT_FLOAT_EQ(p->currentFlipInterpolation, 1.0f) << "spinning at full intensity";
    Messenger::Broadcast(ConstantVar::Messenger_OnPointerUp);
    EXPECT_FALSE(p->isStopMove);
    // Halfway through the 0.9 s the spin must still be turning. The next 0.5 s brings the time
    // since the release to 0.95 s, past the end, so it must be exactly zero.
    tweenSeconds(0.45f);
    EXPECT_GT(p->currentFlipInterpolation, 0.0f) << "slows over 0.9 s";
    tweenSeconds(0.5f);
    EXPECT_FLOAT_EQ(p->currentFlipInterpolation, 0.0f);
}

TEST_F(PlayerTest, SteeringMovesOnlyWhileTheFingerIsDownAndMirrorsInTheSideViews) {
    struct Case {
        game::GameController::NewViewType view;
        bool down;
        // The direction the target must move for a drag to the right: 1 the same way, -1 mirrored,
        // 0 not at all. Multiplying by it lets one check serve both directions.
        float sign;
    };
    using V = game::GameController::NewViewType;
    const std::vector<Case> cases = {{V::None, true, 1},
                                     {V::None, false, 0},
                                     {V::LeftForwardPos, true, -1},
                                     {V::RightForwardPos, true, -1}};
    game::Player* p = MakePlayer();
    for (const Case& c : cases) {
        run->newViewType = c.view;
        // The flag is set directly instead of through a press, so steering is tested without
        // starting the run.
        p->isPointerDown = c.down;
        p->targetPosX = 0;
        Messenger::Broadcast(ConstantVar::Messenger_OnPointerMove, engine::Vec2(100, 0));
        if (c.sign == 0)
            EXPECT_FLOAT_EQ(p->targetPosX, 0);
        else
            EXPECT_GT(p->targetPosX * c.sign, 0);
    }
}

TEST_F(PlayerTest, TheSteeringTargetStaysWithinTheCourse) {
    game::Player* p = Racing();
    p->targetPosX = 12;
    // The target is limited during the frame and not when it is assigned, so a frame has to run
    // before it is read.
    Frame();
    EXPECT_FLOAT_EQ(p->targetPosX, 3.5f);
    p->targetPosX = -12;
    Frame();
    EXPECT_FLOAT_EQ(p->targetPosX, -3.5f);
    // The target is still -3.5 from the step before. The check asks only for a clear move to that
    // side, not for arrival.
    Seconds(3);
    EXPECT_LT(p->transform().position().x, -1.0f) << "the rider steers toward it";
}

}  // namespace
}  // namespace riders_test
