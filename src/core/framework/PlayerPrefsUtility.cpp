/*
 * Turns the preference store into one JSON text and back. Export starts from the known-key list:
 * GetAllData finds each entry's type by probing, and GetDataJson writes the result out. Import
 * passes through ParseArchive to a single ReplaceAll, so the store is touched only after the whole
 * document has been checked. Import and clear both end in Replaced, which turns the store's
 * outcome into the bool result and *durable and, when the contents changed, suspends saving and
 * reloads the key list.
 */
#include "core/framework/PlayerPrefsUtility.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/framework/GameEntry.h"
#include "core/framework/PlayerPrefsKeyTool.h"
#include "core/framework/SaveGate.h"
#include "core/framework/StringConvertUtility.h"
#include "platform/kernel/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame {

namespace {

constexpr std::int32_t kIntProbe = std::numeric_limits<std::int32_t>::min();
constexpr float kFloatProbe = std::numeric_limits<float>::lowest();

// to_chars ignores the locale and picks the shortest exact form, so 0.1f gives "0.1" and not
// "0.100000001".
std::string FloatText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Accepts a number only when it fills the whole text. For int32, "12" gives 12, while "", " 12",
// "+12", "12abc" and the out-of-range "2147483648" give nullopt.
template <typename T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
    return value;
}

// Logs the missing store under the operation's name and still returns null, so callers must test
// the result.
Platform::PreferenceStore* Store(const char* operation) {
    if (GameEntry::Preferences == nullptr) {
        Platform::EngineLog::Error(std::string("PlayerPrefsUtility: no preference store for ") + operation);
    }
    return GameEntry::Preferences;
}

// After the whole store changed under the running game.
void AfterReset(const char* reason) {
    // Saving is suspended before the key list is read again. A key tool not created yet needs no
    // reload, because its constructor reads the new store.
    SaveGate::Suspend(reason);
    if (PlayerPrefsKeyTool::HasInstance()) PlayerPrefsKeyTool::Instance().Reload();
}

// True when the store (memory, and what the next start loads) now holds the new entries; the
// running game's saves are then suspended.
bool Replaced(Platform::ReplaceOutcome outcome, const char* what, const char* reason, bool* durable) {
    // *durable is true only for a full Replaced. ReplacedNotSynced leaves it false although the
    // function returns true, so a caller that needs the distinction must look at both.
    if (durable != nullptr) *durable = outcome == Platform::ReplaceOutcome::Replaced;
    if (outcome == Platform::ReplaceOutcome::Unchanged) return false;
    if (outcome == Platform::ReplaceOutcome::ReplacedNotSynced) {
        Platform::EngineLog::Warning(std::string("PlayerPrefsUtility: ") + what +
                                     " replaced the saved game, but the folder sync failed: the next save "
                                     "makes it durable");
    }
    AfterReset(reason);
    return true;
}

}  // namespace

// Once saved, the key list names its own entry, so an archive normally carries the list as a
// "String" member. The Reload that follows an import then picks up the imported list.
std::vector<std::pair<std::string, PlayerPrefsUtility::PlayerPrefsData>> PlayerPrefsUtility::GetAllData() {
    std::vector<std::pair<std::string, PlayerPrefsData>> data;
    Platform::PreferenceStore* prefs = Store("export");
    if (prefs == nullptr) return data;
    for (const std::string& key : PlayerPrefsKeyTool::Instance().GetAllKey()) {
        if (!prefs->HasKey(key)) continue;
        // The probe value coming back means "not an int", and the entry moves on to the float
        // probe. The order matters: the first probe that succeeds fixes the exported type.
        const std::int32_t asInt = prefs->GetInt(key, kIntProbe);
        if (asInt != kIntProbe) {
            data.emplace_back(key, PlayerPrefsData{"Int", std::to_string(asInt)});
            continue;
        }
        const float asFloat = prefs->GetFloat(key, kFloatProbe);
        // An ordinary float lies enormously far from the probe: 1.5 differs from it by about
        // 3.4e38. Only a value at the probe itself gives 0 and falls through to the text read.
        if (std::fabs(asFloat - kFloatProbe) > 0.0001f) {
            data.emplace_back(key, PlayerPrefsData{"Float", FloatText(asFloat)});
            continue;
        }
        std::string asText = prefs->GetString(key);
        if (!asText.empty()) data.emplace_back(key, PlayerPrefsData{"String", std::move(asText)});
    }
    return data;
}

std::string PlayerPrefsUtility::GetDataJson() {
    // ordered_json keeps members in insertion order, where the plain json type would sort them by
    // name and lose the key-list order.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (auto& [key, value] : GetAllData()) {
        document[key] = nlohmann::ordered_json{{"type", value.type}, {"content", value.content}};
    }
    // The replace handler writes invalid UTF-8 as the replacement character; the default handler
    // would throw and abort the export.
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string PlayerPrefsUtility::GetDataJson_Base64() { return StringConvertUtility::StringToBase64(GetDataJson()); }

