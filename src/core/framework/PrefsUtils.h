#pragma once
// Typed helpers over the engine's preference store (GameEntry::Preferences, not the settings
// store). Nothing in the game calls them yet; they are kept for tools and future features.
//
//   PrefsUtils::SetLong("BestScore", 9000000000);
//   int64_t best = PrefsUtils::GetLong("BestScore", 0);
//   PrefsUtils::AddInt("Launches", 1, 1);                 // false and stores 1 on the first launch
//   auto opened = PrefsUtils::GetObject<OpenedTabs>("Tabs");   // nullopt when absent or unreadable
//
// Rules: the typed readers with a default first store the default when the key is missing.
// Booleans are the ints 1 / 0 and read true only for 1. 64-bit and big integers are decimal
// text; their readers store the default's text when the key is missing or empty. Text that
// does not parse reads as the default (with a warning) rather than failing. Without an
// installed preference store every call logs and answers the default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/framework/JsonHelper.h"

namespace QXGame {

// An integer of any size, kept as normalised decimal text ("-12", "0", "340282366920938463463").
class BigInteger {
public:
    BigInteger() = default;
    BigInteger(std::int64_t value);  // NOLINT: numbers convert freely, as they do in arithmetic
    // Nullopt unless the text is an optional sign followed by decimal digits only.
    static std::optional<BigInteger> Parse(std::string_view text);

    const std::string& ToString() const { return _text; }
    friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
    friend bool operator==(const BigInteger& a, const BigInteger& b) { return a._text == b._text; }

private:
    explicit BigInteger(bool negative, std::string digits);
    bool IsNegative() const { return !_text.empty() && _text[0] == '-'; }
    std::string_view Digits() const { return IsNegative() ? std::string_view(_text).substr(1) : std::string_view(_text); }

    std::string _text = "0";
};

class PrefsUtils {
public:
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    // Existing key: stores old + number (wrapping like int32 arithmetic) and returns true.
    // Missing key: stores the default (unless it is the lowest int32) and returns false.
    static bool AddInt(std::string_view key, std::int32_t number, std::int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetLong(std::string_view key, std::int64_t value);
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);
    // Key holding text: stores old + number (wrapping like int64 arithmetic) and returns true.
    // Otherwise stores the default's text and returns false.
    static bool AddLong(std::string_view key, std::int64_t number, std::int64_t defaultValue = 0);
    static void SetBigInteger(std::string_view key, const BigInteger& value);
    static BigInteger GetBigInteger(std::string_view key, const BigInteger& defaultValue = BigInteger());
    static bool AddBigInteger(std::string_view key, const BigInteger& number, const BigInteger& defaultValue = BigInteger());

    template <class T>
    static void SetObject(std::string_view key, const T& value) {
        SetString(key, JsonHelper::ToJson(value));
    }
    // The stored object; an absent key is first stored as the empty text, and reads as nullopt.
    template <class T>
    static std::optional<T> GetObject(std::string_view key) {
        return JsonHelper::ToObject<T>(GetString(key, ""));
    }

    static bool IsExist(std::string_view key);
    static void DeleteKey(std::string_view key);
};

}  // namespace QXGame
