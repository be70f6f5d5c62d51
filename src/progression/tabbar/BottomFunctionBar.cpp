/*
 * Builds a row of tab buttons, shows or hides it, and animates it whenever another entry is
 * selected. RegisterTemplate installs the hooks and the builder that assembles the nodes; OnInit
 * then collects the entries and fixes the two slot widths, which SwitchButton reuses on each
 * switch, so OnInit has to run first. Outside callers go through static functions that share one
 * instance reference and do nothing while it is empty. Movement is done by tweens tied to the
 * object they move, so a new switch can cancel the previous one.
 */
#include "progression/tabbar/BottomFunctionBar.h"

#include "anchors_live/screens/AnchorListUI.h"
#include "business/map/BusinessMainUI.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/FormTemplates.h"
#include "ui/UIHelper.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;

namespace {

// A float tween of one rectangle's value, owned by the rectangle's object (so killing the
// object's tweens stops it).
template <class Get, class Set>
void TweenRect(RectTransform& rect, Get get, Set set, float to, float seconds) {
    // The tween runs on after this call returns, so both lambdas hold a component reference and
    // test it at each step: without the rectangle the getter gives 0 and the setter writes
    // nothing.
    Platform::ComponentRef<RectTransform> ref(&rect);
    Platform::Tweens::To(std::function<float()>([ref, get] { return ref ? get(*ref.Get()) : 0.0f; }),
                         std::function<void(float)>([ref, set](float v) {
                             if (ref) set(*ref.Get(), v);
                         }),
                         to, seconds)
        .SetTarget(rect.gameObject()->Ref());
}

// The setter reads y afresh and writes it back, so only x slides and a change made to y meanwhile
// survives.
void TweenAnchoredX(RectTransform& rect, float x, float seconds) {
    TweenRect(
        rect, [](const RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, float v) { r.SetAnchoredPosition({v, r.AnchoredPosition().y}); }, x, seconds);
}

void TweenWidth(RectTransform& rect, float width, float seconds) {
    TweenRect(
        rect, [](const RectTransform& r) { return r.sizeDelta.x; }, [](RectTransform& r, float v) { r.sizeDelta.x = v; },
        width, seconds);
}

// Active itself and under active parents up to (not including) `root`: whether the entry counts
// when the bar is set up (the bar's own object is hidden then).
bool ActiveBelow(const GameObject& node, const GameObject& root) {
    // The node itself is tested first and the walk stops before testing root: for Bar/Tabs/Home it
    // looks at Home and Tabs but not at Bar.
    for (const GameObject* o = &node; o && o != &root; o = o->Parent())
        if (!o->ActiveSelf()) return false;
    return true;
}

}  // namespace

// ---- layout ----

BottomFunctionBar::Widths BottomFunctionBar::ComputeWidths(float canvasWidth, int32_t entryCount) {
    // With a canvas of 750 and six entries the selected slot is 750 * 150 / 750 = 150 and the
    // others (750 - 150 + 6) / 5 = 121.2, together 756. The test on entryCount keeps the divisor
    // from being zero for one entry or negative for none.
    Widths w;
    w.selected = canvasWidth * ReferenceSelectedWidth / ReferenceWidth;
    w.unselected = entryCount > 1 ? (canvasWidth - w.selected + Overhang) / static_cast<float>(entryCount - 1)
                                  : w.selected;
    return w;
}

// Positions are slot centres measured from the middle of the canvas. With widths 150 and 121.2 on
// 750 and c = 2, entries 1, 2 and 3 land at -193.2, -57.6 and 78, edge to edge. Entries after the
// selected one move right by s - u, here 28.8, to make room for the wide slot. The last entry, 5,
// ends at 381, so the 6 extra units stick out on the right.
float BottomFunctionBar::SlotX(int32_t i, int32_t c, float canvasWidth, Widths widths) {
    const float s = widths.selected;
    const float u = widths.unselected;
    const float fi = static_cast<float>(i);
    if (i < c) return u * fi - (canvasWidth - u) / 2.0f;
    if (i == c) return u * fi - (canvasWidth - s) / 2.0f;
    return u * fi - (canvasWidth - u) / 2.0f + (s - u);
}

