#pragma once
// A headless run of the game on the shipped content, for the benchmarks that measure a player's
// case: the saved game on a memory disk or in a scratch folder, the host's clock and zone fixed.
// The shipped content is found as ShippedContent.h says.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ShippedContent.h"
#include "core/boot/GameFramework.h"
#include "core/boot/ProcedureBase.h"
#include "core/states/GameStateManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Host.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/MemoryFileSystem.h"
#include "ui/UIFormType.h"
#include "ui/UiDriver.h"

namespace QXGame::Bench {

inline Platform::HostOptions BenchHostOptions(int64_t startUnixMs) {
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

// Where a benchmark keeps the saved game: a memory disk, or a scratch folder on the real disk.
class SaveDisk {
public:
    explicit SaveDisk(bool real) {
        if (!real) {
            fs = std::make_shared<Platform::MemoryFileSystem>();
            dir = "/agency";
            return;
        }
        fs = std::make_shared<Platform::PosixFileSystem>();
        dir = (std::filesystem::temp_directory_path() / "agency-bench-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) dir.clear();
        _scratch = true;
    }
    ~SaveDisk() {
        std::error_code ec;
        if (_scratch && !dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    SaveDisk(const SaveDisk&) = delete;
    SaveDisk& operator=(const SaveDisk&) = delete;

    std::shared_ptr<Platform::IFileSystem> fs;
    std::string dir;

private:
    bool _scratch = false;
};

// A run on `disk`; false (with the reason in the benchmark's error) when the assets are missing.
inline bool StartRun(Run& run, const SaveDisk& disk, int64_t startUnixMs, benchmark::State& state) {
    run.framework.reset();
    run.host = std::make_unique<Platform::Host>(BenchHostOptions(startUnixMs));
    GameFrameworkOptions options;
    std::string error;
    if (!options.UseAssets(ShippedAssets(), error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    if (disk.dir.empty()) {
        state.SkipWithError("no scratch folder");
        return false;
    }
    options.dataDir = disk.dir;
    options.preferenceFileSystem = disk.fs;
    run.framework = std::make_unique<GameFramework>(*run.host, options);
    run.framework->Start();
    return true;
}

// Steps until the launch page is up, presses its button when it shows one, then steps until a
// game state is current. False when the boot failed or took more than a minute of frames.
inline bool BootToFirstGameState(Run& run) {
    UiDriver driver(*run.host, *GameEntry::UI);
    const int32_t launch = static_cast<int32_t>(UIFormType::LaunchUI);
    if (!driver.UntilForm(launch, 10.0)) return false;
    driver.Click(launch, "button");  // refused when a later start shows no button
    return run.host->RunUntil([] { return GameStateManager::IsGameState(); }, 3600) &&
           !run.framework->Procedures().HasFailed();
}

// A first start, set up by `firstRun` once its first game state is current, then a later start
// an hour on standing in the home state, past its music, the popups and the first saves. False
// (with the benchmark's error) when it fails.
inline bool StartAtHome(Run& run, const SaveDisk& disk, benchmark::State& state, const std::function<void()>& firstRun) {
    if (!StartRun(run, disk, 1735689600000, state)) return false;
    if (!BootToFirstGameState(run)) {
        state.SkipWithError("the first start did not reach a game state");
        return false;
    }
    if (firstRun) firstRun();
    run.host->Lifecycle().InjectQuit();
    run.host->Step();
    if (!StartRun(run, disk, 1735689600000 + 3600000, state)) return false;
    if (!BootToFirstGameState(run) || GameStateManager::CurrentStateName() != "GameState_Home") {
        state.SkipWithError("the later start did not reach the home state");
        return false;
    }
    run.host->StepFor(5.0);
    return true;
}

}  // namespace QXGame::Bench
