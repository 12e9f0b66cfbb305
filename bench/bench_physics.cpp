// Cost of the physics queries a race makes, against a course-sized static world: a
// 500-unit course of about 300 pieces (ground slabs, boost pads and wedge ramps on the
// ramp layers, boxes, barriers, and coin, snowman and pool triggers) with 20 kinematic
// riders on it. Measures the contact-point rays (straight down from 1.2 above a rider's
// point, 1.3 long, mask 0x16000E00), the revive box check ((4, 3, 4), mask 0xF6000C00)
// and one fixed step; counts every heap allocation (operator new and Bullet's own) and
// fails a query benchmark that allocates after warm-up. Also measures what a copy of a
// course piece costs (a wedge ramp prefab with a triangle mesh and a box): copying the
// MeshCollider alone, Instantiate through the World, and Instantiate plus entering the
// simulation, in time and heap allocations per copy.
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsComponents.h"

namespace {
void* CountedBulletAlloc(size_t size) {
    CountForeignAllocation();
    return std::malloc(size ? size : 1);
}
void BulletFree(void* p) {
    std::free(p);
}
}  // namespace

namespace {

using namespace engine;

constexpr int kContactRayMask = static_cast<int>(0x16000E00u);
constexpr int kDeadReviveMask = static_cast<int>(0xF6000C00u);
constexpr int kRiders = 20;
constexpr float kCourseLength = 500;
// Frames for the riders to go round the course once: by then every pair a rider meets
// has been met and Bullet's caches have their size.
constexpr int kLapFrames = 1400;

// A ramp rising along z: `width` across, `length` long, `height` at its lip.
void AddWedge(World& world, int layer, Vec3 at, float width, float length, float height) {
    GameObject* go = world.NewGameObject("Ramp");
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    float w = width / 2;
    std::vector<Vec3> v = {{-w, 0, 0},           {w, 0, 0},       {w, height, length},
                           {-w, height, length}, {-w, 0, length}, {w, 0, length}};
    std::vector<uint32_t> i = {0, 2, 1, 0, 3, 2,   // the slope
                               4, 5, 2, 4, 2, 3,   // the lip face
                               0, 4, 3, 1, 2, 5,   // the sides
                               0, 1, 5, 0, 5, 4};  // the bottom
    go->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(i));
}

void AddBox(World& world, int layer, Vec3 at, Vec3 size, bool trigger = false) {
    GameObject* go = world.NewGameObject("Piece");
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
}

// The course, its pieces spread the way the generator lays them out.
struct Course {
    PhysicsWorld physics;
    ScopedService<PhysicsWorld> installedPhysics{&physics};
    World world;
    ScopedService<World> installedWorld{&world};
    std::vector<GameObject*> riders;
    int pieces = 0;

    Course() {
        RegisterPhysicsComponents();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-3.0f, 3.0f);
        const int rampLayers[] = {11, 25, 26, 28};
        for (float z = 0; z < kCourseLength; z += 10) {  // 50 ground slabs
            AddBox(world, 9, {0, -0.5f, z + 5}, {10, 1, 10});
            ++pieces;
        }
        for (int k = 0; k < 60; ++k) {  // ramps
            float z = 8 + k * 8.1f;
            AddWedge(world, rampLayers[k % 4], {across(rng), 0, z}, 3, 4, 0.8f + 0.4f * (k % 4));
            ++pieces;
        }
        for (int k = 0; k < 30; ++k, ++pieces)
            AddBox(world, 10, {across(rng), 0.02f, 12 + k * 16.0f}, {2, 0.04f, 3});
        for (int k = 0; k < 40; ++k, ++pieces)
            AddBox(world, 15, {across(rng), 0.5f, 20 + k * 12.0f}, {1, 1, 1});
        for (int k = 0; k < 15; ++k, ++pieces)
            AddBox(world, 14, {4.5f, 0.5f, 15 + k * 32.0f}, {0.4f, 1, 6});
        for (int k = 0; k < 80; ++k, ++pieces)
            AddBox(world, 16, {across(rng), 1, 5 + k * 6.0f}, {0.6f, 0.6f, 0.2f}, true);
        for (int k = 0; k < 15; ++k, ++pieces)
            AddBox(world, 27, {across(rng), 0.8f, 30 + k * 30.0f}, {1, 1.6f, 1}, true);
        for (int k = 0; k < 10; ++k, ++pieces)
            AddBox(world, 29, {across(rng), 0.05f, 45 + k * 45.0f}, {3, 0.1f, 3}, true);
        for (int r = 0; r < kRiders; ++r) {
            GameObject* rider = world.NewGameObject("Rider");
            rider->SetLayer(12);
            rider->transform().SetPosition({-3.0f + 0.3f * r, 0.9f, 5.0f + 2.0f * r});
            auto* capsule = rider->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.8f);
            rider->AddComponent<Rigidbody>()->SetIsKinematic(true);
            riders.push_back(rider);
        }
        physics.Step(1.0f / 60);  // everything joins, the broad phase settles
    }

    // Moves every rider a frame's worth down the course (about 0.37 units at full speed).
    void MoveRiders(int frame) {
        for (int r = 0; r < kRiders; ++r) {
            Transform& t = riders[r]->transform();
            Vec3 p = t.position();
            p.z += 0.37f;
            if (p.z > kCourseLength - 5) p.z = 5;
            p.x = -3.0f + 0.3f * r + 0.2f * std::sin(0.05f * static_cast<float>(frame + r));
            t.SetPosition(p);
        }
    }
};

