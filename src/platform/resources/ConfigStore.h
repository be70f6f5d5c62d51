#pragma once
// The framework's global configuration: named values read once at boot from a configuration
// asset through a pluggable reader, then only read. Each value is kept as its text and also as a
// bool, an int32 and a float (false / 0 when the text is not one).
//
// The read hook, when installed, is called with the name on every access, so the developer tools
// can record which names the game reads.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/AssetReadNotifier.h"
#include "platform/resources/TextFormat.h"

namespace QXGame::Platform {

class IRawAssetSource;
class ConfigStore;

struct ConfigLoadSuccess {
    std::string configAssetName;
    void* userData = nullptr;
};

struct ConfigLoadFailure {
    std::string configAssetName;
    std::string errorMessage;
    void* userData = nullptr;
};

// Turns a loaded configuration asset into values (the game installs its own).
class IConfigReader {
public:
    virtual ~IConfigReader() = default;
    // False on bad data, with a message in `error` when there is one to give.
    virtual bool ReadData(ConfigStore& store, std::string_view configAssetName, std::span<const std::uint8_t> bytes,
                          void* userData, std::string& error) = 0;
};

class ConfigStore {
public:
    static constexpr int DefaultLoadPriority = 0;

    explicit ConfigStore(IRawAssetSource& assets);
    ~ConfigStore();
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    void SetConfigReader(IConfigReader* reader) { _reader = reader; }
    IConfigReader* ConfigReader() const { return _reader; }

    // Starts reading a configuration asset; the notification comes at a later frame.
    void ReadData(std::string configAssetName, int priority, void* userData);

    // Refused (false) when the name exists.
    bool AddConfig(std::string name, std::string value);
    bool HasConfig(std::string_view name) const;
    bool RemoveConfig(std::string_view name);
    void RemoveAllConfigs() { _values.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(_values.size()); }

    // A name the store does not hold is an error: it is logged and the default is returned.
    std::string GetString(std::string_view name) const;
    std::string GetString(std::string_view name, std::string_view defaultValue) const;
    bool GetBool(std::string_view name) const;
    bool GetBool(std::string_view name, bool defaultValue) const;
    std::int32_t GetInt(std::string_view name) const;
    std::int32_t GetInt(std::string_view name, std::int32_t defaultValue) const;
    float GetFloat(std::string_view name) const;
    float GetFloat(std::string_view name, float defaultValue) const;

    void SetReadHook(std::function<void(std::string_view name)> hook) { _readHook = std::move(hook); }

    int AddSuccessHandler(std::function<void(const ConfigLoadSuccess&)> handler) {
        return _loads.AddSuccessHandler(std::move(handler));
    }
    int AddFailureHandler(std::function<void(const ConfigLoadFailure&)> handler) {
        return _loads.AddFailureHandler(std::move(handler));
    }
    void RemoveHandler(int token) { _loads.RemoveHandler(token); }

private:
    struct Value {
        std::string text;
        bool boolValue = false;
        std::int32_t intValue = 0;
        float floatValue = 0.0f;
    };
    const Value* Find(std::string_view name, bool logMissing) const;

    IRawAssetSource& _assets;
    IConfigReader* _reader = nullptr;
    std::map<std::string, Value, std::less<>> _values;
    std::function<void(std::string_view)> _readHook;
    // Last: it goes first, so a read completing later finds the store gone.
    AssetReadNotifier<ConfigLoadSuccess, ConfigLoadFailure> _loads{"Config", "configuration"};
};

}  // namespace QXGame::Platform
