// The boot on the shipped content, headless, with the saved game on a memory disk (so the
// figures are the game's, not the disk's).
//   BM_ColdBootToFirstGameState: a new Host and entry object on an empty saved game, the
//     start button pressed as soon as the launch page is up, until the first game state (the
//     launch video) is current. Target: 40 ms or less. Counter peak_rss_MB: the process's peak
//     resident memory (getrusage). Target: 40 MB or less.
//   BM_SteadyFrameAtHome: one frame of a later start standing in the home state, with all 14
//     proxies and the game's per-frame work. Target: 25 microseconds or less.
// The shipped content is found beside the benchmark (<build>/package/DefaultPackage, else
// <build>/assets), or in $AGENCY_BUILD_DIR.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ShippedContent.h"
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

using Bench::ShippedAssets;

Platform::HostOptions BenchHostOptions(int64_t startUnixMs) {
    Platform::HostOptions options;
    options.seed = 1;
    options.startUnixMs = startUnixMs;
    options.zone = std::make_shared<Platform::FixedZone>(0);
    return options;
}

struct Run {
    std::unique_ptr<Platform::Host> host;
    std::unique_ptr<GameFramework> framework;
};

// A run on `disk`; false (with the reason in the benchmark's error) when the assets are missing.
bool StartRun(Run& run, const std::shared_ptr<Platform::MemoryFileSystem>& disk, int64_t startUnixMs,
              benchmark::State& state) {
    run.framework.reset();
    run.host = std::make_unique<Platform::Host>(BenchHostOptions(startUnixMs));
    GameFrameworkOptions options;
    std::string error;
    if (!options.UseAssets(ShippedAssets(), error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    options.dataDir = "/agency";
    options.preferenceFileSystem = disk;
    run.framework = std::make_unique<GameFramework>(*run.host, options);
    run.framework->Start();
    return true;
}

// Steps until the launch page is up, presses its button when it shows one, then steps until a
// game state is current. False when the boot failed or took more than a minute of frames.
bool BootToFirstGameState(Run& run) {
    UiDriver driver(*run.host, *GameEntry::UI);
    const int32_t launch = static_cast<int32_t>(UIFormType::LaunchUI);
    if (!driver.UntilForm(launch, 10.0)) return false;
    driver.Click(launch, "button");  // refused when a later start shows no button
    return run.host->RunUntil([] { return GameStateManager::IsGameState(); }, 3600) &&
           !run.framework->Procedures().HasFailed();
}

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
