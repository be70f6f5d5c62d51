#include "Presenter.h"

#include <fstream>
#include <iostream>

#include "ScriptRunner.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "ui/UiDriver.h"

namespace QXGame::App {

int RunPresenter(Platform::Host& host, const PresenterOptions& options) {
    std::ostream& out = options.output ? *options.output : std::cout;
    if (!GameEntry::UI) {
        out << "agency: no UI component; nothing to present\n";
        return 1;
    }
    UiDriver driver(host, *GameEntry::UI);
    if (!options.scriptPath.empty()) {
        std::ifstream script(options.scriptPath);
        if (!script) {
            out << "agency: cannot read the script " << options.scriptPath << "\n";
            return 2;
        }
        return RunScript(driver, script, out, options.scriptPath);
    }
    return RunTextShell(driver, options.input ? *options.input : std::cin, out);
}

}  // namespace QXGame::App
