/*
 * Game tables are read from CSV files at the first look-up, and these tests pin down what is kept,
 * what is read again and what is logged. Each test writes small tables into a temporary content
 * folder, looks rows up by key through the static DataManager, and checks the records and the log.
 * A table that gave no rows is tried again at the next look-up, while a loaded one is held and its
 * records and key lists are shared by every caller. Switching a table's source therefore needs a
 * Reset first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FoundationFixture.h"
#include "game/foundation/DataManager.h"

using namespace game;
using foundation_test::TempContentTest;

using DataManagerTest = TempContentTest;

TEST_F(DataManagerTest, MissingTableIsReadAgainAtTheNextLookUp) {
    EXPECT_EQ(DataManager::GetShop(1), nullptr);
    EXPECT_EQ(log.Count("load data file error = shop"), 1);
    EXPECT_EQ(DataManager::GetShop(1), nullptr);
    // A second log entry is the proof of a second read: had the failure been remembered, the count
    // would have stayed at 1.
    EXPECT_EQ(log.Count("load data file error = shop"), 2);

    // The first line names the columns, and both it and the rows open with a star cell. The reward
    // is a range, so it is kept as text.
    WriteTable("shop", "*,id,reward_value,probability\n*,1,20-40,15\n");
    Shop* row = DataManager::GetShop(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->reward_value, "20-40");
    EXPECT_EQ(row->probability, 15);
    // Loaded now: no more reading, and the same record (with its cache) every time.
    std::filesystem::remove(root / "resources/DataTable/shop.csv");
    EXPECT_EQ(DataManager::GetShop(1), row);
    EXPECT_EQ(log.Count("load data file error = shop"), 2);
}

// A file with a header but no rows counts as not loaded. If the empty result were kept, the row
// with price 250 written afterwards would never be seen.
TEST_F(DataManagerTest, TableWithoutRecordsIsReadAgainToo) {
    WriteTable("Upgrade", "*,type,price\n");
    EXPECT_EQ(DataManager::GetUpgrade(0), nullptr);
    WriteTable("Upgrade", "*,type,price\n*,0,250\n");
    ASSERT_NE(DataManager::GetUpgrade(0), nullptr);
    EXPECT_EQ(DataManager::GetUpgrade(0)->price, 250);
}

// Here the table itself loads and only the key is missing. Record look-ups then give null and path
// look-ups an empty string, and both log the table's name with the key.
TEST_F(DataManagerTest, UnknownKeysLogAndYieldNothing) {
    WriteTable("DailyMission", "*,type,startTargetValue\n*,0,100\n");
    EXPECT_EQ(DataManager::GetDailyMission(7), nullptr);
    EXPECT_TRUE(log.Contains("dailyMissionDic not ContainsKey : 7"));
    EXPECT_NE(DataManager::GetDailyMission(0), nullptr);

    WriteTable("ContentResource", "*,id,prefabPath\n*,101,Coin/Coin\n");
    EXPECT_EQ(DataManager::GetContentItemPath(101), "Coin/Coin");
    EXPECT_EQ(DataManager::GetContentItemPath(555), "");
    EXPECT_TRUE(log.Contains("contentResourcesDic not ContainsKey : 555"));
}

TEST_F(DataManagerTest, OutfitKeyListsFollowTheTableAndAreShared) {
    WriteTable("Skin/Skate",
               "*,id,name,posIndex\n"
               "*,4002,c,0\n"
               "*,4000,a,2\n"
               "*,4001,b,1\n");
    // It must be a reference: sorting a copy would leave the table's own list in file order and
    // the last key check would fail.
    std::vector<int>& ids = DataManager::GetSkateKeyList();
    EXPECT_EQ(ids, (std::vector<int>{4002, 4000, 4001}));
    // The shop sorts the table's own list by position; later readers see that order.
    std::sort(ids.begin(), ids.end(), [](int a, int b) {
        // The rows are used without a null check, which holds because each id comes from the
        // table's own key list. Positions 0, 2 and 1 for 4002, 4000 and 4001 sort to 4002, 4001,
        // 4000.
        return DataManager::GetSkate(a)->posIndex < DataManager::GetSkate(b)->posIndex;
    });
    EXPECT_EQ(DataManager::GetSkateKeyList(), (std::vector<int>{4002, 4001, 4000}));
    EXPECT_EQ(DataManager::GetSkate(4001)->name, "b");
}

TEST_F(DataManagerTest, RobotSpeedTableFollowsTheEasyStartSwitch) {
    WriteTable("RobotSpeed", "*,level,speed\n*,1,0.2\n*,2,0.21\n*,3,0.22\n");
    WriteTable("RobotSpeedEasy", "*,level,speed\n*,1,0.15\n*,2,0.16\n");
    EXPECT_EQ(DataManager::GetRobotSpeedMaxLevel(), 3);
    EXPECT_EQ(DataManager::GetRobotSpeed(1)->speed, "0.2");

    // The normal table is already held, so without this reset the switch would have no effect and
    // level 1 would still read 0.2.
    DataManager::Reset();
    settings.Set("ABTest.IsEasyStartLevel", true);
    EXPECT_EQ(DataManager::GetRobotSpeedMaxLevel(), 2);
    EXPECT_EQ(DataManager::GetRobotSpeed(1)->speed, "0.15");
    // Level 3 exists only in the normal table, so a null here shows that the easy table replaces
    // it and is not merged with it.
    EXPECT_EQ(DataManager::GetRobotSpeed(3), nullptr);
    EXPECT_TRUE(log.Contains("robotSpeedDic not ContainsKey : 3"));
}

TEST_F(DataManagerTest, DesignerOnlyTablesLoadWhenShipped) {
    // Asking before the files exist checks both the empty answers and that they are not kept,
    // since the same calls must find rows further down.
    EXPECT_EQ(DataManager::GetMaxLevel(), 0);
    EXPECT_TRUE(DataManager::GetKeyBoxIDList().empty());
    WriteTable("Reward/keybox", "*,id,item,number,probability,AD\n*,1,2,30,500,0\n*,2,0,1,20,1\n");
    WriteTable("Reward/luckbox", "*,id,item,number,probability\n*,5,1,10-20,900\n");
    WriteTable("Reward/custombox", "*,id,number\n*,1,2-4\n*,2,9\n");
    WriteTable("LevelData", "*,level,key,luckBox,rate\n*,1,1,0,0.5\n");
    EXPECT_EQ(DataManager::GetKeyBoxIDList(), (std::vector<int>{1, 2}));
    // The item number picks the kind, and each box has its own numbering: in a chest 2 is diamond
    // and 0 is suit, in a luck box 1 is coin.
    EXPECT_EQ(DataManager::GetKeyBox(1)->GetItemType(), KeyBox::ItemType::diamond);
    EXPECT_EQ(DataManager::GetKeyBox(2)->GetItemType(), KeyBox::ItemType::suit);
    EXPECT_EQ(DataManager::GetLuckBoxIDList(), (std::vector<int>{5}));
    EXPECT_EQ(DataManager::GetLuckBox(5)->GetItemType(), LuckBox::ItemType::coin);
    EXPECT_EQ(DataManager::GetCustomBoxDicCount(), 2);
    // Row 2 holds a single number and so has one possible answer, unlike row 1 with its range 2-4.
    EXPECT_EQ(DataManager::GetCustomBox(2)->GetNumber(), 9);
    EXPECT_EQ(DataManager::GetMaxLevel(), 1);
    EXPECT_FLOAT_EQ(DataManager::GetLevelData(1)->rate, 0.5f);
    // Bad cells are logged with this text, so a count of zero means every cell of the four tables
    // was read without complaint.
    EXPECT_EQ(log.Count("fieldinfo="), 0);
}

// The prize kind of a chest or luck-box row is a number: a name in its cell is a bad
// integer cell, which names the row's first cell and leaves the first kind.
TEST_F(DataManagerTest, APrizeKindWrittenAsANameIsABadIntegerCell) {
    WriteTable("Reward/keybox", "*,id,item,number,probability,AD\n*,7,diamond,30,500,0\n");
    WriteTable("Reward/luckbox", "*,id,item,number,probability\n*,9,coin,10-20,900\n");
    ASSERT_NE(DataManager::GetKeyBox(7), nullptr);
    EXPECT_EQ(DataManager::GetKeyBox(7)->GetItemType(), KeyBox::ItemType::suit);
    EXPECT_EQ(DataManager::GetKeyBox(7)->number, 30);  // the rest of the row is read
    ASSERT_NE(DataManager::GetLuckBox(9), nullptr);
    // The first kind differs between the two boxes, so the same bad cell ends as helmet here and
    // as suit in the chest.
    EXPECT_EQ(DataManager::GetLuckBox(9)->GetItemType(), LuckBox::ItemType::helmet);
    EXPECT_TRUE(log.Contains(" fieldinfo=item fieldinfoValue=diamond  ID 7"));
    EXPECT_TRUE(log.Contains(" fieldinfo=item fieldinfoValue=coin  ID 9"));
}
