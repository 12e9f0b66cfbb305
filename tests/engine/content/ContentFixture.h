/*
 * Gives content tests a temporary directory tree, two registered component types and helpers to
 * fill and query them. SetUp creates the empty folders, registers the component fields under their
 * JSON-side names and resets the awake count; the test then writes its files, and TearDown deletes
 * the tree.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/PrefabBuilder.h"
#include "engine/content/ResourceService.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Core.h"
#include "engine/core/SettingOverrides.h"

namespace content_test {

using namespace engine;

// A component with every kind of field content can set: values, single references of
// each target kind and a reference list.
struct ContentProbe : Component {
    int speed = 1;
    std::string label = "none";
    Vec3 offset{0, 0, 0};
    WeakRef<GameObject> target;
    WeakRef<Transform> anchor;
    WeakRef<ContentProbe> peer;
    std::vector<WeakRef<GameObject>> items;
    // Records whether target was already set when Awake ran, which a look at target after loading
    // could not tell.
    bool targetSetAtAwake = false;
    // Shared by all probes in the process, so SetUp has to zero it before a test counts.
    static inline int awakes = 0;
    void Awake() override {
        ++awakes;
        targetSetAtAwake = static_cast<bool>(target);
    }
};

struct ContentMarker : Component {
    int level = 0;
};

inline void RegisterContentTestComponents() {
    ComponentRegistry::Instance()
        .Register<ContentProbe>("ContentProbe")
        .Field("speed", &ContentProbe::speed)
        .Field("label", &ContentProbe::label)
        .Field("offset", &ContentProbe::offset)
        .Field("target", &ContentProbe::target)
        .Field("anchor", &ContentProbe::anchor)
        .Field("peer", &ContentProbe::peer)
        .Field("items", &ContentProbe::items);
    ComponentRegistry::Instance()
        .Register<ContentMarker>("ContentMarker")
        .Field("level", &ContentMarker::level);
}

// A throw-away content root with resources/ and scenes/ that a test fills file by file.
struct ContentFixture : ::testing::Test {
    std::filesystem::path root;
    LogCapture log;
    SettingOverrides settings;
    // Holds the address of settings, so it must stay declared after it: members are built in order
    // and destroyed in reverse.
    ScopedService<SettingOverrides> installedSettings{&settings};

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have slashes in their names, which would nest folders: All/Suite and
        // Case/0 become All_Suite_Case_0.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() /
               ("pd_content_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "resources");
        std::filesystem::create_directories(root / "scenes");
        RegisterContentTestComponents();
        ContentProbe::awakes = 0;
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed delete here instead of throwing out of
        // the teardown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Writes content/<relative> (creating folders), e.g. "resources/Props/Crate.json".
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps line ends as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before a loader reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    void WritePrefab(const std::string& resourcePath, const std::string& json) {
        Write("resources/" + resourcePath + ".json", json);
    }
    std::string LogText() const {
        std::string all;
        for (auto& line : log.Lines()) all += line.text + "\n";
        return all;
    }
};

// Gives null for a null object or an unknown path, so lookups can be nested without checks between
// them.
inline GameObject* Child(GameObject* go, std::string_view path) {
    Transform* t = go ? go->transform().Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

}  // namespace content_test
