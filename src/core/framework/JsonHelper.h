#pragma once
// Text in and out of the JSON model layer (JsonModel.h): what the proxies store under their
// save keys and what the preference tools keep as objects.
//
//   std::string text = JsonHelper::ToJson(model);           // compact, no indentation
//   std::optional<UserModel> m = JsonHelper::ToObject<UserModel>(text);  // nullopt: null/empty/bad text
//   UserModel into;  JsonHelper::PopulateObject(text, into); // fills an existing object
//
// Output is compact (no spaces), members in each record's field list order, non-ASCII text as
// UTF-8, and bytes that are not valid UTF-8 replaced by U+FFFD rather than failing the write.
// Reading never throws: text that is not JSON, or whose top level has the wrong shape for T,
// gives nullopt / false (TryParse says why).
#include <optional>
#include <string>
#include <string_view>

#include "core/framework/JsonModel.h"

namespace QXGame {

class JsonHelper {
public:
    template <class T>
    static std::string ToJson(const T& value) {
        return Dump(Json::Write(value));
    }

    // Nullopt for empty text, for the text "null", and for text that does not read as a T.
    template <class T>
    static std::optional<T> ToObject(std::string_view json) {
        T value{};
        if (!TryParse(json, value)) return std::nullopt;
        return value;
    }

    // Reads `json` into `target` (see the reading rules of JsonModel.h). False, with `target`
    // unchanged, when the text is empty, null, not JSON, or not of T's shape at the top level.
    template <class T>
    static bool PopulateObject(std::string_view json, T& target) {
        return TryParse(json, target);
    }

    // As PopulateObject, with the reason for a refusal in *error and, after a success, what the
    // lenient read skipped in *issues (members of the wrong type or out of range, and so on).
    template <class T>
    static bool TryParse(std::string_view json, T& target, std::string* error = nullptr,
                         Json::ReadIssues* issues = nullptr) {
        std::optional<Json::Value> doc = Parse(json, error);
        if (!doc) return false;
        if (doc->is_null()) {
            if (error) *error = "the text is null";
            return false;
        }
        if constexpr (Json::Record<T>) {
            // Read would only refuse a non-object at the top, but check before touching the target.
            if (!doc->is_object()) {
                if (error) *error = "expected an object";
                return false;
            }
        }
        // Read only changes a non-record target when it succeeds, and a record only once its
        // top level is known to be an object, so a refusal leaves the target as it was.
        if (!Json::Read(*doc, target, issues)) {
            if (error) *error = "the text does not have the expected shape";
            return false;
        }
        return true;
    }

    // The compact text of a value.
    static std::string Dump(const Json::Value& value);
    // The parsed document; nullopt (reason in *error) for empty or malformed text.
    static std::optional<Json::Value> Parse(std::string_view json, std::string* error = nullptr);
};

}  // namespace QXGame
