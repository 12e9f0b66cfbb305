// The course the real game builds from the shipped themes: the layout of a normal
// level and its content rules, the easy start, the tutorial, the bonus level, endless
// streaming and restarts that hand every pooled object back exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CourseScenario.h"
#include "game/course/SceneThemeController.h"
#include "game/presentation/MainCamera.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

using namespace scenario_test;
using game::GameController;
using game::LevelManager;

namespace {

constexpr float kEps = 1e-3f;

void Restart(GameHarness& game) {
    GameController::Instance()->RestartGame();
    game.Seconds(0.3f);
}

// With the luck-box prop on (as shipped) the last 150 units stay clear for it; without
// it content reaches the part at 433.6, which only takes variants allowed near the finish.
struct LayoutCase {
    const char* name;
    bool luckBoxProp;
    float lastContentZ;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class NormalLevelLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(NormalLevelLayout, TwelvePartsWithContentOnlyWhereTheRulesAllowIt) {
    const LayoutCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> sets;
    if (!c.luckBoxProp) sets.emplace_back("LevelManager.isAlwaysLuckBoxNoAd", "false");
    GameHarness game(SavesAtLevel(std::string("layout-") + c.name, 3), sets);
    FinishLog finish;
    game.Seconds(kStartSeconds);
    SceneGenerateManager& course = *SceneGenerateManager::Instance();
    SceneResourcePool& pool = *SceneResourcePool::Instance();
    ASSERT_EQ(LevelManager::Instance()->isAlwaysLuckBoxNoAd, c.luckBoxProp);
    EXPECT_FLOAT_EQ(course.GetLevelLength(), 500);
    ASSERT_FALSE(finish.seen.empty());
    EXPECT_EQ(finish.seen.back(), engine::Vec3(0, 0, 500));

    // The pool's near-finish list is exactly the content variants not marked to stay away.
    const auto& nearFinish = pool.GetAllowNearFinishContentIndexDic();
    for (const auto& [key, entry] : pool.poolDic) {
        if (key.find("_Content_") == std::string::npos) continue;
        const auto [part, variant] = PartAndVariant(key);
        const auto* piece = entry.instance->GetComponent<ContentResource>();
        ASSERT_NE(piece, nullptr) << key;
        auto it = nearFinish.find(part);
        const bool listed = it != nearFinish.end() &&
                            std::count(it->second.begin(), it->second.end(), variant) == 1;
        EXPECT_EQ(listed, !piece->isHideNearFinish) << key;
    }

    int lastStretchWithContent = 0, lastStretchWithout = 0, middleWithContent = 0;
    for (int run = 0; run < 30; ++run) {
        const std::vector<Part> parts = Parts(course);
        ASSERT_EQ(parts.size(), 12u) << "run " << run;
        int hardest = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const Part& p = parts[i];
            EXPECT_NEAR(p.posZ, -20 + 50.4f * static_cast<float>(i), kEps);
            ASSERT_NE(p.road, nullptr) << p.posZ;
            ASSERT_NE(p.decoration, nullptr) << p.posZ;
            EXPECT_NEAR(p.road->transform().position().z, p.posZ, kEps);
            EXPECT_EQ(p.decoration->GetKey().rfind("Snow_Decoration_", 0), 0u);
            hardest += PartAndVariant(p.road->GetKey()).first == 4;
            const bool mayCarry = p.posZ >= 80.8f - kEps && p.posZ <= c.lastContentZ + kEps;
            if (!mayCarry) {
                EXPECT_EQ(p.content, nullptr) << "content on the part at " << p.posZ;
                continue;
            }
            if (p.posZ <= 400) {
                middleWithContent += p.content != nullptr;
                continue;
            }
            // The part at 433.6: one draw, kept only when near-finish content.
            if (!p.content) {
                ++lastStretchWithout;
                continue;
            }
            ++lastStretchWithContent;
            const auto [part, variant] = PartAndVariant(p.content->GetKey());
            EXPECT_EQ(part, PartAndVariant(p.road->GetKey()).first);
            auto it = nearFinish.find(part);
            ASSERT_NE(it, nearFinish.end()) << p.content->GetKey();
            EXPECT_EQ(std::count(it->second.begin(), it->second.end(), variant), 1)
                << p.content->GetKey() << " is not allowed near the finish";
            EXPECT_FALSE(p.content->isHideNearFinish) << p.content->GetKey();
        }
        EXPECT_EQ(parts.back().posZ + SceneGenerateManager::roadLength, 584.8f);
        // The hardest part index comes at most twice in a course.
        EXPECT_LE(hardest, 2) << "run " << run;
        Restart(game);
    }
    EXPECT_GT(middleWithContent, 30 * 4);
    if (c.luckBoxProp) {
        EXPECT_EQ(lastStretchWithContent + lastStretchWithout, 0);
    } else {
        // Both outcomes of the one draw occur over thirty courses.
        EXPECT_GT(lastStretchWithContent, 0);
        EXPECT_GT(lastStretchWithout, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenario, NormalLevelLayout,
                         testing::Values(LayoutCase{"luckBoxProp", true, 332.8f},
                                         LayoutCase{"noLuckBoxProp", false, 433.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scenario, TheEasyStartShortensTheFirstFiveLevelsOnly) {
    struct Case {
        int level;
        bool bonus;
        bool easyStart;
        float length;
    } cases[] = {{5, false, true, 450},
                 {6, false, true, 500},
                 {1, false, true, 450},
                 {5, true, true, 500},
                 {5, false, false, 500}};
    for (const Case& c : cases) {
        const std::string name =
            "easy-" + std::to_string(c.level) + (c.bonus ? "b" : "") + (c.easyStart ? "e" : "");
        std::vector<std::pair<std::string, std::string>> sets;
        if (c.easyStart) sets.emplace_back("ABTest.IsEasyStartLevel", "true");
        GameHarness game(SavesAtLevel(name, c.level, c.bonus), sets);
        FinishLog finish;
        game.Seconds(kStartSeconds);
        SceneGenerateManager& course = *SceneGenerateManager::Instance();
        EXPECT_FLOAT_EQ(course.GetLevelLength(), c.length) << name;
        ASSERT_FALSE(finish.seen.empty()) << name;
        EXPECT_EQ(finish.seen.back(), engine::Vec3(0, 0, c.length)) << name;
        // A restart broadcasts it again, and so does a change of world.
        finish.seen.clear();
        Restart(game);
        ASSERT_FALSE(finish.seen.empty()) << name;
        EXPECT_EQ(finish.seen.back(), engine::Vec3(0, 0, c.length)) << name;
        GameController::Instance()->ChangeScene();
        EXPECT_EQ(finish.seen.back(), engine::Vec3(0, 0, c.length)) << name;
    }
}

TEST(Scenario, TheTutorialIsShortWithItsOwnContentAtTheOriginAndNoneOnTheParts) {
    GameHarness game(FreshDataDir("tutorial-course"));
    game.Seconds(kStartSeconds);
    SceneGenerateManager& course = *SceneGenerateManager::Instance();
    LevelManager& levels = *LevelManager::Instance();
    ASSERT_TRUE(levels.isGuideLevel());
    EXPECT_FLOAT_EQ(course.GetLevelLength(), 150);

    for (int run = 0; run < 3; ++run) {
        const std::vector<Part> parts = Parts(course);
        ASSERT_EQ(parts.size(), 12u);
        for (const Part& p : parts) {
            EXPECT_NE(p.road, nullptr) << p.posZ;
            EXPECT_NE(p.decoration, nullptr) << p.posZ;
            EXPECT_EQ(p.content, nullptr) << p.posZ;
        }
        EXPECT_TRUE(course.roadContentQueue.empty());
        engine::GameObject* guide = course.guideContentResources.Get();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->transform().position(), engine::Vec3(0, 0, 0));
        EXPECT_EQ(guide->transform().parent(), &course.transform());
        const auto* content = guide->GetComponent<ContentResource>();
        ASSERT_NE(content, nullptr);
        ASSERT_FALSE(content->currGenerateItems.empty());
        for (const auto& item : content->currGenerateItems) {
            ASSERT_TRUE(item);
            EXPECT_TRUE(item->gameObject()->activeInHierarchy());
        }
        // The only content in the world is the tutorial's.
        EXPECT_EQ(game.app->world().FindObjectsOfType<ContentResource>().size(), 1u);
        EXPECT_TRUE(TakeCensus(course, *SceneResourcePool::Instance()).Doubles().empty());
        Restart(game);
        EXPECT_EQ(course.guideContentResources.Get(), guide) << "restarting keeps the same one";
    }

    // Finishing the tutorial: the next course has content and no tutorial.
    levels.LevelUpgrade();
    Restart(game);
    EXPECT_FALSE(course.guideContentResources);
    EXPECT_FLOAT_EQ(course.GetLevelLength(), 500);
    EXPECT_FALSE(course.roadContentQueue.empty());
    EXPECT_TRUE(TakeCensus(course, *SceneResourcePool::Instance()).Doubles().empty());
}

TEST(Scenario, ABonusLevelLaysOnlyItsFourBonusPieces) {
    GameHarness game(SavesAtLevel("bonus-course", 4, true));
    game.Seconds(kStartSeconds);
    SceneGenerateManager& course = *SceneGenerateManager::Instance();
    engine::World& world = game.app->world();
    ASSERT_TRUE(LevelManager::Instance()->isBonusLevel);
    EXPECT_EQ(world.activeSceneName(), "BonusScene");

    for (int run = 0; run < 3; ++run) {
        const std::vector<Part> parts = Parts(course);
        ASSERT_EQ(parts.size(), 12u);
        for (const Part& p : parts) {
            EXPECT_EQ(p.road, nullptr) << p.posZ;
            EXPECT_EQ(p.decoration, nullptr) << p.posZ;
            EXPECT_EQ(p.content, nullptr) << p.posZ;
        }
        EXPECT_TRUE(world.FindObjectsOfType<RoadResouce>().empty());
        EXPECT_TRUE(world.FindObjectsOfType<DecorationResource>().empty());
        ASSERT_EQ(course.bonusContentQueue.size(), 4u);
        const float expected[] = {50, 150.8f, 251.6f, 352.4f};
        for (size_t i = 0; i < 4; ++i) {
            const ContentResource* piece = course.bonusContentQueue[i].Get();
            ASSERT_NE(piece, nullptr);
            EXPECT_NEAR(piece->transform().position().z, expected[i], kEps);
            EXPECT_EQ(piece->transform().position().x, 0);
            EXPECT_FALSE(piece->currGenerateItems.empty()) << piece->GetKey();
        }
        // Nothing but the bonus pieces carries content.
        EXPECT_EQ(world.FindObjectsOfType<ContentResource>().size(), 4u);
        EXPECT_TRUE(TakeCensus(course, *SceneResourcePool::Instance()).Doubles().empty());
        Restart(game);
    }
}

// The world's objects outside every copy the pool holds or the course shows (each
// copy with all its children).
size_t ObjectsBesidesThePool(engine::World& world, SceneGenerateManager& course,
                             SceneResourcePool& pool) {
    const std::function<size_t(const engine::Transform&)> count = [&](const engine::Transform& t) {
        size_t n = 1;
        for (const engine::Transform* child : t.children()) n += count(*child);
        return n;
    };
    size_t inPool = 0;
    for (const engine::GameObject* copy : TakeCensus(course, pool).objects)
        inPool += count(copy->transform());
    return world.ObjectCount() - inPool;
}

TEST(Scenario, EndlessStreamsAheadOfTheMovingCameraAndHandsBackWhatIsBehind) {
    GameHarness game(SavesAtLevel("endless-course", 3));
    game.Seconds(kStartSeconds);
    SceneGenerateManager& course = *SceneGenerateManager::Instance();
    SceneResourcePool& pool = *SceneResourcePool::Instance();
    engine::World& world = game.app->world();
    // The course streams ahead of the race camera's rig.
    engine::GameObject* camera = game::MainCamera::Instance()->gameObject();
    ASSERT_NE(camera, nullptr);

    FinishLog finish;
    LevelManager::Instance()->isEndless = true;
    course.ChangeToEndless();
    ASSERT_FALSE(finish.seen.empty());
    EXPECT_EQ(finish.seen.back(), engine::Vec3(0, 500, 0));
    game.Seconds(0.2f);

    const engine::Vec3 start = camera->transform().position();
    size_t warmOther = 0, mostParts = 0;
    for (float z = 0; z <= 3200; z += 4) {
        camera->transform().SetPosition(engine::Vec3(start.x, start.y, z));
        game.Frames(1);
        const std::vector<Part> parts = Parts(course);
        ASSERT_FALSE(parts.empty()) << z;
        EXPECT_GE(course.currGeneratePosZ, z + 100 - kEps) << z;
        EXPECT_LT(parts.back().posZ, z + 100) << z;
        EXPECT_GE(parts.front().posZ + 50.4f, z - 50 - kEps) << z;
        for (size_t i = 1; i < parts.size(); ++i)
            EXPECT_NEAR(parts[i].posZ - parts[i - 1].posZ, 50.4f, kEps);
        mostParts = std::max(mostParts, parts.size());
        if (z == 1200) warmOther = ObjectsBesidesThePool(world, course, pool);
    }
    // At most five parts (200 units) are ever out, and the pool keeps no more copies of
    // a piece than could be out at once.
    EXPECT_LE(mostParts, 5u);
    const PoolCensus census = TakeCensus(course, pool);
    EXPECT_TRUE(census.Doubles().empty());
    for (const auto& [key, copies] : census.perKey) {
        if (key.rfind("item ", 0) == 0) continue;
        EXPECT_LE(copies, mostParts) << key;
    }
    // Every copy made is either free in the pool or on the course: a part not handed back
    // would leave both and keep the world's other objects growing. How many copies the
    // pool makes in all is the course's to say (a piece first drawn late is made late);
    // the bound per piece above keeps that finite.
    EXPECT_LE(ObjectsBesidesThePool(world, course, pool), warmOther)
        << "objects outside the pool and the course grew after z 1200";
}

// Per key, the copies (free and on the course) are what they were, unless the new
// course needed one more of a piece than the pool held, which it can only make when
// none of that piece is free.
void ExpectSameCopies(const PoolCensus& before, const PoolCensus& after, SceneResourcePool& pool,
                      const std::string& when) {
    EXPECT_TRUE(after.Doubles().empty()) << when << ": a copy was handed back twice";
    for (const auto& [key, copies] : before.perKey) {
        auto it = after.perKey.find(key);
        ASSERT_NE(it, after.perKey.end()) << when << ": " << key << " lost every copy";
        if (it->second == copies) continue;
        EXPECT_GT(it->second, copies) << when << ": " << key << " lost a copy";
        size_t free = 0;
        if (key.rfind("item ", 0) == 0) {
            auto entry = pool.contentItemPoolDic.find(std::stoi(key.substr(5)));
            if (entry != pool.contentItemPoolDic.end()) free = entry->second.despawnPoolList.size();
        } else if (auto entry = pool.poolDic.find(key); entry != pool.poolDic.end()) {
            free = entry->second.despawnPoolList.size();
        }
        EXPECT_EQ(free, 0u) << when << ": " << key << " has " << it->second << " copies, was "
                            << copies << ", with one free";
    }
}

TEST(Scenario, RestartsWithContentClearingOnHandNothingBackTwice) {
    GameHarness game(SavesAtLevel("restart-clearing", 3));
    game.Seconds(kStartSeconds);
    SceneGenerateManager& course = *SceneGenerateManager::Instance();
    SceneResourcePool& pool = *SceneResourcePool::Instance();
    ASSERT_TRUE(course.isClearBackContent);
    // The course streams ahead of the race camera's rig.
    engine::GameObject* camera = game::MainCamera::Instance()->gameObject();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 start = camera->transform().position();
    // A few courses first, so the pool holds what a course can need.
    for (int i = 0; i < 8; ++i) Restart(game);

    for (float cameraZ : {150.0f, 300.0f, 450.0f, 300.0f}) {
        const std::string when = "camera at " + std::to_string(cameraZ);
        const PoolCensus before = TakeCensus(course, pool);
        ASSERT_TRUE(before.Doubles().empty()) << when;
        const size_t carried = course.roadContentQueue.size();
        camera->transform().SetPosition(engine::Vec3(start.x, start.y, cameraZ));
        game.Seconds(1.1f);
        // Content behind the camera went back to the pool.
        EXPECT_LT(course.roadContentQueue.size(), carried) << when;
        ExpectSameCopies(before, TakeCensus(course, pool), pool, when + ", cleared");
        Restart(game);
        ExpectSameCopies(before, TakeCensus(course, pool), pool, when + ", restarted");
        camera->transform().SetPosition(start);
    }
}

}  // namespace
