/*
 * Passes both directions to the platform's codec; decoding also repairs the bytes, so a round trip
 * is exact only for well-formed UTF-8.
 */
#include "core/framework/StringConvertUtility.h"

#include "platform/kernel/TextEncoding.h"

namespace QXGame {

std::string StringConvertUtility::StringToBase64(std::string_view text) { return Platform::Base64Encode(text); }

std::optional<std::string> StringConvertUtility::Base64ToString(std::string_view base64) {
    std::optional<std::string> bytes = Platform::Base64Decode(base64);
    if (!bytes) return std::nullopt;
    return Platform::ToValidUtf8(*bytes);
}

}  // namespace QXGame
