/*
 * Gives each test its own content folder on disk and installs the services that the game code
 * looks up while it runs. SetUp creates the folder and a resource service over it, the test fills
 * it through Write or WriteTable, and TearDown takes everything down in reverse. Members are
 * destroyed from last to first, so each ScopedService must stay declared after the object it
 * points to.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/core/SettingOverrides.h"
#include "game/foundation/DataManager.h"

namespace foundation_test {

// A throw-away content root that a test fills file by file, with its own resource
// service, a seeded random source, a log capture and fresh data tables.
struct TempContentTest : ::testing::Test {
    std::filesystem::path root;
    // Held by pointer because the root folder is known only once SetUp has run.
    std::unique_ptr<engine::ResourceService> resources;
    std::unique_ptr<engine::ScopedService<engine::ResourceService>> installed;
    // The fixed seed repeats the same sequence of draws in every run.
    engine::RandomService random{20240611};
    engine::ScopedService<engine::RandomService> installedRandom{&random};
    engine::LogCapture log;
    engine::SettingOverrides settings;
    engine::ScopedService<engine::SettingOverrides> installedSettings{&settings};

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterised tests contain slashes, which would otherwise split the folder
        // name into nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id separates test programs running side by side, and the test name separates
        // tests within one process.
        root = std::filesystem::temp_directory_path() /
               ("pd_foundation_" + std::to_string(::getpid()) + "_" + name);
        // A run that ended early may have left a folder of this name behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "resources");
        resources = std::make_unique<engine::ResourceService>(root);
        installed =
            std::make_unique<engine::ScopedService<engine::ResourceService>>(resources.get());
        game::DataManager::Reset();
    }
    void TearDown() override {
        game::DataManager::Reset();
        // The service is uninstalled before it is deleted, so no lookup can reach a dead object.
        installed.reset();
        resources.reset();
        // With an error code the removal does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Writes resources/<relative>, creating folders ("DataTable/shop.csv").
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path file = root / "resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps \r\n exactly as the test wrote it. The temporary stream closes at the
        // end of the statement, so the text is on disk before the test loads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteTable(const std::string& name, const std::string& text) {
        Write("DataTable/" + name + ".csv", text);
    }
    // The log lines at a level, in order.
    std::vector<std::string> LinesAt(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.level == level) out.push_back(line.text);
        return out;
    }
};

}  // namespace foundation_test
