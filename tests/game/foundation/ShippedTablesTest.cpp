// The tables that ship in content/ must give every system the rows it looks up.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/core/SettingOverrides.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/DataReader.h"

using namespace game;

namespace {

// Reads the real content folder, whose path is set when the tests are built, instead of a
// temporary one. The settings are installed as a service so that a test can switch to another
// variant of a table.
struct ShippedTables : ::testing::Test {
    engine::ResourceService resources{PD_TEST_CONTENT_DIR};
    engine::ScopedService<engine::ResourceService> installed{&resources};
    engine::RandomService random{3};
    engine::ScopedService<engine::RandomService> installedRandom{&random};
    engine::LogCapture log;
    engine::SettingOverrides settings;
    engine::ScopedService<engine::SettingOverrides> installedSettings{&settings};
    // Dropping tables loaded earlier forces them to be read again here, so that complaints about
    // them land in this test's log.
    void SetUp() override { DataManager::Reset(); }
    // A log line of any level fails the test, so loading must stay completely silent.
    void TearDown() override {
        DataManager::Reset();
        // Not one bad cell, duplicate key or missing file in what we ship.
        for (const auto& line : log.Lines())
            ADD_FAILURE() << "log line while reading tables: " << line.text;
    }
};

// The row is not const because GetSpeed fills speedPara on the way. The list is returned as a copy
// and therefore outlives a later Reset.
std::vector<float> SpeedsOf(RobotSpeed& row) {
    row.GetSpeed(0);  // parses the list
    return row.speedPara;
}

// Returns nothing because the ASSERT macros need a void function; a failed one leaves this helper,
// not the test that called it. The last row must offer four speeds since failures shorten the
// choice: four speeds shrink to three, two and finally one.
void CheckRobotSpeedTable() {
    const int n = DataManager::GetRobotSpeedMaxLevel();
    EXPECT_GE(n, 20);
    // Levels count from 1 up to and including the maximum, and a missing row in between fails at
    // once.
    for (int level = 1; level <= n; ++level) {
        RobotSpeed* row = DataManager::GetRobotSpeed(level);
        ASSERT_NE(row, nullptr) << "level " << level;
        std::vector<float> speeds = SpeedsOf(*row);
        ASSERT_FALSE(speeds.empty()) << "level " << level;
        for (size_t i = 0; i < speeds.size(); ++i) {
            // Robots must stay beatable by a player at the base speed 0.3.
            EXPECT_GT(speeds[i], 0.1f) << "level " << level;
            EXPECT_LT(speeds[i], 0.3f) << "level " << level;
            // Failures keep only the front of the list, so the slowest speeds must come first.
            // Equal neighbours are allowed.
            if (i > 0) {
                EXPECT_GE(speeds[i], speeds[i - 1]) << "easiest speeds first, level " << level;
            }
        }
    }
    // The last row serves every later level and decides the pace after failures: it
    // must offer a choice.
    EXPECT_GE(SpeedsOf(*DataManager::GetRobotSpeed(n)).size(), 4u);
}

}  // namespace

