/*
 * Follows a snowman from being hit, through its burst, to being stood up again for reuse. A hit
 * switches the trigger off, plays the burst clip, shows a pooled effect and hides the snowman two
 * seconds later; ContentItem's Init undoes all of that. The set-up writes the clip and the effect
 * as content, creates the pool and the sounds, and only then spawns the snowman and calls Init
 * once. Tests step the clock to just before or just after the clip's end and the two-second mark.
 */
#include "engine/anim/LegacyAnimation.h"
#include "engine/physics/Collider.h"
#include "game/course/ContentItem.h"
#include "game/course/SnowMan.h"
#include "game/foundation/Pool.h"
#include "game/items/ItemsFixture.h"

using namespace game;

namespace {

// A snowman whose burst throws its head up and shrinks its belly.
constexpr const char* kSnowMan = R"({
  "name": "SnowMan", "layer": 27,
  "components": [
    {"type": "ContentItem", "fields": {"id": 9, "snowMan": "."}},
    {"type": "SnowMan", "fields": {"mAnima": ".", "colli": "."}},
    {"type": "LegacyAnimation",
     "fields": {"clips": ["props/SnowmanBurst"], "playAutomatically": false}},
    {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 1}}
  ],
  "children": [
    {"name": "Body", "children": [
      {"name": "Head", "position": [0, 1.5, 0]},
      {"name": "Belly", "position": [0, 0.5, 0], "scale": [1.2, 1.2, 1.2]}
    ]}
  ]
})";

// Each key is a time followed by a value. At 0.5 s the head is at (2, 4, 0) and the belly has
// shrunk to nothing; the clamp mode holds that pose, so the pieces stay displaced until something
// puts them back.
constexpr const char* kBurst = R"({
  "name": "SnowmanBurst", "length": 0.5, "wrapMode": "clamp",
  "curves": [
    {"path": "Body/Head", "position": [[0, [0, 1.5, 0]], [0.5, [2, 4, 0]]]},
    {"path": "Body/Belly", "scale": [[0, [1.2, 1.2, 1.2]], [0.5, [0, 0, 0]]]}
  ]
})";

struct SnowManFixture : items_test::ItemsFixture {
    Pool* pool = nullptr;
    GameObject* snow = nullptr;
    SnowMan* snowMan = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* belly = nullptr;

    // The base set-up comes first because it opens the content folder that Write fills. The clip
    // and the effect are written before the snowman spawns, as the prefab and the burst refer to
    // them by path.
    void SetUp() override {
        ItemsFixture::SetUp();
        Write("resources/props/SnowmanBurst.anim.json", kBurst);
        Write("resources/3.Effect/fx_xuren.json", R"({"name": "fx_xuren"})");
        pool = world->NewGameObject("Pool")->AddComponent<Pool>();
        MakeSounds();
        snow = Spawn(kSnowMan);
        ASSERT_NE(snow, nullptr);
        // Away from the origin and turned, so that an effect left at a default place or rotation
        // would be noticed.
        snow->transform().SetPositionAndRotation(Vec3(2, 0, 80),
                                                 engine::QuatFromEuler(Vec3(0, 30, 0)));
        snowMan = snow->GetComponent<SnowMan>();
        head = snow->transform().Find("Body/Head");
        belly = snow->transform().Find("Body/Belly");
        snow->GetComponent<ContentItem>()->Init();  // as the content piece places it
    }
    engine::Collider* Trigger() const { return snow->GetComponent<engine::Collider>(); }
    engine::LegacyAnimation* Anima() const { return snow->GetComponent<engine::LegacyAnimation>(); }
};

TEST_F(SnowManFixture, OnlyThePlayersHitSounds) {
    struct Case {
        bool isRobot;
        int sounds;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        audio.ClearRecords();
        // The first pass leaves the snowman hidden with its trigger off, so it has to be stood up
        // before it can be hit again.
        snow->GetComponent<ContentItem>()->Init();
        snowMan->BeHit(c.isRobot);
        EXPECT_EQ(Plays("hitItem1"), c.sounds) << "robot " << c.isRobot;
        // Either way the snowman bursts.
        EXPECT_FALSE(Trigger()->enabled());
        EXPECT_TRUE(Anima()->enabled());
        EXPECT_TRUE(Anima()->IsPlaying("SnowmanBurst"));
        // Just past the two seconds after which the snowman hides.
        Seconds(2.1f);
        EXPECT_FALSE(snow->activeSelf());
    }
}

