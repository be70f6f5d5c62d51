/*
 * Keeps configuration values already converted, so a typed read costs one map lookup and no
 * parsing. A load passes its bytes to the installed reader, which is given this store to fill
 * through AddConfig, where the text is parsed into all its forms. The getters and HasConfig go
 * through Find, which runs the read hook and logs a missing name when the caller asks for that.
 */
#include "platform/resources/ConfigStore.h"

#include <fmt/format.h>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {

ConfigStore::ConfigStore(IRawAssetSource& assets) : _assets(assets) {}

ConfigStore::~ConfigStore() = default;

void ConfigStore::ReadData(std::string configAssetName, int priority, void* userData) {
    _loads.Read(_assets, std::move(configAssetName), priority, userData,
                [this, userData](const std::string& name, std::vector<std::uint8_t>& bytes, std::string& error) {
                    // Tested when the bytes arrive rather than when the load is requested, so a
                    // reader installed in between is used; without one the load ends with this
                    // error.
                    if (!_reader) {
                        error = "no configuration reader is installed";
                        return false;
                    }
                    return _reader->ReadData(*this, name, bytes, userData, error);
                });
}

bool ConfigStore::AddConfig(std::string name, std::string value) {
    // The first value of a name wins; replacing it means removing it first.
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
    // Goes to the map directly, so the read hook does not hear of a removal.
    auto it = _values.find(name);
    if (it == _values.end()) return false;
    _values.erase(it);
    return true;
}

const ConfigStore::Value* ConfigStore::Find(std::string_view name, bool logMissing) const {
    // Runs before the lookup, so names the store lacks are reported too.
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
// The default stands in only for a missing name: with the text "abc" stored, GetInt(name, 5) gives
// 0, as AddConfig left it.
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

}  // namespace QXGame::Platform
