#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"

namespace anim_test {

using namespace engine;

// Records every animation event its object receives, as "name" or "end:State".
struct EventLog : Component, AnimationEventReceiver {
    std::vector<std::string> heard;
    std::vector<AnimationEvent> events;
    void OnAnimationEvent(const AnimationEvent& e) override {
        heard.push_back(e.isClipEnd() ? "end:" + e.name : e.name);
        events.push_back(e);
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& h : heard) n += h == name;
        return n;
    }
};

// A throw-away content root, a world with its clock and an animation library reading
// from that root; clips and controllers are written per test.
struct AnimFixture : ::testing::Test {
    std::filesystem::path root;
    std::unique_ptr<ResourceService> resources;
    std::unique_ptr<AnimationLibrary> library;
    std::unique_ptr<ScopedService<ResourceService>> installedResources;
    std::unique_ptr<ScopedService<AnimationLibrary>> installedLibrary;
    World world;
    ScopedService<World> installedWorld{&world};
    ScopedService<Clock> installedClock{&world.clock()};
    LogCapture log;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() /
               ("pd_anim_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "resources");
        UseContentRoot(root);
        RegisterAnimComponents();
        world.clock().maximumDeltaTime = 10.0f;  // tests take big steps on purpose
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void UseContentRoot(const std::filesystem::path& contentRoot) {
        installedLibrary.reset();
        installedResources.reset();
        resources = std::make_unique<ResourceService>(contentRoot);
        library = std::make_unique<AnimationLibrary>(resources.get());
        installedResources = std::make_unique<ScopedService<ResourceService>>(resources.get());
        installedLibrary = std::make_unique<ScopedService<AnimationLibrary>>(library.get());
    }

    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path file = root / "resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteClip(const std::string& path, const std::string& json) {
        Write(path + ".anim.json", json);
    }
    void WriteController(const std::string& path, const std::string& json) {
        Write(path + ".controller.json", json);
    }

    // One frame of `dt` seconds of real time through the world, as the app runs it.
    void Frame(float dt) {
        world.clock().BeginFrame(dt);
        world.RunUpdate();
    }
    void Frames(float dt, int count) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }

    // An object "Rig" with the bones "Arm" and "Arm/Hand" and an Animator on it.
    GameObject* rig = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    Animator* MakeRig(const std::string& controllerPath) {
        rig = world.NewGameObject("Rig");
        arm = &world.NewGameObject("Arm", &rig->transform())->transform();
        hand = &world.NewGameObject("Hand", arm)->transform();
        hand->SetLocalPosition({1, 0, 0});
        auto* a = rig->AddComponent<Animator>();
        a->SetController(controllerPath);
        return a;
    }

    // Clips that hold the bone "Arm" at x = 0, 10 and 20, and one that moves it from 0 to 1
    // over its 1 s ("t/Ramp"); all 1 s long, "t/Loop" looping the ramp.
    void WriteTestClips() {
        WriteClip("t/A",
                  R"({"length": 1, "curves": [{"path": "Arm", "position": [[0, [0, 0, 0]]]}]})");
        WriteClip("t/B",
                  R"({"length": 1, "curves": [{"path": "Arm", "position": [[0, [10, 0, 0]]]}]})");
        WriteClip("t/C",
                  R"({"length": 1, "curves": [{"path": "Arm", "position": [[0, [20, 0, 0]]]}]})");
        WriteClip(
            "t/Ramp",
            R"({"length": 1, "curves": [{"path": "Arm", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]})");
        WriteClip("t/Loop", R"({"length": 1, "wrapMode": "loop",
                  "curves": [{"path": "Arm", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]})");
    }

    // A one-layer controller "t/Ctl" from JSON fragments of parameters, states and transitions.
    Animator* MakeMachine(const std::string& parameters, const std::string& states,
                          const std::string& transitions) {
        WriteTestClips();
        WriteController("t/Ctl", R"({"parameters": [)" + parameters +
                                     R"(], "layers": [{"name": "Base",
            "states": [)" + states + R"(], "transitions": [)" +
                                     transitions + "]}]}");
        return MakeRig("t/Ctl");
    }

    std::string LogText() const {
        std::string all;
        for (auto& line : log.Lines()) all += line.text + "\n";
        return all;
    }
};

// Angle of a rotation about z, in degrees (for clips that turn bones about z only).
inline float ZDegrees(const Quat& q) {
    Vec3 e = EulerFromQuat(q);
    float z = e.z > 180 ? e.z - 360 : e.z;
    return z;
}

}  // namespace anim_test
