#include "BootRun.h"

#include <fmt/core.h>
#include <signal.h>

#include <atomic>
#include <iostream>
#include <ostream>
#include <string>

#include "Presenter.h"
#include "core/boot/GameFramework.h"
#include "core/states/GameStateManager.h"
#include "core/boot/ProcedureBase.h"
#include "core/launch/LaunchPage.h"
#include "platform/kernel/Host.h"
#include "platform/storage/DataFolderLock.h"
#include "platform/storage/PreferenceStore.h"
#include "platform_services/DeploymentSettings.h"
#include "platform_services/server/WebRequestManager.h"

namespace QXGame::App {

namespace {

// Ctrl-C and a terminal hang-up end the run the way a quit does, so the game gets to save. The
// handler is installed without SA_RESTART: a shell blocked reading a line sees the end of input.
std::atomic<bool> g_stop{false};

void OnStopSignal(int) { g_stop = true; }

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// The quit the platform would deliver when the app is closed: one frame, in which every
// listener and component stores what it holds. A quit the game asked for itself (its exit
// dialog) is that quit: it is delivered now if still queued, and nothing runs after it.
void QuitThroughLifecycle(Platform::Host& host) {
    if (host.Lifecycle().QuitRequested()) return;
    if (!host.Lifecycle().QuitPending()) host.Lifecycle().InjectQuit();
    host.Step();
}

}  // namespace

int RunGame(Platform::Host& host, const AppOptions& options, std::ostream& out, std::ostream& err,
            const std::atomic<bool>* stop, GameDriver* driver) {
    const std::string assets = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    if (!options.gameServer.empty()) WebRequestManager::SetBaseURLOverride(options.gameServer);
    DeploymentSettings::Path = options.deploymentPath;
    DeploymentSettings::Reset();
    GameFrameworkOptions frameworkOptions;
    frameworkOptions.dataDir = options.dataDir;
    if (driver) frameworkOptions.preferenceFileSystem = driver->preferenceFileSystem;
    std::string error;

    // Before anything reads the saved game: two copies on one folder would overwrite each other.
    const std::string dataDir = options.dataDir.empty() ? host.DataDir() : options.dataDir;
    Platform::DataFolderLock folderLock;
    switch (folderLock.Acquire(dataDir, error)) {
        case Platform::DataFolderLock::Result::Locked: break;
        case Platform::DataFolderLock::Result::InUse:
            err << "agency: " << error << "; close it first, or pass another --data-dir\n";
            return 3;
        case Platform::DataFolderLock::Result::Unavailable:
            // The store finds out the same and the run says that progress cannot be saved.
            err << "agency: the data folder cannot be locked: " << error << "\n";
            break;
    }
    if (assets.empty()) {
        err << "agency: no game assets: this build made none; build the targets agency_assets and agency_package, "
               "or pass --assets DIR\n";
        return 2;
    }
    if (!frameworkOptions.UseAssets(assets, error)) {
        err << "agency: " << error << "\n";
        return 2;
    }

    GameFramework framework(host, frameworkOptions);
    framework.Procedures().AddFailureListener(
        [&err](const std::string& message) { err << "agency: boot failed: " << message << "\n" << std::flush; });
    if (!stop) {
        InstallStopSignals();
        stop = &g_stop;
    }
    framework.Start();

    // The player hears once that this session's progress is not kept, as soon as it is known.
    Platform::PreferenceStore& preferences = framework.Preferences();
    bool warned = false;
    auto warnIfSavesFail = [&] {
        if (warned || !preferences.SavesFailing()) return;
        warned = true;
        out << "agency: " << LaunchPage::SaveWarningText << preferences.SaveProblem() << "\n" << std::flush;
    };
    warnIfSavesFail();
    const int warningHandler = host.AddPhaseHandler(Platform::FramePhase::EndOfFrame, warnIfSavesFail);

    int exitCode = 0;
    if (options.frames) {
        for (int64_t i = 0; i < *options.frames && !*stop && !host.Lifecycle().QuitRequested() &&
                            !framework.Procedures().HasFailed();
             ++i)
            host.Step();
        if (!framework.Procedures().HasFailed()) {
            const std::string state = GameStateManager::CurrentStateName();
            out << fmt::format("agency: frame {}, {:.3f} s of game time, procedure {}, game state {}\n",
                               host.Time().frameCount, host.Time().time, framework.Procedures().CurrentProcedureName(),
                               state.empty() ? "none yet" : state);
        }
    } else if (driver) {
        exitCode = DriveGame(host, [stop] { return stop->load(); }, out, driver->play);
    } else {
        PresenterOptions presenter;
        presenter.scriptPath = options.scriptPath;
        presenter.output = &out;
        presenter.stopRequested = [stop] { return stop->load(); };
        exitCode = RunPresenter(host, presenter);
    }

    const bool failed = framework.Procedures().HasFailed();
    if (!driver || !driver->endAbruptly) QuitThroughLifecycle(host);
    host.RemovePhaseHandler(warningHandler);
    if (failed) return 1;
    const bool reportsSaves = options.frames.has_value() || !options.scriptPath.empty();
    if (preferences.FailedSaves() > 0) {
        err << "agency: progress of this session was not saved (" << preferences.FailedSaves() << " failed saves"
            << (preferences.SavesFailing() ? ": " + preferences.SaveProblem() : std::string()) << ")\n";
        if (reportsSaves && exitCode == 0) return 4;
    }
    return exitCode;
}

}  // namespace QXGame::App
