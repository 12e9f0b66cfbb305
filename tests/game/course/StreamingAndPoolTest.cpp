// Endless streaming, clearing behind the viewer, restarts that hand everything back
// once, and the piece pool itself: hand-out order, extra copies, course items, bonus
// pieces, detail by device, unloading and every failure line.
#include "CourseFixture.h"
#include "game/course/ChangeContentID.h"
#include "game/course/ContentItem.h"

using namespace game;
using course_test::ContentPiece;
using course_test::CourseTest;
using course_test::kTheme;

namespace {

constexpr float kEps = 1e-3f;

// No object sits in two free lists, or twice in one.
void ExpectEachFreeCopyOnce(const std::vector<GameObject*>& copies) {
    // Besides duplicates it checks that free copies are alive and inactive. The ASSERT leaves only
    // this helper, so the calling test carries on after a null entry.
    std::set<GameObject*> seen;
    for (GameObject* go : copies) {
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(seen.insert(go).second) << go->name() << " was handed back twice";
        EXPECT_FALSE(go->activeSelf()) << go->name();
    }
}

// Drives the viewer 3000 forward in steps of 7.5, about seven frames per part, and checks after
// every frame that the window of parts around it has the right reach and no gaps.
TEST_F(CourseTest, EndlessStreamsAheadOfTheViewerAndHandsBackBehindIt) {
    Boot();
    // Nothing passes this object to the course explicitly; moving it is what moves the viewer.
    GameObject* camera = world.NewGameObject("Main Camera");
    finishMessages.clear();
    levels->isEndless = true;
    course->ChangeToEndless();
    ASSERT_FALSE(finishMessages.empty());
    // The endless message carries 500 in y with z at 0, whereas the normal one below carries it in
    // z.
    EXPECT_EQ(finishMessages.back(), Vec3(0, 500, 0));
    // Pre-building is off: the first parts wait for the reset's short delay.
    RunFor(0.2f);
    ASSERT_FALSE(course->roadEntityQueue.empty());

    // Taken after the first stretch is built. The route covers about sixty parts, so the limit
    // checked after the loop holds only when pieces are reused.
    const size_t objects = world.ObjectCount();
    for (float z = 0; z < 3000; z += 7.5f) {
        camera->transform().SetPosition(Vec3(0, 2, z));
        Frame();
        auto parts = Parts();
        ASSERT_FALSE(parts.empty());
        // Parts reach until the next one would start 100 ahead.
        EXPECT_GE(course->currGeneratePosZ, z + 100 - kEps);
        EXPECT_LT(parts.back().posZ, z + 100);
        // Nothing ends more than 50 behind.
        EXPECT_GE(parts.front().posZ + 50.4f, z - 50 - kEps);
        for (size_t i = 1; i < parts.size(); ++i)
            EXPECT_NEAR(parts[i].posZ - parts[i - 1].posZ, 50.4f, kEps);
    }
    // Content resumes past the finish, away from the stretch around it.
    EXPECT_LE(course->roadContentQueue.size(), course->roadEntityQueue.size());
    EXPECT_LE(world.ObjectCount(), objects + 200) << "streaming kept making objects";
    ExpectEachFreeCopyOnce(AllFreeCopies());

    // The ground planes leap-frog: the first moves once the viewer is half a plane past it.
    Transform* g0 = course->grounds[0].Get();
    Transform* g1 = course->grounds[1].Get();
    // Streaming has already moved the planes, so they are put back before their steps are
    // measured.
    course->ResetGround();
    EXPECT_EQ(g0->localPosition(), Vec3(0, -0.05f, 77));
    // The planes lie 1243.95 - 77 = 1166.95 apart, which is one plane length. Half of it past the
    // first gives 660.475, so 660 must not move the plane and 661 must; it then jumps two lengths,
    // 2333.9.
    EXPECT_EQ(g1->localPosition(), Vec3(0, -0.05f, 1243.95f));
    camera->transform().SetPosition(Vec3(0, 0, 660));
    Frame();
    EXPECT_NEAR(g0->position().z, 77, kEps);
    camera->transform().SetPosition(Vec3(0, 0, 661));
    Frame();
    EXPECT_NEAR(g0->position().z, 77 + 2333.9f, 0.01f);
    // The index now names the second plane, the next one that will be overtaken.
    EXPECT_EQ(course->currIndex, 1);

    finishMessages.clear();
    course->ChangeToNormal();
    // Going back to normal turns pre-building on again, which endless mode had switched off.
    EXPECT_TRUE(course->preBorn);
    EXPECT_EQ(finishMessages.back(), Vec3(0, 0, 500));
}

TEST_F(CourseTest, ContentBehindTheViewerGoesBackOnceAndARestartHandsNothingBackTwice) {
    Boot();
    // Clearing has to be switched on for this test, and the reset starts the one-second wait that
    // the checks below depend on.
    course->isClearBackContent = true;
    course->ResetToBegin();
    GameObject* camera = world.NewGameObject("Main Camera");
    camera->transform().SetPosition(Vec3(0, 0, 300));
    Frame();
    // Within a second of the reset nothing is cleared.
    const size_t before = course->roadContentQueue.size();
    // Parts 2 to 8 must carry content, which makes seven; the part at 433.6 adds one when the
    // random choice gave it a piece.
    EXPECT_EQ(before, 7u + (Parts()[9].content ? 1u : 0u));
    RunFor(1.1f);
    // Pieces ending more than 10 behind 300 are gone: those starting before 239.6.
    EXPECT_EQ(course->roadContentQueue.size(), before - 4);
    for (const auto& part : Parts()) {
        // The cleared part stays in the queue, so its content reference has to be empty; otherwise
        // the next reset would hand the same piece back again.
        if (part.posZ < 239.6f) {
            EXPECT_FALSE(part.content) << part.posZ;
        }
    }
    ExpectEachFreeCopyOnce(AllFreeCopies());

    // The viewer moves from 120 to 600, so the restarts meet every state from no content cleared
    // to all of it cleared.
    for (int restart = 0; restart < 5; ++restart) {
        course->ResetToBegin();
        ExpectEachFreeCopyOnce(AllFreeCopies());
        camera->transform().SetPosition(Vec3(0, 0, 120.0f * static_cast<float>(restart + 1)));
        RunFor(1.2f);
        ExpectEachFreeCopyOnce(AllFreeCopies());
    }
    // Every course item is either on a piece in the world or free: none lost, none doubled.
    for (const auto& [id, items] : pool->contentItemPoolDic) {
        size_t placed = 0;
        for (size_t i = 0; i < course->roadContentQueue.size(); ++i)
            for (const auto& item : course->roadContentQueue[i]->currGenerateItems)
                placed += item->id == id;
        size_t existing = 0;
        // The argument true includes inactive objects, which is what free copies are.
        for (ContentItem* item : world.FindObjectsOfType<ContentItem>(true))
            existing += item->id == id;
        EXPECT_EQ(placed + items.despawnPoolList.size(), existing) << id;
    }
}

TEST_F(CourseTest, HandOutIsLastInFirstOutAndMakesExtraCopiesOnDemand) {
    Boot();
    const std::string key = "Snow_Road_0_0";
    // The theme's keys are dropped first; registering this one again while it exists would be
    // refused as a repeat. The pool then starts with a known single copy.
    course->UnLoadAll();
    // The result is the number of prefabs found in the folder, two here, while the last argument
    // sets the copies made of each.
    ASSERT_EQ(pool->Preload(SceneThemeController::ThemeType::Snow, SceneResourceType::Road, 0,
                            kTheme + "Art/Road1/Road/", 1),
              2);
    EXPECT_EQ(Free(key), 1u);
    const size_t objects = world.ObjectCount();
    GameObject* a = pool->GetItem(key);
    GameObject* b = pool->GetItem(key);
    GameObject* c = pool->GetItem(key);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    // The first request uses the preloaded copy and the other two create one each, so the object
    // count grows by two.
    EXPECT_EQ(world.ObjectCount(), objects + 2) << "one preloaded, two made on demand";
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(c->transform().parent(), &course->transform());
    pool->Despawn(key, a);
    pool->Despawn(key, b);
    pool->Despawn(key, c);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform().parent(), &pool->transform());
    // They were returned as a, b, c, so they come out as c, b, a. The unchanged count afterwards
    // shows that no copy was made while free ones were left.
    EXPECT_EQ(pool->GetItem(key), c);
    EXPECT_EQ(pool->GetItem(key), b);
    EXPECT_EQ(pool->GetItem(key), a);
    EXPECT_EQ(world.ObjectCount(), objects + 2);
    EXPECT_EQ(pool->poolDic.at(key).path, kTheme + "Art/Road1/Road/R0_0");
}

