#pragma once
// The one JSON model layer: how saved models (and any other plain record) become JSON text and
// back. A model lists its saved members once, in order, in a static JsonFields(); writing and
// reading both walk that list, so the two can never disagree.
//
//   struct UserData {
//       std::optional<std::string> userName;    // nullable text: written as null
//       int32_t userLevel = 1;
//       int64_t fans = 100;
//       int32_t cachedRowLevel = 0;              // not listed: never saved (the "ignore mark")
//       int32_t Doubled() const { return userLevel * 2; }
//
//       static auto JsonFields() {
//           return std::make_tuple(JSON_FIELD(UserData, userName), JSON_FIELD(UserData, userLevel),
//                                  JSON_FIELD(UserData, fans),
//                                  // read-only property: written, ignored when read
//                                  Json::Getter<UserData>("Doubled", &UserData::Doubled));
//       }
//   };
//   // A derived record extends its base's list:
//   //   static auto JsonFields() { return std::tuple_cat(Base::JsonFields(), std::make_tuple(...)); }
//
// Kinds of entries: Json::Field (a member, read and written), Json::Getter (a read-only
// property: written, ignored on read), Json::Setter<V> (a write-only property: read, never
// written).
//
// Values: bool; integers (any width, range-checked on read); float/double (a float is written
// as its shortest round-trip decimal); std::string; enumerations as their integer value;
// std::optional<V>, std::unique_ptr<V>, std::shared_ptr<V> (empty = null, and null is written);
// std::vector / std::list / std::deque as arrays; OrderedMap<K, V> and std::map<K, V> as objects
// whose member names are the keys' text (integers and enumerations in decimal, or by name for an
// enumeration that specialises JsonEnumNames); nested records (anything with JsonFields()).
//
// Writing: one object per record, members in list order; null members are written.
// Reading is lenient and starts from the target's current (default) values: each listed member
// present in the text and of a usable type is set; an absent member, or one of the wrong type or
// out of range, keeps its value; members the record does not list are ignored. Nested records
// and optional records that already exist are filled in place. Lists are replaced by the text's
// elements (an element that cannot be read is skipped); maps receive the text's entries
// (an entry whose key or value cannot be read is skipped), other entries stay.
// Whatever a read skips (a present member, element or entry that could not be read) is named in
// the ReadIssues handed to it, if any, so a caller can tell a partial read from a full one.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/framework/OrderedMap.h"

namespace QXGame {

// Specialise for an enumeration whose values are written by name when used as map keys:
//   template <> struct JsonEnumNames<RankType> {
//       static std::string_view Name(RankType v);
//       static std::optional<RankType> Parse(std::string_view text);
//   };
template <class E>
struct JsonEnumNames {};

namespace Json {

// Member order is kept as written: output follows each record's field list.
using Value = nlohmann::ordered_json;

// ---- field descriptors ----

template <class C, class M>
struct MemberField {
    std::string_view name;
    M C::*member;
};

template <class C, class F>
struct GetterField {
    std::string_view name;
    F get;  // invocable with const C&
};

template <class C, class V, class F>
struct SetterField {
    std::string_view name;
    F set;  // invocable with (C&, V)
};

template <class C, class M>
constexpr MemberField<C, M> Field(std::string_view name, M C::*member) {
    return {name, member};
}

// Read-only property: its value is written under `name`; the member is ignored when read.
template <class C, class F>
constexpr GetterField<C, F> Getter(std::string_view name, F get) {
    return {name, std::move(get)};
}

// Write-only property: a member `name` of type V in the text is handed to `set`; never written.
template <class C, class V, class F>
constexpr SetterField<C, V, F> Setter(std::string_view name, F set) {
    return {name, std::move(set)};
}

// ---- type traits ----

template <class T>
concept Record = requires { T::JsonFields(); };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsPointer : std::false_type {};
template <class T>
struct IsPointer<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct IsPointer<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsSequence : std::false_type {};
template <class T, class A>
struct IsSequence<std::vector<T, A>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::list<T, A>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::deque<T, A>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class H>
struct IsMap<OrderedMap<K, V, H>> : std::true_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e, std::string_view s) {
    { JsonEnumNames<E>::Name(e) } -> std::convertible_to<std::string_view>;
    { JsonEnumNames<E>::Parse(s) } -> std::same_as<std::optional<E>>;
};

template <class T>
inline constexpr bool kAlwaysFalse = false;

// ---- what a read skipped ----

// The paths of the members, list elements and map entries present in the text that a read could
// not use ("UserData.fans", "items[2]", "byId.x"), in text order.
class ReadIssues {
public:
    bool Empty() const { return _paths.empty(); }
    const std::vector<std::string>& Paths() const { return _paths; }
    // The first few paths, comma-separated, with the count of the rest: for one log line.
    std::string Summary(std::size_t shown = 5) const {
        std::string text;
        for (std::size_t i = 0; i < _paths.size() && i < shown; ++i) text += (i ? ", " : "") + _paths[i];
        if (_paths.size() > shown) text += " and " + std::to_string(_paths.size() - shown) + " more";
        return text;
    }

