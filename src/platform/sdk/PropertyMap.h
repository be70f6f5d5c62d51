#pragma once
// The property maps handed to the analytics and attribution services: named values in the
// order they were first set, each keeping its own type (an app-analytics service sends numbers
// and texts differently).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace QXGame::Platform {

using PropertyValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;

class PropertyMap {
public:
    // Overwrites a key in place, or appends it.
    void Set(std::string_view key, PropertyValue value);
    const PropertyValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Erase(std::string_view key);
    const std::vector<std::pair<std::string, PropertyValue>>& Entries() const { return _entries; }
    bool Empty() const { return _entries.empty(); }
    std::size_t Size() const { return _entries.size(); }

    // A JSON object (null for an unset value); `into` keeps what it has and is overwritten per key.
    nlohmann::ordered_json ToJson() const;
    void MergeInto(nlohmann::ordered_json& into) const;
    // A JSON object's members, each as the closest value (integers that fit int32 as int32).
    static PropertyMap FromJson(const nlohmann::ordered_json& object);

private:
    std::vector<std::pair<std::string, PropertyValue>> _entries;
};

// The value's default text form: integers in decimal, floating point in shortest round-trip
// form, bools as "True"/"False", null as empty text.
std::string PropertyText(const PropertyValue& value);
nlohmann::ordered_json PropertyJson(const PropertyValue& value);

}  // namespace QXGame::Platform
