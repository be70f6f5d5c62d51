/*
 * Holds the known keys twice in memory, a vector for order and a set for quick lookup, and mirrors
 * them to one preference entry. AddKey updates both containers, and Save then rewrites the whole
 * array; Reload goes the other way and replaces both with what the store holds.
 */
#include "core/framework/PlayerPrefsKeyTool.h"

#include <nlohmann/json.hpp>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame {

void PlayerPrefsKeyTool::Reload() {
    _keys.clear();
    _known.clear();
    Platform::PreferenceStore* prefs = GameEntry::Preferences;
    if (prefs == nullptr) return;
    const std::string text = prefs->GetString(KeyTag);
    if (text.empty()) return;
    // With exceptions switched off, broken text gives a discarded value, which the array test
    // below also catches.
    nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        // A damaged list only loses the index, never a setting; it is rebuilt as keys are written.
        Platform::EngineLog::Warning("PlayerPrefsKeyTool: the stored key list is not a JSON array; starting a new one");
        return;
    }
    for (const nlohmann::json& item : list) {
        if (!item.is_string()) continue;
        const std::string& key = item.get_ref<const std::string&>();
        // The push depends on the insert, so a stored [a, b, a] loads as a, b.
        if (_known.insert(key).second) _keys.push_back(key);
    }
}

void PlayerPrefsKeyTool::AddKey(std::string_view key) {
    if (_known.count(std::string(key))) return;
    _known.insert(std::string(key));
    _keys.emplace_back(key);
    Save();
}

void PlayerPrefsKeyTool::Save() {
    // KeyTag enters _known before the write below, so an AddKey(KeyTag) set off by that write
    // returns at once instead of saving again.
    if (_known.insert(std::string(KeyTag)).second) _keys.emplace_back(KeyTag);
    Platform::PreferenceStore* prefs = GameEntry::Preferences;
    if (prefs == nullptr) {
        Platform::EngineLog::Error("PlayerPrefsKeyTool: no preference store; the key list is not saved");
        return;
    }
    prefs->SetString(KeyTag, nlohmann::json(_keys).dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace QXGame
