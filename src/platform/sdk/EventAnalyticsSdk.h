#pragma once
// The event-analytics service, and its stand-in: every tracked event, with the super
// properties of that moment, is kept in memory and appended as one JSON line to a file in the
// data folder (readable with jq). The file is the player's alone (mode 0600, its folder 0700)
// and is rotated to "<file>.1" when the next line would take it past the size cap.
//
// Line: {"#event_name":NAME,"#time":UNIX_MS,"#distinct_id":ID,"properties":{super..., own...}}
// (an event's own property wins over a super property of the same name).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace QXGame::Platform {

class Host;

struct EventAnalyticsConfig {
    std::string appId;
    std::string serverUrl;
    bool debug = false;
};

class IEventAnalyticsSdk {
public:
    virtual ~IEventAnalyticsSdk() = default;
    virtual void Start(const EventAnalyticsConfig& config) = 0;
    virtual bool Started() const = 0;
    virtual void SetLogging(bool on) = 0;
    virtual void EnableAttributionSharing() = 0;
    virtual void EnableAutoTrack() = 0;
    virtual void CalibrateTimeWithNtp(const std::string& host) = 0;
    // Asked for the super properties at every event.
    virtual void SetDynamicSuperProperties(std::function<nlohmann::ordered_json()> source) = 0;
    virtual void Track(const std::string& eventName, const nlohmann::ordered_json& properties) = 0;
    virtual void UserSet(const nlohmann::ordered_json& properties) = 0;
    virtual void UserSetOnce(const nlohmann::ordered_json& properties) = 0;
    virtual void Login(const std::string& account) = 0;
    virtual void Logout() = 0;
    virtual void Flush() = 0;
    virtual std::string DistinctId() const = 0;
    virtual std::string DeviceId() const = 0;
};

class JsonLinesEventAnalytics final : public IEventAnalyticsSdk {
public:
    static constexpr std::size_t kDefaultRotateBytes = 4u << 20;

    // `filePath` empty: memory only. The ids are drawn from the host's random source.
    JsonLinesEventAnalytics(Host& host, std::string filePath, std::size_t rotateBytes = kDefaultRotateBytes);

    void Start(const EventAnalyticsConfig& config) override;
    bool Started() const override { return _started; }
    void SetLogging(bool on) override { _logging = on; }
    void EnableAttributionSharing() override { ++_attributionShares; }
    void EnableAutoTrack() override { _autoTrack = true; }
    void CalibrateTimeWithNtp(const std::string& host) override { _ntpHost = host; }
    void SetDynamicSuperProperties(std::function<nlohmann::ordered_json()> source) override {
        _superProperties = std::move(source);
    }
    void Track(const std::string& eventName, const nlohmann::ordered_json& properties) override;
    void UserSet(const nlohmann::ordered_json& properties) override { _userSets.push_back(properties); }
    void UserSetOnce(const nlohmann::ordered_json& properties) override { _userSetOnces.push_back(properties); }
    void Login(const std::string& account) override { _account = account; }
    void Logout() override { _account.clear(); }
    void Flush() override { ++_flushes; }
    std::string DistinctId() const override { return _distinctId; }
    std::string DeviceId() const override { return _deviceId; }

    // ---- for tests ----
    const std::vector<nlohmann::ordered_json>& Lines() const { return _lines; }
    const std::vector<nlohmann::ordered_json>& UserSets() const { return _userSets; }
    const EventAnalyticsConfig& Config() const { return _config; }
    const std::string& FilePath() const { return _path; }
    const std::string& Account() const { return _account; }
    int32_t Flushes() const { return _flushes; }
    int32_t AttributionShares() const { return _attributionShares; }
    bool AutoTrack() const { return _autoTrack; }
    bool Logging() const { return _logging; }
    // False after a write to the file failed (logged once).
    bool FileHealthy() const { return _fileHealthy; }

private:
    void Append(const std::string& line);

    Host& _host;
    std::string _path;
    std::size_t _rotateBytes;
    EventAnalyticsConfig _config;
    bool _started = false;
    bool _logging = false;
    bool _autoTrack = false;
    int32_t _attributionShares = 0;
    int32_t _flushes = 0;
    bool _fileHealthy = true;
    std::string _ntpHost;
    std::string _distinctId;
    std::string _deviceId;
    std::string _account;
    std::function<nlohmann::ordered_json()> _superProperties;
    std::vector<nlohmann::ordered_json> _lines;
    std::vector<nlohmann::ordered_json> _userSets;
    std::vector<nlohmann::ordered_json> _userSetOnces;
};

}  // namespace QXGame::Platform
