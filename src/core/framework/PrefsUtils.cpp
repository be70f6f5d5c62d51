/*
 * Provides typed reads, writes and additions over the preference store, together with the
 * decimal-text arithmetic of BigInteger. Booleans travel through the int functions, while 64-bit
 * and big integers are converted to text and parsed again on each read. PrefsUtils calls reach the
 * store through Store(key), which logs when none is installed; the callers then return a default
 * or false, or do nothing. The Add functions read the old value, add in memory and write the sum
 * back, and their result tells whether an addition took place.
 */
#include "core/framework/PrefsUtils.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame {

using Platform::EngineLog;

// ---- BigInteger ----

namespace {
// Refusing the empty text here is what makes BigInteger::Parse reject both "" and a bare sign.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "007" becomes "7"; text made only of zeros has no other digit to start from and becomes "0".
std::string StripLeadingZeros(std::string digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

// Compares two magnitudes written without leading zeros.
int CompareMagnitude(std::string_view a, std::string_view b) {
    // Without leading zeros the longer number is the larger, so "99" is below "100". At equal
    // length, text order is numeric order.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// Adds from the last digit backwards and reverses at the end. For "95" + "7" it pushes 2, then 0,
// then the final carry 1, giving "102"; the carry test in the loop condition provides that extra
// round.
std::string AddMagnitude(std::string_view a, std::string_view b) {
    std::string out;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int sum = carry;
        if (i < a.size()) sum += a[a.size() - 1 - i] - '0';
        if (i < b.size()) sum += b[b.size() - 1 - i] - '0';
        out.push_back(static_cast<char>('0' + sum % 10));
        carry = sum / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a - b for magnitudes with a >= b.
std::string SubtractMagnitude(std::string_view a, std::string_view b) {
    // Adding 10 before the remainder turns a negative digit into the borrowed one. "100" - "1"
    // pushes 9, 9, 0, which reverses to "099" and is stripped to "99". With a < b the last borrow
    // would be lost, hence the precondition.
    std::string out;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = (a[a.size() - 1 - i] - '0') - borrow;
        if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
        borrow = d < 0 ? 1 : 0;
        out.push_back(static_cast<char>('0' + (d + 10) % 10));
    }
    std::reverse(out.begin(), out.end());
    return StripLeadingZeros(std::move(out));
}
}  // namespace

BigInteger::BigInteger(std::int64_t value) : _text(std::to_string(value)) {}

// Every number gets a single spelling here: no leading zeros and no "-0". Equality compares the
// texts and CompareMagnitude compares lengths, so both depend on it.
BigInteger::BigInteger(bool negative, std::string digits) {
    digits = StripLeadingZeros(std::move(digits));
    _text = (negative && digits != "0") ? "-" + digits : digits;
}

// A leading '+' is accepted but not kept: "+007" parses to "7", and "-0" to "0".
std::optional<BigInteger> BigInteger::Parse(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!AllDigits(text)) return std::nullopt;
    return BigInteger(negative, std::string(text));
}

BigInteger operator+(const BigInteger& a, const BigInteger& b) {
    if (a.IsNegative() == b.IsNegative()) return BigInteger(a.IsNegative(), AddMagnitude(a.Digits(), b.Digits()));
    // Signs differ: the larger magnitude keeps its sign.
    if (CompareMagnitude(a.Digits(), b.Digits()) >= 0)
        return BigInteger(a.IsNegative(), SubtractMagnitude(a.Digits(), b.Digits()));
    // For 5 + -12 the magnitudes are swapped so that the larger comes first: 12 - 5 = 7 with b's
    // sign gives "-7". Equal magnitudes take the branch above, and the constructor drops the sign
    // of the zero.
    return BigInteger(b.IsNegative(), SubtractMagnitude(b.Digits(), a.Digits()));
}

// ---- PrefsUtils ----

namespace {
Platform::PreferenceStore* Store(std::string_view key) {
    if (!GameEntry::Preferences)
        EngineLog::Error("PrefsUtils: no preference store installed (key " + std::string(key) + ")");
    return GameEntry::Preferences;
}

// Trailing characters, empty text and values outside int64 all give nullopt, so a partly numeric
// text such as "12x" is never read as 12.
std::optional<std::int64_t> ParseInt64(std::string_view text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void WarnUnreadable(std::string_view key, std::string_view text) {
    EngineLog::Warning("PrefsUtils: " + std::string(key) + " holds \"" + std::string(text) +
                       "\", which is not a number; using the default");
}

// Two's-complement wrap, as the stored integers always behaved, without signed overflow.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
    // Unsigned addition is defined to wrap, so the highest int64 plus 1 becomes the lowest.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
}  // namespace

void PrefsUtils::SetString(std::string_view key, std::string_view value) {
    if (auto* store = Store(key)) store->SetString(key, value);
}

std::string PrefsUtils::GetString(std::string_view key, std::string_view defaultValue) {
    auto* store = Store(key);
    if (!store) return std::string(defaultValue);
    if (!store->HasKey(key)) store->SetString(key, defaultValue);
    return store->GetString(key, defaultValue);
}

void PrefsUtils::SetInt(std::string_view key, std::int32_t value) {
    if (auto* store = Store(key)) store->SetInt(key, value);
}

// Reading a missing key creates it, so a later AddInt finds the key and adds to the stored
// default.
std::int32_t PrefsUtils::GetInt(std::string_view key, std::int32_t defaultValue) {
    auto* store = Store(key);
    if (!store) return defaultValue;
    if (!store->HasKey(key)) store->SetInt(key, defaultValue);
    return store->GetInt(key, defaultValue);
}

bool PrefsUtils::AddInt(std::string_view key, std::int32_t number, std::int32_t defaultValue) {
    auto* store = Store(key);
    if (!store) return false;
    if (store->HasKey(key)) {
        // The sum is formed in uint32 because signed overflow is undefined: 2147483647 + 1 is
        // stored as -2147483648.
        const auto old = static_cast<std::uint32_t>(store->GetInt(key, 0));
        store->SetInt(key, static_cast<std::int32_t>(old + static_cast<std::uint32_t>(number)));
        return true;
    }
    // The lowest int32 as default means "store nothing": the key stays missing, and the next
    // AddInt returns false again.
    if (defaultValue != std::numeric_limits<std::int32_t>::min()) store->SetInt(key, defaultValue);
    return false;
}

void PrefsUtils::SetFloat(std::string_view key, float value) {
    if (auto* store = Store(key)) store->SetFloat(key, value);
}

float PrefsUtils::GetFloat(std::string_view key, float defaultValue) {
    auto* store = Store(key);
    if (!store) return defaultValue;
    if (!store->HasKey(key)) store->SetFloat(key, defaultValue);
    return store->GetFloat(key, defaultValue);
}

void PrefsUtils::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

// Passing the default as 1 or 0 lets GetInt store it for a missing key in the same form SetBool
// writes.
bool PrefsUtils::GetBool(std::string_view key, bool defaultValue) {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PrefsUtils::SetLong(std::string_view key, std::int64_t value) { SetString(key, std::to_string(value)); }

std::int64_t PrefsUtils::GetLong(std::string_view key, std::int64_t defaultValue) {
    auto* store = Store(key);
    if (!store) return defaultValue;
    std::string text = store->GetString(key, "");
    if (text.empty()) {
        text = std::to_string(defaultValue);
        store->SetString(key, text);
    }
    // Freshly stored default text passes through this parse as well. Unreadable text is left in
    // the store, so each later read warns again until something overwrites it.
    if (auto value = ParseInt64(text)) return *value;
    WarnUnreadable(key, text);
    return defaultValue;
}

bool PrefsUtils::AddLong(std::string_view key, std::int64_t number, std::int64_t defaultValue) {
    auto* store = Store(key);
    if (!store) return false;
    const std::string text = store->GetString(key, "");
    if (!text.empty()) {
        if (auto old = ParseInt64(text)) {
            store->SetString(key, std::to_string(WrappingAdd(*old, number)));
            return true;
        }
        WarnUnreadable(key, text);
    }
    // Reached for empty and for unreadable text; the latter is overwritten here. The number is not
    // added: AddLong(key, 5, 10) on a missing key stores 10.
    store->SetString(key, std::to_string(defaultValue));
    return false;
}

void PrefsUtils::SetBigInteger(std::string_view key, const BigInteger& value) { SetString(key, value.ToString()); }

BigInteger PrefsUtils::GetBigInteger(std::string_view key, const BigInteger& defaultValue) {
    auto* store = Store(key);
    if (!store) return defaultValue;
    std::string text = store->GetString(key, "");
    if (text.empty()) {
        text = defaultValue.ToString();
        store->SetString(key, text);
    }
    if (auto value = BigInteger::Parse(text)) return *value;
    WarnUnreadable(key, text);
    return defaultValue;
}

// Follows the same steps as AddLong, but the sum gains digits instead of wrapping:
// 9223372036854775807 + 1 is stored as 9223372036854775808.
bool PrefsUtils::AddBigInteger(std::string_view key, const BigInteger& number, const BigInteger& defaultValue) {
    auto* store = Store(key);
    if (!store) return false;
    const std::string text = store->GetString(key, "");
    if (!text.empty()) {
        if (auto old = BigInteger::Parse(text)) {
            store->SetString(key, (*old + number).ToString());
            return true;
        }
        WarnUnreadable(key, text);
    }
    store->SetString(key, defaultValue.ToString());
    return false;
}

bool PrefsUtils::IsExist(std::string_view key) {
    auto* store = Store(key);
    return store && store->HasKey(key);
}

// After a deletion, the next GetInt, GetLong or similar read stores its own default under the key
// again.
void PrefsUtils::DeleteKey(std::string_view key) {
    if (auto* store = Store(key)) store->DeleteKey(key);
}

}  // namespace QXGame
