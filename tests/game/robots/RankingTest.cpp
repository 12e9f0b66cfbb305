// The ranking: sorted by distance every frame with ties kept, robots still to come
// counted ahead, riders leaving and the player's rider replaced; and the rank labels:
// their text, their fade with distance and the world's bend.
#include <string>
#include <vector>

#include "engine/render/WorldBend.h"
#include "game/course/SceneGlobalCurve.h"
#include "game/presentation/MainCamera.h"
#include "game/riders/RankText.h"
#include "game/robots/RobotFixture.h"

namespace robots_test {
namespace {

// The two robots at 20 are told apart by the order MakeRobot added them, so tieFirst has to stay
// ahead of tieSecond. Calling UpdateRank directly sorts the list without a frame running, so
// nobody moves between the setup and the checks.
TEST_F(RobotFixture, TheListIsSortedByDistanceAndEqualDistancesKeepTheirOrder) {
    game::Robot* a = MakeRobot(Vec3(-2, 0, 10));
    game::Robot* b = MakeRobot(Vec3(2, 0, 30));
    game::Robot* tieFirst = MakeRobot(Vec3(-3, 0, 20));
    game::Robot* tieSecond = MakeRobot(Vec3(3, 0, 20));
    ranks->UpdateRank();
    EXPECT_EQ(ranks->IndexOf(b), 0);
    EXPECT_EQ(ranks->IndexOf(tieFirst), 1);
    EXPECT_EQ(ranks->IndexOf(tieSecond), 2);
    EXPECT_EQ(ranks->IndexOf(a), 3);
    EXPECT_EQ(ranks->IndexOf(player), 4);
    for (int k = 0; k < ranks->Count(); ++k)
        EXPECT_EQ(ranks->personList[static_cast<size_t>(k)]->GetCurrRank(), k);
    // GetCurrRank matches the zero-based list index, while GetCurrRealRank counts from one: b at
    // index 0 is 1st and the player at index 4 is 5th.
    EXPECT_EQ(b->GetCurrRealRank(), 1);
    EXPECT_EQ(player->GetCurrRealRank(), 5);
}

TEST_F(RobotFixture, RobotsStillToComeCountAheadOfEverybody) {
    engine::GameObject* go = world->CreateObject("Robots");
    auto* robots = go->AddComponent<game::RobotManager>();
    world->Birth(go);
    // Twelve robots planned and four spawned leave eight still to come, and all eight count as
    // ahead. The robot at index 0 is therefore 0 + 8 + 1 = 9th and the player at index 1 is 10th.
    robots->RobotCount = 12;
    robots->spawnCount = 4;
    game::Robot* r = MakeRobot(Vec3(0, 0, 10));
    ranks->UpdateRank();
    EXPECT_EQ(ranks->GetRank(r), 0 + 12 - 4 + 1);
    EXPECT_EQ(ranks->GetRank(player), 1 + 12 - 4 + 1);
}

TEST_F(RobotFixture, ARobotThatLeavesMovesEveryoneBehindItUpAPlace) {
    game::Robot* ahead = MakeRobot(Vec3(0, 0, 40));
    game::Robot* middle = MakeRobot(Vec3(1, 0, 30));
    game::Robot* behind = MakeRobot(Vec3(2, 0, -10));
    ranks->UpdateRank();
    // By distance the order is 40, 30, the player at 0, then -10, which makes the player 3rd.
    ASSERT_EQ(player->GetCurrRealRank(), 3);
    ranks->RemoveRobot(middle, false);
    // No UpdateRank runs after the removal, so RemoveRobot itself has to renumber the riders
    // behind the gap.
    EXPECT_EQ(player->GetCurrRealRank(), 2);
    EXPECT_EQ(behind->GetCurrRealRank(), 3);
    EXPECT_EQ(ahead->GetCurrRealRank(), 1);
    // A robot that fell is already out: falling behind later removes nothing more.
    ahead->Dead(false, false);
    ASSERT_EQ(player->GetCurrRealRank(), 1);
    ranks->RemoveRobot(ahead, true);
    // The player and the robot behind are left. Removing a rider that is no longer listed must not
    // take out a neighbour or shift a rank.
    EXPECT_EQ(ranks->Count(), 2);
    EXPECT_EQ(player->GetCurrRealRank(), 1);
    EXPECT_EQ(behind->GetCurrRealRank(), 2);
}

TEST_F(RobotFixture, ARevivedPlayerTakesTheOldRidersPlace) {
    MakeRobot(Vec3(0, 0, 40));
    MakeRobot(Vec3(0, 0, -40));
    ranks->UpdateRank();
    ASSERT_EQ(ranks->IndexOf(player), 1);
    // MakePlayer's result overwrites the fixture's player, so the old pointer is kept to check
    // that the ranking has let go of it.
    game::Player* old = player;
    player = MakePlayer(Vec3(0, 0, 0));
    ranks->ChangePlayer(player);
    // The slot is checked before any new sort: ChangePlayer puts the new rider straight into index
    // 1, between the robots at 40 and -40.
    EXPECT_EQ(ranks->IndexOf(player), 1);
    EXPECT_EQ(ranks->IndexOf(old), -1);
    EXPECT_EQ(player->GetCurrRealRank(), 2);
    // The old rider's object goes away later; the ranking never touches it again.
    world->Destroy(old->gameObject());
    Frames(2);
    EXPECT_EQ(ranks->Count(), 3);
    // ResetRank drops both robots but keeps the current player, who moves up to index 0.
    ranks->ResetRank();
    EXPECT_EQ(ranks->Count(), 1);
    EXPECT_EQ(ranks->IndexOf(player), 0);
}

TEST_F(RobotFixture, RemovingAllRobotsKeepsThePlayer) {
    MakeRobot(Vec3(0, 0, 40));
    MakeRobot(Vec3(0, 0, 20));
    ranks->RemoveAllRobot();
    ASSERT_EQ(ranks->Count(), 1);
    EXPECT_EQ(ranks->IndexOf(player), 0);
}

TEST_F(RobotFixture, EndlessRunsRankNobody) {
    // The flag has to be set before MakeRobot, because that helper both resets the robot and
    // offers it to the ranking.
    levels->isEndless = true;
    game::Robot* r = MakeRobot(Vec3(0, 0, 40));
    EXPECT_EQ(ranks->IndexOf(r), -1);
    EXPECT_EQ(labels->GetRankText(r->gameObject()), nullptr) << "no label in endless runs";
}

TEST(RankText, ReadsAsTheRankWithItsSuffixAndEmptyForTheLeader) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, ""},      {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
        {12, "12th"}, {21, "21th"}, {22, "22th"}, {25, "25th"}, {0, ""}};
    // One string serves every case, so RankString must replace what the last call left. Rank 0
    // comes right after "25th" and still has to give an empty text.
    std::string text;
    for (const auto& [rank, expected] : cases) {
        game::RankText::RankString(rank, text);
        EXPECT_EQ(text, expected) << rank;
    }
}