TEST_F(ShippedTables, OutfitTablesHoldTheStartingPiecesAndTheCollectionSets) {
    struct Kind {
        const char* what;
        std::vector<int> ids;
        int first;
        size_t atLeast;
    };
    // Each entry gives the keys in file order, the id that must come first and the smallest number
    // of pieces.
    const Kind kinds[] = {{"heads", DataManager::GetHelmetKeyList(), 2000, 16},
                          {"suits", DataManager::GetClothesKeyList(), 3000, 16},
                          {"boards", DataManager::GetSkateKeyList(), 4000, 12}};
    for (const Kind& k : kinds) {
        EXPECT_GE(k.ids.size(), k.atLeast) << k.what;
        // Stops here on an empty list, since front() below needs at least one element.
        ASSERT_FALSE(k.ids.empty());
        EXPECT_EQ(k.ids.front(), k.first) << k.what << " start with the piece every player owns";
        for (size_t i = 0; i < k.ids.size(); ++i)
            EXPECT_EQ(k.ids[i], k.first + static_cast<int>(i))
                << k.what << " ids run on without gaps";
    }

    std::set<int> headPositions, suitPositions, boardPositions;
    for (int id : DataManager::GetHelmetKeyList()) {
        // The pointers in these loops are used without a null check because each id comes from the
        // key list of the same table.
        Helmet* h = DataManager::GetHelmet(id);
        EXPECT_FALSE(h->name.empty());
        EXPECT_FALSE(h->spriteName.empty());
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the name begins with the prefix.
        EXPECT_EQ(h->helmetPrefabName.rfind("helmet_", 0), 0u) << id;
        // A head without glasses holds exactly "--"; an empty cell would fail here.
        EXPECT_TRUE(h->glassesPrefabName == "--" || h->glassesPrefabName.rfind("glasses_", 0) == 0)
            << id;
        // insert reports false when the place is already in the set, which means that two pieces
        // share it.
        EXPECT_TRUE(headPositions.insert(h->posIndex).second) << "shared shop place, head " << id;
        // Works in both directions: heads 2009 to 2012 must have a positive endlessIndex, and no
        // other head may have one.
        EXPECT_EQ(h->endlessIndex > 0, id >= 2009 && id <= 2012) << id;
    }
    for (int id : DataManager::GetClothesKeyList()) {
        Clothes* c = DataManager::GetClothes(id);
        EXPECT_FALSE(c->name.empty());
        EXPECT_EQ(c->prefabName.rfind("suit_", 0), 0u) << id;
        EXPECT_TRUE(suitPositions.insert(c->posIndex).second) << "shared shop place, suit " << id;
        EXPECT_EQ(c->endlessIndex > 0, id >= 3012 && id <= 3015) << id;
    }
    for (int id : DataManager::GetSkateKeyList()) {
        Skate* s = DataManager::GetSkate(id);
        EXPECT_EQ(s->boardPrefabName.rfind("board_", 0), 0u) << id;
        EXPECT_EQ(s->stickPrefabName.rfind("stick_", 0), 0u) << id;
        EXPECT_TRUE(boardPositions.insert(s->posIndex).second) << "shared shop place, board " << id;
    }
    // The four collection sets pair suit 3012+i with head 2009+i.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(DataManager::GetClothes(3012 + i)->endlessIndex,
                  DataManager::GetHelmet(2009 + i)->endlessIndex);
    // Some suits wear extras, so both optional nodes are exercised.
    int scarves = 0, cloaks = 0;
    // The bool results add up as 0 or 1, which counts the suits that have each extra.
    for (int id : DataManager::GetClothesKeyList()) {
        scarves += DataManager::GetClothes(id)->HasScarf();
        cloaks += DataManager::GetClothes(id)->HasCloak();
    }
    EXPECT_GT(scarves, 0);
    EXPECT_GT(cloaks, 0);
}

TEST_F(ShippedTables, UpgradeHasEveryTrackAndTheSpeedPiecesMeet) {
    // Type 2 is the speed track, which is examined more closely below.
    for (int type : {0, 1, 2}) {
        Upgrade* u = DataManager::GetUpgrade(type);
        ASSERT_NE(u, nullptr) << type;
        EXPECT_GT(u->price, 0);
        EXPECT_GT(u->boost, 0);
        EXPECT_GT(u->maxStep, 1);
        EXPECT_GT(u->diamond, 0);
    }
    // Regular speed is (b + m(s-1))/100 x 0.3 up to step 16 and m(min(s,M)-16)/1000 + 0.345
    // beyond: the two must meet at step 16.
    Upgrade* speed = DataManager::GetUpgrade(2);
    // Step 16 means 15 increases over the first. For the result to be 0.345, boost plus 15 times
    // the multiplier has to be 115, as 1.15 x 0.3 = 0.345.
    float atSixteen = (speed->boost + speed->boostMultiplier * 15) / 100.0f * 0.3f;
    EXPECT_NEAR(atSixteen, 0.345f, 1e-5f);
    // Otherwise the second formula would never come into use.
    EXPECT_GT(speed->maxStep, 16);
}