// ---- statics ----

void BottomFunctionBar::Show_Static(bool) {
    BottomFunctionBar* bar = Instance();
    if (!bar) return;
    DebugTool::Log(LogKey::BottomFunctionBar, [] { return std::string("Show"); }, "2ecc71");
    bar->Show();
}

void BottomFunctionBar::Hide_Static(bool) {
    BottomFunctionBar* bar = Instance();
    if (!bar) return;
    DebugTool::Log(LogKey::BottomFunctionBar, [] { return std::string("Hide"); }, "e74c3c");
    bar->Hide();
}

void BottomFunctionBar::CheckShowOrHide() {
    // During a switch the screens are half swapped: whatever shows stays until the state is in.
    if (!GameStateManager::IsGameState()) return;
    // Show and Hide set fixed values rather than toggling, so asking again with the same answer
    // changes nothing.
    if (UIHelper::CanShowBottomFunctionBar()) Show_Static(false);
    else Hide_Static(false);
}

// A switch asked for while there is no bar is not remembered here; OnOpen reads the target state
// for itself.
void BottomFunctionBar::SwitchButton_Static(std::optional<std::type_index> gameStateType) {
    if (BottomFunctionBar* bar = Instance()) bar->SwitchButton(gameStateType);
}

void BottomFunctionBar::InstallHooks() {
    UGuiForm::CheckBottomBar = &BottomFunctionBar::CheckShowOrHide;
    // The lambda turns the hook's plain type_index into the optional that SwitchButton_Static
    // takes.
    GameStateServices::SwitchBottomTab = [](std::type_index type) { SwitchButton_Static(type); };
}

// ---- the bar ----

void BottomFunctionBar::Awake() {
    // When the template adds this component, canvasGroup is not set yet, so this Hide only
    // deactivates the object and leaves the group's alpha and raycast flag as they were.
    _instance = Platform::ComponentRef<BottomFunctionBar>(this);
    Hide();
}

void BottomFunctionBar::OnDestroy() {
    // The reference is cleared only if it still names this bar, so an old bar going away cannot
    // unregister a newer one.
    if (_instance.Get() == this) _instance = {};
}

// Reads the object's own flag, so the answer does not depend on whether its parents are active.
bool BottomFunctionBar::IsShown() const { return gameObject() && gameObject()->ActiveSelf(); }

void BottomFunctionBar::Show() {
    if (Platform::CanvasGroup* group = canvasGroup.Get()) {
        group->blocksRaycasts = true;
        group->alpha = 1.0f;
    }
    gameObject()->SetActive(true);
}

// Only visibility changes: the entries, widths and current index stay, so a switch can still
// select a tab while the bar is hidden.
void BottomFunctionBar::Hide() {
    if (Platform::CanvasGroup* group = canvasGroup.Get()) {
        group->blocksRaycasts = false;
        group->alpha = 0.0f;
    }
    gameObject()->SetActive(false);
}

