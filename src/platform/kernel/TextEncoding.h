#pragma once
// Base64 (standard alphabet, '=' padding) and UTF-8 clean-up, for the save archives that travel
// through the clipboard and chat reports.
#include <optional>
#include <string>
#include <string_view>

namespace QXGame::Platform {

std::string Base64Encode(std::string_view bytes);
// Decodes standard Base64 with padding. Whitespace (a clipboard's line breaks) is skipped;
// any other character outside the alphabet, bad padding or a length that is not a multiple of
// four gives nullopt.
std::optional<std::string> Base64Decode(std::string_view text);

// True when `bytes` is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// `bytes` as UTF-8 text: every ill-formed sequence becomes U+FFFD.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace QXGame::Platform
