#include "devtools/DebugHandler.h"

#include "platform/framework/GameEntry.h"
#include "platform/storage/SettingsStore.h"
#include "tables/Constant.h"

namespace QXGame {

bool DebugHandler::EnableDebug() {
    return GameEntry::Setting && GameEntry::Setting->GetBool(Constant::Setting::Test_Player_EnableDebug, false);
}

void DebugHandler::SetEnableDebug(bool on) {
    if (GameEntry::Setting) GameEntry::Setting->SetBool(Constant::Setting::Test_Player_EnableDebug, on);
}

void DebugHandler::SetGMButton(bool state) {
    if (GameEntry::Debugger) GameEntry::Debugger->SetActiveWindow(state);
}

}  // namespace QXGame
