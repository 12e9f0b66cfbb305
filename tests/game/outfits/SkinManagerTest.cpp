// Outfit ownership and selection: what a fresh player owns and wears, how saved values
// read, the board prices, the random unlocks that leave collection pieces out, and the
// random pieces robots draw (different from the player's when the switch asks, without
// ever spinning on a kind with one piece).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "OutfitFixture.h"
#include "engine/bus/Messenger.h"
#include "engine/prefs/Prefs.h"
#include "game/run/GameController.h"

namespace outfits_test {
namespace {

using game::SkinManager;
using game::SkinType;

using Ownership = OutfitFixture;

TEST_F(Ownership, AFreshPlayerOwnsAndWearsExactlyTheDefaultPieces) {
    SkinManager* skins = AddSkinManager(false);
    struct Kind {
        SkinType type;
        int defaultId;
    };
    for (const Kind k :
         {Kind{SkinType::Head, 2000}, Kind{SkinType::Suit, 3000}, Kind{SkinType::Board, 4000}}) {
        SCOPED_TRACE(static_cast<int>(k.type));
        EXPECT_EQ(skins->GetCurrSelectedID(k.type), k.defaultId);
        EXPECT_EQ(skins->GetUnlockCount(k.type), 1);
        EXPECT_TRUE(skins->IsItemUnlocked(k.type, k.defaultId));
        EXPECT_EQ(skins->GetSkinCount(k.type), static_cast<int>(skins->GetAllID(k.type).size()));
    }
    EXPECT_EQ(skins->GetSkinCount(SkinType::Head), 16);
    EXPECT_EQ(skins->GetSkinCount(SkinType::Suit), 16);
    EXPECT_EQ(skins->GetSkinCount(SkinType::Board), 12);
    // Reading the saves wrote nothing.
    EXPECT_FALSE(Prefs::HasKey("PlayerPrefs_CurrentSelectHeadID"));
    EXPECT_FALSE(Prefs::HasKey("PlayerPrefs_LockedHeadID2000"));
}

TEST_F(Ownership, UnlockingEverythingOwnsEveryPiece) {
    SkinManager* skins = AddSkinManager(true);
    EXPECT_EQ(skins->GetUnlockCount(SkinType::Suit), 16);
    EXPECT_EQ(skins->GetRandomUnlockID(SkinType::Board), -1);
}

TEST_F(Ownership, ASavedNonZeroValueMeansOwned) {
    struct Case {
        int saved;
        bool owned;
    };
    for (const Case c : {Case{1, true}, Case{5, true}, Case{0, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.saved);
        Prefs::SetInt("PlayerPrefs_LockedHeadID2003", c.saved);
        engine::World fresh;
        engine::ScopedService<engine::World> installed{&fresh};
        engine::GameObject* go = fresh.CreateObject("SkinManager");
        auto* skins = go->AddComponent<SkinManager>();
        skins->isUnlockAll = false;
        fresh.Birth(go);
        EXPECT_EQ(skins->IsItemUnlocked(SkinType::Head, 2003), c.owned);
        EXPECT_FALSE(skins->IsItemUnlocked(SkinType::Head, 2004));
    }
}

TEST_F(Ownership, UnlockingSavesUnderTheKindsPrefix) {
    SkinManager* skins = AddSkinManager(false);
    skins->UnLockItem(SkinType::Board, 4007);
    skins->UnLockItem(SkinType::Head, 2011);
    skins->UnLockItem(SkinType::Suit, 3002);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_LockedBoardID4007", 0), 1);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_LockedHeadID2011", 0), 1);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_LockedSuitID3002", 0), 1);
    EXPECT_TRUE(skins->IsItemUnlocked(SkinType::Board, 4007));
    EXPECT_EQ(skins->GetUnlockCount(SkinType::Board), 2);
}

TEST_F(Ownership, SelectingSavesAndTellsTheRidersWithTheSameKindAndId) {
    SkinManager* skins = AddSkinManager(false);
    std::vector<std::pair<SkinType, int>> heard;
    engine::GameObject* listener = world.NewGameObject("Listener");
    Messenger::AddListener(game::ConstantVar::Messenger_ChangeSkin, listener,
                           [&heard](SkinType type, int id) { heard.emplace_back(type, id); });
    // The shop's selection message reaches the manager.
    Messenger::Broadcast(game::ConstantVar::Messenger_SelectSkinItem, SkinType::Suit, 3009);
    skins->SelectItem(SkinType::Board, 4004);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(SkinType::Suit, 3009));
    EXPECT_EQ(heard[1], std::make_pair(SkinType::Board, 4004));
    EXPECT_EQ(skins->GetCurrSelectedID(SkinType::Suit), 3009);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CurrentSelectSuitID", 0), 3009);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CurrentSelectBoardID", 0), 4004);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CurrentSelectHeadID", -5), -5);
}

