#pragma once
// Boolean entries of the preference store, kept as the integers 1 and 0.
#include <string_view>

namespace QXGame {

class PlayerPrefsExtension {
public:
    // True when the int entry equals 1; a missing entry reads as the default.
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetBool(std::string_view key, bool value);
};

}  // namespace QXGame