void BottomFunctionBar::OnInit() {
    _functionEnterButtonBaseList.clear();
    GameObject& root = *gameObject();
    // Inactive components must be asked for, since the bar has been inactive since Awake;
    // ActiveBelow then drops the entries that are switched off themselves. The list holds raw
    // pointers, so the entries have to live as long as it is used.
    for (FunctionEnterButtonBase* entry : root.GetComponentsInChildren<FunctionEnterButtonBase>(true))
        if (ActiveBelow(*entry->gameObject(), root)) _functionEnterButtonBaseList.push_back(entry);
    for (FunctionEnterButtonBase* entry : _functionEnterButtonBaseList) entry->OnInit();
    // A second pass, so each tab's Init runs after every entry has had its OnInit.
    for (FunctionEnterButtonBase* entry : _functionEnterButtonBaseList)
        if (auto* tab = dynamic_cast<IFunctionEnterTabButton*>(entry)) tab->Init();
    // Only the collected entries count, so a switched-off one leaves no gap: on a canvas of 750,
    // five entries get 606 / 4 = 151.5 each when unselected, where six get 121.2.
    const Widths w = ComputeWidths(UIHelper::ScreenUIWidth(), static_cast<int32_t>(_functionEnterButtonBaseList.size()));
    selectedBgWidth = w.selected;
    unSelectedBgWidth = w.unselected;
    // The highlight gets its width once here; SwitchButton only moves it.
    if (RectTransform* highlight = selectedImageRectTransform.Get()) highlight->sizeDelta.x = selectedBgWidth;
    // The row sits on the canvas's bottom edge, centred.
    if (auto* rect = root.GetComponent<RectTransform>())
        rect->SetAnchoredPosition({0.0f, (rect->sizeDelta.y - UIHelper::ScreenUIHeight()) / 2.0f});
}

void BottomFunctionBar::OnOpen() {
    for (FunctionEnterButtonBase* entry : _functionEnterButtonBaseList) entry->OnOpen();
    // Selecting by the target state means a form opened in the middle of a switch already marks
    // the tab being switched to.
    SwitchButton(GameStateManager::TargetGameStateType);
}

void BottomFunctionBar::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    for (FunctionEnterButtonBase* entry : _functionEnterButtonBaseList) entry->OnUpdate(elapseSeconds, realElapseSeconds);
}

void BottomFunctionBar::OnClose() {
    for (FunctionEnterButtonBase* entry : _functionEnterButtonBaseList) entry->OnClose();
}

void BottomFunctionBar::SwitchButton(std::optional<std::type_index> gameStateType) {
    // If nothing matches, index 0 stays: the first entry gets the wide slot and the highlight,
    // although the tabs are all told Unselect. If several match, the last one gets the slot.
    int32_t current = 0;
    for (size_t i = 0; i < _functionEnterButtonBaseList.size(); ++i) {
        auto* tab = dynamic_cast<IFunctionEnterTabButton*>(_functionEnterButtonBaseList[i]);
        // An entry that is no tab has no state to change, but it still takes up a slot in the loop
        // below.
        if (!tab) continue;
        const std::optional<std::type_index> tabState = tab->GameStateType();
        // Both optionals must hold a value, so an empty request does not match a tab without a
        // state.
        const bool selected = gameStateType && tabState && *tabState == *gameStateType;
        tab->ChangeState(selected ? IFunctionEnterTabButton::ButtonState::Select
                                  : IFunctionEnterTabButton::ButtonState::Unselect);
        if (selected) current = static_cast<int32_t>(i);
    }
    _currentIndex = current;
    const float canvasWidth = UIHelper::ScreenUIWidth();
    const Widths widths{selectedBgWidth, unSelectedBgWidth};
    for (size_t i = 0; i < _functionEnterButtonBaseList.size(); ++i) {
        GameObject* node = _functionEnterButtonBaseList[i]->gameObject();
        auto* rect = node->GetComponent<RectTransform>();
        if (!rect) continue;
        // This must come before the two new tweens, which both target this node: a later kill
        // would stop them, and without it a quick second switch would leave old and new tweens
        // writing the same values.
        Platform::Tweens::Kill(node->Ref());
        const int32_t index = static_cast<int32_t>(i);
        TweenWidth(*rect, index == current ? selectedBgWidth : unSelectedBgWidth, SwitchSeconds);
        TweenAnchoredX(*rect, SlotX(index, current, canvasWidth, widths), SwitchSeconds);
    }
    if (RectTransform* highlight = selectedImageRectTransform.Get()) {
        Platform::Tweens::Kill(highlight->gameObject()->Ref());
        // Passing current twice gives the centre of the selected slot.
        TweenAnchoredX(*highlight, SlotX(current, current, canvasWidth, widths), SwitchSeconds);
    }
}

// ---- the form ----

