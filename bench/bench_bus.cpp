// Cost of one broadcast to the ten listeners a busy message has, and proof that a
// broadcast allocates nothing: every operator new in the process is counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "engine/bus/Messenger.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace {

// An engine object, so every delivery also checks its owner is alive.
struct Listener : engine::Object {
    int heard = 0;
    int flips = 0;
    void OnStart() { ++heard; }
    void OnLanded(bool perfect, int n) {
        heard += perfect;
        flips += n;
    }
    void OnKey(const engine::Vec3& p) { heard += p.z > 0; }
};

constexpr int kListeners = 10;

template <class Fire>
void RunBroadcasts(benchmark::State& state, Fire fire) {
    for (int i = 0; i < 100; ++i) fire();  // warm-up outside the count
    const long long before = AllocationCount();
    for (auto _ : state) fire();
    const long long allocations = AllocationCount() - before;
    const double perBroadcast =
        state.iterations() ? double(allocations) / double(state.iterations()) : 0.0;
    state.counters["allocs_per_broadcast"] = perBroadcast;
    state.counters["listeners"] = kListeners;
    if (allocations != 0) state.SkipWithError("a broadcast allocated on the heap");
}

void BM_BroadcastNoArgsTenListeners(benchmark::State& state) {
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installed{&bus};
    std::vector<Listener> listeners(kListeners);
    for (auto& l : listeners) Messenger::AddListener("Messenger_StartGame", &l, &Listener::OnStart);
    RunBroadcasts(state, [] { Messenger::Broadcast("Messenger_StartGame"); });
    benchmark::DoNotOptimize(listeners[0].heard);
}
BENCHMARK(BM_BroadcastNoArgsTenListeners);

void BM_BroadcastTwoArgsTenListeners(benchmark::State& state) {
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installed{&bus};
    std::vector<Listener> listeners(kListeners);
    for (auto& l : listeners)
        Messenger::AddListener<bool, int>("Messenger_PlayerLanded", &l, &Listener::OnLanded);
    RunBroadcasts(state,
                  [] { Messenger::Broadcast<bool, int>("Messenger_PlayerLanded", true, 2); });
    benchmark::DoNotOptimize(listeners[0].flips);
}
BENCHMARK(BM_BroadcastTwoArgsTenListeners);

// A long name that no small-string buffer holds: the lookup must still not build a string.
void BM_BroadcastVec3LongNameTenListeners(benchmark::State& state) {
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installed{&bus};
    std::vector<Listener> listeners(kListeners);
    static constexpr const char* kName = "Messenger_ShowGetKeyEffect_WithAVeryLongMessageName";
    for (auto& l : listeners) Messenger::AddListener<engine::Vec3>(kName, &l, &Listener::OnKey);
    RunBroadcasts(state, [] { Messenger::Broadcast<engine::Vec3>(kName, engine::Vec3(0, 1, 2)); });
    benchmark::DoNotOptimize(listeners[0].heard);
}
BENCHMARK(BM_BroadcastVec3LongNameTenListeners);

// The same ten listeners while every broadcast also removes and re-adds one of them
// from inside a handler (a screen closing and reopening), the deferred-compaction path.
void BM_BroadcastWithRemoveAndAddDuringDelivery(benchmark::State& state) {
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installed{&bus};
    std::vector<Listener> listeners(kListeners);
    struct Churn {
        Listener* other;
        void OnStart() {
            Messenger::RemoveListener("Messenger_OnPointerDown", other, &Listener::OnStart);
            Messenger::AddListener("Messenger_OnPointerDown", other, &Listener::OnStart);
        }
    } churn{&listeners[0]};
    Messenger::AddListener("Messenger_OnPointerDown", &churn, &Churn::OnStart);
    for (auto& l : listeners)
        Messenger::AddListener("Messenger_OnPointerDown", &l, &Listener::OnStart);
    RunBroadcasts(state, [] { Messenger::Broadcast("Messenger_OnPointerDown"); });
    benchmark::DoNotOptimize(listeners[0].heard);
}
BENCHMARK(BM_BroadcastWithRemoveAndAddDuringDelivery);

}  // namespace

BENCHMARK_MAIN();
