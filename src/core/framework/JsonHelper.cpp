/*
 * Wraps the JSON library's writer and parser so that malformed text yields an empty result and a
 * reason, not an exception.
 */
#include "core/framework/JsonHelper.h"

namespace QXGame {

std::string JsonHelper::Dump(const Json::Value& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<Json::Value> JsonHelper::Parse(std::string_view json, std::string* error) {
    if (json.empty()) {
        if (error) *error = "the text is empty";
        return std::nullopt;
    }
    Json::Value doc = Json::Value::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        if (error) *error = "the text is not valid JSON";
        return std::nullopt;
    }
    // The text "null" also gets here, as a null value that TryParse then refuses.
    return doc;
}

}  // namespace QXGame
