/*
 * Turns the command line, a script's header, the environment and the machine's settings into the
 * AppOptions of a run, and those into HostOptions. ParseAppOptions puts the default paths in first
 * and lets CLI11 overwrite them, then fills a missing seed, clock or zone from the script header,
 * and what is still missing from the machine. Three local optionals carry that precedence, and the
 * replay note is built from them at the end. ZoneFromOption reads text that a user gave, while
 * MachineZoneName only finds a name that still has to be loaded.
 */
#include "AppOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>

#include "PresenterCommands.h"
#include "platform/kernel/TzDatabaseZone.h"
#include "platform/net/HttpUrlRules.h"

namespace QXGame::App {

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset, here and in DefaultDeploymentPath;
    // otherwise the path would become "/agency" at the root of the file system.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/agency";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/agency";
    return "agency-data";
}

std::string DefaultDeploymentPath() {
    if (const char* path = std::getenv("AGENCY_DEPLOYMENT"); path && *path) return path;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/agency/deployment.json";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/agency/deployment.json";
    return {};
}

// The first character after an optional sign decides: a digit makes the value an offset, which is
// then not tried as a name; everything else, a lone "-" included, goes to the zone database. So
// "90x" is a bad offset, not an unknown zone.
std::shared_ptr<Platform::IZoneProvider> ZoneFromOption(const std::string& value, std::string& error) {
    int32_t minutes = 0;
    const char* b = value.data();
    const char* e = b + value.size();
    const char* digits = (b != e && (*b == '-' || *b == '+')) ? b + 1 : b;
    if (digits != e && *digits >= '0' && *digits <= '9') {
        // from_chars reads a minus sign but not a plus, so a plus is stepped over: "+120" gives
        // 120 and "-90" gives -90. The end test refuses trailing characters, and a number too
        // large for int32_t comes back as an error code.
        auto [end, ec] = std::from_chars(*b == '+' ? b + 1 : b, e, minutes);
        if (ec != std::errc() || end != e || minutes < -1440 || minutes > 1440) {
            error = "--tz " + value + ": a fixed offset is whole minutes east of UTC, -1440 to 1440";
            return nullptr;
        }
        return std::make_shared<Platform::FixedZone>(minutes);
    }
    std::string why;
    if (auto zone = Platform::TzDatabaseZone::Load(value, why)) return zone;
    error = "--tz: " + why + "; give minutes east of UTC or a zone name such as Europe/Paris";
    return nullptr;
}

// A source that yields an empty name falls through to the next one. The name is not checked
// against the zone data here; ParseAppOptions finds out when it loads it.
std::string MachineZoneName() {
    namespace fs = std::filesystem;
    const fs::path zoneinfo = "/usr/share/zoneinfo";
    auto underZoneinfo = [&](const fs::path& p) -> std::string {
        const std::string s = p.lexically_normal().generic_string();
        const std::string prefix = zoneinfo.generic_string() + "/";
        if (s.rfind(prefix, 0) == 0) return s.substr(prefix.size());
        // Zone data kept elsewhere is recognised by its folder name. "/zoneinfo/" has 10
        // characters, so "/opt/zoneinfo/Europe/Paris" yields "Europe/Paris".
        const size_t at = s.find("/zoneinfo/");
        return at == std::string::npos ? std::string() : s.substr(at + 10);
    };
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // POSIX lets TZ start with a colon, which is not part of the name.
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        // A path outside a zoneinfo folder becomes empty here, and the search goes on with
        // /etc/localtime.
        if (!name.empty() && name.front() == '/') name = underZoneinfo(name);
        if (!name.empty()) return name;
    }
    std::error_code ec;
    const fs::path link = fs::read_symlink("/etc/localtime", ec);
    if (!ec) {
        // A relative link counts from /etc: "../usr/share/zoneinfo/Europe/Paris" becomes
        // "/etc/../usr/share/zoneinfo/Europe/Paris", which underZoneinfo normalises before it cuts
        // the prefix off.
        const fs::path target = link.is_absolute() ? link : fs::path("/etc") / link;
        if (std::string name = underZoneinfo(target); !name.empty()) return name;
    }
    std::ifstream file("/etc/timezone");
    std::string name;
    if (file && std::getline(file, name) && !name.empty()) return name;
    return "UTC";
}

// Reading ends at the first tagged line, so a second one has no effect. A file without one still
// succeeds, with no words.
bool ScriptHeaderOptions(const std::string& path, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    static constexpr std::string_view kTag = "# agency:";
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos) continue;
        if (line[start] != '#') break;
        // The tag must match exactly from the '#' on: "#agency:" without the blank is passed over
        // as an ordinary comment.
        if (line.compare(start, kTag.size(), kTag) != 0) continue;
        // Split the way a command line of the shell is (a zone name has no blanks to quote).
        if (SplitWords(std::string_view(line).substr(start + kTag.size()), words, error)) return true;
        error = path + ": its header '# agency:' has an " + error;
        return false;
    }
    return true;
}

