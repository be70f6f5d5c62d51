// One frame of the kernel: the fixed cost every frame of the game pays before any game work.
// Empty: nothing plugged in. Idle work: a handler in every phase, one waiting routine, one
// timer. Player: what a session holds while little happens on screen (pools full of inactive
// objects, routines asleep on long waits, timers far off); what sleeps should cost next to
// nothing, so the player's frame should stay within about a microsecond of the empty one.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/kernel/Host.h"

namespace {

using namespace QXGame::Platform;

// A pooled object's parts: each has every per-frame call, as the game's behaviours do.
class PooledPart : public Component {
public:
    int64_t calls = 0;

protected:
    void Update() override { ++calls; }
    void LateUpdate() override { ++calls; }
};

void BM_EmptyHostFrame(benchmark::State& state) {
    Host host{HostOptions{}};
    for (auto _ : state) {
        host.Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(host.Time().frameCount);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyHostFrame);

void BM_HostFrameWithIdleWork(benchmark::State& state) {
    Host host{HostOptions{}};
    int64_t calls = 0;
    for (int p = 0; p < kFramePhaseCount; ++p) host.AddPhaseHandler(static_cast<FramePhase>(p), [&calls] { ++calls; });
    host.Scheduler().Start([]() -> Routine { co_yield Wait::Seconds(1e9f); });
    host.Timers().After(1e9, [] {});
    for (auto _ : state) {
        host.Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostFrameWithIdleWork);

// Args: inactive pooled objects (three parts each), sleeping routines, far timers, live objects
// (one part each). Compare a row with the one that has only its live objects: the difference
// is what sleeping costs.
void BM_PlayerFrame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    const int timers = static_cast<int>(state.range(2));
    const int live = static_cast<int>(state.range(3));
    Host host{HostOptions{}};
    Scene& scene = host.Scene();
    for (int i = 0; i < live; ++i) scene.Create("Live")->AddComponent<PooledPart>();
    GameObjectRef pool = scene.Create("Pool");
    for (int i = 0; i < objects; ++i) {
        GameObjectRef o = scene.Create("Pooled", pool);
        for (int k = 0; k < 3; ++k) o->AddComponent<PooledPart>();
        o->SetActive(false);  // back in its pool
    }
    // Routines asleep on scaled and real waits, a third of them owned by a live object.
    GameObjectRef owner = scene.Create("Owner");
    for (int i = 0; i < routines; ++i) {
        const float wait = 3600.0f + static_cast<float>(i);
        if (i % 3 == 0)
            host.Scheduler().StartWithOwner(owner, [wait]() -> Routine { co_yield Wait::Seconds(wait); });
        else if (i % 3 == 1)
            host.Scheduler().Start([wait]() -> Routine { co_yield Wait::RealSeconds(wait); });
        else
            host.Scheduler().Start([wait]() -> Routine { co_yield Wait::Seconds(wait); });
    }
    for (int i = 0; i < timers; ++i) host.Timers().Every(3600.0 + i, [] {});
    host.Step(1.0f / 60.0f);  // settle: pending starts and first compactions
    for (auto _ : state) {
        host.Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(host.Time().frameCount);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayerFrame)
    ->Args({10000, 0, 0, 0})
    ->Args({0, 1000, 0, 0})
    ->Args({0, 0, 100, 0})
    ->Args({10000, 1000, 100, 0})
    ->Args({0, 0, 0, 50})
    ->Args({10000, 1000, 100, 50});

}  // namespace