void BottomFunctionTabUI::RegisterTemplate() {
    BottomFunctionBar::InstallHooks();
    FormTemplates::Register<BottomFunctionTabUI>(
        UIFormType::BottomFunctionTabUI, std::string(AssetPath),
        [](GameObject& root, BottomFunctionTabUI&) {
            using namespace Platform;
            GameObject& barNode = UIBuild::Node(root, "Bar");
            barNode.GetComponent<RectTransform>()->sizeDelta = {0.0f, BarHeight};
            auto& group = *barNode.AddComponent<Platform::CanvasGroup>();
            auto& highlight = UIBuild::Widget<Image>(root, "Bar/Selected");
            highlight.raycastTarget = false;
            highlight.gameObject()->GetComponent<RectTransform>()->sizeDelta = {0.0f, BarHeight};
            for (const TabLayout& t : Tabs) {
                // The tag serves as node name, label text and binding tag, so editing it in Tabs
                // changes all three.
                const std::string path = std::string("Bar/Tabs/") + t.tag;
                auto& tabButton = UIBuild::Widget<Button>(root, path);
                // This image sits on the button's own path and keeps its raycastTarget, while
                // icon, label and lock turn theirs off so that taps reach the button.
                UIBuild::Widget<Image>(root, path);
                // The width stays 0 until the first SwitchButton tweens it to a slot width.
                tabButton.gameObject()->GetComponent<RectTransform>()->sizeDelta = {0.0f, BarHeight};
                auto& icon = UIBuild::Widget<Image>(root, path + "/Icon");
                icon.raycastTarget = false;
                auto* iconRect = icon.gameObject()->GetComponent<RectTransform>();
                iconRect->sizeDelta = {FunctionEnterTabButtonBase::UnselectedIconSize,
                                       FunctionEnterTabButtonBase::UnselectedIconSize};
                auto& label = UIBuild::Widget<Text>(root, path + "/Label", std::string(t.tag));
                label.raycastTarget = false;
                label.SetAlpha(0.0f);
                auto& badge = UIBuild::Widget<RedPoint>(root, path + "/Badge");
                GameObject& lock = UIBuild::Node(root, path + "/Lock");
                UIBuild::Widget<Image>(root, path + "/Lock").raycastTarget = false;
                lock.SetActive(false);
                UIBuild::Bind(root, t.tag, tabButton);

                // Each branch yields the common base, so the wiring below is written once; a new
                // row in Tabs falls to the plain tab button unless it gets a branch.
                FunctionEnterTabButtonBase* tab = nullptr;
                if (t.function == UnifyFunctionType::Business) {
                    // The business tab carries the business badge.
                    tabButton.gameObject()->AddComponent<BusinessEnterButton>()->redPoint = &badge;
                    tab = tabButton.gameObject()->AddComponent<BusinessEnterTabButton>();
                } else if (t.function == UnifyFunctionType::Anchor) {
                    // The anchor tab combines the anchors' badges.
                    tab = tabButton.gameObject()->AddComponent<AnchorEnterButton>();
                } else {
                    tab = tabButton.gameObject()->AddComponent<FunctionEnterTabButton>();
                }
                // These fields are filled after AddComponent, so nothing a tab does while being
                // added may rely on them.
                tab->unifyFunctionType = t.function;
                tab->button = ComponentRef<Button>(&tabButton);
                tab->text = ComponentRef<Text>(&label);
                tab->iconRectTransform = ComponentRef<RectTransform>(iconRect);
                tab->redPoint = ComponentRef<RedPoint>(&badge);
                tab->lockLook = lock.Ref();
            }
            // Last: made on an active object, the bar hides itself at once.
            auto* bar = barNode.AddComponent<BottomFunctionBar>();
            bar->canvasGroup = ComponentRef<Platform::CanvasGroup>(&group);
            bar->selectedImageRectTransform =
                ComponentRef<RectTransform>(highlight.gameObject()->GetComponent<RectTransform>());
        },
        "BottomFunctionTabUI");
}

}  // namespace QXGame