TEST_F(Ownership, TheRandomBoardPriceRisesWithTheBoardsOwned) {
    SkinManager* skins = AddSkinManager(false);
    const int expected[] = {50, 70, 100, 150, 200, 250};
    const std::vector<int> boards = skins->GetAllID(SkinType::Board);
    for (int owned = 0; owned < 6; ++owned) {
        SCOPED_TRACE(owned);
        EXPECT_EQ(skins->GetUnlockBoardPrice(), expected[owned]);
        skins->UnLockItem(SkinType::Board, boards[static_cast<size_t>(owned) + 1]);
    }
    // The default board and pieces of other kinds never count.
    SkinManager* other = skins;
    other->UnLockItem(SkinType::Board, 4000);
    other->UnLockItem(SkinType::Head, 2005);
    EXPECT_EQ(other->GetUnlockBoardPrice(), 300);
}

TEST_F(Ownership, RandomUnlocksLeaveCollectionPiecesOutWhileTheCollectionRuns) {
    settings.Set("ABTest.IsCollectSkin", true);
    SkinManager* skins = AddSkinManager(false);
    for (int id : skins->GetAllID(SkinType::Suit))
        if (game::DataManager::GetClothes(id)->endlessIndex == 0)
            skins->UnLockItem(SkinType::Suit, id);
    EXPECT_EQ(skins->GetRandomUnlockID(SkinType::Suit), -1);
    // Heads: every drawn one is locked and not a collection head.
    for (int i = 0; i < 200; ++i) {
        const int id = skins->GetRandomUnlockID(SkinType::Head);
        ASSERT_GE(id, 0);
        EXPECT_FALSE(skins->IsItemUnlocked(SkinType::Head, id));
        EXPECT_EQ(game::DataManager::GetHelmet(id)->endlessIndex, 0) << id;
    }
    // Without the collection the collection suits are prizes like any other.
    settings.Set("ABTest.IsCollectSkin", false);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(skins->GetRandomUnlockID(SkinType::Suit));
    EXPECT_EQ(drawn, (std::set<int>{3012, 3013, 3014, 3015}));
}

struct RobotPieces : OutfitFixture {
    game::GameController* game = nullptr;
    SkinManager* skins = nullptr;
    void SetUp() override {
        OutfitFixture::SetUp();
        engine::GameObject* go = world.CreateObject("Game");
        game = go->AddComponent<game::GameController>();
        world.Birth(go);
        skins = AddSkinManager(false);
    }
};

TEST_F(RobotPieces, WithoutTheSwitchEveryPieceCanComeUp) {
    game->isRobotDefrentPlayer = false;
    for (SkinType type : {SkinType::Board, SkinType::Head, SkinType::Suit}) {
        std::set<int> drawn;
        for (int i = 0; i < 600; ++i) drawn.insert(skins->GetRandomID(type));
        const std::vector<int>& ids = skins->GetAllID(type);
        EXPECT_EQ(drawn, std::set<int>(ids.begin(), ids.end()));
    }
}

TEST_F(RobotPieces, WithTheSwitchRobotsNeverWearThePlayersPiece) {
    game->isRobotDefrentPlayer = true;
    skins->SelectItem(SkinType::Head, 2006);
    std::set<int> drawn;
    for (int i = 0; i < 600; ++i) drawn.insert(skins->GetRandomID(SkinType::Head));
    EXPECT_FALSE(drawn.count(2006));
    EXPECT_EQ(drawn.size(), 15u);  // every other head still comes up
}

TEST_F(RobotPieces, AKindWithOnePieceGivesItAndNeverSpins) {
    game->isRobotDefrentPlayer = true;
    std::vector<int>& boards = game::DataManager::GetSkateKeyList();
    boards = {4000};  // the table is read again after the test
    EXPECT_EQ(skins->GetRandomID(SkinType::Board), 4000);
    boards.clear();
    EXPECT_EQ(skins->GetRandomID(SkinType::Board), -1);
}

}  // namespace
}  // namespace outfits_test
