#pragma once
// Text to Base64 and back, for save archives carried through the clipboard and chat reports.
// Text is UTF-8 throughout the game, so the bytes encoded are the text's own bytes.
#include <optional>
#include <string>
#include <string_view>

namespace QXGame {

class StringConvertUtility {
public:
    // Standard Base64 (with padding) of the text's UTF-8 bytes.
    static std::string StringToBase64(std::string_view text);
    // The decoded bytes as UTF-8 text (ill-formed sequences become U+FFFD); nullopt when the
    // input is not Base64.
    static std::optional<std::string> Base64ToString(std::string_view base64);
};

}  // namespace QXGame
