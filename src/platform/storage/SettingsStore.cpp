/*
 * Forwards settings calls to the preference store under the unchanged name, after the calls that
 * take a name have shown it to the name hook. Bools travel as ints and objects as JSON text in
 * string entries; the other types pass straight through. Changes stay in the store's memory until
 * Save or SaveDurably is called.
 */
#include "platform/storage/SettingsStore.h"

namespace QXGame::Platform {

bool SettingsStore::HasSetting(std::string_view name) const {
    Check(name, false);
    return _preferences.HasKey(name);
}

void SettingsStore::RemoveSetting(std::string_view name) {
    Check(name, false);
    _preferences.DeleteKey(name);
}

void SettingsStore::RemoveAllSettings() { _preferences.DeleteAll(); }

bool SettingsStore::Save() { return _preferences.FlushSoon(); }

bool SettingsStore::SaveDurably() { return _preferences.Flush(); }

bool SettingsStore::GetBool(std::string_view name, bool defaultValue) const {
    Check(name, false);
    // The default crosses as an int too, so an entry of another type still gives it: a float entry
    // read with default true yields 1, hence true.
    return _preferences.GetInt(name, defaultValue ? 1 : 0) != 0;
}

void SettingsStore::SetBool(std::string_view name, bool value) {
    Check(name, true);
    _preferences.SetInt(name, value ? 1 : 0);
}

std::int32_t SettingsStore::GetInt(std::string_view name, std::int32_t defaultValue) const {
    Check(name, false);
    return _preferences.GetInt(name, defaultValue);
}

void SettingsStore::SetInt(std::string_view name, std::int32_t value) {
    Check(name, true);
    _preferences.SetInt(name, value);
}

float SettingsStore::GetFloat(std::string_view name, float defaultValue) const {
    Check(name, false);
    return _preferences.GetFloat(name, defaultValue);
}

void SettingsStore::SetFloat(std::string_view name, float value) {
    Check(name, true);
    _preferences.SetFloat(name, value);
}

std::string SettingsStore::GetString(std::string_view name, std::string_view defaultValue) const {
    Check(name, false);
    return _preferences.GetString(name, defaultValue);
}

void SettingsStore::SetString(std::string_view name, std::string_view value) {
    Check(name, true);
    _preferences.SetString(name, value);
}

void SettingsStore::SetObject(std::string_view name, const nlohmann::json& value) {
    Check(name, true);
    // Replace invalid UTF-8 rather than throw from inside a save.
    _preferences.SetString(name, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<nlohmann::json> SettingsStore::GetObject(std::string_view name) const {
    Check(name, false);
    // A missing key yields nullopt, which also compares unequal to String, so this one test covers
    // both cases.
    if (_preferences.TypeOfKey(name) != PrefType::String) return std::nullopt;
    // The false argument turns parse exceptions off, so bad text comes back as a discarded value.
    // The stored text "null" is valid and returns a JSON null, not nullopt.
    nlohmann::json parsed = nlohmann::json::parse(_preferences.GetString(name), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace QXGame::Platform