std::optional<Platform::PrefEntries> PlayerPrefsUtility::ParseArchive(std::string_view json, std::string* error) {
    auto refuse = [error](std::string why) -> std::optional<Platform::PrefEntries> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    // The size is tested before parsing, so an oversized document never costs the memory of a
    // parsed tree.
    if (json.size() > kMaxArchiveBytes) {
        return refuse("the document is " + std::to_string(json.size()) + " bytes, over the limit of " +
                      std::to_string(kMaxArchiveBytes));
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(json, nullptr, false);
    if (document.is_discarded()) return refuse("the document is not valid JSON");
    if (!document.is_object()) return refuse("the document is not a JSON object");

    // Check every member before taking any, so a bad one anywhere refuses the whole document.
    for (const auto& [key, value] : document.items()) {
        if (!value.is_object()) return refuse("member '" + key + "' is not an object");
        auto type = value.find("type");
        auto content = value.find("content");
        if (type == value.end() || !type->is_string()) return refuse("member '" + key + "' has no text \"type\"");
        if (content == value.end() || !content->is_string()) {
            return refuse("member '" + key + "' has no text \"content\"");
        }
    }

    Platform::PrefEntries entries;
    // The first pass has proved that both members exist and are strings. get_ref relies on that,
    // as it throws when the value has another type.
    for (const auto& [key, value] : document.items()) {
        const std::string& type = value["type"].get_ref<const std::string&>();
        const std::string& content = value["content"].get_ref<const std::string&>();
        if (type == "Int") {
            if (auto parsed = ParseWhole<std::int32_t>(content)) entries[key] = *parsed;
            else Platform::EngineLog::Warning("PlayerPrefsUtility: skipped '" + key + "': not an int: '" + content + "'");
        } else if (type == "Float") {
            if (auto parsed = ParseWhole<float>(content)) entries[key] = *parsed;
            else Platform::EngineLog::Warning("PlayerPrefsUtility: skipped '" + key + "': not a float: '" + content + "'");
        } else {
            entries[key] = content;
        }
    }
    return entries;
}

bool PlayerPrefsUtility::LoadDataJson(std::string_view json, bool* durable) {
    // Cleared first, so that every early return below leaves the caller with false and not a stale
    // value.
    if (durable != nullptr) *durable = false;
    std::string error;
    std::optional<Platform::PrefEntries> entries = ParseArchive(json, &error);
    if (!entries) {
        Platform::EngineLog::Error("PlayerPrefsUtility: archive refused, nothing changed: " + error);
        return false;
    }
    Platform::PreferenceStore* prefs = Store("import");
    if (prefs == nullptr) return false;
    // Unchanged is the one outcome that makes Replaced return false; in that case neither the save
    // gate nor the key list has been touched.
    if (!Replaced(prefs->ReplaceAll(std::move(*entries)), "the archive", "import", durable)) {
        Platform::EngineLog::Error("PlayerPrefsUtility: the archive could not be saved; the old data is kept");
        return false;
    }
    return true;
}

bool PlayerPrefsUtility::LoadDataJson_Base64(std::string_view base64, bool* durable) {
    if (durable != nullptr) *durable = false;
    // Base64 carries 3 bytes per 4 characters; anything much longer cannot decode to a document
    // within the limit (the slack allows line breaks).
    if (base64.size() > kMaxArchiveBytes / 3 * 4 + kMaxArchiveBytes / 8) {
        Platform::EngineLog::Error("PlayerPrefsUtility: archive refused, nothing changed: the Base64 text is too long");
        return false;
    }
    std::optional<std::string> json = StringConvertUtility::Base64ToString(base64);
    if (!json) {
        Platform::EngineLog::Error("PlayerPrefsUtility: archive refused, nothing changed: the text is not Base64");
        return false;
    }
    return LoadDataJson(*json, durable);
}

// Clearing is a replacement with no entries, so it shares the import's outcomes: saves are
// suspended afterwards, and a failed flush keeps the old data.
bool PlayerPrefsUtility::DeleteAllData(bool* durable) {
    if (durable != nullptr) *durable = false;
    Platform::PreferenceStore* prefs = Store("clear");
    if (prefs == nullptr) return false;
    if (!Replaced(prefs->ReplaceAll({}), "the cleared store", "clear", durable)) {
        Platform::EngineLog::Error("PlayerPrefsUtility: clearing could not be saved; the old data is kept");
        return false;
    }
    return true;
}

}  // namespace QXGame
