#pragma once
// The one global UI input switch. State switches, the investment animation, the live transition,
// the guides and the developer overlay block input with it.
//
// It is a single slot, not a counter: calls do not nest, and whoever enables input ends every
// earlier disable, whatever its caller.
#include <cstdint>

namespace QXGame {

namespace Platform {
class InputSystem;
}

class EventSystemTool {
public:
    // Holds the current input switch and turns it off; nothing while one is held or without a host.
    static void DisableEventSystem();
    // Turns the held switch back on and lets it go; nothing when none is held.
    static void EnableEventSystem();
    // Whether this tool holds a switch it turned off.
    static bool IsHolding();

private:
    // The switch this tool turned off, and the scene id of its host: a switch held from a host
    // that has gone since is forgotten rather than touched.
    static inline Platform::InputSystem* _disableEventSystem = nullptr;
    static inline uint32_t _heldSceneId = 0;
};

}  // namespace QXGame
