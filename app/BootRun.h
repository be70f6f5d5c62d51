#pragma once
// The game run of the `agency` executable: the entry object on the Host, booted from the built
// assets, then shown through the text presenter (a shell on the terminal, or a script), or run
// headless for a number of frames. The run ends through the app's life cycle: a quit is
// delivered to the game (pending saves are written), then the settings store is flushed.
//
// The data folder is locked for the whole run (DataFolderLock): a second copy of the game on the
// same folder says so and leaves without touching the saved game. When progress cannot be saved
// (a store from a newer version, a folder that cannot be written) the run says so on `out` the
// moment it is known, as the launch page does.
//
// Exit codes: 0; 1 when the boot failed (its message on stderr) or a script failed or was cut
// short by a stop; 2 for assets or a script that cannot be read; 3 when another copy of the game
// uses the data folder; 4 when a headless or script run otherwise went well but a save of it
// failed.
//
// A stop (`stop` set; without one, SIGINT, SIGTERM or SIGHUP, whose handlers RunGame installs)
// is seen between any two frames: the run then ends the way a quit does, so the saves are written.
#include <atomic>
#include <functional>
#include <iosfwd>
#include <memory>

#include "AppOptions.h"

namespace QXGame {
class UiDriver;
namespace Platform {
class IFileSystem;
}
}  // namespace QXGame

namespace QXGame::App {

// A program that plays the run in place of the presenter (the test bot). `play` gets the driver
// once the first form is up and returns the exit code. With `endAbruptly` set when it returns,
// the run ends as a killed process would: no quit reaches the game (what the disk holds then is
// the driver's business, through `preferenceFileSystem`).
struct GameDriver {
    std::shared_ptr<Platform::IFileSystem> preferenceFileSystem;  // the real disk when null
    std::function<int(UiDriver&)> play;
    bool endAbruptly = false;
};

int RunGame(Platform::Host& host, const AppOptions& options, std::ostream& out, std::ostream& err,
            const std::atomic<bool>* stop = nullptr, GameDriver* driver = nullptr);

}  // namespace QXGame::App
