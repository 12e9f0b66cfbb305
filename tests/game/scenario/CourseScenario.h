#pragma once
// The real game on the shipped content, booted on saved state written beforehand, and
// what the scenarios read off it: the parts of the course, the pool's copies, the
// finish line's broadcasts and the world scene's one-of-a-kind objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/bus/Messenger.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderScene.h"
#include "game/GameHarness.h"
#include "game/course/ContentItem.h"
#include "game/course/FarMountains.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneResourcePool.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/MainCamera.h"

namespace scenario_test {

using game::ContentResource;
using game::DecorationResource;
using game::RoadResouce;
using game::SceneGenerateManager;
using game::SceneResourcePool;
using testing_game::FreshDataDir;
using testing_game::GameHarness;

// Long enough for the course's first build (0.1 s in) and the loading screen, whose bar
// takes well over a second to fill even when the world loads at once.
inline constexpr float kStartSeconds = 2.0f;

// Writes saved values into the store the game opens in `dataDir`, before it boots.
inline void SaveBeforeBoot(const std::string& dataDir,
                           const std::vector<std::pair<std::string, int>>& values) {
    auto store =
        engine::SqlitePreferencesStore::Open(std::filesystem::path(dataDir) / "prefs.sqlite");
    ASSERT_NE(store, nullptr);
    for (const auto& [key, value] : values) store->SetInt(key, value);
}

// A fresh saves folder whose player is at `level` (on the bonus level before it when
// `bonus`).
inline std::string SavesAtLevel(const std::string& name, int level, bool bonus = false) {
    std::string dir = FreshDataDir(name);
    SaveBeforeBoot(dir, {{game::ConstantVar::PlayerPrefs_CurrentLevel, level},
                         {game::ConstantVar::PlayerPrefs_IsBonusLevel, bonus ? 1 : 0}});
    return dir;
}

// Every finish position broadcast while it lives (make it after the game boots).
struct FinishLog {
    std::vector<engine::Vec3> seen;
    engine::ListenerHandle handle = 0;
    FinishLog() {
        handle = Messenger::AddListener(game::ConstantVar::Messenger_ChangeFinishPos, this,
                                        [this](const engine::Vec3& at) { seen.push_back(at); });
    }
    ~FinishLog() { Messenger::RemoveListener(handle); }
    FinishLog(const FinishLog&) = delete;
    FinishLog& operator=(const FinishLog&) = delete;
};

// Counts the broadcasts of one message without arguments while it lives.
struct MessageCount {
    int count = 0;
    engine::ListenerHandle handle = 0;
    explicit MessageCount(engine::Message<> message) {
        handle = Messenger::AddListener(message, this, [this] { ++count; });
    }
    ~MessageCount() { Messenger::RemoveListener(handle); }
    MessageCount(const MessageCount&) = delete;
    MessageCount& operator=(const MessageCount&) = delete;
};

struct Part {
    float posZ = 0;
    RoadResouce* road = nullptr;
    DecorationResource* decoration = nullptr;
    ContentResource* content = nullptr;
};

inline std::vector<Part> Parts(SceneGenerateManager& course) {
    std::vector<Part> parts;
    for (size_t i = 0; i < course.roadEntityQueue.size(); ++i) {
        const auto& e = course.roadEntityQueue[i];
        parts.push_back({e.posZ, e.road.Get(), e.decoration.Get(), e.content.Get()});
    }
    return parts;
}

// The part index and variant of a theme key "<Theme>_<Kind>_<part>_<variant>".
inline std::pair<int, int> PartAndVariant(const std::string& key) {
    const size_t last = key.rfind('_');
    const size_t before = key.rfind('_', last - 1);
    return {std::stoi(key.substr(before + 1, last - before - 1)), std::stoi(key.substr(last + 1))};
}

// Every pooled object of the course with the key or id it belongs to: the free copies
// of the three pools and the copies on the course (pieces, their items, the tutorial
// content's items, the bonus pieces and theirs).
struct PoolCensus {
    std::multiset<const engine::GameObject*> objects;  // every copy, once per place found
    std::map<std::string, size_t> perKey;              // free + on the course, per key or id

