// The boot on the shipped content, headless, with the saved game on a memory disk (so the
// figures are the game's, not the disk's).
//   BM_ColdBootToFirstGameState: a new Host and entry object on an empty saved game, the
//     start button pressed as soon as the launch page is up, until the first game state (the
//     launch video) is current. Target: 40 ms or less. Counter peak_rss_MB: the process's peak
//     resident memory (getrusage). Target: 40 MB or less.
//   BM_SteadyFrameAtHome: one frame of a later start standing in the home state, with all 14
//     proxies and the game's per-frame work. Target: 25 microseconds or less.
// The shipped content is found as ShippedGame.h says.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include "ShippedGame.h"
#include "anchors_live/AnchorProxy.h"
#include "platform/framework/GameEntry.h"
#include "core/boot/GameFramework.h"
#include "core/states/GameStateManager.h"
#include "core/boot/ProcedureBase.h"
#include "core/data/ProxyManager.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/ui/UIComponent.h"
#include "ui/UIFormType.h"
#include "ui/UiDriver.h"

namespace {

using namespace QXGame;
using Bench::BootToFirstGameState;
using Bench::Run;
using Bench::StartRun;

double PeakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_ColdBootToFirstGameState(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    for (auto _ : state) {
        Run run;
        auto disk = std::make_shared<Platform::MemoryFileSystem>();
        if (!StartRun(run, disk, 1735689600000, state)) return;
        if (!BootToFirstGameState(run)) {
            state.SkipWithError("the boot did not reach a game state");
            return;
        }
        benchmark::DoNotOptimize(GameStateManager::CurrentStateName());
        state.PauseTiming();
        run.framework.reset();
        run.host.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = PeakResidentMB();
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_ColdBootToFirstGameState)->Unit(benchmark::kMillisecond);

void BM_SteadyFrameAtHome(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    auto disk = std::make_shared<Platform::MemoryFileSystem>();
    Run run;
    // A first start that signs the first anchor, then a later start: the home state.
    if (!StartRun(run, disk, 1735689600000, state)) return;
    if (!BootToFirstGameState(run)) {
        state.SkipWithError("the first start did not reach a game state");
        return;
    }
    ProxyManager::AnchorProxy()->AddGirlCharacterData(1);
    run.host->Lifecycle().InjectQuit();
    run.host->Step();
    if (!StartRun(run, disk, 1735689600000 + 3600000, state)) return;
    if (!BootToFirstGameState(run) || GameStateManager::CurrentStateName() != "GameState_Home") {
        state.SkipWithError("the later start did not reach the home state");
        return;
    }
    run.host->StepFor(5.0);  // past the state's music, the popups and the first saves
    for (auto _ : state) run.host->Step();
    state.counters["proxies"] = ProxyManager::Instance()->CurrentProxyCount();
    state.counters["peak_rss_MB"] = PeakResidentMB();
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_SteadyFrameAtHome)->Unit(benchmark::kMicrosecond);

}  // namespace
