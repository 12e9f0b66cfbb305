/*
 * Checks when a course box switches itself off and how often it sounds, by running a small world
 * for set times and reading the box's state. The fixture supplies an optional player manager and
 * rider to measure distance from, and a bare box already initialised. Timing matters throughout:
 * the tests count the settling second from the latest Init, so each wait is chosen to fall just
 * short of it or just past it.
 */
#include <optional>

#include "engine/physics/Rigidbody.h"
#include "game/course/BoxItem.h"
#include "game/course/ContentItem.h"
#include "game/items/ItemsFixture.h"
#include "game/riders/Player.h"
#include "game/run/PlayerManager.h"

using namespace game;

namespace {

struct BoxFixture : items_test::ItemsFixture {
    PlayerManager* players = nullptr;
    Player* player = nullptr;

    // The player manager, with a player rider at `z` or without one.
    void MakePlayers(std::optional<float> z) {
        players = world->NewGameObject("PlayerManager")->AddComponent<PlayerManager>();
        // Without a z the manager exists but its player reference stays unset, a different case
        // from having no manager at all.
        if (!z) return;
        GameObject* rider = world->NewGameObject("Player");
        rider->transform().SetPosition(Vec3(0, 0, *z));
        player = rider->AddComponent<Player>();
        players->player = WeakRef<Player>(player);
    }
    // A box without a body, so it stays exactly where it is put.
    BoxItem* MakeBox(Vec3 position) {
        GameObject* go = world->NewGameObject("Box");
        go->transform().SetPosition(position);
        auto* box = go->AddComponent<BoxItem>();
        box->Init();
        return box;
    }
};

// The distance rule compares z only: a rider at 60.1 is 10.1 past a box at 50, so it goes, while
// at 59.9 the gap is 9.9 and it stays. The height rule needs no player, as the last row shows.
TEST_F(BoxFixture, ABoxGoesWhenLeftWellBehindThePlayerOrFallenOffTheCourse) {
    struct Case {
        const char* what;
        bool managerExists;
        std::optional<float> playerZ;
        Vec3 box;
        bool staysOn;
    } cases[] = {
        {"just within 10 behind", true, 59.9f, {0, 0, 50}, true},
        {"more than 10 behind", true, 60.1f, {0, 0, 50}, false},
        {"ahead of the player", true, 20.0f, {0, 0, 50}, true},
        {"no player rider yet", true, std::nullopt, {0, 0, -500}, true},
        {"no player manager", false, std::nullopt, {0, 0, -500}, true},
        {"knocked off, below -2", true, 0.0f, {4, -2.1f, 10}, false},
        {"knocked about, above -2", true, 0.0f, {4, -1.9f, 10}, true},
        {"fallen with no player", false, std::nullopt, {0, -3, 0}, false},
    };
    for (const Case& c : cases) {
        // The rows without a manager rely on none being left over from an earlier row.
        Relaunch();
        if (c.managerExists) MakePlayers(c.playerZ);
        BoxItem* box = MakeBox(c.box);
        // Past the settling second; any sooner and the rows that expect a box to go would still
        // find it on.
        Seconds(1.1f);
        EXPECT_EQ(box->gameObject()->activeSelf(), c.staysOn) << c.what;
        EXPECT_EQ(box->isActive, c.staysOn) << c.what;
    }
}

TEST_F(BoxFixture, TheChecksWaitASecondAfterInitForTheBoxToSettle) {
    MakePlayers(100.0f);
    BoxItem* box = MakeBox(Vec3(0, -5, 0));
    Seconds(0.9f);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    box->Init();  // taken again: the second starts over
    Seconds(0.9f);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    // This brings the time since the second Init to 1.1 s; the 0.9 s before it was 1.8 s after the
    // first.
    Seconds(0.2f);
    EXPECT_FALSE(box->gameObject()->activeSelf());
}

// The whole flow of a pooled box: placed, held while it settles, then left to physics,
// which drops it off the edge of a course that is not there.
TEST_F(BoxFixture, AKnockedOffBoxFallsBelowTheCourseAndSwitchesItselfOff) {
    // The rider stays at z 0 behind the box at z 5, so only the fall can switch it off.
    MakePlayers(0.0f);
    GameObject* go = Spawn(R"({
      "name": "Box", "layer": 15,
      "components": [
        {"type": "ContentItem", "fields": {"id": 5}},
        {"type": "BoxItem", "fields": {"mRigid": ".", "soundType": "hitItem2"}},
        {"type": "Rigidbody", "fields": {"mass": 1}},
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}
      ]
    })");
    ASSERT_NE(go, nullptr);
    auto* box = go->GetComponent<BoxItem>();
    EXPECT_EQ(box->mRigid.Get(), go->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(box->soundType, SoundsType::hitItem2);
    go->transform().SetPosition(Vec3(0, 0.5f, 5));
    go->GetComponent<ContentItem>()->Init();
    box->Init();
    Seconds(1.0f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_NEAR(go->transform().position().y, 0.5f, 1e-3f);
    // Free fall from 0.5 to below -2 takes about 0.7 s.
    Seconds(1.0f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_LT(go->transform().position().y, -2.0f);
}

TEST_F(BoxFixture, AHitSoundsOncePerInit) {
    MakeSounds();
    BoxItem* box = MakeBox(Vec3(0, 0, 0));
    box->soundType = SoundsType::hitItem3;
    box->PlaySound();
    box->PlaySound();
    // The count is a running total, so the play after the next Init makes it 2.
    EXPECT_EQ(Plays("hitItem3"), 1);
    box->Init();
    box->PlaySound();
    EXPECT_EQ(Plays("hitItem3"), 2);
}

}  // namespace
