// One frame of the kernel with nothing plugged in: the fixed cost every frame of the game
// pays before any game work. Target: well under a microsecond.
#include <benchmark/benchmark.h>

#include "platform/kernel/Host.h"

namespace {

using QXGame::Platform::Host;
using QXGame::Platform::HostOptions;

void BM_EmptyHostFrame(benchmark::State& state) {
    Host host{HostOptions{}};
    for (auto _ : state) {
        host.Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(host.Time().frameCount);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyHostFrame);

// The same frame with one handler in every phase, a waiting routine and a pending timer:
// the kernel's own per-frame bookkeeping once subsystems are plugged in.
void BM_HostFrameWithIdleWork(benchmark::State& state) {
    using namespace QXGame::Platform;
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

}  // namespace
