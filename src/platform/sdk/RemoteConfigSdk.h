#pragma once
// The remote-configuration service, and its stand-in: values come from a local JSON file
// (an object of key -> value; a non-text value counts as its JSON text), or the registered
// defaults. A fetch reads the file and completes a frame later; activation makes the fetched
// values current at once and reports its completion a frame later.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace QXGame::Platform {

class Host;
class SdkCallbackQueue;

enum class RemoteFetchStatus { Success, Failure, Pending };
enum class RemoteFailureReason { None, Throttled, Error, Other };

struct RemoteFetchResult {
    bool canceled = false;
    bool faulted = false;
    RemoteFetchStatus lastFetchStatus = RemoteFetchStatus::Success;
    RemoteFailureReason failureReason = RemoteFailureReason::None;
    int64_t fetchTimeMs = 0;
    int64_t throttledEndMs = 0;
};

class IRemoteConfigSdk {
public:
    virtual ~IRemoteConfigSdk() = default;
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
    virtual void FetchAsync(int64_t cacheExpirationSeconds, std::function<void(const RemoteFetchResult&)> done) = 0;
    virtual void ActivateAsync(std::function<void(bool)> done) = 0;
    // The current value (activated, else the default), empty text when neither exists.
    virtual std::string GetString(const std::string& key) const = 0;
};

class LocalFileRemoteConfig final : public IRemoteConfigSdk {
public:
    // `filePath` empty or missing: the fetch succeeds with no values.
    LocalFileRemoteConfig(Host& host, std::string filePath);
    ~LocalFileRemoteConfig() override;

    void SetDefaults(const std::map<std::string, std::string>& defaults) override { _defaults = defaults; }
    void FetchAsync(int64_t cacheExpirationSeconds, std::function<void(const RemoteFetchResult&)> done) override;
    void ActivateAsync(std::function<void(bool)> done) override;
    std::string GetString(const std::string& key) const override;

    // ---- scripting ----
    // The next fetch ends with this result (its values are not read unless it succeeds).
    void ScriptNextFetch(RemoteFetchResult result) { _scripted.push_back(result); }
    // A value the next successful fetch returns, over the file's.
    void SetServedValue(const std::string& key, std::string value) { _served[key] = std::move(value); }
    int32_t Fetches() const { return _fetches; }
    const std::map<std::string, std::string>& Defaults() const { return _defaults; }

private:
    Host& _host;
    std::string _path;
    std::map<std::string, std::string> _defaults, _fetched, _active, _served;
    std::deque<RemoteFetchResult> _scripted;
    int32_t _fetches = 0;
    std::unique_ptr<SdkCallbackQueue> _queue;
};

}  // namespace QXGame::Platform
