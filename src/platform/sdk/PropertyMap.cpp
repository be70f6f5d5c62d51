/*
 * Keeps named values in a vector and turns them into JSON or plain text and back. Set, Find and
 * Erase scan that vector from the front, so a lookup costs time in proportion to the entry count
 * and entries stay in the order they were first set. ToJson goes through MergeInto, which converts
 * each value with PropertyJson, and FromJson builds a map by calling Set per member.
 */
#include "platform/sdk/PropertyMap.h"

#include <charconv>
#include <limits>

namespace QXGame::Platform {

void PropertyMap::Set(std::string_view key, PropertyValue value) {
    for (auto& [k, v] : _entries)
        if (k == key) {
            v = std::move(value);
            return;
        }
    // Growing the vector can move the entries, so a pointer from Find must not be kept across a
    // Set or an Erase.
    _entries.emplace_back(std::string(key), std::move(value));
}

const PropertyValue* PropertyMap::Find(std::string_view key) const {
    for (const auto& [k, v] : _entries)
        if (k == key) return &v;
    return nullptr;
}

bool PropertyMap::Erase(std::string_view key) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it)
        if (it->first == key) {
            _entries.erase(it);
            return true;
        }
    return false;
}

nlohmann::ordered_json PropertyJson(const PropertyValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using V = std::decay_t<decltype(v)>;
            // An unset value becomes JSON null, and a float is widened to double, which is exact
            // but shows its binary error: 0.1f is written as 0.10000000149011612, while
            // PropertyText gives 0.1.
            if constexpr (std::is_same_v<V, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<V, float>) return static_cast<double>(v);
            else return v;
        },
        value);
}

nlohmann::ordered_json PropertyMap::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    MergeInto(out);
    return out;
}

void PropertyMap::MergeInto(nlohmann::ordered_json& into) const {
    // A target that is not an object loses its content here, because members can only be added to
    // an object.
    if (!into.is_object()) into = nlohmann::ordered_json::object();
    for (const auto& [k, v] : _entries) into[k] = PropertyJson(v);
}

PropertyMap PropertyMap::FromJson(const nlohmann::ordered_json& object) {
    PropertyMap out;
    if (!object.is_object()) return out;
    for (const auto& [k, v] : object.items()) {
        if (v.is_boolean()) out.Set(k, v.get<bool>());
        else if (v.is_number_integer()) {
            // Unsigned numbers above the int64 range are clamped before the signed read, which
            // would otherwise wrap: 18446744073709551615 becomes 9223372036854775807.
            const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                  ? std::numeric_limits<int64_t>::max()
                                  : v.get<int64_t>();
            // 2147483647 is stored as int32 and 2147483648 as int64. Arrays and objects end in the
            // last branch below as JSON text, so ToJson returns them as strings.
            if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
                out.Set(k, static_cast<int32_t>(n));
            else
                out.Set(k, n);
        } else if (v.is_number_float()) out.Set(k, v.get<double>());
        else if (v.is_string()) out.Set(k, v.get<std::string>());
        else if (v.is_null()) out.Set(k, std::monostate{});
        else out.Set(k, v.dump());
    }
    return out;
}

std::string PropertyText(const PropertyValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return {};
            else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
            else if constexpr (std::is_same_v<V, std::string>) return v;
            else {
                // The longest int64 takes 20 characters and the longest shortest-form double 24,
                // so 64 bytes hold each numeric type.
                char buffer[64];
                auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
                return ec == std::errc() ? std::string(buffer, end) : std::string();
            }
        },
        value);
}

}  // namespace QXGame::Platform