int ParseAppOptions(int argc, char** argv, AppOptions& out) {
    CLI::App app{"Agency: an idle talent-agency game, headless."};
    // Optionals, so that a given value such as --seed 0 can be told from one left out.
    std::optional<uint64_t> seed;
    std::optional<int64_t> clock;
    std::optional<std::string> tz;
    // The defaults must be in place before the options are added, because capture_default_str
    // copies the current value into the help text.
    out.dataDir = DefaultDataDir();
    out.deploymentPath = DefaultDeploymentPath();
    app.add_option("--deployment", out.deploymentPath,
                   "Deployment settings (SDK keys, ad unit ids, webhook addresses) as JSON; none: stand-in values")
        ->capture_default_str();
    app.add_option("--data-dir", out.dataDir, "Where the saved game lives")->capture_default_str();
    app.add_option("--seed", seed, "Seed of the random source (default: from the machine)");
    app.add_option("--clock", clock, "Wall clock at start in UTC Unix milliseconds (default: the system clock)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--tz", tz,
                   "Device time zone: minutes east of UTC (a fixed offset) or a zone name such as Europe/Paris "
                   "(default: the machine's zone)");
    app.add_option("--frames", out.frames, "Run this many frames headless, then exit")->check(CLI::NonNegativeNumber);
    app.add_option("--assets", out.assetsDir,
                   "The game's assets: a package folder (version, manifest, Assets/) or an asset tree (Assets/); "
                   "default: what this build made");
    app.add_option("--script", out.scriptPath, "Run the presenter commands of this file, then exit");
    app.add_option("--game-server", out.gameServer,
                   "Game server address for the profit ranking: https://HOST, or http://127.0.0.1:PORT for the "
                   "loopback server (agency-gameserver); default: the build's")
        ->check([](const std::string& url) {
            // CLI11 takes an empty string from a check as success and other text as the error
            // message.
            return Platform::IsHttpsOrLoopbackUrl(url) ? std::string()
                                                       : std::string("an https address, or http on this machine");
        });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as well: exit prints the help or the error and returns the matching
        // exit code, 0 for help.
        return app.exit(e);
    }
    std::string error;
    if (!out.scriptPath.empty()) {
        std::vector<std::string> header;
        if (!ScriptHeaderOptions(out.scriptPath, header, error)) {
            std::cerr << "agency: " << error << "\n";
            return 2;
        }
        // The header is read as pairs of name and value. In "--seed 7 --clock" the last name gets
        // an empty value and is refused, as is "--seed=7", which is a single word.
        for (size_t i = 0; i < header.size(); i += 2) {
            const std::string& name = header[i];
            const std::string value = i + 1 < header.size() ? header[i + 1] : std::string();
            bool ok = !value.empty();
            if (name == "--seed") {
                uint64_t v = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
                ok = ok && ec == std::errc() && end == value.data() + value.size();
                // The command line wins because its value is already set, and for the same reason
                // the first of two header seeds wins. A bad header value is refused even when the
                // command line overrides it.
                if (ok && !seed) seed = v;
            } else if (name == "--clock") {
                int64_t v = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
                ok = ok && ec == std::errc() && end == value.data() + value.size() && v >= 0;
                if (ok && !clock) clock = v;
            } else if (name == "--tz") {
                if (ok && !tz) tz = value;
            } else {
                ok = false;
            }
            if (!ok) {
                std::cerr << "agency: " << out.scriptPath << ": the header '# agency:' takes --seed N, --clock MS and "
                          << "--tz ZONE, not '" << name << (value.empty() ? "" : " " + value) << "'\n";
                return 2;
            }
        }
    }
    if (tz) {
        out.zone = ZoneFromOption(*tz, error);
        if (!out.zone) {
            std::cerr << "agency: " << error << "\n";
            return 2;
        }
    } else {
        // The machine's zone by name, so that the note below replays it; a machine without zone
        // data runs in UTC.
        const std::string name = MachineZoneName();
        out.zone = Platform::TzDatabaseZone::Load(name, error);
        if (!out.zone) out.zone = Platform::TzDatabaseZone::Load("UTC", error);
        // The last resort needs no zone data at all, so the zone is set whatever the machine has
        // installed.
        if (!out.zone) out.zone = std::make_shared<Platform::FixedZone>(0);
    }
    // random_device gives an unsigned int per call: the first fills the upper 32 bits of the seed,
    // the second the lower.
    out.seed = seed ? *seed : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    out.clockUnixMs = clock ? *clock
                            : std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    out.chosen.clear();
    auto note = [&](const std::string& option) { out.chosen += (out.chosen.empty() ? "" : " ") + option; };
    // The optionals hold header values too by now, so only what the machine supplied is noted: a
    // script that pins --seed 7 gets no seed in the note.
    if (!seed) note("--seed " + std::to_string(out.seed));
    if (!clock) note("--clock " + std::to_string(out.clockUnixMs));
    // The zone in use is noted, not the name first looked up, so a fallback replays as well. A
    // FixedZone can only be the zero offset from above, written as the "0" that ZoneFromOption
    // reads back.
    if (!tz) note("--tz " + (dynamic_cast<const Platform::FixedZone*>(out.zone.get()) ? std::string("0") : out.zone->Name()));
    return -1;
}

std::string DefaultAssetsDir() {
#if defined(AGENCY_DEFAULT_PACKAGE_DIR) && defined(AGENCY_DEFAULT_ASSET_DIR)
    std::error_code ec;
    // The error_code overloads make a path that cannot be examined count as absent instead of
    // throwing.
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
    // Options that did not come from ParseAppOptions may have no zone; they run at offset 0.
    h.zone = options.zone ? options.zone : std::make_shared<Platform::FixedZone>(0);
    h.dataDir = options.dataDir;
    return h;
}

}  // namespace QXGame::App