    void Add(const std::string& key, const engine::GameObject* go) {
        objects.insert(go);
        ++perKey[key];
    }
    void AddItems(const ContentResource* content) {
        for (const auto& item : content->currGenerateItems)
            if (item) Add("item " + std::to_string(item->id), item->gameObject());
    }
    // The copies found in more than one place, or twice in one.
    std::vector<const engine::GameObject*> Doubles() const {
        std::vector<const engine::GameObject*> doubles;
        for (auto it = objects.begin(); it != objects.end(); it = objects.upper_bound(*it))
            if (objects.count(*it) > 1) doubles.push_back(*it);
        return doubles;
    }
};

inline PoolCensus TakeCensus(SceneGenerateManager& course, SceneResourcePool& pool) {
    PoolCensus census;
    for (const auto& [key, entry] : pool.poolDic)
        for (const auto& copy : entry.despawnPoolList) census.Add(key, copy.Get());
    for (const auto& [id, entry] : pool.contentItemPoolDic)
        for (const auto& copy : entry.despawnPoolList)
            census.Add("item " + std::to_string(id), copy.Get());
    for (const auto& [name, entry] : pool.bonusContentIndexDic)
        for (const auto& copy : entry.despawnPoolList) census.Add(name, copy.Get());

    std::set<const ContentResource*> contents;
    for (const Part& part : Parts(course)) {
        if (part.road) census.Add(part.road->GetKey(), part.road->gameObject());
        if (part.decoration) census.Add(part.decoration->GetKey(), part.decoration->gameObject());
        if (part.content) contents.insert(part.content);
    }
    // A piece cleared from behind is off its part already; one still queued is on it.
    for (size_t i = 0; i < course.roadContentQueue.size(); ++i)
        if (const ContentResource* c = course.roadContentQueue[i].Get()) contents.insert(c);
    for (const ContentResource* c : contents) {
        census.Add(c->GetKey(), c->gameObject());
        census.AddItems(c);
    }
    for (size_t i = 0; i < course.bonusContentQueue.size(); ++i)
        if (const ContentResource* c = course.bonusContentQueue[i].Get()) {
            census.Add(c->GetKey(), c->gameObject());
            census.AddItems(c);
        }
    if (const engine::GameObject* guide = course.guideContentResources.Get())
        if (const auto* c = guide->GetComponent<ContentResource>()) census.AddItems(c);
    return census;
}

// The one-of-a-kind objects of a world scene, as the world and the renderer see them.
struct WorldSingles {
    size_t cameras = 0, lights = 0, farMountains = 0;
    size_t renderCameras = 0, renderLights = 0;
};

inline WorldSingles CountWorldSingles(engine::App& app) {
    engine::World& world = app.world();
    WorldSingles s;
    s.cameras = world.FindObjectsOfType<engine::Camera>(true).size();
    s.lights = world.FindObjectsOfType<engine::Light>(true).size();
    s.farMountains = world.FindObjectsOfType<game::FarMountains>(true).size();
    s.renderCameras = app.renderScene().cameras().size();
    s.renderLights = app.renderScene().lights().size();
    return s;
}

inline void ExpectOneOfEach(engine::App& app, const std::string& when) {
    const WorldSingles s = CountWorldSingles(app);
    EXPECT_EQ(s.cameras, 1u) << when;
    EXPECT_EQ(s.lights, 1u) << when;
    EXPECT_EQ(s.farMountains, 1u) << when;
    EXPECT_EQ(s.renderCameras, 1u) << when;
    EXPECT_EQ(s.renderLights, 1u) << when;
    // The world's camera hangs under the race camera's rig, adopted 0.1 s after the load.
    const game::MainCamera* rig = game::MainCamera::InstanceOrNull();
    EXPECT_TRUE(rig && rig->mCamera.Get()) << when;
}

}  // namespace scenario_test