TEST_F(CourseTest, TheFirstPlacementOfAnItemIdMakesExactlyOneCopy) {
    Boot();
    // Only bonus pieces use id 102, and a normal level places none of their items, so this id has
    // no pool yet.
    ASSERT_EQ(pool->contentItemPoolDic.count(102), 0u);
    const size_t objects = world.ObjectCount();
    GameObject* diamond = pool->GetContentItem(102);
    ASSERT_NE(diamond, nullptr);
    EXPECT_TRUE(diamond->activeSelf());
    EXPECT_EQ(world.ObjectCount(), objects + 1);
    // The one copy made goes straight to the caller, and nothing is left in the free list as a
    // spare.
    EXPECT_TRUE(pool->contentItemPoolDic.at(102).despawnPoolList.empty());
    EXPECT_EQ(pool->contentItemPoolDic.at(102).path, "Diamond");
    // A second registration, even asking for more, adds nothing.
    pool->PreLoadContentItem(102, 5);
    EXPECT_EQ(world.ObjectCount(), objects + 1);
    pool->DespawnContentItem(102, diamond);
    EXPECT_EQ(pool->GetContentItem(102), diamond);
}

TEST_F(CourseTest, DetailIsHiddenByDeviceQuality) {
    using Q = QualityManager::Quality;
    struct Case {
        // Small things disappear from Poor downwards, middle ones only at VeryPoor.
        Q quality;
        bool small, middle;
    } cases[] = {{Q::VeryGood, true, true},
                 {Q::Middle, true, true},
                 {Q::Poor, false, true},
                 {Q::VeryPoor, false, false}};
    Boot();
    for (const Case& c : cases) {
        // Set directly on the running manager; the new quality shows only on copies made
        // afterwards.
        quality->currQuality = c.quality;
        // A fresh copy each time: hidden detail never comes back.
        course->ChangeScene();
        for (const auto& part : Parts()) {
            Transform& d = part.decoration->transform();
            EXPECT_EQ(d.Find("Small")->gameObject()->activeSelf(), c.small) << int(c.quality);
            EXPECT_EQ(d.Find("Middle")->gameObject()->activeSelf(), c.middle) << int(c.quality);
        }
    }
}

