/*
 * Writes small JSON prefabs and one table into a temporary content root, then boots the managers
 * that turn them into a course. SetUp only writes files and registers listeners; a test may change
 * settings or add content before it calls Boot, which creates the managers and runs the first
 * delayed build. Afterwards the tests change manager fields, call the course or step time with
 * Frame and RunFor, and read the result through the snapshot helpers at the end. The pointers to
 * managers are null until Boot has run.
 */
#pragma once
// A small themed course written into a throw-away content root, and the managers that
// build it: five part indices of two roads, two decorations and two content pieces each
// (plus one steep content piece), two course items, two bonus pieces, the key, the
// tutorial content and the finish effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/bus/MessageBus.h"
#include "engine/bus/Messenger.h"
#include "engine/content/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "game/GameComponents.h"
#include "game/course/ContentItem.h"
#include "game/course/ContentResource.h"
#include "game/course/DecorationResource.h"
#include "game/course/RoadResouce.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneResourcePool.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/FoundationFixture.h"
#include "game/foundation/Pool.h"
#include "game/presentation/QualityManager.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

namespace course_test {

using namespace game;

// Keeps its trailing slash, since file paths are made by plain concatenation.
inline const std::string kTheme = "1.Scene Resources/SnowScene/";
inline constexpr int kParts = 5;

inline std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Two coins per content piece, under its "Items" node.
inline std::string ContentPiece(const std::string& name, bool hideNearFinish, int itemId = 101) {
    // Both entries share one item id but differ in position, rotation and scale, so a test can
    // tell whether each value reached its own item.
    std::string id = std::to_string(itemId);
    return R"({"name": )" + Quoted(name) +
           R"(, "components": [{"type": "ContentResource", "fields": {
        "isHideNearFinish": )" +
           (hideNearFinish ? "true" : "false") + R"(,
        "contentItemDataArr": [
          {"id": )" +
           id +
           R"(, "localPosition": [1, 0, 5], "localEulerAngle": [0, 90, 0], "localScale": [2, 2, 2], "parent": "Items"},
          {"id": )" +
           id +
           R"(, "localPosition": [-1, 0, 9], "localEulerAngle": [0, 0, 0], "localScale": [1, 1, 1], "parent": "Items"}
        ]}}],
      "children": [{"name": "Items"}]})";
}

// Member order matters: each service is declared before the ScopedService that holds its address,
// and since members are destroyed in reverse, the scope ends while the service still exists.
struct CourseTest : foundation_test::TempContentTest {
    World world;
    engine::ScopedService<World> installedWorld{&world};
    engine::ScopedService<engine::Clock> installedClock{&world.clock()};
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus{&bus};
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> installedPrefs{&store};
    engine::RenderAssets assets;
    engine::ScopedService<engine::RenderAssets> installedAssets{&assets};

    GameObject* managers = nullptr;
    LevelManager* levels = nullptr;
    GameController* run = nullptr;
    QualityManager* quality = nullptr;
    SceneGenerateManager* course = nullptr;
    SceneResourcePool* pool = nullptr;
    // Finish positions in the order they were broadcast. Tests clear the list before the action
    // they look at, so front() is the first message of that action.
    std::vector<Vec3> finishMessages;

