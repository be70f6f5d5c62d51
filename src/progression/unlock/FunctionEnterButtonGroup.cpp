/*
 * Collects the entry buttons that are active under its node at initialisation and passes each
 * life-cycle call on to them in list order.
 */
#include "progression/unlock/FunctionEnterButtonGroup.h"

namespace QXGame {

namespace {
// Active up to the group's node (the form itself may not be active yet when it initialises).
bool ActiveUpTo(const Platform::GameObject& node, const Platform::GameObject& root) {
    for (const Platform::GameObject* o = &node; o && o != &root; o = o->Parent())
        if (!o->ActiveSelf()) return false;
    // The walk stops before root, so its own flag is checked here: an inactive group node leaves
    // the list empty, while parents above it do not matter.
    return root.ActiveSelf();
}
}  // namespace

void FunctionEnterButtonGroup::OnInit() {
    _entries.clear();
    Platform::GameObject& root = *gameObject();
    for (FunctionEnterButtonBase* entry : root.GetComponentsInChildren<FunctionEnterButtonBase>(true))
        if (ActiveUpTo(*entry->gameObject(), root)) _entries.push_back(entry);
    // Runs after collecting, so an entry that switches others on or off in OnInit cannot change
    // which ones were taken.
    for (FunctionEnterButtonBase* entry : _entries) entry->OnInit();
}

void FunctionEnterButtonGroup::OnOpen() {
    for (FunctionEnterButtonBase* entry : _entries) entry->OnOpen();
}

void FunctionEnterButtonGroup::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    for (FunctionEnterButtonBase* entry : _entries) entry->OnUpdate(elapseSeconds, realElapseSeconds);
}

void FunctionEnterButtonGroup::OnClose() {
    for (FunctionEnterButtonBase* entry : _entries) entry->OnClose();
}

}  // namespace QXGame
