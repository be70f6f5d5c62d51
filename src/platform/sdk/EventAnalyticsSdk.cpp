/*
 * Builds one JSON object per tracked event, appends it as a line to a file and keeps it in memory.
 * Track merges the properties and Append does the file work: make the folder, rotate if needed,
 * open, write, close. File trouble never reaches the caller; the first failure is logged and
 * clears _fileHealthy, which silences later ones.
 */
#include "platform/sdk/EventAnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {

namespace {

// Ids come from the run's seed through a generator of their own: drawing them from the game's
// random source would shift every later draw of the session.
std::string HexId(uint64_t& state) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int part = 0; part < 2; ++part) {
        // The state is the caller's and advances with each part, so the next call continues the
        // sequence and gives a different id.
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Sixteen digits per part, lowest four bits first: a value ending in 0x1A starts with
        // "a1". Two parts make 32 digits.
        for (int i = 0; i < 16; ++i) id.push_back(kHex[(z >> (i * 4)) & 15]);
    }
    return id;
}

void MakeOwnerOnlyFolder(const std::string& filePath) {
    const auto slash = filePath.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return;
    const std::string dir = filePath.substr(0, slash);
    // Makes only the last folder of the path, and one that exists keeps its mode. A failure is not
    // reported here; it shows when Append opens the file.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
}

}  // namespace

JsonLinesEventAnalytics::JsonLinesEventAnalytics(Host& host, std::string filePath, std::size_t rotateBytes)
    : _host(host), _path(std::move(filePath)), _rotateBytes(rotateBytes) {
    uint64_t state = _host.Options().seed ^ 0x5EEDA11A11CEull;
    // The order of the two draws is part of the result: a given seed yields the same pair on every
    // run, and swapping them would swap the ids.
    _deviceId = HexId(state);
    _distinctId = HexId(state);
}

void JsonLinesEventAnalytics::Start(const EventAnalyticsConfig& config) {
    _config = config;
    _started = true;
}

void JsonLinesEventAnalytics::Track(const std::string& eventName, const nlohmann::ordered_json& properties) {
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    if (_superProperties) {
        nlohmann::ordered_json super = _superProperties();
        if (super.is_object())
            for (auto& [k, v] : super.items()) props[k] = v;
    }
    // Runs second so that the event's own values win; a replaced key keeps its place. Super {a:1,
    // b:2} with own {a:3} gives {a:3, b:2}.
    if (properties.is_object())
        for (auto& [k, v] : properties.items()) props[k] = v;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["#event_name"] = eventName;
    line["#time"] = _host.NowUnixMs();
    line["#distinct_id"] = _distinctId;
    if (!_account.empty()) line["#account_id"] = _account;
    line["properties"] = std::move(props);
    // Text that is not valid UTF-8 is replaced, never allowed to stop the game.
    Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    // Moved only after the text was dumped from it, and kept even if the file could not be
    // written.
    _lines.push_back(std::move(line));
}

void JsonLinesEventAnalytics::Append(const std::string& text) {
    if (_path.empty()) return;
    MakeOwnerOnlyFolder(_path);
    const std::string line = text + "\n";
    struct stat st {};
    // With a cap of 100 and 90 bytes in the file, a 10-byte line still fits and an 11-byte one
    // rotates. An empty file is not rotated, so a line longer than the cap is written whole.
    if (::stat(_path.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) + line.size() > _rotateBytes &&
        st.st_size > 0) {
        const std::string old = _path + ".1";
        // rename replaces an existing ".1", so one older file is kept. If it fails, the line still
        // goes to the current file.
        if (::rename(_path.c_str(), old.c_str()) != 0 && _fileHealthy) {
            _fileHealthy = false;
            EngineLog::Error("Event analytics: cannot rotate " + _path + ": " + std::strerror(errno));
        }
    }
    const int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (_fileHealthy) EngineLog::Error("Event analytics: cannot open " + _path + ": " + std::strerror(errno));
        _fileHealthy = false;
        return;
    }
    // A file made by someone else's umask or copied in keeps no wider mode than the player's.
    ::fchmod(fd, 0600);
    std::size_t done = 0;
    // write may take only part of the line: after 30 of 50 bytes the next call sends the remaining
    // 20. An interrupted call is repeated.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (_fileHealthy) EngineLog::Error("Event analytics: cannot write " + _path + ": " + std::strerror(errno));
            _fileHealthy = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace QXGame::Platform
