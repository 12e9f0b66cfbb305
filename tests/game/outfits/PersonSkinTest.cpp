// The prepared-objects look: wearing a piece shows its objects (with those meant for the
// race or for a display stand) and hides the kind's other pieces; it follows the worn
// pieces only between Init and DoDisable. And the body pool is filled at start.
#include <gtest/gtest.h>

#include "OutfitFixture.h"
#include "engine/bus/Messenger.h"
#include "game/GameHarness.h"
#include "game/riders/PersonManager.h"
#include "game/riders/PersonSkin.h"

namespace outfits_test {
namespace {

using game::PersonSkin;
using game::SkinType;

struct PreparedLook : OutfitFixture {
    PersonSkin* look = nullptr;
    engine::GameObject* Object(const char* name) {
        return world.NewGameObject(name, &look->transform());
    }
    void SetUp() override {
        OutfitFixture::SetUp();
        engine::GameObject* go = world.NewGameObject("Look");
        look = go->AddComponent<PersonSkin>();
        for (int id : {2000, 2001}) {
            PersonSkin::SkinData data;
            data.id = id;
            data.objects.emplace_back(Object("shared"));
            data.objectsInGame.emplace_back(Object("race"));
            data.objectsInDisaplay.emplace_back(Object("stand"));
            look->headSkinData.push_back(data);
        }
    }
    bool Shown(int index, int which) {
        const PersonSkin::SkinData& d = look->headSkinData[static_cast<size_t>(index)];
        const auto& list = which == 0   ? d.objects
                           : which == 1 ? d.objectsInGame
                                        : d.objectsInDisaplay;
        return list.front()->activeSelf();
    }
};

TEST_F(PreparedLook, WearingAPieceShowsItsObjectsForTheRaceAndHidesTheOthers) {
    look->Init(true);
    for (int i = 0; i < 2; ++i)
        for (int w = 0; w < 3; ++w) EXPECT_FALSE(Shown(i, w));
    EXPECT_EQ(look->skinIdIndexDic[SkinType::Head][2001], 1);
    Messenger::Broadcast(game::ConstantVar::Messenger_ChangeSkin, SkinType::Head, 2000);
    EXPECT_TRUE(Shown(0, 0));
    EXPECT_TRUE(Shown(0, 1));
    EXPECT_FALSE(Shown(0, 2));
    Messenger::Broadcast(game::ConstantVar::Messenger_ChangeSkin, SkinType::Head, 2001);
    EXPECT_FALSE(Shown(0, 0));
    EXPECT_FALSE(Shown(0, 1));
    EXPECT_TRUE(Shown(1, 0));
    // Another kind, or an id it has nothing prepared for, changes nothing here.
    Messenger::Broadcast(game::ConstantVar::Messenger_ChangeSkin, SkinType::Suit, 2000);
    Messenger::Broadcast(game::ConstantVar::Messenger_ChangeSkin, SkinType::Head, 2009);
    EXPECT_TRUE(Shown(1, 0));
    look->DiableSkinDataID(SkinType::Head, 2001);
    EXPECT_FALSE(Shown(1, 0));
    EXPECT_FALSE(Shown(1, 1));
}

TEST_F(PreparedLook, OnADisplayStandItShowsTheStandsObjectsAndStopsFollowingWhenDisabled) {
    look->Init(false);
    look->Init(false);  // a second Init adds no second listener
    look->ChangeSkinDataID(SkinType::Head, 2000);
    EXPECT_TRUE(Shown(0, 2));
    EXPECT_FALSE(Shown(0, 1));
    look->DoDisable();
    Messenger::Broadcast(game::ConstantVar::Messenger_ChangeSkin, SkinType::Head, 2001);
    EXPECT_TRUE(Shown(0, 0));
    EXPECT_FALSE(Shown(1, 0));
}

TEST(BodyPool, TheGameStartsWithRiderBodiesReadyInThePool) {
    testing_game::GameHarness game(testing_game::FreshDataDir("outfits_pool"));
    game.Frames(3);
    int waiting = 0;
    for (game::PersonEntity* body : game.app->world().FindObjectsOfType<game::PersonEntity>(true))
        if (!body->gameObject()->activeInHierarchy()) ++waiting;
    EXPECT_GE(waiting, game::PersonManager::PreloadCount);
}

}  // namespace
}  // namespace outfits_test
