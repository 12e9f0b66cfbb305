// The real game, booted headless twice on the same saves: the pieces the player bought
// and chose are still owned and worn after the process starts again, the player's rider
// changes at once when a piece is chosen, and robots' random pieces keep clear of the
// player's when the switch asks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/bus/Messenger.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameHarness.h"
#include "game/economy/SkinManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/PersonEntitySkin.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace outfits_test {
namespace {

using game::SkinManager;
using game::SkinType;
using testing_game::FreshDataDir;
using testing_game::GameHarness;

game::PersonEntitySkin* PlayerSkin() {
    const game::PlayerManager* players = game::PlayerManager::InstanceOrNull();
    const game::Player* player = players ? players->player.Get() : nullptr;
    const game::PersonEntity* body = player ? player->personEntityStr.Get() : nullptr;
    return body ? body->personEntitySkin.Get() : nullptr;
}

TEST(Relaunch, OwnershipAndTheWornPiecesSurviveARestartOfTheGame) {
    const std::string dir = FreshDataDir("outfits_relaunch");
    {
        GameHarness game(dir);
        game.Frames(5);
        SkinManager* skins = SkinManager::Instance();
        ASSERT_NE(skins, nullptr);
        // As the shipped bootstrap sets it: ownership is earned.
        EXPECT_EQ(skins->GetUnlockCount(SkinType::Suit), 1);
        ASSERT_NE(PlayerSkin(), nullptr);
        EXPECT_EQ(PlayerSkin()->GetCurrClothesID(), 3000);
        skins->UnLockItem(SkinType::Suit, 3008);
        skins->UnLockItem(SkinType::Board, 4006);
        skins->UnLockItem(SkinType::Head, 2012);
        // The shop wears a piece by telling everyone it was chosen.
        Messenger::Broadcast(game::ConstantVar::Messenger_SelectSkinItem, SkinType::Suit, 3008);
        Messenger::Broadcast(game::ConstantVar::Messenger_SelectSkinItem, SkinType::Head, 2012);
        EXPECT_EQ(PlayerSkin()->GetCurrClothesID(), 3008);
        EXPECT_EQ(PlayerSkin()->GetCurrHeadID(), 2012);
        game.Frames(2);
    }
    {
        GameHarness game(dir);
        game.Frames(5);
        SkinManager* skins = SkinManager::Instance();
        ASSERT_NE(skins, nullptr);
        EXPECT_TRUE(skins->IsItemUnlocked(SkinType::Suit, 3008));
        EXPECT_TRUE(skins->IsItemUnlocked(SkinType::Board, 4006));
        EXPECT_TRUE(skins->IsItemUnlocked(SkinType::Head, 2012));
        EXPECT_FALSE(skins->IsItemUnlocked(SkinType::Suit, 3009));
        EXPECT_EQ(skins->GetUnlockCount(SkinType::Suit), 2);
        EXPECT_EQ(skins->GetCurrSelectedID(SkinType::Suit), 3008);
        EXPECT_EQ(skins->GetCurrSelectedID(SkinType::Head), 2012);
        EXPECT_EQ(skins->GetCurrSelectedID(SkinType::Board), 4000);
        // The player's rider starts the game in the chosen pieces.
        ASSERT_NE(PlayerSkin(), nullptr);
        EXPECT_EQ(PlayerSkin()->GetCurrClothesID(), 3008);
        EXPECT_EQ(PlayerSkin()->GetCurrHeadID(), 2012);
        EXPECT_EQ(PlayerSkin()->GetCurrSkateID(), 4000);
    }
}

TEST(Relaunch, RobotsDrawAroundWhatThePlayersRiderWears) {
    const std::string dir = FreshDataDir("outfits_robots");
    GameHarness game(dir, {{"GameController.isRobotDefrentPlayer", "true"}});
    game.Frames(5);
    SkinManager* skins = SkinManager::Instance();
    ASSERT_NE(skins, nullptr);
    ASSERT_TRUE(game::GameController::Instance()->isRobotDefrentPlayer);
    game::PersonEntitySkin* skin = PlayerSkin();
    ASSERT_NE(skin, nullptr);
    // The rider wears a board the saves do not name (as a preview might dress it).
    skin->SetSkate(4009, false);
    std::set<int> drawn;
    for (int i = 0; i < 500; ++i) drawn.insert(skins->GetRandomID(SkinType::Board));
    EXPECT_FALSE(drawn.count(4009));
    EXPECT_TRUE(drawn.count(4000));
}

TEST(Relaunch, ARestartEndsTheReviveBlink) {
    const std::string dir = FreshDataDir("outfits_blink");
    GameHarness game(dir);
    game.Frames(5);
    game::PersonEntitySkin* skin = PlayerSkin();
    ASSERT_NE(skin, nullptr);
    skin->ShowBlinkTween();
    game.Seconds(0.3f);
    ASSERT_TRUE(skin->isPlayBlink);
    game::GameController::Instance()->RestartGame();
    game.Seconds(0.3f);
    ASSERT_EQ(PlayerSkin(), skin);
    EXPECT_FALSE(skin->isPlayBlink);
    for (size_t i = 0; i < skin->clothesSkinMesh.size(); ++i)
        EXPECT_EQ(skin->clothesSkinMesh[i]->sharedMaterial(), skin->clothesMat[i].get());
}

TEST(Relaunch, ARevivedRiderBlinksOnlyWhereAFallRevivesAtOnce) {
    struct Case {
        const char* playerFail;
        bool bonus;
        bool blinks;
    };
    for (const Case c :
         {Case{"false", false, true}, Case{"true", false, false}, Case{"false", true, false}}) {
        SCOPED_TRACE(std::string(c.playerFail) + (c.bonus ? " bonus" : ""));
        const std::string dir = FreshDataDir("outfits_revive");
        GameHarness game(dir, {{"ABTest.IsPlayerFail", c.playerFail}});
        game.Frames(5);
        game::LevelManager::Instance()->isBonusLevel = c.bonus;
        game::Player* player = game::PlayerManager::Instance()->player.Get();
        ASSERT_NE(player, nullptr);
        player->Revive();
        ASSERT_NE(PlayerSkin(), nullptr);
        EXPECT_EQ(PlayerSkin()->isPlayBlink, c.blinks);
        EXPECT_EQ(PlayerSkin()->isBonus, c.bonus);
    }
}

}  // namespace
}  // namespace outfits_test
