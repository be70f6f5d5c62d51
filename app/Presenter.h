#pragma once
// The text presenter: the game shown and played through the UI driver, as an interactive text
// shell on a terminal or as a script run from a file (`agency --script FILE`). Game time moves
// only when a command moves it, so a script replays the same session every time.
//
// main calls RunPresenter once the game is booted on the Host (GameEntry::UI installed). It
// first runs the boot to its first form (the launch page on a first run), so the first prompt
// or the first line of a script already sees what the player would.
#include <functional>
#include <iosfwd>
#include <string>

namespace QXGame {
class UiDriver;
namespace Platform {
class Host;
}
}  // namespace QXGame

namespace QXGame::App {

struct PresenterOptions {
    // Run these commands and exit: 0 when all passed, 1 at the first failed command or
    // expectation, 2 when the file cannot be read. Empty: the interactive shell.
    std::string scriptPath;
    // The shell reads these (default std::cin) and both write to `output` (default std::cout).
    std::istream* input = nullptr;
    std::ostream* output = nullptr;
    // Asked between frames: true ends the presenter (Ctrl-C); the caller then quits the game.
    std::function<bool()> stopRequested;
};

// The most game time the boot gets to show its first form before the presenter starts anyway.
constexpr double kFirstFormSeconds = 30.0;

int RunPresenter(Platform::Host& host, const PresenterOptions& options);

// The driver over the running UI, handed to `play` once the boot has shown its first form (or
// run out of kFirstFormSeconds): the presenter's start and the test bot's. Returns what `play`
// returns; 1 when there is no UI (said on `out`), `stoppedExitCode` when a stop came first.
int DriveGame(Platform::Host& host, const std::function<bool()>& stopRequested, std::ostream& out,
              const std::function<int(UiDriver&)>& play, int stoppedExitCode = 1);

}  // namespace QXGame::App
