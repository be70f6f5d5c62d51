#pragma once
// The hooks the launch installs on the settings store and the global configuration. Every
// written setting name goes into the known-key list, so the save archives can export the whole
// saved game; configuration reads are only observed.
#include <string_view>

namespace QXGame {

class CheckDataCorrectTool {
public:
    // Called by the settings store on every read (isSet false) and write (isSet true).
    static void CheckSettingIsCorrect(std::string_view settingName, bool isSet);
    // Called by the configuration store on every read.
    static void CheckConfigIsCorrect(std::string_view configName);
};

}  // namespace QXGame