TEST_F(CourseTest, ADecorationShowsItsContentPropsAgainWhenReusedWithContent) {
    Boot();
    const std::string key = "Snow_Decoration_2_1";
    GameObject* go = pool->GetItem(key);
    auto* decoration = go->GetComponent<DecorationResource>();
    Transform* gate = go->transform().Find("Gate");
    // Unlike detail hidden for the device, these props must be able to return, because the same
    // copy serves parts with and without content in turn.
    decoration->SetItemWithContent(false);
    EXPECT_FALSE(gate->gameObject()->activeSelf());
    pool->Despawn(key, go);
    // Relies on the pool handing out the last returned copy first, so the check really looks at
    // the reused object.
    ASSERT_EQ(pool->GetItem(key), go);
    decoration->SetItemWithContent(true);
    EXPECT_TRUE(gate->gameObject()->activeSelf());
}

TEST_F(CourseTest, SteepContentIsNumberedAfterTheOrdinaryAndCountsNearTheFinish) {
    // Variants 0 and 1 come from Config and the steep one follows as 2. Variant 0 is hidden near
    // the finish, which leaves 1 and 2 with steep content switched on and only 1 without it.
    struct Case {
        bool highSlope;
        int contentCount;
        std::vector<int> nearFinish;
    } cases[] = {{true, 3, {1, 2}}, {false, 2, {1}}};
    Boot();
    for (const Case& c : cases) {
        // The setting takes effect when the theme's folders are loaded, so each change needs a
        // ChangeScene.
        settings.Set("ABTest.IsNewHighSlope", c.highSlope);
        course->ChangeScene();
        const auto* data = course->CurrentPathData();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->roadCount, 5);
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(data->roadArr[p].roadCount, 2);
            EXPECT_EQ(data->roadArr[p].contentCount, c.contentCount);
            EXPECT_EQ(pool->GetAllowNearFinishContentIndexDic().at(p), c.nearFinish);
        }
        EXPECT_EQ(pool->poolDic.count("Snow_Content_3_2"), c.highSlope ? 1u : 0u);
    }
    // The steep piece stands under the first folder's name, as its path says.
    settings.Set("ABTest.IsNewHighSlope", true);
    course->ChangeScene();
    EXPECT_EQ(pool->poolDic.at("Snow_Content_3_2").path, kTheme + "Config/Road4/H3_0");
}

