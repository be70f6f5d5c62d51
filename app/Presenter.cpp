/*
 * Starts the text presenter on a booted Host. RunPresenter settles the output stream and the
 * script file, then gives DriveGame a callback that runs either the script or the shell. DriveGame
 * makes the UiDriver, steps the game until its first forms have loaded or the time is up, and only
 * then calls back.
 */
#include "Presenter.h"

#include <fstream>
#include <iostream>

#include "ScriptRunner.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "ui/UiDriver.h"

namespace QXGame::App {

int DriveGame(Platform::Host& host, const std::function<bool()>& stopRequested, std::ostream& out,
              const std::function<int(UiDriver&)>& play, int stoppedExitCode) {
    if (!GameEntry::UI) {
        out << "agency: no UI component; nothing to present\n";
        return 1;
    }
    UiDriver driver(host, *GameEntry::UI);
    // Set before StepUntil, so that a stop can also end the wait for the first form.
    driver.SetStopCheck(stopRequested);
    // Some form open and none still loading; a boot that fails before any form shows runs out
    // the time and the presenter shows what there is.
    driver.StepUntil(
        [&] {
            const std::vector<OpenFormInfo> forms = driver.Forms();
            if (forms.empty()) return false;
            for (const OpenFormInfo& f : forms)
                if (f.loading) return false;
            return true;
        },
        kFirstFormSeconds);
    // A script stopped this early counts as failed (1), the shell as ended normally (0).
    if (driver.StopAsked()) return stoppedExitCode;
    return play(driver);
}

int RunPresenter(Platform::Host& host, const PresenterOptions& options) {
    std::ostream& out = options.output ? *options.output : std::cout;
    std::ifstream script;
    if (!options.scriptPath.empty() && GameEntry::UI) {
        // Opened before DriveGame runs frames, so an unreadable script returns 2 at once.
        script.open(options.scriptPath);
        if (!script) {
            out << "agency: cannot read the script " << options.scriptPath << "\n";
            return 2;
        }
    }
    return DriveGame(
        host, options.stopRequested, out,
        [&](UiDriver& driver) {
            if (!options.scriptPath.empty()) {
                out << "open forms at the start:\n";
                CommandRunner(driver, out).PrintForms();
                return RunScript(driver, script, out, options.scriptPath);
            }
            return RunTextShell(driver, options.input ? *options.input : std::cin, out);
        },
        options.scriptPath.empty() ? 0 : 1);
}

}  // namespace QXGame::App