// The timeline after the hit: the clip has ended by 0.5 s, effect and snowman still show at 1.9 s,
// and both are gone by 2.1 s.
TEST_F(SnowManFixture, TheBurstShowsItsEffectWhereTheSnowmanStoodForTwoSeconds) {
    snowMan->BeHit(true);
    const Pool::PrefabPool* effects = pool->GetPrefabPool(Pool_Type::SnowManEffect);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->path, "3.Effect/fx_xuren");
    // The effect waits in the pool's list of delayed returns, which is also the way to get hold of
    // it here. Exactly one entry means that one burst shows one effect.
    ASSERT_EQ(pool->GetDelayDespawnList().size(), 1u);
    GameObject* effect = pool->GetDelayDespawnList()[0].gmo.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_NEAR(glm::distance(effect->transform().position(), Vec3(2, 0, 80)), 0, 1e-5f);
    // A dot product of 1 or -1 means the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(effect->transform().rotation(), snow->transform().rotation())), 1,
                1e-5f);
    Seconds(0.5f);
    EXPECT_NEAR(head->localPosition().x, 2, 1e-3f) << "the clip throws the head";
    Seconds(1.4f);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(snow->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(effect->activeSelf()) << "back in the pool";
    // Hidden is not enough: the effect must be back in its own pool, ready for the next burst.
    EXPECT_EQ(effects->despawnPoolList.size(), 1u);
    EXPECT_FALSE(snow->activeSelf());
}

TEST_F(SnowManFixture, InitStandsABurstSnowmanUpAgain) {
    snowMan->BeHit(false);
    Seconds(2.1f);
    ASSERT_FALSE(snow->activeSelf());
    // The head must really be out of place first, or the checks after Init would prove nothing.
    ASSERT_NE(head->localPosition(), Vec3(0, 1.5f, 0));
    // The piece is used again.
    snow->GetComponent<ContentItem>()->Init();
    EXPECT_TRUE(snow->activeSelf());
    EXPECT_EQ(head->localPosition(), Vec3(0, 1.5f, 0));
    EXPECT_EQ(belly->localPosition(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(belly->localScale(), Vec3(1.2f, 1.2f, 1.2f));
    // The animation is switched off as well as the pieces put back; left running, it would write
    // its own pose over them.
    EXPECT_FALSE(Anima()->enabled());
    EXPECT_TRUE(Trigger()->enabled());
    // Half a second is the clip's whole length, enough for a burst still playing to move the head.
    Seconds(0.5f);
    EXPECT_EQ(head->localPosition(), Vec3(0, 1.5f, 0)) << "the burst does not play on";
}

// The hide is due 2 s after the hit. Init comes at 1 s and the check at 2.5 s, so a hide left
// pending would have struck by then.
TEST_F(SnowManFixture, ReusedBeforeItHidItStaysStanding) {
    snowMan->BeHit(true);
    Seconds(1.0f);
    snow->GetComponent<ContentItem>()->Init();
    Seconds(1.5f);
    EXPECT_TRUE(snow->activeSelf()) << "the pending hide was cancelled";
    EXPECT_TRUE(Trigger()->enabled());
}

}  // namespace

namespace {

// A copy of a snowman that has already stood once (a pool that copies a live one) looks
// after its own pieces, not the original's.
TEST_F(SnowManFixture, ACopyStandsItsOwnPiecesUp) {
    // The original has been through Init in the set-up, so it already knows its pieces when it is
    // copied. The copy must find its own instead of keeping references to the original's.
    GameObject* copy = world->Instantiate(snow);
    ASSERT_NE(copy, nullptr);
    engine::Transform* copyHead = copy->transform().Find("Body/Head");
    // The two heads go to different wrong places, which shows afterwards whose head Init moved.
    copyHead->SetLocalPosition(Vec3(9, 9, 9));
    head->SetLocalPosition(Vec3(-9, -9, -9));
    copy->GetComponent<ContentItem>()->Init();
    EXPECT_EQ(copyHead->localPosition(), Vec3(0, 1.5f, 0));
    EXPECT_EQ(head->localPosition(), Vec3(-9, -9, -9)) << "the original is left alone";
}

}  // namespace
