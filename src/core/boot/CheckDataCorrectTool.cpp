/*
 * Adds a setting's name to PlayerPrefsKeyTool when it is written; setting reads and configuration
 * reads pass through without effect.
 */
#include "core/boot/CheckDataCorrectTool.h"

#include "core/framework/PlayerPrefsKeyTool.h"

namespace QXGame {

void CheckDataCorrectTool::CheckSettingIsCorrect(std::string_view settingName, bool isSet) {
    if (isSet) PlayerPrefsKeyTool::Instance().AddKey(settingName);
}

void CheckDataCorrectTool::CheckConfigIsCorrect(std::string_view configName) { (void)configName; }

}  // namespace QXGame
