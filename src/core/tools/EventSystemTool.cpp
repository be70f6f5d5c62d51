/*
 * Turns the current host's UI input off and on through one static slot, which is checked against
 * the current host before the held switch is touched.
 */
#include "core/tools/EventSystemTool.h"

#include "platform/kernel/Host.h"

namespace QXGame {

namespace {
// The held switch is only trusted while its host is the current one.
bool HeldIsCurrent(Platform::InputSystem* held, uint32_t heldSceneId) {
    Platform::Host* host = Platform::Host::Current();
    // Compares the held pointer by address without dereferencing it, since its host may be gone.
    // The scene id tells apart a later host whose input sits at the same address.
    return held && host && &host->Input() == held && host->Scene().Id() == heldSceneId;
}
}  // namespace

void EventSystemTool::DisableEventSystem() {
    // A stale hold is dropped first; otherwise it would keep the new host's input from being
    // disabled.
    if (_disableEventSystem && !HeldIsCurrent(_disableEventSystem, _heldSceneId)) _disableEventSystem = nullptr;
    if (_disableEventSystem) return;
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    _disableEventSystem = &host->Input();
    _heldSceneId = host->Scene().Id();
    _disableEventSystem->SetEnabled(false);
}

void EventSystemTool::EnableEventSystem() {
    if (!_disableEventSystem) return;
    if (HeldIsCurrent(_disableEventSystem, _heldSceneId)) _disableEventSystem->SetEnabled(true);
    _disableEventSystem = nullptr;
}

bool EventSystemTool::IsHolding() {
    if (_disableEventSystem && !HeldIsCurrent(_disableEventSystem, _heldSceneId)) _disableEventSystem = nullptr;
    return _disableEventSystem != nullptr;
}

}  // namespace QXGame
