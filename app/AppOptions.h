#pragma once
// Command-line options of the `agency` executable and the Host they make.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Host.h"

namespace QXGame::App {

struct AppOptions {
    std::string dataDir;                 // where the saved game lives
    uint64_t seed = 0;                   // the one random source's seed
    int64_t clockUnixMs = 0;             // wall clock at start, UTC Unix ms
    // The device zone: --tz MINUTES (a fixed offset east of UTC) or --tz NAME (a zone of the
    // system's zone data, with its daylight-saving rules); without --tz, the machine's zone.
    std::shared_ptr<Platform::IZoneProvider> zone;
    std::optional<int64_t> frames;       // run this many frames headless, then exit
    std::string assetsDir;               // a package folder or an asset tree; the build's when empty
    std::string scriptPath;              // presenter commands to run instead of the shell
    // The game server every call goes to instead of the build's addresses (a loopback server
    // such as tools/gameserver's "http://127.0.0.1:PORT", or an https address); empty: the build's.
    std::string gameServer;
    // The deployment settings file (SDK keys, ad unit ids, webhooks); see DeploymentSettings.h.
    std::string deploymentPath;
    // The values the run chose because the command line left them out, as options that replay
    // them ("--seed 7 --clock 1735689600000"); empty when everything was given.
    std::string chosen;
};

// $XDG_DATA_HOME/agency, else ~/.local/share/agency, else ./agency-data.
std::string DefaultDataDir();
// $AGENCY_DEPLOYMENT, else $XDG_CONFIG_HOME/agency/deployment.json, else
// ~/.config/agency/deployment.json (outside the repository; it may be absent).
std::string DefaultDeploymentPath();

// Parses the command line into `out`. Returns -1 to go on, or the exit code to leave with
// (after --help, or a bad option, with the message already printed). A script's header gives
// --seed, --clock and --tz where the command line does not, so that a checked-in script replays
// the same session whoever runs it. Without --seed, --clock
// or --tz, the seed comes from the machine's entropy, the clock from the system clock and the
// zone from the machine's settings: the app is the one place allowed to read them, and it notes
// what it chose in `chosen` so that main prints it and a run can be replayed.
int ParseAppOptions(int argc, char** argv, AppOptions& out);

// The options a script pins for itself: the words of a comment line "# agency: --seed N
// --clock MS --tz ZONE" among the comment and blank lines before its first command. Empty when
// it has none; false (with `error`) when the file cannot be read.
bool ScriptHeaderOptions(const std::string& path, std::vector<std::string>& words, std::string& error);

// A --tz value: whole minutes east of UTC (-1440..1440) or a zone name. nullptr, with `error`
// set, when it is neither.
std::shared_ptr<Platform::IZoneProvider> ZoneFromOption(const std::string& value, std::string& error);

// The machine's zone name: $TZ (a name, or a path into the zone folder), else where
// /etc/localtime points into the zone folder, else /etc/timezone; "UTC" when none says.
std::string MachineZoneName();

Platform::HostOptions ToHostOptions(const AppOptions& options);

// The assets this build made (compile definitions of app/CMakeLists.txt): the package folder
// when it exists, else the asset tree; empty when neither does.
std::string DefaultAssetsDir();

}  // namespace QXGame::App
