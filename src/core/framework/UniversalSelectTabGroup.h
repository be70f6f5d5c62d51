#pragma once
// A row of tab buttons of which exactly one is selected. The group switches: every other tab is
// unselected first (its button enabled again, its panel told), then the chosen tab is selected
// (its button disabled, so it cannot be clicked again, and its panel told). A tab whose state
// does not change hears nothing.
//
//   group->Init(false);
//   for (UniversalTab* tab : group->GetAllUniversalTabs()) tab->Init(group, tab->TabType(), panel, {}, {});
//   group->Spawn();
//   group->SwitchTab(firstTab);
//   ...
//   group->DeSpawn();  // the screen closes
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace QXGame {

class IUniversalISelectTabPanel {
public:
    virtual ~IUniversalISelectTabPanel() = default;
    virtual void Select(int32_t tabType) = 0;
    virtual void UnSelect(int32_t tabType) = 0;
};

class UniversalSelectTabGroup;

class UniversalTab : public Platform::Component {
public:
    enum class State { None = 0, Select = 1, UnSelect = 2 };
    using TabAction = std::function<void(int32_t tabType)>;

    // The tab's identity in its group; a layout may set it before Init.
    int32_t tabType = 0;

    int32_t TabType() const { return tabType; }
    State CurrentState() const { return _currentState; }
    Platform::Button* GetButton() const { return _button.Get(); }
    IUniversalISelectTabPanel* UniversalISelectTabPanel() const { return _universalISelectTabPanel; }
    UniversalSelectTabGroup* Group() const { return _universalSelectTabGroup.Get(); }

    // When the engine creates the tab: its button (added when missing) clicks Click_Button.
    virtual void OnCreated();
    virtual void Init(UniversalSelectTabGroup* group, int32_t type, IUniversalISelectTabPanel* panel,
                      TabAction selectAction, TabAction unSelectAction);
    virtual void Spawn() {}
    virtual void DeSpawn() {}
    virtual void Click_Button();
    virtual void SelectEvent();
    virtual void UnSelectEvent();

    // A different state is stored and its event fired (nothing more for None).
    void SetState(State state);

protected:
    void Awake() override { OnCreated(); }

private:
    Platform::ComponentRef<UniversalSelectTabGroup> _universalSelectTabGroup;
    Platform::ComponentRef<Platform::Button> _button;
    State _currentState = State::None;
    TabAction _selectAction;
    TabAction _unSelectAction;
    IUniversalISelectTabPanel* _universalISelectTabPanel = nullptr;
};

class UniversalSelectTabGroup : public Platform::Component {
public:
    // A dynamic group looks for its tabs again on every access (tabs come and go); a static one
    // collects them once, inactive ones included.
    void Init(bool isDynamic);
    const std::vector<UniversalTab*>& GetAllUniversalTabs();

    void Spawn();
    // Every tab not unselected yet is unselected, then every tab's DeSpawn.
    void DeSpawn();
    // Unselects every other tab, then selects the (last) tab of that type; a type no tab has
    // unselects all.
    void SwitchTab(int32_t tabType);

    UniversalTab* GetTabByTabType(int32_t tabType);
    UniversalTab* GetCurrentSelectTab();
    // -1 without tabs.
    int32_t GetMaxTabType();
    // INT32_MAX without tabs.
    int32_t GetMinTabType();

private:
    void Collect();
    bool _isDynamic = false;
    std::vector<UniversalTab*> _universalTabs;
    std::vector<Platform::ComponentRef<UniversalTab>> _refs;
};

}  // namespace QXGame