    // The walk's position, kept while a read descends so a skip can be named where it happens.
    class Scope {
    public:
        Scope(ReadIssues* issues, std::string_view step) : _issues(issues) {
            if (_issues) _issues->_where.emplace_back(step);
        }
        ~Scope() {
            if (_issues) _issues->_where.pop_back();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadIssues* _issues;
    };
    // Records the current position as skipped.
    void Skipped() {
        std::string path;
        for (const std::string& step : _where) {
            if (!path.empty() && (step.empty() || step.front() != '[')) path += '.';
            path += step;
        }
        _paths.push_back(path.empty() ? std::string("(top)") : std::move(path));
    }

private:
    std::vector<std::string> _where;
    std::vector<std::string> _paths;
};

// ---- values ----

template <class T>
Value Write(const T& value);
// `issues`, when given, receives what was skipped below `json` (see ReadIssues).
template <class T>
bool Read(const Value& json, T& out, ReadIssues* issues = nullptr);

namespace Detail {

// A float through its shortest decimal text, so 0.1f is written as 0.1 and not as the
// double nearest to it.
inline double FloatToDouble(float f) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), f);
    if (ec != std::errc()) return static_cast<double>(f);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

template <class I>
bool ReadInteger(const Value& json, I& out) {
    if (json.is_number_unsigned()) {
        const auto v = json.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (json.is_number_integer()) {
        const auto v = json.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<I>::max()) return false;
        } else {
            if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
                return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (json.is_number_float()) {
        // A whole number written with a point (2.0) still reads; fractions do not.
        // The bounds are powers of two, exact as doubles: 2^digits is one past the largest value
        // (max itself rounds up to it for 64 bits), so the upper compare is strict.
        const double d = json.get<double>();
        constexpr double kEnd = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
        constexpr double kLowest = std::is_signed_v<I> ? -kEnd : 0.0;
        if (!(d >= kLowest && d < kEnd)) return false;
        const auto v = static_cast<I>(d);
        if (static_cast<double>(v) != d) return false;
        out = v;
        return true;
    }
    return false;
}

template <class K>
std::string KeyToText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (NamedEnum<K>) {
        return std::string(JsonEnumNames<K>::Name(key));
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
        return std::to_string(key);
    } else {
        static_assert(kAlwaysFalse<K>, "map keys are text, integers or enumerations");
    }
}

template <class I>
bool ParseDecimal(std::string_view text, I& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last;
}

template <class K>
bool TextToKey(std::string_view text, K& out) {
    if constexpr (std::is_same_v<K, std::string>) {
        out = std::string(text);
        return true;
    } else if constexpr (NamedEnum<K>) {
        if (auto parsed = JsonEnumNames<K>::Parse(text)) {
            out = *parsed;
            return true;
        }
        return false;
    } else if constexpr (std::is_enum_v<K>) {
        std::underlying_type_t<K> raw{};
        if (!ParseDecimal(text, raw)) return false;
        out = static_cast<K>(raw);
        return true;
    } else {
        return ParseDecimal(text, out);
    }
}

// R is the record being walked; C the class that declares the member (R or one of its bases).
template <class R, class C, class M>
void WriteField(Value& obj, const R& record, const MemberField<C, M>& f) {
    obj[std::string(f.name)] = Write(static_cast<const C&>(record).*(f.member));
}
template <class R, class C, class F>
void WriteField(Value& obj, const R& record, const GetterField<C, F>& f) {
    obj[std::string(f.name)] = Write(std::invoke(f.get, static_cast<const C&>(record)));
}
template <class R, class C, class V, class F>
void WriteField(Value&, const R&, const SetterField<C, V, F>&) {}

template <class R, class C, class M>
void ReadField(const Value& obj, R& record, const MemberField<C, M>& f, ReadIssues* issues) {
    auto it = obj.find(f.name);
    if (it == obj.end()) return;
    ReadIssues::Scope at(issues, f.name);
    if (!Read(*it, static_cast<C&>(record).*(f.member), issues) && issues) issues->Skipped();
}
template <class R, class C, class F>
void ReadField(const Value&, R&, const GetterField<C, F>&, ReadIssues*) {}
template <class R, class C, class V, class F>
void ReadField(const Value& obj, R& record, const SetterField<C, V, F>& f, ReadIssues* issues) {
    auto it = obj.find(f.name);
    if (it == obj.end()) return;
    ReadIssues::Scope at(issues, f.name);
    V value{};
    if (Read(*it, value, issues))
        std::invoke(f.set, static_cast<C&>(record), std::move(value));
    else if (issues)
        issues->Skipped();
}

template <class R>
void WriteRecord(Value& obj, const R& record) {
    std::apply([&](const auto&... field) { (WriteField(obj, record, field), ...); }, R::JsonFields());
}
template <class R>
void ReadRecord(const Value& obj, R& record, ReadIssues* issues) {
    std::apply([&](const auto&... field) { (ReadField(obj, record, field, issues), ...); }, R::JsonFields());
}

}  // namespace Detail

