#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/course/ContentItem.h"
#include "game/course/LocalRotate.h"
#include "game/items/ItemsFixture.h"

using namespace game;

namespace {

// A coin as the content folder writes one: the trigger and the body on a child that
// carries the spinner. The spinner stands still here, so the pick-up's own turn is all
// that turns the body.
constexpr const char* kCoin = R"({
  "name": "Coin", "layer": 16,
  "components": [
    {"type": "ContentItem", "fields": {"id": 3, "mCollider": "Body", "moveUp": 3}},
    {"type": "Coin"}
  ],
  "children": [
    {"name": "Body",
     "components": [
       {"type": "LocalRotate", "fields": {"rotateSpeed": 0, "rotateAround": [0, 1, 0]}},
       {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.5}}
     ]}
  ]
})";

struct CoinFixture : items_test::ItemsFixture {
    ContentItem* item = nullptr;
    engine::Transform* body = nullptr;
    engine::Collider* trigger = nullptr;

    void SetUp() override {
        ItemsFixture::SetUp();
        GameObject* coin = Spawn(kCoin);
        ASSERT_NE(coin, nullptr);
        coin->transform().SetPosition(Vec3(1, 0, 40));
        item = coin->GetComponent<ContentItem>();
        body = coin->transform().Find("Body");
        trigger = body->gameObject()->GetComponent<engine::Collider>();
        ASSERT_NE(item, nullptr);
        item->Init();
    }
    // The body's place relative to the coin.
    Vec3 BodyOffset() const { return body->position() - item->transform().position(); }
};

TEST_F(CoinFixture, APickedUpItemCannotBeCollectedAgainUntilItsNextInit) {
    ASSERT_TRUE(trigger->enabled());
    item->PlayCollectAnimation();
    EXPECT_FALSE(trigger->enabled());
    Seconds(0.2f);
    EXPECT_FALSE(trigger->enabled()) << "still closed while the pick-up plays";
    Seconds(0.3f);
    EXPECT_FALSE(item->gameObject()->activeSelf()) << "gone once it has shrunk";
    EXPECT_FALSE(trigger->enabled());

    // The piece is used again: the item stands whole and can be picked up once more.
    item->Init();
    EXPECT_TRUE(item->gameObject()->activeSelf());
    EXPECT_TRUE(trigger->enabled());
    EXPECT_EQ(body->localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(body->localScale(), Vec3(1, 1, 1));
}

TEST_F(CoinFixture, ThePickUpSpinsFullTurnsHopsAndShrinksAway) {
    item->PlayCollectAnimation();
    Frames(6);  // 0.1 s: OutSine has covered sin(pi/4) of each move
    const float eased = std::sin(0.25f * 3.14159265f);
    const float turned = std::fmod(1980 * eased, 360.0f);
    EXPECT_NEAR(body->localEulerAngles().y, turned, 0.5f);
    EXPECT_NEAR(BodyOffset().y, 3 * eased, 1e-3f);
    Frames(6);  // 0.2 s: the spin and the hop are done, the shrink waits for 0.3 s
    EXPECT_NEAR(body->localEulerAngles().y, 180, 0.5f);  // 5.5 turns
    EXPECT_NEAR(BodyOffset().y, 3, 1e-4f);
    EXPECT_NEAR(body->localScale().x, 1, 1e-6f);
    Frames(12);  // 0.4 s: shrunk to nothing and switched off
    EXPECT_NEAR(body->localScale().x, 0, 1e-6f);
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

TEST_F(CoinFixture, APickUpStartedAgainBeginsFromTheFirstState) {
    item->PlayCollectAnimation();
    Frames(9);  // halfway up and turning
    ASSERT_GT(BodyOffset().y, 1.0f);
    item->PlayCollectAnimation();
    // At once back at rest, not carried on from where the first one was.
    EXPECT_NEAR(BodyOffset().y, 0, 1e-5f);
    EXPECT_NEAR(body->localScale().x, 1, 1e-6f);
    Frames(12);
    // One hop of moveUp, not the first hop's height plus another.
    EXPECT_NEAR(BodyOffset().y, 3, 1e-4f);
    EXPECT_NEAR(body->localEulerAngles().y, 180, 0.5f);
    EXPECT_TRUE(item->gameObject()->activeSelf()) << "the first pick-up's shrink is gone";
    Frames(12);
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

TEST_F(CoinFixture, AnItemWithoutATriggerHasNoPickUp) {
    item->mCollider = nullptr;
    item->PlayCollectAnimation();
    Seconds(1);
    EXPECT_TRUE(item->gameObject()->activeSelf());
    EXPECT_EQ(body->localScale(), Vec3(1, 1, 1));
}

// An item with a body (a box) stays put where its piece placed it for a second, then
// physics takes over.
TEST_F(CoinFixture, ABodySettlesKinematicForASecondAfterEveryInit) {
    GameObject* crate = Spawn(R"({
      "name": "Crate", "layer": 15,
      "components": [
        {"type": "ContentItem", "fields": {"id": 7}},
        {"type": "Rigidbody", "fields": {"mass": 2}},
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}
      ]
    })");
    ASSERT_NE(crate, nullptr);
    auto* rigid = crate->GetComponent<engine::Rigidbody>();
    auto* box = crate->GetComponent<ContentItem>();
    crate->transform().SetPosition(Vec3(0, 5, 0));
    rigid->SetVelocity(Vec3(0, 0, 9));
    box->Init();
    EXPECT_TRUE(rigid->isKinematic());
    EXPECT_EQ(rigid->velocity(), Vec3(0, 0, 0));
    Seconds(0.6f);
    box->Init();  // the piece was taken again before it settled: the second starts over
    Seconds(0.6f);
    EXPECT_TRUE(rigid->isKinematic());
    EXPECT_NEAR(crate->transform().position().y, 5, 1e-4f) << "held in place while settling";
    Seconds(0.5f);
    EXPECT_FALSE(rigid->isKinematic());
    Seconds(0.3f);
    EXPECT_LT(crate->transform().position().y, 4.9f) << "physics has it now: it falls";
}

TEST(LocalRotate, InitRestsTheNodeAndTheSpinTurnsAboutItsOwnAxis) {
    engine::World world;
    engine::ScopedService<engine::Clock> clock{&world.clock()};
    GameObject* spinner = world.NewGameObject("Spinner");
    spinner->transform().SetLocalPosition(Vec3(2, 3, 4));
    spinner->transform().SetLocalScale(Vec3(0, 0, 0));
    auto* rotate = spinner->AddComponent<LocalRotate>();
    rotate->rotateSpeed = 90;
    rotate->rotateAround = Vec3(1, 0, 0);
    rotate->Init();
    EXPECT_EQ(spinner->transform().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(spinner->transform().localScale(), Vec3(1, 1, 1));
    for (int i = 0; i < 60; ++i) {
        world.clock().BeginFrame(1.0f / 60);
        world.RunUpdate();
    }
    const Quat expected = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
    EXPECT_NEAR(std::abs(glm::dot(spinner->transform().localRotation(), expected)), 1, 1e-5f);
    rotate->StopRotate();
    const Quat stopped = spinner->transform().localRotation();
    world.clock().BeginFrame(1.0f / 60);
    world.RunUpdate();
    EXPECT_EQ(spinner->transform().localRotation(), stopped);
}

}  // namespace
