/*
 * Keeps a group of tabs in step so that choosing one unselects the others. A click does not change
 * its own tab: it goes to the group, which sets the states, and each change of state runs the
 * tab's action, switches its button and informs the panel. A group is either static, collecting
 * its tabs once at Init, or dynamic, collecting them again on each query.
 */
#include "core/framework/UniversalSelectTabGroup.h"

#include <algorithm>

namespace QXGame {

// ---- UniversalTab ----

void UniversalTab::OnCreated() {
    Platform::Button* button = GetComponent<Platform::Button>();
    if (!button) button = gameObject()->AddComponent<Platform::Button>();
    _button = button;
    // The click handler holds a checked reference instead of a bare pointer, so a click after the
    // tab is destroyed does nothing.
    Platform::ComponentRef<UniversalTab> self(this);
    button->onClick.AddListener([self] {
        if (UniversalTab* tab = self.Get()) tab->Click_Button();
    });
}

void UniversalTab::Init(UniversalSelectTabGroup* group, int32_t type, IUniversalISelectTabPanel* panel,
                        TabAction selectAction, TabAction unSelectAction) {
    _universalSelectTabGroup = group;
    tabType = type;
    _universalISelectTabPanel = panel;
    _selectAction = std::move(selectAction);
    _unSelectAction = std::move(unSelectAction);
    // None differs from both real states, so the first SetState after Init runs its event
    // whichever way it goes.
    _currentState = State::None;
}

void UniversalTab::Click_Button() {
    if (UniversalSelectTabGroup* group = Group()) group->SwitchTab(tabType);
}

void UniversalTab::SelectEvent() {
    if (_selectAction) _selectAction(tabType);
    // A selected tab cannot be clicked again; UnSelectEvent makes it clickable once more.
    if (Platform::Button* b = _button.Get()) b->interactable = false;
    if (_universalISelectTabPanel) _universalISelectTabPanel->Select(tabType);
}

void UniversalTab::UnSelectEvent() {
    if (_unSelectAction) _unSelectAction(tabType);
    if (Platform::Button* b = _button.Get()) b->interactable = true;
    if (_universalISelectTabPanel) _universalISelectTabPanel->UnSelect(tabType);
}

void UniversalTab::SetState(State state) {
    if (state == _currentState) return;
    // Stored before the event runs: a callback that reads the state sees the new one, and setting
    // the same state again returns at once.
    _currentState = state;
    if (state == State::UnSelect)
        UnSelectEvent();
    else if (state == State::Select)
        SelectEvent();
}

// ---- UniversalSelectTabGroup ----

void UniversalSelectTabGroup::Collect() {
    _universalTabs = gameObject()->GetComponentsInChildren<UniversalTab>(true);
    _refs.assign(_universalTabs.begin(), _universalTabs.end());
}

void UniversalSelectTabGroup::Init(bool isDynamic) {
    _isDynamic = isDynamic;
    if (!isDynamic) Collect();
}

const std::vector<UniversalTab*>& UniversalSelectTabGroup::GetAllUniversalTabs() {
    if (_isDynamic) {
        Collect();
    } else {
        // A tab destroyed since the collection is dropped rather than handed out.
        for (size_t i = _refs.size(); i-- > 0;)
            if (!_refs[i].IsAlive()) {
                // Both lists are parallel and must lose the same index. Walking backwards keeps
                // the indices still to be checked unchanged.
                _refs.erase(_refs.begin() + static_cast<std::ptrdiff_t>(i));
                _universalTabs.erase(_universalTabs.begin() + static_cast<std::ptrdiff_t>(i));
            }
    }
    return _universalTabs;
}

void UniversalSelectTabGroup::Spawn() {
    // A copy, because a tab's code may query the group again and so refill or shrink the member
    // list during the loop.
    const std::vector<UniversalTab*> tabs = GetAllUniversalTabs();
    for (UniversalTab* tab : tabs) tab->Spawn();
}

void UniversalSelectTabGroup::DeSpawn() {
    const std::vector<UniversalTab*> tabs = GetAllUniversalTabs();
    // All tabs are unselected before the first one despawns, so the unselect callbacks run while
    // the whole group is still spawned.
    for (UniversalTab* tab : tabs)
        if (tab->CurrentState() != UniversalTab::State::UnSelect) tab->SetState(UniversalTab::State::UnSelect);
    for (UniversalTab* tab : tabs) tab->DeSpawn();
}

void UniversalSelectTabGroup::SwitchTab(int32_t tabType) {
    const std::vector<UniversalTab*> tabs = GetAllUniversalTabs();
    // The candidate is selected only after the loop, so the old tab's unselect event comes first
    // whatever the tab order. An unknown type leaves nothing selected. If two tabs share the type
    // the last one is selected, and the earlier one keeps its state.
    UniversalTab* candidate = nullptr;
    for (UniversalTab* tab : tabs) {
        if (tab->TabType() == tabType) {
            candidate = tab;
            continue;
        }
        if (tab->CurrentState() != UniversalTab::State::UnSelect) tab->SetState(UniversalTab::State::UnSelect);
    }
    if (candidate && candidate->CurrentState() != UniversalTab::State::Select)
        candidate->SetState(UniversalTab::State::Select);
}

UniversalTab* UniversalSelectTabGroup::GetTabByTabType(int32_t tabType) {
    for (UniversalTab* tab : GetAllUniversalTabs())
        if (tab->TabType() == tabType) return tab;
    return nullptr;
}

UniversalTab* UniversalSelectTabGroup::GetCurrentSelectTab() {
    for (UniversalTab* tab : GetAllUniversalTabs())
        if (tab->CurrentState() == UniversalTab::State::Select) return tab;
    return nullptr;
}

int32_t UniversalSelectTabGroup::GetMaxTabType() {
    const std::vector<UniversalTab*>& tabs = GetAllUniversalTabs();
    // An empty group gives -1 here and INT32_MAX from GetMinTabType, so check for tabs before
    // using either as a type.
    if (tabs.empty()) return -1;
    int32_t best = tabs.front()->TabType();
    for (UniversalTab* tab : tabs) best = std::max(best, tab->TabType());
    return best;
}

int32_t UniversalSelectTabGroup::GetMinTabType() {
    const std::vector<UniversalTab*>& tabs = GetAllUniversalTabs();
    if (tabs.empty()) return INT32_MAX;
    int32_t best = tabs.front()->TabType();
    for (UniversalTab* tab : tabs) best = std::min(best, tab->TabType());
    return best;
}

}  // namespace QXGame