template <class T>
Value Write(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Value(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Value(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Value(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Value(Detail::FloatToDouble(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Value(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Value(value);
    } else if constexpr (IsOptional<T>::value || IsPointer<T>::value) {
        if (!value) return Value(nullptr);
        return Write(*value);
    } else if constexpr (IsSequence<T>::value) {
        Value arr = Value::array();
        for (const auto& element : value) arr.push_back(Write(static_cast<const typename T::value_type&>(element)));
        return arr;
    } else if constexpr (IsMap<T>::value) {
        Value obj = Value::object();
        for (const auto& [key, mapped] : value) obj[Detail::KeyToText(key)] = Write(mapped);
        return obj;
    } else if constexpr (Record<T>) {
        Value obj = Value::object();
        Detail::WriteRecord(obj, value);
        return obj;
    } else {
        static_assert(kAlwaysFalse<T>, "type has no JSON form: give it a static JsonFields()");
    }
}

// True when `out` was set from `json`; false (and `out` unchanged, or for a record partly
// filled from the members that could be read) otherwise.
template <class T>
bool Read(const Value& json, T& out, ReadIssues* issues) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return false;
        out = json.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!Detail::ReadInteger(json, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return Detail::ReadInteger(json, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) return false;
        out = static_cast<T>(json.get<double>());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return false;
        out = json.get<std::string>();
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        if constexpr (Record<typename T::value_type>) {
            if (out) {
                if (!json.is_object()) return false;
                Read(json, *out, issues);
                return true;
            }
        }
        typename T::value_type value{};
        if (!Read(json, value, issues)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (IsPointer<T>::value) {
        using Element = typename T::element_type;
        if (json.is_null()) {
            out.reset();
            return true;
        }
        if constexpr (Record<Element>) {
            if (out) {
                if (!json.is_object()) return false;
                Read(json, *out, issues);
                return true;
            }
        }
        auto value = std::make_unique<Element>();
        if (!Read(json, *value, issues)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (IsSequence<T>::value) {
        if (!json.is_array()) return false;
        T result;
        std::size_t index = 0;
        for (const auto& element : json) {
            ReadIssues::Scope at(issues, issues ? "[" + std::to_string(index) + "]" : std::string());
            ++index;
            typename T::value_type value{};
            if (Read(element, value, issues))
                result.push_back(std::move(value));
            else if (issues)
                issues->Skipped();
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsMap<T>::value) {
        if (!json.is_object()) return false;
        for (auto it = json.begin(); it != json.end(); ++it) {
            ReadIssues::Scope at(issues, it.key());
            typename T::key_type key{};
            typename T::mapped_type value{};
            if (!Detail::TextToKey(it.key(), key) || !Read(it.value(), value, issues)) {
                if (issues) issues->Skipped();
                continue;
            }
            if constexpr (requires { out.InsertOrAssign(key, std::move(value)); })
                out.InsertOrAssign(key, std::move(value));
            else
                out.insert_or_assign(key, std::move(value));
        }
        return true;
    } else if constexpr (Record<T>) {
        if (!json.is_object()) return false;
        Detail::ReadRecord(json, out, issues);
        return true;
    } else {
        static_assert(kAlwaysFalse<T>, "type has no JSON form: give it a static JsonFields()");
    }
}

}  // namespace Json
}  // namespace QXGame

// One listed member under its own name: JSON_FIELD(UserData, fans) -> member "fans".
#define JSON_FIELD(Type, member) ::QXGame::Json::Field(#member, &Type::member)