std::vector<Vec3> ContactPoints(int count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-3.5f, 3.5f), along(0.0f, kCourseLength);
    std::vector<Vec3> points(count);
    for (auto& p : points) p = {across(rng), 0.04f, along(rng)};
    return points;
}

// Runs `body` as the benchmark and fails it when it allocates more than `allowed` times
// per iteration on average after warm-up. Queries on a still world must not allocate at
// all; moving riders may now and then grow Bullet's trees and pair cache to a new size.
template <class Body>
void CountAllocations(benchmark::State& state, Body body, double allowed, int warmUp = 200) {
    for (int i = 0; i < warmUp; ++i) body();  // pools and buffers reach their size
    const long long before = AllocationCount();
    for (auto _ : state) body();
    const long long allocations = AllocationCount() - before;
    const double perIteration =
        state.iterations() ? double(allocations) / double(state.iterations()) : 0.0;
    state.counters["allocs_per_iteration"] = perIteration;
    if (perIteration > allowed) state.SkipWithError("allocated on the heap in a steady state");
}

// One contact-point ray against the still course (the sync before it finds nothing moved).
void BM_ContactRay(benchmark::State& state) {
    Course course;
    course.physics.SetAutoSyncTransforms(state.range(0) != 0);
    std::vector<Vec3> points = ContactPoints(4096);
    size_t next = 0;
    int hits = 0;
    CountAllocations(
        state,
        [&] {
            const Vec3& p = points[next++ & 4095];
            RaycastHit hit;
            hits +=
                Physics::Raycast(p + Vec3(0, 1.2f, 0), Vectors::down, 1.3f, kContactRayMask, hit);
        },
        0.0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["pieces"] = course.pieces;
    state.counters["hit_ratio"] =
        double(hits) / double(std::max<int64_t>(1, state.iterations() + 200));
    state.SetLabel(state.range(0) ? "rays_per_second; auto-sync on"
                                  : "rays_per_second; raw, no sync");
}
BENCHMARK(BM_ContactRay)->Arg(1)->Arg(0);

// A frame of the race's ray work: every rider moves, then casts from its two points.
void BM_RiderFrameRays(benchmark::State& state) {
    Course course;
    int frame = 0;
    int hits = 0;
    CountAllocations(
        state,
        [&] {
            course.MoveRiders(frame++);
            for (GameObject* rider : course.riders) {
                Vec3 c = rider->transform().position();
                for (float dz : {0.5f, -0.5f}) {
                    RaycastHit hit;
                    hits += Physics::Raycast({c.x, 1.24f, c.z + dz}, Vectors::down, 1.3f,
                                             kContactRayMask, hit);
                }
            }
        },
        0.0, kLapFrames);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRiders * 2);
    state.counters["rays_per_frame"] = kRiders * 2;
    state.SetLabel("items are rays; time is per frame of 40 rays after 20 riders moved");
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RiderFrameRays);

