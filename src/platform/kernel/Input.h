#pragma once
// Input as the game sees it: the one global UI input switch, and keys injected by tests or
// the presenter, delivered in the Host's Input phase and readable for that one frame.
#include <cstdint>
#include <vector>

namespace QXGame::Platform {

enum class KeyCode : int32_t {
    Escape = 0,  // the Android back key arrives as Escape
    Return,
    Space,
    Backspace,
    Tab,
    F1,
};

class InputSystem {
public:
    // The global UI input switch: while off, UI elements ignore pointer input.
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool Enabled() const { return _enabled; }

    // Queued now, pressed (GetKeyDown true) during the next frame.
    void InjectKeyDown(KeyCode key) { _queued.push_back(key); }
    bool GetKeyDown(KeyCode key) const {
        for (KeyCode k : _down)
            if (k == key) return true;
        return false;
    }

    // The Input phase: the queued keys become this frame's presses.
    void BeginFrame() {
        _down.swap(_queued);
        _queued.clear();
    }

private:
    bool _enabled = true;
    std::vector<KeyCode> _queued;
    std::vector<KeyCode> _down;
};

// The name the rest of the game knows the switch by.
using InputSwitch = InputSystem;

}  // namespace QXGame::Platform
