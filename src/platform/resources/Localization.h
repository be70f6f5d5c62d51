#pragma once
// The framework's localization service: the current language and the dictionary of that
// language, read at boot through a pluggable dictionary reader. A key the dictionary does not
// hold looks up as "<NoKey>" followed by the key, so a missing text is visible but harmless.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/AssetReadNotifier.h"
#include "platform/resources/TextFormat.h"

namespace QXGame::Platform {

class IRawAssetSource;
class LocalizationService;

// The languages the framework knows; the game ships English only.
enum class Language : std::int32_t {
    Unspecified = 0,
    ChineseSimplified,
    ChineseTraditional,
    English,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
};

// "English", "ChineseSimplified", ...; the name is also the dictionary file's suffix.
std::string_view LanguageName(Language language);
// Exact, case-sensitive match of a name above; nothing for any other text.
std::optional<Language> LanguageFromName(std::string_view name);

struct DictionaryLoadSuccess {
    std::string dictionaryAssetName;
    void* userData = nullptr;
};

struct DictionaryLoadFailure {
    std::string dictionaryAssetName;
    std::string errorMessage;
    void* userData = nullptr;
};

// Turns a loaded dictionary asset into entries. The default reader takes an asset whose name
// ends in ".bytes" as (key, text) pairs, each a 7-bit length and UTF-8 bytes; the text form is
// left to the game's reader, which overrides ParseData.
class DictionaryReader {
public:
    virtual ~DictionaryReader() = default;
    virtual bool ReadData(LocalizationService& service, std::string_view dictionaryAssetName,
                          std::span<const std::uint8_t> bytes, void* userData, std::string& error);
    virtual bool ParseData(LocalizationService& service, std::string_view dictionaryText, void* userData,
                           std::string& error);
    virtual bool ParseData(LocalizationService& service, std::span<const std::uint8_t> dictionaryBytes, void* userData,
                           std::string& error);
};

class LocalizationService {
public:
    static constexpr int DefaultLoadPriority = 0;
    static constexpr std::string_view NoKeyMarker = "<NoKey>";

    explicit LocalizationService(IRawAssetSource& assets);
    ~LocalizationService();
    LocalizationService(const LocalizationService&) = delete;
    LocalizationService& operator=(const LocalizationService&) = delete;

    Language GetLanguage() const { return _language; }
    void SetLanguage(Language language) { _language = language; }
    // The device's language, as the framework reports it at start.
    Language SystemLanguage() const { return _systemLanguage; }
    void SetSystemLanguage(Language language) { _systemLanguage = language; }

    // nullptr restores the default reader.
    void SetDictionaryReader(DictionaryReader* reader) { _reader = reader ? reader : &_defaultReader; }

    // Starts reading a dictionary asset; the notification comes at a later frame.
    void ReadData(std::string dictionaryAssetName, int priority, void* userData);

    // Refused (false) when the key exists.
    bool AddRawString(std::string key, std::string text);
    bool HasRawString(std::string_view key) const;
    // The stored text, or nothing.
    std::optional<std::string> GetRawString(std::string_view key) const;
    bool RemoveRawString(std::string_view key);
    void RemoveAllRawStrings() { _dictionary.clear(); }
    std::int32_t DictionaryCount() const { return static_cast<std::int32_t>(_dictionary.size()); }

    // The text of a key, or "<NoKey>" + key. Integer keys are looked up by their decimal text.
    std::string GetString(std::string_view key) const;
    std::string GetString(std::int32_t key) const { return GetString(std::to_string(key)); }
    // The text with {0}, {1}, ... filled in; a missing key gives the marker unformatted.
    template <class... Args>
        requires(sizeof...(Args) > 0)
    std::string GetString(std::string_view key, const Args&... args) const {
        auto text = GetRawString(key);
        if (!text) return std::string(NoKeyMarker) + std::string(key);
        return TextFormat::Format(*text, args...);
    }
    template <class... Args>
        requires(sizeof...(Args) > 0)
    std::string GetString(std::int32_t key, const Args&... args) const {
        return GetString(std::string_view(std::to_string(key)), args...);
    }

    int AddSuccessHandler(std::function<void(const DictionaryLoadSuccess&)> handler) {
        return _loads.AddSuccessHandler(std::move(handler));
    }
    int AddFailureHandler(std::function<void(const DictionaryLoadFailure&)> handler) {
        return _loads.AddFailureHandler(std::move(handler));
    }
    void RemoveHandler(int token) { _loads.RemoveHandler(token); }

private:
    IRawAssetSource& _assets;
    DictionaryReader _defaultReader;
    DictionaryReader* _reader = &_defaultReader;
    Language _language = Language::English;
    Language _systemLanguage = Language::English;
    std::map<std::string, std::string, std::less<>> _dictionary;
    // Last: it goes first, so a read completing later finds the service gone.
    AssetReadNotifier<DictionaryLoadSuccess, DictionaryLoadFailure> _loads{"Dictionary", "dictionary"};
};

}  // namespace QXGame::Platform
