#pragma once
// Command-line options of the `agency` executable and the Host they make.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/kernel/Host.h"

namespace QXGame::App {

struct AppOptions {
    std::string dataDir;                 // where the saved game lives
    uint64_t seed = 0;                   // the one random source's seed
    int64_t clockUnixMs = 0;             // wall clock at start, UTC Unix ms
    int32_t zoneOffsetMinutes = 0;       // the device zone, minutes east of UTC
    std::optional<int64_t> frames;       // run this many frames headless, then exit
    std::string assetsDir;               // a package folder or an asset tree; the build's when empty
    std::string scriptPath;              // presenter commands to run instead of the shell
};

// $XDG_DATA_HOME/agency, else ~/.local/share/agency, else ./agency-data.
std::string DefaultDataDir();

// Parses the command line into `out`. Returns -1 to go on, or the exit code to leave with
// (after --help, or a bad option, with the message already printed). Without --seed or
// --clock, the seed comes from the machine's entropy and the clock from the system clock:
// the app is the one place allowed to read them, and it prints both so a run can be replayed.
int ParseAppOptions(int argc, char** argv, AppOptions& out);

Platform::HostOptions ToHostOptions(const AppOptions& options);

// The assets this build made (compile definitions of app/CMakeLists.txt): the package folder
// when it exists, else the asset tree; empty when neither does.
std::string DefaultAssetsDir();

}  // namespace QXGame::App