TEST_F(ShippedTables, RobotSpeedTablesRunFromLevelOneWithoutGaps) {
    CheckRobotSpeedTable();
    // The rows of the first check are still loaded. They have to be dropped so that the next
    // lookup reads the tables again with the setting switched on.
    DataManager::Reset();
    settings.Set("ABTest.IsEasyStartLevel", true);
    CheckRobotSpeedTable();
}

// The lists run from slow to fast, so comparing the front entries compares the slowest robots of
// level 1. The normal speeds are a copy and stay valid when Reset drops their row.
TEST_F(ShippedTables, EasyRobotsAreSlowerAtTheStart) {
    std::vector<float> normal = SpeedsOf(*DataManager::GetRobotSpeed(1));
    DataManager::Reset();
    settings.Set("ABTest.IsEasyStartLevel", true);
    std::vector<float> easy = SpeedsOf(*DataManager::GetRobotSpeed(1));
    EXPECT_LT(easy.front(), normal.front());
}

TEST_F(ShippedTables, OneDailyMissionPerKind) {
    constexpr int kMissionKinds = 8;  // Coin .. HitRobot
    for (int type = 0; type < kMissionKinds; ++type) {
        DailyMission* m = DataManager::GetDailyMission(type);
        ASSERT_NE(m, nullptr) << type;
        EXPECT_GT(m->stepTargetValue, 0) << type;
        EXPECT_GT(m->startTargetValue, 0) << type;
        EXPECT_GE(m->endTargetValue, m->startTargetValue) << type;
        // The target must reach its end value in whole steps. From 10 to 50 in steps of 20 fits,
        // while 10 to 45 would leave a rest of 15.
        EXPECT_EQ((m->endTargetValue - m->startTargetValue) % m->stepTargetValue, 0) << type;
        EXPECT_GT(m->startRewardValue, 0) << type;
        EXPECT_NE(m->description.find("{0}"), std::string::npos) << type;
        // The screen turns '-' into spaces; a description has none to lose.
        EXPECT_EQ(m->description.find('-'), std::string::npos) << type;
    }
}

TEST_F(ShippedTables, RewardPoolsNamedByTheScreensExist) {
    for (int id : {1, 2, 3}) {  // key chest, luck box, collection boxes
        Shop* pool = DataManager::GetShop(id);
        ASSERT_NE(pool, nullptr) << id;
        // Probability is counted in thousandths, so 1000 means a certain reward.
        EXPECT_GE(pool->probability, 0);
        EXPECT_LE(pool->probability, 1000);
        for (int i = 0; i < 20; ++i) EXPECT_GT(pool->GetRewardValue(), 0) << id;
        // Must follow the draws, because the first GetRewardValue call is what parses the text
        // into these two bounds.
        EXPECT_LE(pool->randomRewardValue[0], pool->randomRewardValue[1]) << id;
    }
}

TEST_F(ShippedTables, ContentItemsHaveTemplatePaths) {
    // Loaded directly, apart from DataManager, so that the loop can compare each row with the path
    // DataManager returns for the same id.
    auto table = DataReader::LoadTable<ContentResources>("ContentResource", "id");
    ASSERT_TRUE(table);
    EXPECT_GE(table->Count(), 10u);
    std::set<std::string> paths;
    for (const auto& [id, row] : *table) {
        EXPECT_FALSE(row.prefabPath.empty()) << id;
        // A repeated path would mean that two ids lead to the same template.
        EXPECT_TRUE(paths.insert(row.prefabPath).second) << "path used twice: " << row.prefabPath;
        EXPECT_EQ(DataManager::GetContentItemPath(id), row.prefabPath);
    }
    // These two ids are also asked for by number, so the test fails if either row is removed from
    // the table.
    for (int coinOrDiamond : {101, 102})
        EXPECT_FALSE(DataManager::GetContentItemPath(coinOrDiamond).empty());
}
