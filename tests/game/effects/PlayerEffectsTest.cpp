// The player's rider from the shipped template shows its snow: powder while it slides,
// plumes and speed lines while boosted and none after a fall, a burst at a survived
// landing, a sparkle at the key, and at the finish it turns sideways throwing up snow.
// Its push collider follows it, goes back to the pool at a fall and returns for the next
// run.
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "engine/bus/Messenger.h"
#include "engine/physics/BoxCollider.h"
#include "game/riders/PersonCollider.h"

namespace effects_test {
namespace {

using game::ConstantVar;
using game::Pool_Type;

struct PlayerEffects : EffectsFixture {
    game::Player* p = nullptr;
    game::PersonEntity* body = nullptr;

    // The ground slab is laid before the game starts, so the rider comes into being with something
    // to stand on, and ten frames let it settle. A failed assertion in SetUp keeps the test body
    // from running, which is why the tests use p and body without checking them again.
    void SetUp() override {
        EffectsFixture::SetUp();
        Slab(ConstantVar::Layer_Ground, 0.0f);
        players->StartGame();
        p = players->player.Get();
        ASSERT_NE(p, nullptr);
        body = p->personEntityStr.Get();
        ASSERT_NE(body, nullptr);
        Frames(10);
        ASSERT_TRUE(p->GetIsOnGround());
    }
    // The delayed returns of one kind waiting in the pool.
    std::vector<engine::GameObject*> Due(Pool_Type type) const {
        std::vector<engine::GameObject*> out;
        // The list is shared by all pool kinds, so entries are picked by type; one whose object is
        // already gone is left out.
        for (const auto& d : pool->GetDelayDespawnList())
            if (d.type == type && d.gmo.Get()) out.push_back(d.gmo.Get());
        return out;
    }
    // Pressed once and skiing, well into the course (falls before z 10 do not count).
    void Racing() {
        // The pointer is not released here, so the rider is still skiing when the test goes on.
        // The cap of 600 frames ends the loop if it gets stuck, and the assertion then reports it.
        Messenger::Broadcast(ConstantVar::Messenger_OnPointerDown);
        for (int i = 0; i < 600 && p->transform().position().z < 15; ++i) Frame();
        ASSERT_GE(p->transform().position().z, 15);
    }
    // The copy the pool hands out next is `item`.
    bool OnTopOfThePool(Pool_Type type, engine::GameObject* item) const {
        const game::Pool::PrefabPool* kind = pool->GetPrefabPool(type);
        // A kind with no pool yet or nothing waiting gives false before back() is reached, as
        // back() must not be called on an empty list.
        return kind && !kind->despawnPoolList.empty() && kind->despawnPoolList.back().Get() == item;
    }
    engine::GameObject* SpeedLines() const { return p->speedEffect.Get(); }
};

TEST_F(PlayerEffects, PowderFliesWhileTheRiderSlidesAndFadesWhenItStops) {
    // Standing at the start the spray is on but throws up nothing.
    EXPECT_TRUE(p->isShowNormalSmoke);
    // Two separate flags are at play: the puff counts as shown from the start, while the fade-out
    // flag holds back its snow until the rider moves.
    EXPECT_TRUE(trails->isNormalSmokeFadeOut);
    Racing();
    ASSERT_TRUE(p->isShowNormalSmoke);
    ASSERT_EQ(trails->currNormalSmoke.size(), 1u);
    // Kept as a plain pointer so the end of the test can tell a revived puff from a replacement.
    engine::GameObject* puff = trails->currNormalSmoke[0].Get();
    EXPECT_EQ(puff->transform().parent(), body->smokeRoot[0].Get());
    EXPECT_FALSE(trails->isNormalSmokeFadeOut);
    EXPECT_GT(ParticlesOf(puff), 5);

    Messenger::Broadcast(ConstantVar::Messenger_OnPointerUp);
    Seconds(8.0f);
    // The checks below mean something only at a standstill, so a rider still rolling after eight
    // seconds stops the test here.
    ASSERT_LE(p->GetSpeed(), 0.01f) << "coasted to a stop";
    EXPECT_TRUE(trails->isNormalSmokeFadeOut);
    EXPECT_EQ(ParticlesOf(puff), 0);
    Messenger::Broadcast(ConstantVar::Messenger_OnPointerDown);
    Seconds(0.5f);
    EXPECT_FALSE(trails->isNormalSmokeFadeOut) << "skiing again, the powder comes back";
    EXPECT_EQ(trails->currNormalSmoke[0].Get(), puff) << "the same puff, not a new one";
}

TEST_F(PlayerEffects, ABoostShowsThePlumesAndOneSecondOfSpeedLines) {
    Racing();
    ASSERT_NE(SpeedLines(), nullptr);
    EXPECT_FALSE(SpeedLines()->activeSelf());
    p->PerfectBoost(1);
    EXPECT_TRUE(p->isShowSpeedSmoke);
    engine::GameObject* left = trails->speedSmokeL.Get();
    engine::GameObject* right = trails->speedSmokeR.Get();
    EXPECT_TRUE(left->activeInHierarchy());
    EXPECT_TRUE(right->activeInHierarchy());
    EXPECT_EQ(left->transform().parent(), body->speedSmokeRoot[0].Get());
    EXPECT_EQ(right->transform().parent(), body->speedSmokeRoot[1].Get());
    EXPECT_LT(left->transform().position().x, right->transform().position().x)
        << "the left plume on the rider's left";
    EXPECT_TRUE(SpeedLines()->activeInHierarchy());
    // A flip boost's plumes linger 0.8 s, the lines a second.
    Seconds(0.7f);
    EXPECT_TRUE(left->activeSelf());
    // Now 0.9 s after the boost: past the plumes' 0.8 s but short of the lines' full second, so
    // the two timers are told apart.
    Seconds(0.2f);
    EXPECT_FALSE(p->isShowSpeedSmoke);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_TRUE(SpeedLines()->activeSelf());
    // This brings the total to 1.1 s, just past the second the lines last.
    Seconds(0.2f);
    EXPECT_FALSE(SpeedLines()->activeSelf());
}

TEST_F(PlayerEffects, AFallPutsEverySprayOutAndTheNextRunHasItsPushColliderAgain) {
    // The rider's own reference is cleared by the fall, so the collider is remembered here to be
    // followed into the pool and back.
    game::PersonCollider* collider = p->personCollider.Get();
    ASSERT_NE(collider, nullptr) << "taken from the pool when the rider was made";
    EXPECT_EQ(collider->person.Get(), p);
    Racing();
    EXPECT_LT(
        glm::distance(collider->mRigid.Get()->transform().position(), p->transform().position()),
        0.01f)
        << "it follows the rider";
    // Plumes must be showing before the fall, or finding them off afterwards would prove nothing.
    p->PerfectBoost(1);
    ASSERT_TRUE(trails->speedSmokeL.Get()->activeSelf());

    p->Dead(false, false);
    ASSERT_TRUE(p->GetIsDead());
    EXPECT_FALSE(trails->speedSmokeL.Get()->activeSelf());
    EXPECT_FALSE(trails->speedSmokeR.Get()->activeSelf());
    EXPECT_EQ(trails->speedSmokeL.Get()->transform().parent(), Home())
        << "the plumes do not ride down with the ragdoll";
    EXPECT_FALSE(SpeedLines()->activeSelf());
    EXPECT_FALSE(p->isShowNormalSmoke);
    EXPECT_TRUE(trails->currNormalSmoke.empty());
    EXPECT_EQ(p->personCollider.Get(), nullptr);
    EXPECT_FALSE(collider->gameObject()->activeSelf());
    EXPECT_EQ(Waiting(Pool_Type::PersonCollider), 1u) << "back in the pool";
    Frames(2);
    // The same call that lit the plumes above is made on a dead rider, two frames after the fall,
    // and must leave them off.
    p->PerfectBoost(1);
    EXPECT_FALSE(trails->speedSmokeL.Get()->activeSelf()) << "a dead rider shows no boost";

    p->ReStart();
    // Only one collider was waiting in the pool, so taking from the pool must yield this very
    // object rather than a new one.
    EXPECT_EQ(p->personCollider.Get(), collider) << "the next run takes it back";
    EXPECT_TRUE(collider->gameObject()->activeSelf());
    EXPECT_EQ(collider->person.Get(), p);
}

TEST_F(PlayerEffects, ASurvivedLandingThrowsUpSnowThatLeavesAfterThreeSeconds) {
    Racing();
    struct Case {
        float pitch;
        bool spray;
    };
    // The survived landing has to come first, since the 80 degree one leaves the rider dead for
    // the rest of the test.
    const Case cases[] = {{10, true}, {80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        p->OnStartFalling();
        body->transform().SetLocalRotation(engine::QuatFromEuler(Vec3(c.pitch, 0, 0)));
        // Counting before each landing keeps the cases apart: the first goes from 0 to 1, the
        // second stays at 1. No frame runs inside the loop, so no spray can leave in between.
        const size_t before = Due(Pool_Type::DownSmoke).size();
        p->OnFirstGroundTouching();
        EXPECT_EQ(p->GetIsDead(), !c.spray);
        EXPECT_EQ(Due(Pool_Type::DownSmoke).size(), before + (c.spray ? 1 : 0));
    }
    ASSERT_EQ(Due(Pool_Type::DownSmoke).size(), 1u);
    engine::GameObject* spray = Due(Pool_Type::DownSmoke)[0];
    EXPECT_TRUE(spray->activeSelf());
    // The three frames and the 3.1 s that follow together pass the three seconds after which the
    // spray is due back.
    Frames(3);
    EXPECT_GT(ParticlesOf(spray), 20);
    Seconds(3.1f);
    EXPECT_FALSE(spray->activeSelf());
    EXPECT_TRUE(OnTopOfThePool(Pool_Type::DownSmoke, spray));
}

TEST_F(PlayerEffects, TheKeySparklesWhereItWasAndLeavesAfterTwoSeconds) {
    Racing();
    engine::GameObject* key = Spawn(
        R"({"name": "Key", "layer": 18, "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "isTrigger": true}}]})");
    // Well ahead of the rider, which has only just passed z 15. The trigger callback is called by
    // hand below, so the rider need not get there, and a sparkle at the rider's own place would
    // fail the position check.
    key->transform().SetPosition(Vec3(1.5f, 0.8f, 40));
    p->OnTriggerEnter(key->GetComponent<engine::BoxCollider>());
    EXPECT_TRUE(p->IsGetKey());
    EXPECT_FALSE(key->activeSelf());
    ASSERT_EQ(Due(Pool_Type::KeyEffect).size(), 1u);
    engine::GameObject* sparkle = Due(Pool_Type::KeyEffect)[0];
    EXPECT_EQ(sparkle->transform().position(), Vec3(1.5f, 0.8f, 40));
    Frames(2);
    EXPECT_GT(ParticlesOf(sparkle), 10);
    Seconds(2.1f);
    EXPECT_FALSE(sparkle->activeSelf());
    EXPECT_TRUE(OnTopOfThePool(Pool_Type::KeyEffect, sparkle));
}

