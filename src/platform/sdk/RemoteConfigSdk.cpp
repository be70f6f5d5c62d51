/*
 * Moves configuration values through three maps: a fetch fills _fetched, activation copies that to
 * _active, and GetString looks in _active before _defaults. Fetched values therefore stay
 * invisible until ActivateAsync is called, normally from the fetch's completion.
 */
#include "platform/sdk/RemoteConfigSdk.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/sdk/SdkCallbackQueue.h"

namespace QXGame::Platform {

LocalFileRemoteConfig::LocalFileRemoteConfig(Host& host, std::string filePath)
    : _host(host), _path(std::move(filePath)), _queue(std::make_unique<SdkCallbackQueue>(host)) {}

LocalFileRemoteConfig::~LocalFileRemoteConfig() = default;

void LocalFileRemoteConfig::FetchAsync(int64_t cacheExpirationSeconds, std::function<void(const RemoteFetchResult&)> done) {
    (void)cacheExpirationSeconds;  // the file is read afresh at every fetch
    ++_fetches;
    RemoteFetchResult result;
    // Scripted results are used up in order, one per fetch; with none left, the default result is
    // a success.
    if (!_scripted.empty()) {
        result = _scripted.front();
        _scripted.pop_front();
    }
    _queue->Post(1, [this, result, done = std::move(done)]() mutable {
        result.fetchTimeMs = _host.NowUnixMs();
        if (!result.canceled && !result.faulted && result.lastFetchStatus == RemoteFetchStatus::Success) {
            // Cleared only on success, so keys gone from the file disappear, while a failed fetch
            // keeps the earlier values.
            _fetched.clear();
            if (!_path.empty()) {
                std::ifstream in(_path);
                if (in) {
                    std::stringstream text;
                    text << in.rdbuf();
                    // With exceptions turned off, malformed text yields a discarded value, which
                    // is not an object and so ends in the warning below.
                    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
                    if (doc.is_object()) {
                        // Text is stored without its quotes and other values as JSON:
                        // {"a":"x","b":5} gives x and 5.
                        for (auto& [k, v] : doc.items()) _fetched[k] = v.is_string() ? v.get<std::string>() : v.dump();
                    } else {
                        EngineLog::Warning("Remote configuration: " + _path + " is not a JSON object; no values fetched");
                    }
                }
            }
            for (auto& [k, v] : _served) _fetched[k] = v;
        }
        if (done) done(result);
    });
}

void LocalFileRemoteConfig::ActivateAsync(std::function<void(bool)> done) {
    // Compared before the copy, since afterwards the maps would always be equal.
    const bool changed = _active != _fetched;
    _active = _fetched;
    if (done) _queue->Post(1, [done, changed] { done(changed); });
}

std::string LocalFileRemoteConfig::GetString(const std::string& key) const {
    if (auto it = _active.find(key); it != _active.end()) return it->second;
    if (auto it = _defaults.find(key); it != _defaults.end()) return it->second;
    return {};
}

}  // namespace QXGame::Platform
