#pragma once
// The entry buttons of the gated functions. Hosts (the main form, the business map, the bottom
// tab bar, the platform wheel) collect the FunctionEnterButtonBase components under them that
// are active when the host initialises, then call OnInit once, OnOpen each time the host opens,
// OnUpdate every frame and OnClose when it closes; tab buttons also get Init and ChangeState from
// the bar.
//
// A button shows or hides itself by its function's state, shows a locked or an unlocked look,
// answers a locked tap with the function's lock tip, and refreshes whenever the event
// NotifyFunctionEnterButton names its function. Tab buttons switch the game state to their
// function's state; form buttons open their function's form.
#include <cstdint>
#include <optional>
#include <string>
#include <typeindex>

#include "core/framework/CustomEventArgs.h"
#include "core/framework/EventManager.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widgets.h"
#include "progression/UnifyFunctionType.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame {

namespace Platform {
class RectTransform;
class Text;
}  // namespace Platform

class RedPoint;

// What every host drives. No host calls OnSecondUpdate.
class IFunctionEnterButton {
public:
    virtual ~IFunctionEnterButton() = default;
    virtual void OnInit() = 0;
    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) = 0;
    virtual bool IsShowButton() = 0;
    virtual void OnSecondUpdate(float elapseSeconds) = 0;
};

// What the bottom tab bar drives besides the host calls.
class IFunctionEnterTabButton {
public:
    enum class ButtonState : int32_t { None = 0, Select = 1, Unselect = 2 };
    virtual ~IFunctionEnterTabButton() = default;
    // The game state of the tab's function; none for a function without a state.
    virtual std::optional<std::type_index> GameStateType() const = 0;
    virtual void Init() = 0;
    virtual void ChangeState(ButtonState buttonState) = 0;
};

class FunctionEnterButtonBase : public Platform::Component, public IFunctionEnterButton {
public:
    // Set in the layout; None for a button without a function.
    UnifyFunctionType unifyFunctionType = UnifyFunctionType::None;
    // May be absent.
    Platform::ComponentRef<Platform::Button> button;
    // The look last shown: what a tap consults.
    UnifyFunctionState unifyFunctionState = UnifyFunctionState::Hide;

    void OnUpdate(float, float) final {}
    void OnSecondUpdate(float) final {}

    void OnInit() override;
    virtual void OnClick_Button() {}
    void OnOpen() override;
    void OnClose() override;
    virtual void RefreshEvent() {}
    virtual void ShowLockState() { unifyFunctionState = UnifyFunctionState::Lock; }
    virtual void ShowUnLockState() { unifyFunctionState = UnifyFunctionState::Unlock; }
    bool IsShowButton() override;

    // The handler of NotifyFunctionEnterButton: a payload must name this button's function; no
    // payload always refreshes.
    void Refresh(const CustomEventArgs* customEventArgs);

    // The function's state by its unlock row (Hide before the unlock proxy exists).
    static UnifyFunctionState FunctionState(UnifyFunctionType type);
    // Shows the function's lock tip as a toast (nothing for an empty tip).
    static void ToastLockTips(UnifyFunctionType type);

protected:
    FunctionEnterButtonBase() = default;

    EventGroup _eventGroup;

private:
    bool _clickWired = false;
};

class FunctionEnterTabButtonBase : public FunctionEnterButtonBase,
                                   public IFunctionEnterTabButton,
                                   public IRewardFlyTarget {
public:
    static constexpr int32_t ClickSoundId = 82000;
    static constexpr float SelectedIconSize = 96.0f;
    static constexpr float UnselectedIconSize = 86.0f;
    static constexpr float SelectedIconY = 28.0f;
    static constexpr float SwitchSeconds = 0.5f;

    // Set in the layout; each may be absent.
    Platform::ComponentRef<Platform::Text> text;
    Platform::ComponentRef<Platform::RectTransform> iconRectTransform;
    Platform::ComponentRef<RedPoint> redPoint;
    Platform::GameObjectRef lockLook;
    Platform::GameObjectRef unlockLook;

    void OnInit() override;
    // The tab's tap; the home tab also counts it toward the GM unlock.
    void OnClick_Button() override;
    void OnOpen() override;
    void OnClose() override;
    void ShowLockState() override;
    void ShowUnLockState() override;

    // The reward-fly key: the function type.
    int32_t CustomIndex() const override { return static_cast<int32_t>(unifyFunctionType); }
    void SetCustomIndex(int32_t) override {}
    Platform::Component& FlyTargetComponent() override { return *this; }

    std::optional<std::type_index> GameStateType() const override;
    void Init() override { _buttonState = ButtonState::None; }
    void ChangeState(ButtonState buttonState) override;
    ButtonState CurrentButtonState() const { return _buttonState; }

private:
    void TabClick();
    void StopSwitchTweens();

    ButtonState _buttonState = ButtonState::None;
    Platform::Tween _iconSizeTween, _iconYTween, _labelTween;
};

// A tab without behaviour of its own. Tabs that add some (a badge, the home tab's GM count)
// derive from FunctionEnterTabButtonBase and take this one's place in the bar's layout.
class FunctionEnterTabButton final : public FunctionEnterTabButtonBase {};

// A button that opens its function's form.
class UIFunctionEnterButton : public FunctionEnterButtonBase {
public:
    Platform::ComponentRef<RedPoint> redPoint;
    Platform::GameObjectRef lockLook;
    Platform::GameObjectRef unlockLook;

    void OnClick_Button() override;
    void ShowLockState() override;
    void ShowUnLockState() override;
    // What an unlocked tap does: opens the form of the function's unlock row, queued.
    virtual void OpenUI();
};

}  // namespace QXGame