TEST_F(CourseTest, FourPartIndicesWithoutTheNewLevelSwitch) {
    // Set before Boot so that the first load already sees it. The files of Road5 exist here too,
    // so it is the switch and not a missing folder that stops at four.
    settings.Set("ABTest.IsNewLevel", false);
    Boot();
    const auto* data = course->CurrentPathData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->roadCount, 4);
    EXPECT_EQ(pool->poolDic.count("Snow_Road_4_0"), 0u);
    for (const auto& part : Parts()) EXPECT_LT(PartAndVariant(part.road->GetKey()).first, 4);
}

TEST_F(CourseTest, UnloadingAndLoadingTheThemeAgainRegistersTheSameKeysCleanly) {
    Boot();
    // A copy, not a reference: each ChangeScene empties and refills the pool's own list, and the
    // comparison needs the old state.
    const std::vector<std::string> keys = pool->poolKeysList;
    // Two roads, two decorations and three content pieces, one of them steep, for each of five
    // indices: 35 keys.
    ASSERT_EQ(keys.size(), 5u * (2 + 2 + 3));
    EXPECT_EQ(keys.front(), "Snow_Road_0_0");
    for (int i = 0; i < 3; ++i) course->ChangeScene();
    EXPECT_EQ(pool->poolKeysList, keys);
    // A key left behind by an unload would be refused on the next load and produce this line.
    EXPECT_EQ(log.Count("There is repeat resource"), 0);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    ExpectEachFreeCopyOnce(AllFreeCopies());
    // Free theme copies die with the unload; items and bonus pieces stay.
    course->UnLoadAll();
    // One frame is needed to flush the destroyed copies before the search for remaining roads.
    RunFor(0.05f);
    EXPECT_TRUE(pool->poolDic.empty() && pool->poolKeysList.empty());
    EXPECT_TRUE(pool->GetAllowNearFinishContentIndexDic().empty());
    EXPECT_FALSE(pool->contentItemPoolDic.empty());
    EXPECT_EQ(pool->bonusContentKeysList.size(), 2u);
    EXPECT_TRUE(world.FindObjectsOfType<RoadResouce>(true).empty());
}

TEST_F(CourseTest, EveryFailureIsLoggedWithItsLine) {
    // The file is BonusC but the object inside is named BonusA. Bonus pieces are registered under
    // the object's name, so this one clashes with the real BonusA.
    Write("1.Scene Resources/Bonus/BonusC.json", ContentPiece("BonusA", false, 102));
    Boot();
    EXPECT_EQ(CountLines("There is repeat resource : BonusA"), 1);
    EXPECT_EQ(pool->bonusContentKeysList, (std::vector<std::string>{"BonusA", "BonusB"}));

    log.Clear();
    // This index is already registered from Boot, so both of its roads are refused with a line
    // each.
    pool->Preload(SceneThemeController::ThemeType::Snow, SceneResourceType::Road, 0,
                  kTheme + "Art/Road1/Road/", 1);
    EXPECT_EQ(CountLines("There is repeat resource : Snow_Road_0_0"), 1);
    EXPECT_EQ(CountLines("There is repeat resource : Snow_Road_0_1"), 1);

    EXPECT_EQ(pool->GetItem("Snow_Road_9_9"), nullptr);
    EXPECT_EQ(CountLines("Type ; Snow_Road_9_9 not be initialized. Excute Preload(type, path) "
                         "before this."),
              1);

    // Id 555 is not in the table at all, which writes two lines: one from the table lookup and one
    // from the pool.
    EXPECT_EQ(pool->GetContentItem(555), nullptr);
    EXPECT_EQ(CountLines("no id : 555"), 1);
    EXPECT_TRUE(log.Contains("contentResourcesDic not ContainsKey : 555"));

    // Id 999 is in the table but its prefab does not exist, so it fails one step later than 555,
    // at loading.
    EXPECT_EQ(pool->GetContentItem(999), nullptr);
    EXPECT_EQ(CountLines("no item on the path : Missing id = 999"), 1);
    // Asking again does not register or complain again.
    EXPECT_EQ(pool->GetContentItem(999), nullptr);
    EXPECT_EQ(CountLines("no item on the path : Missing id = 999"), 1);

    GameObject* stray = world.NewGameObject("Stray");
    // No pool exists for this id, so the object is only reported; it stays active and is not moved
    // under the pool.
    pool->DespawnContentItem(777, stray);
    EXPECT_EQ(CountLines("fbg error : 777"), 1);
    EXPECT_TRUE(stray->activeSelf());
    EXPECT_EQ(stray->transform().parent(), nullptr);
    pool->DespawnContentItem(777, nullptr);  // a missing item is ignored
    EXPECT_EQ(CountLines("fbg error : 777"), 1);
}

