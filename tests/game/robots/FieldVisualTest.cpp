// A picture of the race with the field around the player: the rank labels over the
// robots, the leader's crown and the trails behind fast riders, seen through the race's
// own camera on the real course.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VisualTest.h"
#include "engine/app/App.h"
#include "game/GameComponents.h"
#include "game/autopilot/Autopilot.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/Player.h"
#include "game/riders/Point.h"
#include "game/riders/RankText.h"
#include "game/riders/Robot.h"
#include "game/riders/RobotManager.h"
#include "game/riders/UI3DManager.h"
#include "game/run/PlayerManager.h"
#include "game/scenario/CourseScenario.h"

namespace {

namespace fs = std::filesystem;
using game::Vec3;

void Teleport(game::Person* p, Vec3 at) {
    p->transform().SetPosition(at);
    if (game::Point* f = p->frontPoint.Get()) f->transform().SetPosition(at + Vec3(0, 0.04f, 0.5f));
    if (game::Point* r = p->rearPoint.Get()) r->transform().SetPosition(at + Vec3(0, 0.04f, -0.5f));
    p->previousPosition = at;
}

TEST(FieldVisual, TheFieldAroundThePlayerWearsItsRanksAndTheLeaderItsCrown) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    const fs::path picture = fs::path(PD_TEST_BINARY_DIR) / "robots_field.png";
    fs::remove(picture);
    game::RegisterGameComponents();
    engine::AppOptions o;
    o.windowRequested = true;
    o.windowWidth = 720;
    o.windowHeight = 1280;
    o.dataDir = scenario_test::SavesAtLevel("robots-visual", 1);
    o.contentDir = PD_TEST_CONTENT_DIR;
    o.seed = 17;
    o.screenshot = picture.string();
    // About a second into the race, once the player stands on the snow; the
    // picture is taken a little later, when the labels and the crown have settled.
    constexpr int kArrangeFrom = 200;
    constexpr int kSettleFrames = 30;
    o.frames = kArrangeFrom + 600;
    engine::App app(o);
    ASSERT_TRUE(app.Init());
    ASSERT_TRUE(app.LoadStartScene("Bootstrap"));
    game::Autopilot pilot(app, 5, false);
    app.onInput = [&pilot](engine::App&) { pilot.AfterFrame(); };
    std::vector<engine::WeakRef<game::Robot>> near;
    int arrangedAt = -1;
    app.afterFrame = [&](engine::App& a) {
        if (arrangedAt >= 0) {
            if (a.framesRun() >= arrangedAt + kSettleFrames) a.RequestQuit(0);
            return;
        }
        if (a.framesRun() < kArrangeFrom) return;
        const game::Player* player = game::PlayerManager::Instance()->player.Get();
        if (!player || !player->GetIsMove() || !player->GetIsOnGround()) return;
        arrangedAt = a.framesRun();
        const Vec3 at = player->transform().position();
        // Five robots just ahead of the player, the rest of the field gone behind.
        const float dz[] = {6, 8.5f, 9.5f, 7.5f, 11};
        const float x[] = {-2.4f, 2.0f, -1.1f, 2.9f, 0.7f};
        int placed = 0;
        for (const auto& r : game::RobotManager::Instance()->GetSpawnRobotList()) {
            game::Robot* robot = r.Get();
            if (!robot || robot->GetIsDead()) continue;
            if (placed < 5) {
                Teleport(robot, Vec3(x[placed], at.y, at.z + dz[placed]));
                robot->targetPositionX = x[placed];
                if (!robot->GetIsMove()) robot->StartMove();
                near.emplace_back(robot);
                ++placed;
            } else {
                Teleport(robot, Vec3(0, 0, at.z - 200));
            }
        }
    };
    EXPECT_EQ(app.Run(), 0);
    ASSERT_TRUE(fs::exists(picture));
    ASSERT_EQ(near.size(), 5u);
    // The leader wears the crown and no label; the others their places.
    int crowned = 0;
    std::vector<std::string> texts;
    for (const auto& r : near) {
        game::Robot* robot = r.Get();
        ASSERT_NE(robot, nullptr);
        const game::RankText* label =
            game::UI3DManager::Instance()->GetRankText(robot->gameObject());
        ASSERT_NE(label, nullptr);
        texts.push_back(label->text);
        if (robot->GetCurrRealRank() == 1) {
            ++crowned;
            ASSERT_TRUE(robot->crown);
            EXPECT_TRUE(robot->crown->activeInHierarchy());
            EXPECT_EQ(label->text, "");
        } else {
            EXPECT_EQ(label->text, std::to_string(robot->GetCurrRealRank()) +
                                       (robot->GetCurrRealRank() == 2   ? "nd"
                                        : robot->GetCurrRealRank() == 3 ? "rd"
                                                                        : "th"));
        }
    }
    EXPECT_EQ(crowned, 1);
}

}  // namespace
