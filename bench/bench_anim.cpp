// Cost of animating a rider-sized rig (40 bones, a base layer with a blend tree and
// cross-fades, two arm layers, events every pass) and a legacy prop, and proof that a
// steady frame allocates nothing: every operator new in the process is counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"

namespace {

using namespace engine;

// Clip and MakeRig both run their depth loops up to this value, so curve paths and object names
// stay matched. The chain count, 5, is written out separately in MakeRig, in the 0-to-4 clip
// ranges and in the "bones" counter, and has to be changed in all of them together.
constexpr int kChain = 8;  // five chains of eight bones under the root

// Joins the names from the top of the chain down, so BonePath(1, 2) gives "B1_0/B1_1/B1_2". Names
// and nesting must match what MakeRig builds, since the clip curves address their bones by this
// path.
std::string BonePath(int chain, int depth) {
    std::string path;
    for (int d = 0; d <= depth; ++d) {
        if (d) path += "/";
        path += "B" + std::to_string(chain) + "_" + std::to_string(d);
    }
    return path;
}

// A clip turning every bone of `chains` by up to `degrees`, with an event mid-way.
std::string Clip(int firstChain, int lastChain, float degrees, const char* event) {
    std::string curves;
    for (int c = firstChain; c <= lastChain; ++c) {
        for (int d = 0; d < kChain; ++d) {
            if (!curves.empty()) curves += ",";
            // The turn grows with depth: at 40 degrees the first bone of a chain gets 40 * 1 / 8 =
            // 5 and the last gets the full 40.
            float a = degrees * (1 + d) / kChain;
            // The keys at 0 and 1 are equal, so the looping clip wraps without a jump. The
            // position track holds one value throughout, which adds a second track per bone
            // without moving it.
            curves += "{\"path\": \"" + BonePath(c, d) +
                      "\", \"rotation\": [[0, [0, 0, 0]], [0.5, [" + std::to_string(a) + ", 0, " +
                      std::to_string(-a) + "]], [1, [0, 0, 0]]]," +
                      "\"position\": [[0, [0, 0.1, 0]], [1, [0, 0.1, 0]]]}";
        }
    }
    return std::string("{\"length\": 1, \"wrapMode\": \"loop\", \"curves\": [") + curves +
           "], \"events\": [{\"time\": 0.5, \"name\": \"" + event + "\"}]}";
}

// Owns a per-process temporary directory of clips and one controller. Declare it before the
// ResourceService that reads from it, so that it is destroyed after that service.
struct Content {
    std::filesystem::path root;
    Content() {
        root = std::filesystem::temp_directory_path() /
               ("pd_bench_anim_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "resources" / "b");
        Write("b/Idle.anim.json", Clip(0, 4, 10, "IdleBeat"));
        Write("b/Run.anim.json", Clip(0, 4, 40, "RunBeat"));
        Write("b/Sprint.anim.json", Clip(0, 4, 70, "SprintBeat"));
        // This clip and Reach each cover a single chain, 1 and 2, so the arm layers animate eight
        // bones apiece over a base layer that drives all forty.
        Write("b/Wave.anim.json", Clip(1, 1, 90, "WaveBeat"));
        Write("b/Reach.anim.json", Clip(2, 2, 60, "ReachBeat"));
        // Clips are named without their ".anim.json" ending, and the parameter names must stay
        // equal to the strings the benchmark passes to GetParameterId.
        Write("b/Rider.controller.json", R"({
          "parameters": [{"name": "moving", "type": "bool"}, {"name": "speed", "type": "float"}],
          "layers": [
            {"name": "Base", "states": [
               {"name": "Idle", "clip": "b/Idle"},
               {"name": "Move", "blendTree": {"parameter": "speed", "children": [
                  {"clip": "b/Run", "threshold": 0}, {"clip": "b/Sprint", "threshold": 1}]}}],
             "transitions": [
               {"from": "Idle", "to": "Move", "duration": 0.2, "conditions": [{"parameter": "moving"}]},
               {"from": "Move", "to": "Idle", "duration": 0.2, "conditions": [{"parameter": "moving", "mode": "false"}]}]},
            {"name": "RightHand", "weight": 0.5, "states": [{"name": "Wave", "clip": "b/Wave"}]},
            {"name": "LeftHand", "weight": 0.7, "blending": "additive", "states": [{"name": "Reach", "clip": "b/Reach"}]}]})");
    }
    ~Content() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement. The directory must already exist, and the constructor creates only "b".
        std::ofstream(root / "resources" / relative, std::ios::binary) << text;
    }
};

