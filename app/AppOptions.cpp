#include "AppOptions.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace QXGame::App {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/agency";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/agency";
    return "agency-data";
}

int ParseAppOptions(int argc, char** argv, AppOptions& out) {
    CLI::App app{"Agency: an idle talent-agency game, headless."};
    std::optional<uint64_t> seed;
    std::optional<int64_t> clock;
    out.dataDir = DefaultDataDir();
    app.add_option("--data-dir", out.dataDir, "Where the saved game lives")->capture_default_str();
    app.add_option("--seed", seed, "Seed of the random source (default: from the machine)");
    app.add_option("--clock", clock, "Wall clock at start in UTC Unix milliseconds (default: the system clock)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--tz", out.zoneOffsetMinutes, "Device time zone in minutes east of UTC")
        ->check(CLI::Range(-1440, 1440))
        ->capture_default_str();
    app.add_option("--frames", out.frames, "Run this many frames headless, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--assets", out.assetsDir,
                   "The game's assets: a package folder (version, manifest, Assets/) or an asset tree (Assets/); "
                   "default: what this build made");
    app.add_option("--script", out.scriptPath, "Run the presenter commands of this file, then exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    out.seed = seed ? *seed : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    out.clockUnixMs = clock ? *clock
                            : std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    return -1;
}

std::string DefaultAssetsDir() {
#if defined(AGENCY_DEFAULT_PACKAGE_DIR) && defined(AGENCY_DEFAULT_ASSET_DIR)
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(AGENCY_DEFAULT_PACKAGE_DIR) / "manifest", ec))
        return AGENCY_DEFAULT_PACKAGE_DIR;
    if (std::filesystem::is_directory(std::filesystem::path(AGENCY_DEFAULT_ASSET_DIR) / "Assets", ec))
        return AGENCY_DEFAULT_ASSET_DIR;
#endif
    return {};
}

Platform::HostOptions ToHostOptions(const AppOptions& options) {
    Platform::HostOptions h;
    h.seed = options.seed;
    h.startUnixMs = options.clockUnixMs;
    h.zone = std::make_shared<Platform::FixedZone>(options.zoneOffsetMinutes);
    h.dataDir = options.dataDir;
    return h;
}

}  // namespace QXGame::App
