#pragma once
// The switch that stops the game writing its old state back after the whole saved game was
// cleared or replaced (developer clear, archive import or preset load).
//
// After such a reset the running game still holds the old models in its data proxies, and any
// save from them (a delayed save still pending, or one asked for later) would put the old game
// back over the new one before the app ends. So the archives suspend saving for the rest of the
// run, and the proxy layer asks before every write of a model:
//
//   if (SaveGate::IsSuspended()) return;   // in BaseProxy's delayed save and SaveImmediately
//
// Once suspended, the gate stays shut until the app ends (the developer tools end it after a
// reset). Plain settings written directly to the settings store are not gated: they belong to
// the new state.
#include <string>
#include <string_view>

namespace QXGame {

class SaveGate {
public:
    static bool IsSuspended() { return _suspended; }
    // What shut the gate ("clear", "import"), empty while open.
    static const std::string& Reason() { return _reason; }
    // Shuts the gate for the rest of the run; the first call's reason is kept and logged.
    static void Suspend(std::string_view reason);
    // Opens the gate again. Only tests call this; the game never reopens it.
    static void Reset();

private:
    static inline bool _suspended = false;
    static inline std::string _reason;
};

}  // namespace QXGame
