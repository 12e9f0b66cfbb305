#pragma once
// The shipped course content, read the two ways the game meets it: as prefab JSON (the
// component types and fields the course code registers, checked by name) and through
// the engine's resource loader (the templates the pool copies).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "game/GameComponents.h"

namespace content_test {

namespace fs = std::filesystem;
using nlohmann::json;

struct Theme {
    const char* name;
    const char* folder;  // the theme's folder under the resources
};
inline const Theme kThemes[] = {{"Snow", "1.Scene Resources/SnowScene/"},
                                {"City", "1.Scene Resources/CityScene/"},
                                {"ModernCityScene", "1.Scene Resources/ModernCityScene/"},
                                {"Moon", "1.Scene Resources/MoonScene/"}};
constexpr int kPartCount = 5;
constexpr float kRoadLength = 50.4f;
constexpr int kGround = 9, kBoost = 10, kSlope = 11, kBarrier = 14, kBox = 15, kCoin = 16,
              kDiamond = 17, kKey = 18, kBigSlope = 25, kLowSlope = 26, kSnowMan = 27,
              kHighSlope = 28, kPool = 29, kCar = 30;
constexpr int kContactRayMask = static_cast<int>(0x16000E00u);
inline const char* const kItemFolder = "1.Scene Resources/_ContentItem/";
inline const char* const kBonusFolder = "1.Scene Resources/Bonus/";

inline std::string Part(int p) {
    return "Road" + std::to_string(p + 1) + "/";
}
inline std::string RoadFolder(const Theme& t, int p) {
    return t.folder + ("Art/" + Part(p) + "Road/");
}
inline std::string DecorationFolder(const Theme& t, int p) {
    return t.folder + ("Art/" + Part(p) + "Decoration/");
}
inline std::string ContentFolder(const Theme& t, int p) {
    return t.folder + ("Config/" + Part(p));
}
inline std::string HighFolder(const Theme& t, int p) {
    return t.folder + ("Config_high/" + Part(p));
}

inline fs::path ContentRoot() {
    return fs::path(PD_TEST_CONTENT_DIR);
}

inline std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The JSON of the template at a resource path (null when missing or broken).
inline json PrefabJson(const std::string& resourcePath) {
    auto text = ReadFile(ContentRoot() / "resources" / (resourcePath + ".json"));
    if (!text) return nullptr;
    try {
        return json::parse(*text, nullptr, true, true);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Every prefab under a resource folder, recursively, as resource paths.
inline std::vector<std::string> PrefabsUnder(const std::string& folder) {
    std::vector<std::string> paths;
    fs::path dir = ContentRoot() / "resources" / folder;
    if (!fs::exists(dir)) return paths;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (!e.is_regular_file() || e.path().extension() != ".json" ||
            name.ends_with(".anim.json") || name.ends_with(".controller.json"))
            continue;
        std::string rel = fs::relative(e.path(), ContentRoot() / "resources").generic_string();
        paths.push_back(rel.substr(0, rel.size() - 5));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A component entry of a node by type name, or nullptr.
inline const json* FindComponent(const json& node, const std::string& type) {
    if (!node.is_object() || !node.contains("components")) return nullptr;
    for (const json& c : node["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

inline const json& Fields(const json& component) {
    static const json empty = json::object();
    auto it = component.find("fields");
    return it == component.end() ? empty : *it;
}

struct ContentFixture : ::testing::Test {
    engine::ResourceService resources{ContentRoot()};
    engine::ScopedService<engine::ResourceService> installed{&resources};

    static void SetUpTestSuite() {
        engine::App::RegisterEngineComponents();
        game::RegisterGameComponents();
    }
};

}  // namespace content_test
