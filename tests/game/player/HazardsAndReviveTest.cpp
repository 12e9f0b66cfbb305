// Hazards by distance, the revive spot, the key kept over a revive, the run counters of
// the player manager, and the race input surface's single finger.
#include <vector>

#include "engine/bus/Messenger.h"
#include "engine/physics/Collision.h"
#include "game/riders/Player.h"
#include "game/riders/RidersFixture.h"
#include "game/run/GameController.h"
#include "game/run/InputReceiver.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace riders_test {
namespace {

using game::ConstantVar;
using game::Vec3;

// The three run managers sit on one object, so the tests can call them directly without loading a
// scene. Racing builds a rider whose falls count, and Block builds a hazard box to put in front of
// it.
struct HazardsTest : RidersFixture {
    game::PlayerManager* players = nullptr;
    game::LevelManager* levels = nullptr;

    void SetUp() override {
        RidersFixture::SetUp();
        engine::GameObject* managers = world->CreateObject("RunManagers");
        managers->AddComponent<game::GameController>();
        levels = managers->AddComponent<game::LevelManager>();
        players = managers->AddComponent<game::PlayerManager>();
        world->Birth(managers);
        // Level 0 is the tutorial, so any later level keeps the riders under the ordinary rules.
        levels->currLevel = 3;
    }
    // Gives a rider that can die. A fall is ignored before the first press and in the first 10
    // units of the course, so the rider is pressed once and then placed at z 20. Without both
    // steps the cases that expect a death would fail.
    game::Player* Racing(float z = 20) {
        Slab(ConstantVar::Layer_Ground, 0.0f);
        engine::GameObject* go = Spawn(
            R"({"name": "Player", "layer": 12, "components": [
                {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                {"type": "BoxCollider", "fields": {"size": [0.6, 1.6, 0.6], "center": [0, 0.8, 0]}}]})");
        auto* p = go->AddComponent<game::Player>();
        p->Init();
        // The rider has to be standing on the slab before the press, because a press in the air
        // does not start the run.
        Frames(2);
        Messenger::Broadcast(ConstantVar::Messenger_OnPointerDown);
        p->transform().SetPosition(Vec3(0, 0, z));
        return p;
    }
    // The layer number is spliced into the JSON text between two raw strings. The box is a trigger
    // one unit wide, and it is moved only after it has been spawned.
    engine::GameObject* Block(int layer, Vec3 at) {
        engine::GameObject* go = Spawn(R"({"name": "Hazard", "layer": )" + std::to_string(layer) +
                                       R"(, "components": [{"type": "BoxCollider",
                                           "fields": {"size": [1, 1, 1], "isTrigger": true}}]})");
        go->transform().SetPosition(at);
        return go;
    }
};