TEST_F(CourseTest, BonusPiecesComeAtRandomUnderTheirNames) {
    Boot();
    std::map<std::string, int> seen;
    for (int i = 0; i < 40; ++i) {
        // Filled in by the call below with the name of the chosen piece, which must be given back
        // together with the piece.
        std::string_view key;
        GameObject* piece = pool->GetBonusContentItem(key);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->name(), std::string(key));
        ++seen[std::string(key)];
        // Handing each piece back at once leaves both prefabs available for every draw; over forty
        // draws each has to turn up.
        pool->DespawnBonusContentItem(key, piece);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(pool->bonusContentIndexDic.at("BonusA").path, "1.Scene Resources/Bonus/BonusA");
}

TEST_F(CourseTest, DebugAllPathWritesOneLinePerFreeCopy) {
    Boot();
    course->UnLoadAll();
    // The key is built from the theme, type and index passed in, the path from the folder. That is
    // why files of the snow theme can be registered here under Moon_Decoration_2.
    pool->Preload(SceneThemeController::ThemeType::Moon, SceneResourceType::Decoration, 2,
                  kTheme + "Art/Road3/Decoration/", 2);
    log.Clear();
    pool->DebugAllPath();
    EXPECT_EQ(CountLines("Moon_Decoration_2_0 --- " + kTheme + "Art/Road3/Decoration/D2_0"), 2);
    EXPECT_EQ(CountLines("Moon_Decoration_2_1 --- " + kTheme + "Art/Road3/Decoration/D2_1"), 2);
    // Two decorations with two copies each; the total shows that the dump wrote nothing else.
    EXPECT_EQ(log.Lines().size(), 4u);
}

TEST_F(CourseTest, ChangeContentIdAppliesThePairsInOrder) {
    Boot();
    GameObject* root = world.NewGameObject("Set");
    GameObject* child = world.NewGameObject("Piece", &root->transform());
    auto* content = child->AddComponent<ContentResource>();
    content->contentItemDataArr = {
        {101, {}, {}, {1, 1, 1}, ""}, {102, {}, {}, {1, 1, 1}, ""}, {201, {}, {}, {1, 1, 1}, ""}};
    auto* tool = root->AddComponent<ChangeContentID>();
    // The pairs are applied one after another to the already changed value: 101 becomes 102 and
    // then 103, 102 becomes 103, and 201 matches no pair.
    tool->conversionIDList = {{101, 102}, {102, 103}};
    tool->ChangeID();
    EXPECT_EQ(content->contentItemDataArr[0].id, 103);
    EXPECT_EQ(content->contentItemDataArr[1].id, 103);
    EXPECT_EQ(content->contentItemDataArr[2].id, 201);
}

TEST_F(CourseTest, ThePiecesReadTheirFieldsFromContent) {
    Boot();
    GameObject* piece = pool->GetItem("Snow_Content_1_0");
    auto* content = piece->GetComponent<ContentResource>();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isHideNearFinish);
    ASSERT_EQ(content->contentItemDataArr.size(), 2u);
    EXPECT_EQ(content->contentItemDataArr[1].localPosition, Vec3(-1, 0, 9));
    EXPECT_EQ(content->contentItemDataArr[1].parent, "Items");
    // Taking a piece from the pool does not place its items; that is a separate call, which fills
    // currGenerateItems.
    content->GenerateContentItem();
    ASSERT_EQ(content->currGenerateItems.size(), 2u);
    // The copy's own nodes, not the template's.
    EXPECT_EQ(content->currGenerateItems[0]->transform().parent(),
              piece->transform().Find("Items"));
    content->DespawnAllItems();
    // The list still holds its entries after the items are handed back, so its size does not tell
    // whether they are placed; the inactive object does.
    EXPECT_FALSE(content->currGenerateItems[0]->gameObject()->activeSelf());
}

}  // namespace
