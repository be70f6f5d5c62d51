#pragma once
// The developer mode as far as the entry object needs it: the command and info lists handed to
// the on-screen debugger at start, the switch that shows its GM button, and that switch's
// setting. The commands themselves come with the developer tools.
#include <vector>

#include "core/framework/Singleton.h"
#include "platform/framework/FrameworkComponents.h"

namespace QXGame {

class DebugHandler : public Singleton<DebugHandler> {
    friend class Singleton<DebugHandler>;

public:
    std::vector<Platform::DebuggerCommand> CommandDatas;
    std::vector<Platform::DebuggerInfo> InfoDatas;

    // The setting "Test_Player_EnableDebug" (false when unset or without a settings store).
    static bool EnableDebug();
    static void SetEnableDebug(bool on);
    // Shows or hides the debugger's window (nothing without a debugger).
    static void SetGMButton(bool state);

private:
    DebugHandler() = default;
};

}  // namespace QXGame
