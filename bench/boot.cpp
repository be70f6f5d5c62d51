// The boot and play on the shipped content, headless. Each runs twice: with the saved game on a
// memory disk (disk:0, the game's own figures) and on the real disk in a scratch folder (disk:1,
// what the player's device sees).
//   BM_ColdBootToFirstGameState: a new Host and entry object on an empty saved game, the
//     start button pressed as soon as the launch page is up, until the first game state (the
//     launch video) is current. Target: 40 ms or less. Counters: peak_rss_MB, the process's
//     peak resident memory (getrusage), target 40 MB or less; saves, the store states handed to
//     its writer; disk_writes, the durable replaces the writer made of them (target on disk: 3
//     or less).
//   BM_SteadyFrameAtHome: one frame of a later start standing in the idle home state, with all
//     14 proxies and the game's per-frame work. Target: 25 microseconds or less.
//   BM_GameHourAtHome: the player's case: a game hour (216000 frames) at home with an earning
//     building, so every 60th frame pays income and the item proxy saves every 0.5 to 1.5 s.
//     Counters: saving_p99_us and saving_max_us over the frames that save (target on disk:
//     p99 25 microseconds or less), frame_p50_us and frame_p99_us over all frames, saves and
//     disk_writes.
// The shipped content is found as ShippedGame.h says.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "anchors_live/AnchorProxy.h"
#include "business/BusinessProxy.h"
#include "platform/framework/GameEntry.h"
#include "core/boot/GameFramework.h"
#include "core/states/GameStateManager.h"
#include "core/boot/ProcedureBase.h"
#include "core/data/ProxyManager.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UIComponent.h"
#include "ui/UIFormType.h"
#include "ui/UiDriver.h"

namespace {

using namespace QXGame;

using Bench::BootToFirstGameState;
using Bench::Run;
using Bench::SaveDisk;
using Bench::StartRun;

double PeakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_ColdBootToFirstGameState(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    double saves = 0, writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto disk = std::make_unique<SaveDisk>(state.range(0) != 0);
        state.ResumeTiming();
        Run run;
        if (!StartRun(run, *disk, 1735689600000, state)) return;
        if (!BootToFirstGameState(run)) {
            state.SkipWithError("the boot did not reach a game state");
            return;
        }
        benchmark::DoNotOptimize(GameStateManager::CurrentStateName());
        state.PauseTiming();
        // What the writer made of the boot's saves once it has caught up.
        Platform::PreferenceStore& store = run.framework->Preferences();
        store.WaitForWriter();
        saves += static_cast<double>(store.StatesHandedOver());
        writes += static_cast<double>(store.DiskWrites());
        run.framework.reset();
        run.host.reset();
        disk.reset();
        state.ResumeTiming();
    }
    const double boots = static_cast<double>(state.iterations());
    state.counters["saves"] = saves / boots;
    state.counters["disk_writes"] = writes / boots;
    state.counters["peak_rss_MB"] = PeakResidentMB();
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_ColdBootToFirstGameState)->ArgName("disk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A first start that signs the first anchor and opens the first building with staff, then a
// later start standing in the home state. False (with the benchmark's error) when it fails.
bool StartAtHome(Run& run, const SaveDisk& disk, benchmark::State& state) {
    return Bench::StartAtHome(run, disk, state, [] {
        ProxyManager::AnchorProxy()->AddGirlCharacterData(1);
        BuildingData& building = ProxyManager::BusinessProxy()->GetBuildingData(1);
        building.isUnlock = true;
        building.hireStaffCount = 10;
        ProxyManager::BusinessProxy()->SaveImmediately();
    });
}

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const std::size_t k = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

void BM_GameHourAtHome(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    SaveDisk disk(state.range(0) != 0);
    Run run;
    if (!StartAtHome(run, disk, state)) return;
    Platform::PreferenceStore& store = run.framework->Preferences();
    std::vector<double> frames, saving;
    frames.reserve(216000);
    const std::uint64_t savesBefore = store.StatesHandedOver();
    const std::uint64_t writesBefore = store.DiskWrites();
    for (auto _ : state) {
        for (int i = 0; i < 216000; ++i) {
            const std::uint64_t handed = store.StatesHandedOver();
            const auto start = std::chrono::steady_clock::now();
            run.host->Step();
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            frames.push_back(us);
            if (store.StatesHandedOver() != handed) saving.push_back(us);
        }
    }
    const double hours = static_cast<double>(state.iterations());
    state.counters["saves"] = static_cast<double>(store.StatesHandedOver() - savesBefore) / hours;
    state.counters["disk_writes"] = static_cast<double>(store.DiskWrites() - writesBefore) / hours;
    state.counters["frame_p50_us"] = Percentile(frames, 0.50);
    state.counters["frame_p99_us"] = Percentile(frames, 0.99);
    state.counters["saving_p99_us"] = Percentile(saving, 0.99);
    state.counters["saving_max_us"] = saving.empty() ? 0 : *std::max_element(saving.begin(), saving.end());
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_GameHourAtHome)->ArgName("disk")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SteadyFrameAtHome(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    SaveDisk disk(false);
    Run run;
    // A first start that signs the first anchor, then a later start: the home state.
    if (!Bench::StartAtHome(run, disk, state, [] { ProxyManager::AnchorProxy()->AddGirlCharacterData(1); })) return;
    for (auto _ : state) run.host->Step();
    state.counters["proxies"] = ProxyManager::Instance()->CurrentProxyCount();
    state.counters["peak_rss_MB"] = PeakResidentMB();
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_SteadyFrameAtHome)->Unit(benchmark::kMicrosecond);

}  // namespace