// Sits on the same object as the Animator; its handler only increments a number, so it adds no
// allocation of its own to the count.
struct Beats : Component, AnimationEventReceiver {
    int heard = 0;
    void OnAnimationEvent(const AnimationEvent&) override { ++heard; }
};

GameObject* MakeRig(World& world, const char* name) {
    GameObject* root = world.NewGameObject(name);
    for (int c = 0; c < 5; ++c) {
        // Restarts at the root for each chain; inside a chain every new bone becomes the parent of
        // the next, giving the nesting BonePath spells out.
        Transform* parent = &root->transform();
        for (int d = 0; d < kChain; ++d)
            parent =
                &world.NewGameObject("B" + std::to_string(c) + "_" + std::to_string(d), parent)
                     ->transform();
    }
    return root;
}

// Runs step between BeginFrame and RunUpdate, so whatever it changes is in place for that same
// frame's update. Taking the callable as a template parameter avoids a type-erased wrapper.
template <class Step>
void CountFrames(benchmark::State& state, World& world, Step step) {
    for (int i = 0; i < 600; ++i) {  // warm-up: every state, fade and event path once
        world.clock().BeginFrame(1.0f / 60);
        step(i);
        world.RunUpdate();
    }
    const long long before = AllocationCount();
    // The schedule starts again from frame 0, while the world keeps the state the warm-up left it
    // in.
    int frame = 0;
    for (auto _ : state) {
        world.clock().BeginFrame(1.0f / 60);
        step(frame++);
        world.RunUpdate();
    }
    // Taken before the counters are filled, because inserting into that map allocates too.
    const long long allocations = AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        state.iterations() ? double(allocations) / double(state.iterations()) : 0.0;
    // Tests the total and not the average, so a single allocation in thousands of frames still
    // fails the run.
    if (allocations != 0) state.SkipWithError("an animation frame allocated on the heap");
}

void BM_AnimatorRiderRigFrame(benchmark::State& state) {
    Content content;
    ResourceService resources(content.root);
    ScopedService<ResourceService> installedResources(&resources);
    AnimationLibrary library(&resources);
    ScopedService<AnimationLibrary> installedLibrary(&library);
    World world;
    ScopedService<World> installedWorld(&world);
    ScopedService<Clock> installedClock(&world.clock());
    RegisterAnimComponents();
    GameObject* rig = MakeRig(world, "Rider");
    auto* animator = rig->AddComponent<Animator>();
    animator->SetController("b/Rider");
    auto* beats = rig->AddComponent<Beats>();
    // The ids are looked up once here, so the per-frame step passes integers and not names.
    int moving = animator->GetParameterId("moving");
    int speed = animator->GetParameterId("speed");
    CountFrames(state, world, [&](int frame) {
        // Start and stop every second and a half; speed sweeps the blend tree.
        animator->SetBool(moving, (frame / 90) % 2 == 1);
        // Sweeps from 0 up to 119/120 and then drops back to 0, crossing the range between the Run
        // and Sprint thresholds every two seconds.
        animator->SetFloat(speed, static_cast<float>(frame % 120) / 120.0f);
        if (frame % 200 == 0) animator->CrossFade("Idle", 0.1f, 0);
    });
    state.counters["bones"] = 5 * kChain;
    benchmark::DoNotOptimize(beats->heard);
}
BENCHMARK(BM_AnimatorRiderRigFrame);

void BM_LegacyPropFrame(benchmark::State& state) {
    Content content;
    ResourceService resources(content.root);
    ScopedService<ResourceService> installedResources(&resources);
    AnimationLibrary library(&resources);
    ScopedService<AnimationLibrary> installedLibrary(&library);
    World world;
    ScopedService<World> installedWorld(&world);
    ScopedService<Clock> installedClock(&world.clock());
    GameObject* prop = MakeRig(world, "Prop");
    auto* anim = prop->AddComponent<LegacyAnimation>();
    // Clips are listed by resource path, but Play and CrossFade below name them by the last part
    // alone.
    anim->clips = {"b/Idle", "b/Run"};
    anim->Play("Idle");
    CountFrames(state, world, [&](int frame) {
        // Frames 60, 180 and so on fade to Run; 0, 120 and so on fade to Idle. A fade lasts 0.25
        // s, or 15 frames, so it has time to finish before the next begins 60 frames later.
        if (frame % 60 == 0) anim->CrossFade(frame % 120 ? "Run" : "Idle", 0.25f);
    });
}
BENCHMARK(BM_LegacyPropFrame);

}  // namespace

BENCHMARK_MAIN();
