// How the generator lays a level out: where the parts go, which parts carry content,
// the level's length, the tutorial, the bonus level and the limit on the hardest part.
#include "CourseFixture.h"

using namespace game;
using course_test::CourseTest;

namespace {

// Part positions are sums of 50.4 in float, so they are compared with this tolerance and not for
// equality.
constexpr float kEps = 1e-3f;

bool Contains(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Starts are -20 + 50.4 * i: the twelfth part starts at 534.4 and ends at 584.8, well past the
// finish at 500.
TEST_F(CourseTest, ALevelOf500Builds12PartsFromMinus20To584Point8) {
    Boot();
    ASSERT_FLOAT_EQ(course->GetLevelLength(), 500);
    auto parts = Parts();
    ASSERT_EQ(parts.size(), 12u);
    for (size_t i = 0; i < parts.size(); ++i) {
        const float z = -20.0f + 50.4f * static_cast<float>(i);
        EXPECT_NEAR(parts[i].posZ, z, kEps) << i;
        // Stops the test here, because the lines below dereference both references.
        ASSERT_TRUE(parts[i].road && parts[i].decoration) << i;
        EXPECT_NEAR(parts[i].road->transform().position().z, z, kEps);
        EXPECT_NEAR(parts[i].decoration->transform().position().z, z, kEps);
        EXPECT_EQ(parts[i].road->transform().parent(), &course->transform());
        EXPECT_TRUE(parts[i].road->gameObject()->activeSelf());
        // Road and decoration of one part come from the same part index.
        EXPECT_EQ(PartAndVariant(parts[i].road->GetKey()).first,
                  PartAndVariant(parts[i].decoration->GetKey()).first);
    }
    EXPECT_NEAR(parts.back().posZ + SceneGenerateManager::roadLength, 584.8f, kEps);
    // This is where the next part would start, so it must equal the end of the last one.
    EXPECT_NEAR(course->currGeneratePosZ, 584.8f, kEps);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// By index: parts 0 and 1 start at -20 and 30.4 and stay empty, 2 to 8 run from 80.8 to 383.2 and
// must carry content, 9 at 433.6 may carry it, and 10 and 11 at 484 and 534.4 stay empty.
TEST_F(CourseTest, ContentOnlyWhereAllowedAndNearTheFinishOnlyAnAllowedVariant) {
    Boot();
    const auto& nearFinish = pool->GetAllowNearFinishContentIndexDic();
    bool sawNearFinishContent = false;
    // Pieces are picked at random, so one build proves little; forty make it very likely that the
    // optional part 9 shows content at least once.
    for (int rebuild = 0; rebuild < 40; ++rebuild) {
        course->ResetToBegin();
        auto parts = Parts();
        ASSERT_EQ(parts.size(), 12u);
        for (size_t i = 0; i < parts.size(); ++i) {
            ContentResource* content = parts[i].content.Get();
            if (i < 2 || i >= 10) {
                EXPECT_EQ(content, nullptr) << "part at " << parts[i].posZ;
            } else if (i < 9) {
                // Up to 400 every part carries a piece of its own part index.
                ASSERT_NE(content, nullptr) << "part at " << parts[i].posZ;
                EXPECT_EQ(PartAndVariant(content->GetKey()).first,
                          PartAndVariant(parts[i].road->GetKey()).first);
                EXPECT_NEAR(content->transform().position().z, parts[i].posZ, kEps);
                EXPECT_EQ(content->currGenerateItems.size(), 2u);
            } else if (content) {
                // Here only the variant is restricted: variant 0 is marked to be hidden near the
                // finish, so it must not appear in the allowed list of its part index.
                auto [part, variant] = PartAndVariant(content->GetKey());
                EXPECT_TRUE(Contains(nearFinish.at(part), variant)) << content->GetKey();
                sawNearFinishContent = true;
            }
            // Framing props only with content.
            Transform* gate = parts[i].decoration->transform().Find("Gate");
            // The gate must follow the content in both directions, also on a decoration that was
            // used with the opposite state in an earlier rebuild.
            EXPECT_EQ(gate->gameObject()->activeSelf(), content != nullptr) << i;
        }
    }
    EXPECT_TRUE(sawNearFinishContent) << "the part at 433.6 never carried content";
}

TEST_F(CourseTest, TheFixedEndLeavesThePartBeforeTheFinishEmpty) {
    Boot();
    // The flag is set after the first build, so it shows only from the next ResetToBegin on. It
    // takes the content from part 9 at 433.6 but leaves part 8 at 383.2 alone.
    run->isEndFixLevel = true;
    for (int rebuild = 0; rebuild < 30; ++rebuild) {
        course->ResetToBegin();
        EXPECT_EQ(Parts()[9].content.Get(), nullptr);
        EXPECT_NE(Parts()[8].content.Get(), nullptr);
    }
}

TEST_F(CourseTest, ALuckBoxLevelKeepsTheLast150Clear) {
    Boot();
    // With a length of 500 the clear stretch begins at 350: part 7 starts before it at 332.8 and
    // keeps its piece, part 8 at 383.2 does not.
    levels->isAlwaysLuckBoxNoAd = true;
    for (int rebuild = 0; rebuild < 10; ++rebuild) {
        course->ResetToBegin();
        auto parts = Parts();
        EXPECT_NE(parts[7].content.Get(), nullptr);  // 332.8
        EXPECT_EQ(parts[8].content.Get(), nullptr);  // 383.2
        EXPECT_EQ(parts[9].content.Get(), nullptr);  // 433.6
    }
}

TEST_F(CourseTest, LevelLengthFollowsTheEasyStartAndIsBroadcast) {
    // The short length of 450 needs the easy start switched on, a level up to 5 and no bonus
    // level; each of the 500 rows breaks one of these conditions.
    struct Case {
        bool easy;
        int level;
        bool bonus;
        float length;
    } cases[] = {
        {true, 5, false, 450},  {true, 6, false, 500}, {true, 5, true, 500},
        {false, 5, false, 500}, {true, 1, false, 450},
    };
    Boot();
    for (const Case& c : cases) {
        settings.Set("ABTest.IsEasyStartLevel", c.easy);
        levels->currLevel = c.level;
        levels->isBonusLevel = c.bonus;
        // Cleared for each case, so the first entry is the broadcast made by the reset below and
        // not one from an earlier length.
        finishMessages.clear();
        course->ResetToBegin();
        EXPECT_FLOAT_EQ(course->levelLength, c.length) << c.level;
        ASSERT_FALSE(finishMessages.empty());
        EXPECT_EQ(finishMessages.front(), Vec3(0, 0, c.length)) << c.level;
        // The last part starts at -20 + 11 * 50.4 = 534.4 for both lengths: a shorter level moves
        // the finish, not the end of the road.
        if (!c.bonus) {
            EXPECT_NEAR(Parts().back().posZ, 534.4f, kEps);
        }
    }
}

// Level 0 is the tutorial. Its parts have roads but no content of their own; one fixed content
// object under the course supplies all the items.
TEST_F(CourseTest, TheTutorialIs150WithItsOwnContentAtTheOrigin) {
    Boot(0);
    ASSERT_TRUE(levels->isGuideLevel());
    EXPECT_FLOAT_EQ(course->GetLevelLength(), 150);
    for (const auto& part : Parts()) {
        EXPECT_EQ(part.content.Get(), nullptr);
        EXPECT_NE(part.road.Get(), nullptr);
    }
    GameObject* guide = course->guideContentResources.Get();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->transform().parent(), &course->transform());
    EXPECT_EQ(guide->transform().position(), Vec3(0, 0, 0));
    auto* content = guide->GetComponent<ContentResource>();
    ASSERT_EQ(content->currGenerateItems.size(), 2u);
    // The item hangs under the node named in its data, and its position, rotation and scale are
    // local to that node.
    Transform* first = &content->currGenerateItems[0]->transform();
    EXPECT_EQ(first->parent(), guide->transform().Find("Items"));
    EXPECT_EQ(first->localPosition(), Vec3(1, 0, 5));
    EXPECT_EQ(first->localScale(), Vec3(2, 2, 2));
    EXPECT_NEAR(first->localEulerAngles().y, 90, 0.01f);

    // A restart of the tutorial keeps one tutorial content with its items placed again.
    course->ResetToBegin();
    EXPECT_EQ(course->guideContentResources.Get(), guide);
    // Without the argument true the search skips inactive objects, so free pieces in the pool
    // don't count and only the tutorial content is found.
    EXPECT_EQ(world.FindObjectsOfType<ContentResource>().size(), 1u);
    EXPECT_EQ(content->currGenerateItems.size(), 2u);

    // On the next level it goes, and its coins go back to the pool first.
    WeakRef<GameObject> guideRef(guide);
    levels->currLevel = 1;
    course->ResetToBegin();
    // The old tutorial content goes when destroyed objects are flushed, which needs a frame.
    RunFor(0.1f);
    EXPECT_EQ(course->guideContentResources.Get(), nullptr);
    EXPECT_FALSE(guideRef);
    // Coins still attached to the tutorial content would be destroyed with it. At least two live
    // free copies show they were detached and handed back beforehand.
    EXPECT_GE(pool->contentItemPoolDic.at(101).despawnPoolList.size(), 2u);
    for (const auto& ref : pool->contentItemPoolDic.at(101).despawnPoolList)
        EXPECT_NE(ref.Get(), nullptr);
}

// Bonus parts keep their places in the queue but hold neither road, decoration nor content. The
// four pieces stand apart in their own queue, from 50 on in steps of 100.8, which is two road
// lengths.
TEST_F(CourseTest, ABonusLevelHasOnlyItsFourPiecesAndTheTint) {
    Boot();
    GameObject* tinted = world.NewGameObject("Snowfall");
    auto* renderer = tinted->AddComponent<engine::MeshRenderer>();
    // The renderer and its normal and bonus colours sit in three lists matched by index, so an
    // entry must be added to all three.
    course->bonusEffectMaterial.emplace_back(renderer);
    course->bonusEffectMaterialNormalColor = {Color{1, 1, 1, 1}};
    course->bonusEffectMaterialBonusColor = {Color{1, 0.8f, 0.1f, 1}};

    levels->isBonusLevel = true;
    course->ResetToBegin();
    auto parts = Parts();
    EXPECT_EQ(parts.size(), 12u);
    for (const auto& part : parts)
        EXPECT_TRUE(!part.road && !part.decoration && !part.content) << part.posZ;
    ASSERT_EQ(course->bonusContentQueue.size(), 4u);
    const float expected[] = {50, 150.8f, 251.6f, 352.4f};
    for (size_t i = 0; i < 4; ++i) {
        ContentResource* piece = course->bonusContentQueue[i].Get();
        ASSERT_NE(piece, nullptr);
        EXPECT_NEAR(piece->transform().position().z, expected[i], kEps);
        EXPECT_TRUE(piece->GetKey() == "BonusA" || piece->GetKey() == "BonusB") << piece->GetKey();
        EXPECT_EQ(piece->currGenerateItems.size(), 2u);
    }
    EXPECT_EQ(renderer->sharedMaterial()->GetColor("_TintColor"), (Color{1, 0.8f, 0.1f, 1}));

    // Back to a normal level: the bonus pieces go back and the tint returns.
    levels->isBonusLevel = false;
    course->ResetToBegin();
    EXPECT_TRUE(course->bonusContentQueue.empty());
    // Which of the two prefabs was picked is random, so only the sum is fixed: all four pieces
    // must be free again.
    EXPECT_EQ(pool->bonusContentIndexDic.at("BonusA").despawnPoolList.size() +
                  pool->bonusContentIndexDic.at("BonusB").despawnPoolList.size(),
              4u);
    EXPECT_EQ(renderer->sharedMaterial()->GetColor("_TintColor"), (Color{1, 1, 1, 1}));
}

// Index 4 is the last of the five part indices. The loop checks the upper limit on each build and
// remembers the highest count, so a generator that never picked the index would fail as well.
TEST_F(CourseTest, APreBuiltCourseHasAtMostTwoPartsOfTheLastIndex) {
    Boot();
    int most = 0;
    for (int rebuild = 0; rebuild < 60; ++rebuild) {
        course->ResetToBegin();
        int last = 0;
        for (const auto& part : Parts()) last += PartAndVariant(part.road->GetKey()).first == 4;
        EXPECT_LE(last, 2);
        most = std::max(most, last);
    }
    EXPECT_EQ(most, 2) << "the last index should still come up";
}

// With the finish at 500, ten to twenty before it means z from 480 to 490, with x at most 3 to
// either side.
TEST_F(CourseTest, TheKeyShowsTenToTwentyBeforeTheFinishOnKeyLevels) {
    Boot();
    Transform* key = course->key.Get();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->parent(), &course->transform());
    EXPECT_FALSE(key->gameObject()->activeSelf());  // no finished level yet
    // The flag is read at each reset, so both switching it on and switching it off need a
    // ResetToBegin to show.
    levels->isAlwaysKey = true;
    for (int i = 0; i < 20; ++i) {
        course->ResetToBegin();
        ASSERT_TRUE(key->gameObject()->activeSelf());
        Vec3 at = key->position();
        EXPECT_LE(std::abs(at.x), 3.0f);
        EXPECT_EQ(at.y, 0);
        EXPECT_GE(at.z, 480 - kEps);
        EXPECT_LE(at.z, 490 + kEps);
    }
    levels->isAlwaysKey = false;
    course->ResetToBegin();
    EXPECT_FALSE(key->gameObject()->activeSelf());
}

TEST_F(CourseTest, TheLuckBoxPropAndTheFinishEffectFollowTheReset) {
    Write("LuckBox.json", R"({"name": "LuckBox", "components": [{"type": "TempBox"}]})");
    Boot();
    // The test creates the prop itself and assigns it to tempBox, so the course only has to show,
    // hide and place it.
    GameObject* prop = world.Instantiate(Resources::Load("LuckBox"), &course->transform());
    course->tempBox = WeakRef<GameObject>(prop);
    SuccessEffect* effect = course->successEffect.Get();
    ASSERT_NE(effect, nullptr) << "the finish effect comes from the general pool";
    GameObject* first = effect->transform().Find("Group0/Spark")->gameObject();
    GameObject* second = effect->transform().Find("Group1/Spark")->gameObject();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(effect->transform().position(), Vec3(0, 0, 500));

    levels->isAlwaysLuckBoxNoAd = true;
    course->ResetToBegin();
    EXPECT_TRUE(prop->activeSelf());
    // The box stands 5 before the finish: 500 - 5 = 495.
    EXPECT_EQ(prop->transform().localPosition(), Vec3(0, 0.6f, 495));
    levels->isAlwaysLuckBoxNoAd = false;
    // The celebration's groups come one after another: 0.1 s, then 0.3 s later.
    course->ShowSuccessEffect();
    RunFor(0.2f);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    // Half a second has now passed, beyond the second group's moment at 0.1 + 0.3 = 0.4 s.
    RunFor(0.3f);
    EXPECT_TRUE(second->activeSelf());
    course->ShowSuccessEffect();  // shown again: hidden first, then the same order
    EXPECT_FALSE(first->activeSelf());
    course->ResetToBegin();
    // Long enough for both groups to appear if the sequence were still running, so this proves
    // that the reset stops it and does not merely hide the sparks.
    RunFor(0.5f);
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(CourseTest, ARestartRebuildsTheCourseFirst) {
    Boot();
    // Moves the clock on from the first build, so that resetTime can equal the present time only
    // if the restart has rebuilt the course.
    RunFor(0.5f);
    levels->isAlwaysKey = true;
    run->RestartGame();
    // At once, before the riders are re-seated a step later.
    EXPECT_DOUBLE_EQ(course->resetTime, world.clock().time);
    // The key was switched on only after the first build, so seeing it active is a second sign
    // that the course was rebuilt within the call.
    EXPECT_TRUE(course->key->gameObject()->activeSelf());
    EXPECT_EQ(Parts().size(), 12u);
}

TEST_F(CourseTest, WithoutAThemeEntryOrWithAutoBuildOffNothingIsPlaced) {
    Boot();
    // Two different ways of placing nothing: without a theme entry the queue still gets its parts,
    // but they have no road; with automatic building off the queue itself stays empty, even though
    // the entry is back.
    course->scenePath.clear();
    course->ChangeScene();
    EXPECT_TRUE(course->pathDataDic.empty());
    EXPECT_TRUE(pool->poolDic.empty());
    for (const auto& part : Parts()) EXPECT_FALSE(part.road);
    course->isBornAuto = false;
    SceneGenerateManager::Path snow;
    course->scenePath.push_back(snow);
    course->ChangeScene();
    EXPECT_TRUE(course->pathDataDic.empty());
    EXPECT_TRUE(course->roadEntityQueue.empty());
}

}  // namespace