TEST_F(PlayerEffects, AtTheFinishTheRiderTurnsSidewaysAndItsBoardThrowsUpSnow) {
    Racing();
    engine::GameObject* snow = p->successEffect.Get();
    ASSERT_NE(snow, nullptr);
    // The snow is not a direct child of the board: one holder object sits between them, hence the
    // two steps up.
    EXPECT_EQ(snow->transform().parent()->parent(), body->leftBoardRoot.Get())
        << "the finish snow hangs on the left board";
    EXPECT_FALSE(snow->activeSelf());
    p->Complete();
    EXPECT_FALSE(p->isShowNormalSmoke);
    EXPECT_TRUE(snow->activeInHierarchy());
    Seconds(1.0f);
    EXPECT_GT(ParticlesOf(snow), 20);
    const float halfway = body->transform().localEulerAngles().y;
    // The full turn is 135 degrees, so half of it is 67.5, the middle of this window. The wide
    // margins ask only that the turn is under way after a second, not how it is eased.
    EXPECT_GT(halfway, 30);
    EXPECT_LT(halfway, 105);
    Seconds(1.1f);
    EXPECT_NEAR(body->transform().localEulerAngles().y, 135, 0.5f);

    p->ReStart();
    EXPECT_LT(glm::length(body->transform().localEulerAngles()), 1e-3f);
    EXPECT_FALSE(snow->activeSelf());
    // A turn still running would write the rotation again within this half second, so looking only
    // right after the restart would not be enough.
    Seconds(0.5f);
    EXPECT_LT(glm::length(body->transform().localEulerAngles()), 1e-3f)
        << "the finish turn does not run on";
}

}  // namespace
}  // namespace effects_test
