/*
 * Passes the game speed on to the Host's clock and runs the debugger's full-window actions.
 */
#include "platform/framework/FrameworkComponents.h"

#include "platform/kernel/Host.h"

namespace QXGame::Platform {

float BaseComponent::GameSpeed() const { return _host ? _host->Time().timeScale : _speed; }

void BaseComponent::SetGameSpeed(float speed) {
    if (speed < 0.0f) speed = 0.0f;
    _speed = speed;
    if (_host) _host->Time().timeScale = speed;
}

void DebuggerComponent::SetFullWindow(bool on) {
    if (_fullWindow == on) return;
    // Stored before the action runs, so an action that asks for the same state again returns at
    // once instead of recursing.
    _fullWindow = on;
    const auto& action = on ? _onEnterFullWindow : _onLeaveFullWindow;
    if (action) action();
}

}  // namespace QXGame::Platform
