#pragma once
// The application framework's settings store: a thin view on the preference store. Every
// setting is the preference entry of the same name, which is what lets the save archives
// enumerate the game's state through the preference store.
//   bool   -> int entry 1 / 0 (any non-zero int reads true)
//   int    -> int entry;  float -> float entry;  string -> string entry
//   object -> string entry holding the JSON text (nlohmann-json)
// A read of a missing setting, or of one stored with another type, returns the caller's default.
//
// Name hook: when installed, every HasSetting, RemoveSetting and typed read calls it with
// (name, false) before doing its work, and every typed write with (name, true). The boot
// installs the hook that feeds the known-key list. RemoveAllSettings names nothing and so calls
// no hook.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/storage/PreferenceStore.h"

namespace QXGame::Platform {

class SettingsStore {
public:
    using NameHook = std::function<void(std::string_view name, bool isWrite)>;

    // The view does not own the preference store, which must outlive it.
    explicit SettingsStore(PreferenceStore& preferences) : _preferences(preferences) {}

    void SetCheckSettingNameIsCorrectAction(NameHook hook) { _checkSettingNameIsCorrectAction = std::move(hook); }

    bool HasSetting(std::string_view name) const;
    void RemoveSetting(std::string_view name);
    void RemoveAllSettings();
    // Hands the store to its writer (PreferenceStore::FlushSoon) and returns at once; false
    // when the store is read-only or the last write failed.
    bool Save();
    // Writes the store durably and waits (PreferenceStore::Flush); false when the write failed
    // (the previous file is intact).
    bool SaveDurably();

    bool GetBool(std::string_view name, bool defaultValue = false) const;
    void SetBool(std::string_view name, bool value);
    std::int32_t GetInt(std::string_view name, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view name, std::int32_t value);
    float GetFloat(std::string_view name, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view name, float value);
    std::string GetString(std::string_view name, std::string_view defaultValue = {}) const;
    void SetString(std::string_view name, std::string_view value);

    // Stores the compact JSON text of `value`.
    void SetObject(std::string_view name, const nlohmann::json& value);
    // The parsed object; nullopt when the setting is missing, not a string, or not valid JSON.
    std::optional<nlohmann::json> GetObject(std::string_view name) const;
    // The object converted to T through nlohmann's from_json; the default when it is missing
    // or does not convert.
    template <typename T>
    T GetObject(std::string_view name, T defaultValue) const {
        std::optional<nlohmann::json> json = GetObject(name);
        if (!json) return defaultValue;
        try {
            return json->get<T>();
        } catch (const nlohmann::json::exception&) {
            return defaultValue;
        }
    }

    PreferenceStore& Preferences() { return _preferences; }
    const PreferenceStore& Preferences() const { return _preferences; }

private:
    void Check(std::string_view name, bool isWrite) const {
        if (_checkSettingNameIsCorrectAction) _checkSettingNameIsCorrectAction(name, isWrite);
    }

    PreferenceStore& _preferences;
    NameHook _checkSettingNameIsCorrectAction;
};

}  // namespace QXGame::Platform