// Each limit is tested from both sides: 1.5 and 2.5 around the car's 2 units, 4.4 and 4.6 around
// the pool's 4.5.
TEST_F(HazardsTest, ACarKillsOnlyWithin2UnitsInZAndAPoolOnlyWithin4AndAHalf) {
    struct Case {
        const char* name;
        int layer;
        float dz;
        bool dies;
    };
    const std::vector<Case> cases = {{"car 1.5 ahead", ConstantVar::Layer_Car, 1.5f, true},
                                     {"car 2.5 ahead", ConstantVar::Layer_Car, 2.5f, false},
                                     {"pool 4.4 away", ConstantVar::Layer_Pool, 4.4f, true},
                                     {"pool 4.6 away", ConstantVar::Layer_Pool, 4.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Player* p = Racing();
        // No frame runs between placing the rider at z 20 and calling the handler, so the distance
        // in z is exactly dz.
        engine::GameObject* hazard = Block(c.layer, Vec3(0, 0, 20 + c.dz));
        // A car reports through the collision handler and a pool through the trigger handler. Both
        // are called by hand, because the boxes do not touch: at 1.5 ahead the half depths add up
        // to only 0.3 + 0.5 = 0.8.
        if (c.layer == ConstantVar::Layer_Car) {
            engine::Collision hit;
            hit.collider = hazard->GetComponent<engine::BoxCollider>();
            p->OnCollisionEnter(hit);
        } else {
            p->OnTriggerEnter(hazard->GetComponent<engine::BoxCollider>());
        }
        EXPECT_EQ(p->GetIsDead(), c.dies);
        // The rider and the hazard are destroyed and a frame is run, so the next case starts with
        // neither of them in the world.
        world->Destroy(p->gameObject());
        world->Destroy(hazard);
        Frame();
    }
}

TEST_F(HazardsTest, TheReviveSpotMovesForwardUntilTheBoxIsClearOfTheMaskedLayers) {
    // A ramp from z -2 to 6 and a pool from z 6 to 12 just ahead of the start.
    Slab(ConstantVar::Layer_Slope, 1.0f, -2, 6);
    // The pool begins where the ramp ends, so there is no gap to stop in. Each result lies 5 units
    // past the last slab its mask sees: 6 + 5 = 11 for the ramp and 12 + 5 = 17 for the pool.
    Slab(ConstantVar::Layer_Pool, 1.0f, 6, 12);
    // The immediate revive ignores pools: clear once the box is past the ramp.
    EXPECT_FLOAT_EQ(game::PlayerManager::FindFreeSpot(0, game::PlayerManager::kReviveMask), 11);
    // The failure flow also keeps clear of the pool.
    EXPECT_FLOAT_EQ(game::PlayerManager::FindFreeSpot(0, game::PlayerManager::kFailReviveMask), 17);
}

TEST_F(HazardsTest, FinishedRunsWithoutFirstPlaceCountUpAndAWinResetsThem) {
    players->PlayerCompleted(false);
    players->PlayerCompleted(false);
    players->PlayerCompleted(false);
    // The count is read before the win, so the zero that follows proves a reset and not a counter
    // that never moved.
    EXPECT_EQ(players->GetFailCount(), 3);
    players->PlayerCompleted(true);
    EXPECT_EQ(players->GetFailCount(), 0);
}

TEST_F(HazardsTest, TheEndlessSpeedRampsFrom0_3To0_36OverTheFirst1000Units) {
    // The ramp is linear, so halfway gives 0.3 + 0.06 * 500 / 1000 = 0.33. Past 1000 units it is
    // held at 0.36; at 5000 an unlimited ramp would give 0.6.
    EXPECT_FLOAT_EQ(players->GetEndlessMaxSpeed(0), 0.3f);
    EXPECT_FLOAT_EQ(players->GetEndlessMaxSpeed(500), 0.33f);
    EXPECT_FLOAT_EQ(players->GetEndlessMaxSpeed(5000), 0.36f);
}

struct InputSurfaceTest : RidersFixture {
    // Tallies the pointer messages that the receiver sends. Only the x part of each move is
    // summed, which is enough for the sideways drag in the test.
    struct Counter : game::Component {
        int downs = 0, ups = 0;
        float moved = 0;
        void Down() { ++downs; }
        void Up() { ++ups; }
        void Move(engine::Vec2 d) { moved += d.x; }
    };
    game::InputReceiver* receiver = nullptr;
    Counter* counter = nullptr;
    void SetUp() override {
        RidersFixture::SetUp();
        engine::GameObject* go = world->CreateObject("InputReceiver");
        receiver = go->AddComponent<game::InputReceiver>();
        counter = go->AddComponent<Counter>();
        world->Birth(go);
        Messenger::AddListener(ConstantVar::Messenger_OnPointerDown, counter, &Counter::Down);
        Messenger::AddListener(ConstantVar::Messenger_OnPointerUp, counter, &Counter::Up);
        Messenger::AddListener(ConstantVar::Messenger_OnPointerMove, counter, &Counter::Move);
    }
    // Touches land between frames, as the device's do.
    void Between(const std::function<void()>& touch) {
        // Runs one frame by hand. The touch must come after the input frame has begun and before
        // the update, so that this same update sees it.
        world->clock().BeginFrame(kFrame);
        input.BeginFrame();
        touch();
        world->RunUpdate();
        world->RunInvokes();
        tweens.Update(kFrame, kFrame);
        world->RunLateUpdate();
        world->FlushDestroyed();
    }
};

TEST_F(InputSurfaceTest, OneFingerPressesMovesAndReleasesOnlyWhileTheRaceInputIsOpen) {
    Between([&] { input.InjectTouchBegin(1, {100, 100}); });
    EXPECT_EQ(counter->downs, 0) << "closed before the world has loaded";
    // The finger is lifted before the input opens, so the press that follows is a new touch.
    Between([&] { input.InjectTouchEnd(1, {100, 100}); });
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
    Seconds(0.15f);
    ASSERT_TRUE(receiver->isOpen);

    Between([&] { input.InjectTouchBegin(1, {100, 100}); });
    EXPECT_EQ(counter->downs, 1);
    EXPECT_TRUE(receiver->GetIsPointerDown());
    // Finger 1 goes from x 100 to 130, so the sum must be 30. If the second finger at x 300 were
    // followed as well, the sum or the press count would change.
    Between([&] {
        input.InjectTouchMove(1, {130, 100});
        input.InjectTouchBegin(2, {300, 300});  // a second finger
    });
    EXPECT_EQ(counter->downs, 1) << "a second finger is ignored";
    EXPECT_FLOAT_EQ(counter->moved, 30);
    Between([&] { input.InjectTouchEnd(1, {130, 100}); });
    EXPECT_EQ(counter->ups, 1);
    EXPECT_FALSE(receiver->GetIsPointerDown());

    // Closing for a restart lifts a finger that is down.
    Between([&] { input.InjectTouchBegin(1, {100, 100}); });
    // No touch ends here and no frame follows, so the second release can only come from the
    // closing itself.
    receiver->SetOpen(false);
    EXPECT_EQ(counter->ups, 2);
}

}  // namespace
}  // namespace riders_test
