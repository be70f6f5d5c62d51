/*
 * Maps languages to names through one table and fills a key-to-text dictionary from asset bytes.
 * The service's ReadData hands the request to _loads; once the bytes arrive, the current reader
 * picks text or binary parsing by the asset name, and the binary ParseData stores its pairs
 * through AddRawString. Lookups read that same dictionary and differ in how they report a missing
 * key. Loading adds to what is already there, so a second dictionary with repeated keys needs
 * RemoveAllRawStrings first.
 */
#include "platform/resources/Localization.h"

#include <array>

#include <fmt/format.h>

namespace QXGame::Platform {
namespace {

struct LanguageEntry {
    Language language;
    std::string_view name;
};

// Both name lookups scan this table, so a new Language needs a row here or its name comes out as
// "Unspecified". The count must match the rows: a larger one leaves an entry with an empty name
// that LanguageFromName("") would match.
constexpr std::array<LanguageEntry, 12> kLanguages{{
    {Language::Unspecified, "Unspecified"},
    {Language::ChineseSimplified, "ChineseSimplified"},
    {Language::ChineseTraditional, "ChineseTraditional"},
    {Language::English, "English"},
    {Language::French, "French"},
    {Language::German, "German"},
    {Language::Italian, "Italian"},
    {Language::Japanese, "Japanese"},
    {Language::Korean, "Korean"},
    {Language::Portuguese, "Portuguese"},
    {Language::Russian, "Russian"},
    {Language::Spanish, "Spanish"},
}};

// A 7-bit length and that many bytes; false on a truncated or malformed text.
bool ReadLengthPrefixed(std::span<const std::uint8_t> bytes, std::size_t& pos, std::string& out) {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (pos >= bytes.size() || shift > 28) return false;
        std::uint8_t b = bytes[pos++];
        // A fifth byte supplies bits 28 to 31, so its low four bits are used and a continuation
        // bit is refused.
        if (shift == 28) {
            if (b & 0x80) return false;
            length |= static_cast<std::uint32_t>(b & 0x0F) << 28;
            break;
        }
        // Low groups come first: bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
        length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    // Comparing with the bytes left, rather than adding length to pos, cannot overflow.
    if (static_cast<std::int32_t>(length) < 0 || length > bytes.size() - pos) return false;
    out.assign(reinterpret_cast<const char*>(bytes.data() + pos), length);
    pos += length;
    return true;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string_view LanguageName(Language language) {
    for (const auto& entry : kLanguages) {
        if (entry.language == language) return entry.name;
    }
    return "Unspecified";
}

std::optional<Language> LanguageFromName(std::string_view name) {
    for (const auto& entry : kLanguages) {
        if (entry.name == name) return entry.language;
    }
    return std::nullopt;
}

bool DictionaryReader::ReadData(LocalizationService& service, std::string_view dictionaryAssetName,
                                std::span<const std::uint8_t> bytes, void* userData, std::string& error) {
    if (EndsWith(dictionaryAssetName, ".bytes")) return ParseData(service, bytes, userData, error);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ParseData(service, text, userData, error);
}

bool DictionaryReader::ParseData(LocalizationService&, std::string_view, void*, std::string& error) {
    error = "the dictionary reader has no text form";
    return false;
}

bool DictionaryReader::ParseData(LocalizationService& service, std::span<const std::uint8_t> dictionaryBytes, void*,
                                 std::string& error) {
    std::size_t pos = 0;
    while (pos < dictionaryBytes.size()) {
        std::string key, text;
        // On failure pos is where reading stopped, which may be inside the entry and not at its
        // start.
        if (!ReadLengthPrefixed(dictionaryBytes, pos, key) || !ReadLengthPrefixed(dictionaryBytes, pos, text)) {
            error = fmt::format("truncated or malformed entry at byte {}", pos);
            return false;
        }
        // The key is copied because the error message still needs it. Pairs added before a failure
        // stay in the dictionary.
        if (!service.AddRawString(key, std::move(text))) {
            error = fmt::format("duplicate dictionary key '{}'", key);
            return false;
        }
    }
    return true;
}

LocalizationService::LocalizationService(IRawAssetSource& assets) : _assets(assets) {}

LocalizationService::~LocalizationService() = default;

void LocalizationService::ReadData(std::string dictionaryAssetName, int priority, void* userData) {
    _loads.Read(_assets, std::move(dictionaryAssetName), priority, userData,
                [this, userData](const std::string& name, std::vector<std::uint8_t>& bytes, std::string& error) {
                    // _reader is looked up when the bytes arrive, so a reader set after the
                    // request still gets them.
                    return _reader->ReadData(*this, name, bytes, userData, error);
                });
}

bool LocalizationService::AddRawString(std::string key, std::string text) {
    // emplace leaves the stored text as it was when the key exists, and second reports that.
    return _dictionary.emplace(std::move(key), std::move(text)).second;
}

bool LocalizationService::HasRawString(std::string_view key) const { return _dictionary.find(key) != _dictionary.end(); }

std::optional<std::string> LocalizationService::GetRawString(std::string_view key) const {
    auto it = _dictionary.find(key);
    if (it == _dictionary.end()) return std::nullopt;
    return it->second;
}

bool LocalizationService::RemoveRawString(std::string_view key) {
    auto it = _dictionary.find(key);
    if (it == _dictionary.end()) return false;
    _dictionary.erase(it);
    return true;
}

std::string LocalizationService::GetString(std::string_view key) const {
    auto it = _dictionary.find(key);
    if (it == _dictionary.end()) return std::string(NoKeyMarker) + std::string(key);
    return it->second;
}

}  // namespace QXGame::Platform
