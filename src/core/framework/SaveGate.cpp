/*
 * The flag alone decides whether saving is suspended, so even an empty reason shuts the gate, and
 * both fields are cleared together.
 */
#include "core/framework/SaveGate.h"

#include "platform/kernel/Log.h"

namespace QXGame {

void SaveGate::Suspend(std::string_view reason) {
    if (_suspended) return;
    _suspended = true;
    _reason = std::string(reason);
    Platform::EngineLog::Info("SaveGate: saves of the game's data are suspended until the app ends (" + _reason + ")");
}

void SaveGate::Reset() {
    _suspended = false;
    _reason.clear();
}

}  // namespace QXGame
