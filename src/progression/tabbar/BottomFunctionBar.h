#pragma once
// The bottom tab bar: the row of tab buttons through which the player switches between the main
// game states. It lives in form 10996 (BottomFunctionTabUI), opened once when the main game
// starts and never closed, and hands the form's life cycle to its entries.
//
// The bar shows only while the game stands in a game state (not during a switch) and group
// "Default" holds a form: every form open and close and every game-state entry ask it
// (CheckShowOrHide). The tab of the state a switch goes to is selected as soon as the switch
// starts (SwitchButton_Static): it gets the wide slot, the others share the rest, and the
// highlight slides under it.
//
// Layout: with canvas width W and n entries, the selected slot is S = W * 150 / 750 wide and
// every other slot U = (W - S + 6) / (n - 1), so the row is 6 units wider than the canvas. The
// slots lie side by side from the canvas's left edge; an entry's anchored x is its slot's centre.
#include <cstdint>
#include <optional>
#include <typeindex>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "progression/entry/FunctionEnterButton.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class CanvasGroup;
class RectTransform;
}  // namespace Platform

class BottomFunctionBar : public Platform::Component, public IUGUIChild {
public:
    static constexpr float ReferenceWidth = 750.0f;
    static constexpr float ReferenceSelectedWidth = 150.0f;
    static constexpr float Overhang = 6.0f;
    static constexpr float SwitchSeconds = 0.5f;

    struct Widths {
        float selected = 0.0f;
        float unselected = 0.0f;
    };
    // The slot widths for canvas width W and n entries. With one entry (or none) there is no
    // other slot to share the rest: the unselected width is the selected one.
    static Widths ComputeWidths(float canvasWidth, int32_t entryCount);
    // The anchored x of entry i when entry c is selected.
    static float SlotX(int32_t i, int32_t c, float canvasWidth, Widths widths);

    // Set in the layout.
    Platform::ComponentRef<Platform::CanvasGroup> canvasGroup;
    Platform::ComponentRef<Platform::RectTransform> selectedImageRectTransform;

    // Show or hide the bar (nothing without a bar). Every caller passes false: there is no
    // animated way.
    static void Show_Static(bool isAnimate);
    static void Hide_Static(bool isAnimate);
    // Shows the bar while group "Default" holds a form, hides it otherwise; only in a game state.
    static void CheckShowOrHide();
    // Selects the tab of that game state (every tab unselected for a state without one).
    static void SwitchButton_Static(std::optional<std::type_index> gameStateType);
    // Makes every form open and close and every game-state entry ask the bar, and every switch
    // select its tab.
    static void InstallHooks();

    // The one bar, or nullptr.
    static BottomFunctionBar* Instance() { return _instance.Get(); }

    void OnInit() override;
    void OnOpen() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose() override;
    void OnSecondUpdate(float) {}

    void SwitchButton(std::optional<std::type_index> gameStateType);

    const std::vector<FunctionEnterButtonBase*>& Entries() const { return _functionEnterButtonBaseList; }
    float SelectedBgWidth() const { return selectedBgWidth; }
    float UnSelectedBgWidth() const { return unSelectedBgWidth; }
    // The entry given the wide slot by the last switch.
    int32_t CurrentIndex() const { return _currentIndex; }
    bool IsShown() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Show();
    void Hide();

    static inline Platform::ComponentRef<BottomFunctionBar> _instance;
    std::vector<FunctionEnterButtonBase*> _functionEnterButtonBaseList;
    float selectedBgWidth = 0.0f;
    float unSelectedBgWidth = 0.0f;
    int32_t _currentIndex = 0;
};

// Form 10996: nothing of its own; the bar is its form child.
class BottomFunctionTabUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Home/BottomFunctionTabUI#10996.prefab";
    // The tabs in bar order, with the binding tag a tap names.
    struct TabLayout {
        const char* tag;
        UnifyFunctionType function;
    };
    static constexpr TabLayout Tabs[] = {
        {"Home", UnifyFunctionType::Home},   {"Business", UnifyFunctionType::Business},
        {"Live", UnifyFunctionType::Live},   {"Anchor", UnifyFunctionType::Anchor},
        {"Invest", UnifyFunctionType::Invest}, {"Shop", UnifyFunctionType::Shop},
    };
    static constexpr float BarHeight = 140.0f;

    static void RegisterTemplate();
};

}  // namespace QXGame
