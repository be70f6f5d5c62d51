#pragma once
// GM mode: the hidden unlock (nine quick taps on the home tab while the clipboard holds the
// access code), its saved switch, and the table of GM commands and info lines that the command
// panel (DebugDialog) and the on-screen debugger show. GM mode exists only in builds made with
// AGENCY_GM on (the default for every build type but Release and MinSizeRel); elsewhere the
// table is empty, the unlock does nothing and the switch reads false.
//
//   DebugHandler::Instance().CommandDatas   // the commands, in table order
//   DebugHandler::TriggerDebugger();        // the home tab, on every tap
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/Singleton.h"

#ifndef AGENCY_GM_ENABLED
#define AGENCY_GM_ENABLED 1
#endif

namespace QXGame {

// One GM command: its button text ("\n" breaks the line), what it does with the argument field's
// text, and optionally an on/off state and a status text; the tab it sits on.
struct CommandData {
    std::string Name;
    std::function<void(const std::string& argument)> Action;
    std::function<bool()> State;
    std::function<std::string()> Info;
    std::int32_t DebugType = 0;
};

// One info line: "Name : text".
struct InfoData {
    std::string Name;
    std::function<std::string()> Info;
    // Name + " : " + Info(); nothing after " : " without Info; Name alone when Info throws.
    std::string GetInfo() const;
};

class DebugHandler : public Singleton<DebugHandler> {
    friend class Singleton<DebugHandler>;

public:
    // The tabs, in arrow order.
    enum class DebugType : std::int32_t { None = 0, Game = 1, SDK = 2, Data = 3, Time = 4 };
    static constexpr std::int32_t DebugTypeCount = 5;
    static std::string DebugTypeName(DebugType type);

    // Taps further apart than this restart the count.
    static constexpr double QuickTapMilliseconds = 300.0;
    // The ninth quick tap (eight quick gaps) compares the clipboard with the access code.
    static constexpr std::int32_t QuickTapGaps = 8;
    // AddDays moves the clock by at most this many days at once and never past year 9999.
    static constexpr std::int32_t MaxAddDays = 36500;
    static constexpr std::int64_t MaxClockMillis = 253402300799000;  // 9999-12-31 23:59:59 UTC

    static constexpr bool Available = AGENCY_GM_ENABLED != 0;

    std::vector<CommandData> CommandDatas;
    std::vector<InfoData> InfoDatas;

    // Every info line's GetInfo() followed by "\n\n".
    std::string GetInfoText() const;
    // The command of that name, or nullptr.
    const CommandData* FindCommand(std::string_view name) const;

    // The setting "Test_Player_EnableDebug": false when unset, without a settings store or in a
    // build without GM mode. Setting it saves the store at once.
    static bool EnableDebug();
    static void SetEnableDebug(bool on);
    // The setting "FastSpeed" (nothing in the game reads it).
    static bool FastSpeed();
    static void SetFastSpeed(bool on);
    // The configured access code ("GM.AccessCode" of the global configuration; an empty code
    // never unlocks).
    static std::string AccessCode();

    // The home tab's tap: counts quick taps on the device's wall clock and, on the ninth,
    // turns GM mode on when the clipboard holds the access code.
    static void TriggerDebugger();
    static std::int32_t QuickTapCount() { return _click; }
    // Shows or hides the on-screen debugger's window.
    static void SetGMButton(bool state);
    // Closes the command panel and collapses the debugger's full window.
    static void ClosePanel();

    // Forgets the tap count (a new run).
    static void ResetRunState();

private:
    DebugHandler();
    void BuildCommands();
    void BuildInfos();

    static inline std::int32_t _click = 0;
    static inline std::int64_t _lastClickMillis = INT64_MIN;
};

}  // namespace QXGame