// The revive free-spot test, a (4, 3, 4) box anywhere on the course.
void BM_ReviveBoxCheck(benchmark::State& state) {
    Course course;
    std::vector<Vec3> points = ContactPoints(4096);
    size_t next = 0;
    int blocked = 0;
    CountAllocations(
        state,
        [&] {
            const Vec3& p = points[next++ & 4095];
            blocked += Physics::CheckBox({0, 0, p.z}, {4, 3, 4}, QuatIdentity(), kDeadReviveMask);
        },
        0.0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["blocked_ratio"] =
        double(blocked) / double(std::max<int64_t>(1, state.iterations() + 200));
    state.SetLabel("box_checks_per_second");
}
BENCHMARK(BM_ReviveBoxCheck);

// One fixed step with the riders moving over the course (sync, simulate, contacts).
void BM_FixedStepWithRiders(benchmark::State& state) {
    Course course;
    int frame = 0;
    CountAllocations(
        state,
        [&] {
            course.MoveRiders(frame++);
            course.physics.Step(1.0f / 60);
            course.physics.DispatchContacts();
        },
        0.0, kLapFrames);
    state.SetLabel("one step: sync of 20 moved riders, simulation, contact bookkeeping");
}
BENCHMARK(BM_FixedStepWithRiders);

// A course piece the way content makes one: an unborn prefab root with a bumpy ramp
// mesh of `rows` × `columns` quads (two triangles each) and a child with a box.
GameObject* MakeRampPrefab(World& world, int rows, int columns) {
    GameObject* root = world.CreateObject("RampPrefab");
    root->SetLayer(11);
    std::vector<Vec3> v;
    std::vector<uint32_t> i;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            v.push_back({static_cast<float>(c) * 0.25f - 2.0f,
                         0.1f * static_cast<float>(r) + 0.05f * std::sin(static_cast<float>(c)),
                         static_cast<float>(r) * 0.25f});
    auto at = [columns](int r, int c) { return static_cast<uint32_t>(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            i.insert(i.end(), {at(r, c), at(r + 1, c), at(r + 1, c + 1)});
            i.insert(i.end(), {at(r, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    root->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(i));
    GameObject* edge = world.CreateObject("Edge", &root->transform());
    edge->SetLayer(15);
    edge->transform().SetLocalPosition({0, 0.5f, 0});
    edge->AddComponent<BoxCollider>()->SetSize({4, 1, 0.2f});
    return root;
}

constexpr int kPrefabRows = 10, kPrefabColumns = 16;  // 320 triangles
constexpr int kCopiesPerBatch = 50;

struct CopyWorld {
    PhysicsWorld physics;
    ScopedService<PhysicsWorld> installedPhysics{&physics};
    World world;
    ScopedService<World> installedWorld{&world};
    GameObject* prefab = nullptr;
    CopyWorld() {
        RegisterPhysicsComponents();
        prefab = MakeRampPrefab(world, kPrefabRows, kPrefabColumns);
    }
};

// Copying the MeshCollider component on its own (what Instantiate does per component).
void BM_CopyMeshCollider(benchmark::State& state) {
    CopyWorld w;
    const auto& original = *w.prefab->GetComponent<MeshCollider>();
    const long long before = AllocationCount();
    for (auto _ : state) {
        MeshCollider copy(original);
        benchmark::DoNotOptimize(&copy);
    }
    const long long allocations = AllocationCount() - before;
    const double perCopy =
        state.iterations() ? double(allocations) / double(state.iterations()) : 0.0;
    // What any collider's copy costs (its object's bookkeeping), against which the mesh
    // must add nothing: its triangles are shared, not copied.
    BoxCollider box;
    const long long beforeBox = AllocationCount();
    {
        BoxCollider copy(box);
        benchmark::DoNotOptimize(&copy);
    }
    const long long boxAllocations = AllocationCount() - beforeBox;
    state.counters["allocs_per_copy"] = perCopy;
    state.counters["box_collider_allocs_per_copy"] = double(boxAllocations);
    state.counters["triangles"] = original.triangleCount();
    if (perCopy > double(boxAllocations))
        state.SkipWithError("copying a MeshCollider allocates more than copying a BoxCollider");
    state.SetLabel("copy constructor of a 320-triangle MeshCollider");
}
BENCHMARK(BM_CopyMeshCollider);

// Instantiate of the ramp prefab (root with the mesh, child with the box), placed apart;
// with range(0) the copies also enter the simulation (the sync a query or step makes).
// Only the copying (and joining) is timed and counted; the copies are destroyed between
// batches.
void BM_InstantiateRampPrefab(benchmark::State& state) {
    CopyWorld w;
    const bool join = state.range(0) != 0;
    std::vector<GameObject*> copies;
    copies.reserve(kCopiesPerBatch);
    long long allocations = 0;
    long long batches = 0;
    for (auto _ : state) {
        const long long before = AllocationCount();
        for (int k = 0; k < kCopiesPerBatch; ++k) {
            GameObject* copy = w.world.Instantiate(w.prefab);
            copy->transform().SetPosition(
                {static_cast<float>(k % 10) * 6.0f, 0, static_cast<float>(k / 10) * 6.0f});
            copies.push_back(copy);
        }
        if (join) w.physics.SyncTransforms();
        allocations += AllocationCount() - before;
        ++batches;
        state.PauseTiming();
        for (GameObject* copy : copies) w.world.Destroy(copy);
        w.world.FlushDestroyed();
        w.physics.SyncTransforms();
        copies.clear();
        state.ResumeTiming();
    }
    const double copiesMade = double(batches) * kCopiesPerBatch;
    state.counters["allocs_per_copy"] = copiesMade > 0 ? double(allocations) / copiesMade : 0.0;
    state.counters["time_per_copy"] =
        benchmark::Counter(kCopiesPerBatch, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(copiesMade));
    state.SetLabel(join ? "Instantiate + join the simulation; 320-triangle mesh + box"
                        : "Instantiate only; 320-triangle mesh + box");
}
BENCHMARK(BM_InstantiateRampPrefab)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
