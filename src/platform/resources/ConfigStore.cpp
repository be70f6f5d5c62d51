#include "platform/resources/ConfigStore.h"

#include <exception>

#include <fmt/format.h>

#include "platform/resources/FileAssets.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {

ConfigStore::ConfigStore(IRawAssetSource& assets) : _assets(assets) {}

ConfigStore::~ConfigStore() { *_alive = false; }

void ConfigStore::ReadData(std::string configAssetName, int priority, void* userData) {
    std::weak_ptr<bool> alive = _alive;
    std::string name = configAssetName;
    _assets.LoadAssetAsync(std::move(configAssetName), priority,
                           [this, alive, name, userData](bool ok, std::vector<std::uint8_t>& bytes,
                                                         const std::string& error) {
                               if (alive.expired()) return;
                               if (!ok) {
                                   RaiseFailure({name, error, userData});
                                   return;
                               }
                               if (!_reader) {
                                   RaiseFailure({name, "no configuration reader is installed", userData});
                                   return;
                               }
                               std::string readError;
                               bool read = false;
                               try {
                                   read = _reader->ReadData(*this, name, bytes, userData, readError);
                               } catch (const std::exception& e) {
                                   readError = fmt::format("reading the configuration threw: {}", e.what());
                               }
                               if (read) {
                                   RaiseSuccess({name, userData});
                               } else {
                                   RaiseFailure({name, readError.empty() ? "the configuration data is bad" : readError,
                                                 userData});
                               }
                           });
}

bool ConfigStore::AddConfig(std::string name, std::string value) {
    if (_values.count(name)) return false;
    Value v;
    v.text = std::move(value);
    if (!TextValue::TryParseBool(v.text, v.boolValue)) v.boolValue = false;
    if (!TextValue::TryParseInt32(v.text, v.intValue)) v.intValue = 0;
    if (!TextValue::TryParseFloat(v.text, v.floatValue)) v.floatValue = 0.0f;
    _values.emplace(std::move(name), std::move(v));
    return true;
}

bool ConfigStore::HasConfig(std::string_view name) const { return Find(name, false) != nullptr; }

bool ConfigStore::RemoveConfig(std::string_view name) {
    auto it = _values.find(name);
    if (it == _values.end()) return false;
    _values.erase(it);
    return true;
}

const ConfigStore::Value* ConfigStore::Find(std::string_view name, bool logMissing) const {
    if (_readHook) _readHook(name);
    auto it = _values.find(name);
    if (it != _values.end()) return &it->second;
    if (logMissing) EngineLog::Error(fmt::format("Config '{}' does not exist.", name));
    return nullptr;
}

std::string ConfigStore::GetString(std::string_view name) const {
    const Value* v = Find(name, true);
    return v ? v->text : std::string();
}
std::string ConfigStore::GetString(std::string_view name, std::string_view defaultValue) const {
    const Value* v = Find(name, false);
    return v ? v->text : std::string(defaultValue);
}
bool ConfigStore::GetBool(std::string_view name) const {
    const Value* v = Find(name, true);
    return v ? v->boolValue : false;
}
bool ConfigStore::GetBool(std::string_view name, bool defaultValue) const {
    const Value* v = Find(name, false);
    return v ? v->boolValue : defaultValue;
}
std::int32_t ConfigStore::GetInt(std::string_view name) const {
    const Value* v = Find(name, true);
    return v ? v->intValue : 0;
}
std::int32_t ConfigStore::GetInt(std::string_view name, std::int32_t defaultValue) const {
    const Value* v = Find(name, false);
    return v ? v->intValue : defaultValue;
}
float ConfigStore::GetFloat(std::string_view name) const {
    const Value* v = Find(name, true);
    return v ? v->floatValue : 0.0f;
}
float ConfigStore::GetFloat(std::string_view name, float defaultValue) const {
    const Value* v = Find(name, false);
    return v ? v->floatValue : defaultValue;
}

int ConfigStore::AddSuccessHandler(std::function<void(const ConfigLoadSuccess&)> handler) {
    int token = _nextToken++;
    _successHandlers.emplace_back(token, std::move(handler));
    return token;
}

int ConfigStore::AddFailureHandler(std::function<void(const ConfigLoadFailure&)> handler) {
    int token = _nextToken++;
    _failureHandlers.emplace_back(token, std::move(handler));
    return token;
}

void ConfigStore::RemoveHandler(int token) {
    std::erase_if(_successHandlers, [token](const auto& h) { return h.first == token; });
    std::erase_if(_failureHandlers, [token](const auto& h) { return h.first == token; });
}

void ConfigStore::RaiseSuccess(const ConfigLoadSuccess& args) {
    auto handlers = _successHandlers;
    for (auto& [token, handler] : handlers) {
        if (handler) handler(args);
    }
}

void ConfigStore::RaiseFailure(const ConfigLoadFailure& args) {
    if (_failureHandlers.empty()) {
        EngineLog::Error(fmt::format("Config '{}' failed to load: {}", args.configAssetName, args.errorMessage));
        return;
    }
    auto handlers = _failureHandlers;
    for (auto& [token, handler] : handlers) {
        if (handler) handler(args);
    }
}

}  // namespace QXGame::Platform