TEST_F(RobotFixture, EachRobotWearsOneLabelThatFollowsItsRank) {
    game::Robot* r = MakeRobot(Vec3(0, 0, 10));
    game::Robot* second = MakeRobot(Vec3(0, 0, 5));
    ranks->UpdateRank();
    game::RankText* label = labels->GetRankText(r->gameObject());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "") << "the leader wears the crown, not a label";
    EXPECT_EQ(labels->GetRankText(second->gameObject())->text, "2nd");
    // Reset again (a reused robot): still one label.
    r->ResetPerson(false);
    // One entry for each of the two robots; a second entry for r would make it three.
    EXPECT_EQ(labels->rankDic.size(), 2u);
    // At 12 the second robot passes r at 10. The next frame sorts again and rewrites both texts,
    // and the label pointer fetched earlier still belongs to r.
    Teleport(second, Vec3(0, 0, 12));
    Frame();
    EXPECT_EQ(label->text, "2nd");
    EXPECT_EQ(labels->GetRankText(second->gameObject())->text, "");
    // Despawning drops only this robot's entry, so the other robot keeps its label.
    r->OnDespawn();
    EXPECT_EQ(labels->GetRankText(r->gameObject()), nullptr);
    EXPECT_EQ(labels->rankDic.size(), 1u);
}

TEST_F(RobotFixture, LabelsFadeWithDistanceAheadAndVanishPastFifty) {
    struct Case {
        float ahead;
        bool shown;
        float blend;  // 0 white .. 1 the far colour
    };
    // The player stands at 0, so the robot's z is its distance ahead. The blend stays 0 up to 30
    // and then grows by 1/20 a unit: 40 gives 10/20 = 0.5 and 49 gives 19/20 = 0.95. At 51 the
    // label is hidden and its colour is not checked.
    const std::vector<Case> cases = {
        {10, true, 0}, {30, true, 0}, {40, true, 0.5f}, {49, true, 0.95f}, {51, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        // The label stands where the head is, so its distance is the robot's.
        game::Robot* r = MakeRobot(Vec3(0, 0, c.ahead));
        labels->UpdateRankPos(r->gameObject());
        game::RankText* label = labels->GetRankText(r->gameObject());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->shown, c.shown);
        if (c.shown) {
            const game::Color far = labels->farColor;
            // A straight mix from white to farColor: at a blend of 0.5 each channel is halfway
            // between 1 and its far value. Blue is expected to stay 1 at every distance, so this
            // check holds only while farColor's blue is 1.
            EXPECT_NEAR(label->color.r, 1 + (far.r - 1) * c.blend, 1e-4f);
            EXPECT_NEAR(label->color.g, 1 + (far.g - 1) * c.blend, 1e-4f);
            EXPECT_NEAR(label->color.b, 1.0f, 1e-4f);
        }
        world->Destroy(r->gameObject());
        Frame();
    }
}

TEST_F(RobotFixture, ALabelIsBentDownWithTheWorld) {
    engine::GameObject* cameraObject = world->CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform().SetPosition(Vec3(0, 3, -5));
    engine::GameObject* curveObject = world->CreateObject("Curve");
    auto* curve = curveObject->AddComponent<game::SceneGlobalCurve>();
    world->Birth(cameraObject);
    world->Birth(curveObject);
    curve->curvePara = 0.00175f;
    // At 35 ahead the label is still within the fifty units where labels show.
    game::Robot* r = MakeRobot(Vec3(1, 0, 35));
    labels->UpdateRankPos(r->gameObject());
    game::RankText* label = labels->GetRankText(r->gameObject());
    ASSERT_NE(label, nullptr);
    const Vec3 p = label->worldPosition;
    // The bend is measured from the camera at z -5 and not from the player, which gives a depth of
    // 40.
    const float depth = 35 + 5;  // camera looks straight down the course
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_NEAR(p.z, 35, 1e-3f);
    // The drop grows with the square of the depth: 40 x 40 x 0.00175 = 2.8 units below head
    // height. The x and z checks above show that the bend moves the label only in height.
    EXPECT_NEAR(p.y, game::UI3DManager::kHeadHeight - depth * depth * 0.00175f, 1e-3f);
    EXPECT_TRUE(label->onScreen());
}

}  // namespace
}  // namespace robots_test