    void SetUp() override {
        TempContentTest::SetUp();
        RegisterGameComponents();
        WriteTheme();
        // Id 999 names a prefab that is never written, which gives the failure test an item that
        // is in the table but can't be loaded.
        WriteTable("ContentResource",
                   "*,id,prefabPath\n*,101,Coin\n*,102,Diamond\n*,201,Box\n*,999,Missing\n");
        Write(
            "1.Scene Resources/_ContentItem/Coin.json",
            R"({"name": "Coin", "components": [{"type": "ContentItem", "fields": {"id": 101}}]})");
        Write(
            "1.Scene Resources/_ContentItem/Diamond.json",
            R"({"name": "Diamond", "components": [{"type": "ContentItem", "fields": {"id": 102}}]})");
        Write("1.Scene Resources/_ContentItem/Box.json",
              R"({"name": "Box", "components": [{"type": "ContentItem", "fields": {"id": 201}},
                  {"type": "BoxItem"}]})");
        Write("1.Scene Resources/_ContentItem/TY_yaoShi.json", R"({"name": "TY_yaoShi"})");
        Write("1.Scene Resources/Bonus/BonusA.json", ContentPiece("BonusA", false, 102));
        Write("1.Scene Resources/Bonus/BonusB.json", ContentPiece("BonusB", false, 102));
        Write("1.Scene Resources/Guide/GuideContents.json", ContentPiece("GuideContents", false));
        // Two groups with a delay of 0.1 s and an interval of 0.3 s, whose sparks start inactive,
        // so a test can see from activeSelf which group has been shown.
        Write("3.Effect/SuccessEffect.json", R"({"name": "SuccessEffect",
            "components": [{"type": "SuccessEffect", "fields": {
                "list": [{"list": ["Group0/Spark"]}, {"list": ["Group1/Spark"]}],
                "startDelay": 0.1, "intervalTime": 0.3}}],
            "children": [{"name": "Group0", "children": [{"name": "Spark", "active": false}]},
                         {"name": "Group1", "children": [{"name": "Spark", "active": false}]}]})");
        // Registered before any manager exists, so the broadcast of the very first build is
        // recorded too.
        Messenger::AddListener(ConstantVar::Messenger_ChangeFinishPos, this,
                               [this](Vec3 at) { finishMessages.push_back(at); });
    }

    // Road1..Road5 of the theme.
    void WriteTheme() {
        // Folder names count from 1 and piece names from 0: for p = 3 and v = 1 the road is
        // Art/Road4/Road/R3_1.json.
        for (int p = 0; p < kParts; ++p) {
            const std::string part = "Road" + std::to_string(p + 1) + "/";
            const std::string tag = std::to_string(p);
            for (int v = 0; v < 2; ++v) {
                const std::string n = tag + "_" + std::to_string(v);
                Write(kTheme + "Art/" + part + "Road/R" + n + ".json",
                      R"({"name": "R)" + n + R"(", "components": [{"type": "RoadResouce"}]})");
                // The three child nodes match the three name lists: Small and Middle are hidden by
                // device quality, Gate by whether the part carries content.
                Write(kTheme + "Art/" + part + "Decoration/D" + n + ".json",
                      R"({"name": "D)" + n + R"(", "components": [{"type": "DecorationResource",
                          "fields": {"smallItem": ["Small"], "middleItem": ["Middle"],
                                     "itemWithContent": ["Gate"]}}],
                          "children": [{"name": "Small"}, {"name": "Middle"}, {"name": "Gate"}]})");
            }
            // Variant 0 must not be used near the finish; 1 and the steep 2 may.
            Write(kTheme + "Config/" + part + "C" + tag + "_0.json",
                  ContentPiece("C" + tag + "_0", true));
            Write(kTheme + "Config/" + part + "C" + tag + "_1.json",
                  ContentPiece("C" + tag + "_1", false));
            // The steep piece uses item 201, the box, where ordinary pieces use the coin 101.
            Write(kTheme + "Config_high/" + part + "H" + tag + "_0.json",
                  ContentPiece("H" + tag + "_0", false, 201));
        }
    }

    // The managers as the bootstrap scene has them, born in order. Level 3, no luck-box
    // prop restriction, unless a test says otherwise before Boot.
    void Boot(int level = 3) {
        // Stored before the LevelManager is born, so that it starts on this level; Boot(0) gives
        // the tutorial.
        store.SetInt(ConstantVar::PlayerPrefs_CurrentLevel, level);
        managers = world.CreateObject("Managers");
        quality = managers->AddComponent<QualityManager>();
        // Forced so that the visible detail does not depend on the machine running the tests.
        quality->forcedQuality = "VeryGood";
        levels = managers->AddComponent<LevelManager>();
        levels->isAlwaysLuckBoxNoAd = false;
        run = managers->AddComponent<GameController>();
        managers->AddComponent<SceneThemeController>();
        managers->AddComponent<Pool>();
        // Components are added and their fields set first, and the object is born last, so
        // start-up code already sees the values given here.
        world.Birth(managers);

        GameObject* generator = world.CreateObject("SceneGenerateManager");
        course = generator->AddComponent<SceneGenerateManager>();
        SceneGenerateManager::Path snow;
        // Theme and folder keep the defaults of Path, which are the Snow theme and the folder in
        // kTheme; the keys and paths checked by the tests rely on this.
        snow.sceneName = "SnowScene";
        course->scenePath.push_back(snow);
        course->isBornAuto = true;
        for (const char* name : {"Ground0", "Ground1"}) {
            GameObject* ground = world.CreateObject(name, &generator->transform());
            course->grounds.emplace_back(&ground->transform());
        }
        world.Birth(generator);

        GameObject* poolNode = world.CreateObject("SceneResourcePool");
        // The pool is born after the generator. This works because the generator's first build
        // waits 0.1 s, by which time both exist.
        pool = poolNode->AddComponent<SceneResourcePool>();
        world.Birth(poolNode);
        // Start runs, and the first build 0.1 s later.
        RunFor(0.2f);
    }

    void Frame(float dt = 1.0f / 60) {
        // One engine step: the clock moves first so that updates see the new time, delayed calls
        // run between update and late update, and destroyed objects are flushed last. A test that
        // expects an object to be gone must therefore run at least one frame.
        world.clock().BeginFrame(dt);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
    void RunFor(float seconds, float dt = 0.05f) {
        // Runs whole steps, rounding up: 0.12 s at 0.05 makes three frames. The small slack stops
        // rounding errors in t from adding a frame, so 0.2 s is four frames and not five.
        for (float t = 0; t < seconds - 1e-4f; t += dt) Frame(dt);
    }

    // ---- Reading the course ----

    std::vector<SceneGenerateManager::RoadEntity> Parts() const {
        // A snapshot of the queue. It does not follow later changes, so take it again after each
        // rebuild or frame.
        std::vector<SceneGenerateManager::RoadEntity> out;
        for (size_t i = 0; i < course->roadEntityQueue.size(); ++i)
            out.push_back(course->roadEntityQueue[i]);
        return out;
    }
    // "Snow_Content_3_1" -> {3, 1}.
    static std::pair<int, int> PartAndVariant(const std::string& key) {
        // Reads from the right, so the prefix may have any form: in "Snow_Content_3_1" the last
        // underscores are at 14 and 12, which leaves "3" and "1". A key without the two numbers,
        // such as "BonusA", makes std::stoi throw.
        size_t last = key.rfind('_');
        size_t before = key.rfind('_', last - 1);
        return {std::stoi(key.substr(before + 1, last - before - 1)),
                std::stoi(key.substr(last + 1))};
    }
    size_t Free(const std::string& key) const {
        // An unregistered key and an empty pool both give 0; use poolDic.count to tell them apart.
        auto it = pool->poolDic.find(key);
        return it == pool->poolDic.end() ? 0 : it->second.despawnPoolList.size();
    }
    // Every free copy of every pool, each object once per list it sits in.
    std::vector<GameObject*> AllFreeCopies() const {
        // Covers the theme, item and bonus pools but not copies in use. A free copy that has been
        // destroyed is added as null, so the caller can detect it.
        std::vector<GameObject*> out;
        auto add = [&](const SceneResourcePool::PrefabPool& p) {
            for (const auto& ref : p.despawnPoolList) out.push_back(ref.Get());
        };
        for (const auto& [k, p] : pool->poolDic) add(p);
        for (const auto& [k, p] : pool->contentItemPoolDic) add(p);
        for (const auto& [k, p] : pool->bonusContentIndexDic) add(p);
        return out;
    }
    std::vector<std::string> Errors() const { return LinesAt(engine::LogLevel::Error); }
    int CountLines(const std::string& text) const {
        int n = 0;
        // Counts lines whose whole text is equal, so a longer line that merely contains the text
        // does not count.
        for (const auto& line : log.Lines()) n += line.text == text;
        return n;
    }
};

}  // namespace course_test
