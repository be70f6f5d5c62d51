/*
 * Drives the buttons that lead to game functions, showing them hidden, locked or unlocked. The
 * base wires the tap in OnInit, then from OnOpen to OnClose listens for notices about its function
 * and repaints through Refresh, which picks ShowLockState or ShowUnLockState. Tab buttons switch
 * the game state and animate their icon and label; the other kind opens a UI form. Both answer a
 * tap on a function that is not unlocked with its lock tip.
 */
#include "progression/entry/FunctionEnterButton.h"

#include "core/audio/SoundExtension.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateTransitions.h"
#include "devtools/DebugHandler.h"
#include "platform/framework/GameEntry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIText.h"
#include "progression/UnifyFunctionManager.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "tables/Constant.h"
#include "tables/DataRows.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

// ---- FunctionEnterButtonBase ----

UnifyFunctionState FunctionEnterButtonBase::FunctionState(UnifyFunctionType type) {
    return UnifyFunctionUnlockProxy::GetFunctionUnlockState_Static(type);
}

void FunctionEnterButtonBase::ToastLockTips(UnifyFunctionType type) { UnifyFunctionManager::ToastLockTips(type); }

void FunctionEnterButtonBase::OnInit() {
    Platform::Button* b = button.Get();
    // A second OnInit must not add a second listener, or one tap would act twice. The listener
    // holds a reference that is tested on each tap, so it does nothing once the component is gone.
    if (!b || _clickWired) return;
    _clickWired = true;
    Platform::ComponentRef<FunctionEnterButtonBase> self(this);
    b->onClick.AddListener([self] {
        if (FunctionEnterButtonBase* button = self.Get()) button->OnClick_Button();
    });
}

void FunctionEnterButtonBase::OnOpen() {
    // Listening starts before the first paint; the null argument makes that paint unconditional.
    _eventGroup.AddListener(Constant::Event::NotifyFunctionEnterButton,
                            EventManager::EventDelegate::Bind(this, &FunctionEnterButtonBase::Refresh));
    Refresh(nullptr);
}

void FunctionEnterButtonBase::OnClose() { _eventGroup.RemoveAllListener(); }

bool FunctionEnterButtonBase::IsShowButton() {
    // A locked function still shows its button, so a tap can explain the lock. Only Hide removes
    // it, and a button with no function is shown whatever the unlock state.
    return unifyFunctionType == UnifyFunctionType::None || FunctionState(unifyFunctionType) != UnifyFunctionState::Hide;
}

void FunctionEnterButtonBase::Refresh(const CustomEventArgs* customEventArgs) {
    if (customEventArgs) {
        // Buttons of different functions listen to the same event, so each drops notices meant for
        // another: a Home notice leaves a Business button untouched.
        const auto* args = dynamic_cast<const NotifyFunctionEnterButtonEventArgs*>(customEventArgs);
        if (!args || args->UnifyFunctionType != unifyFunctionType) return;
    }
    RefreshEvent();
    if (Platform::GameObject* o = gameObject()) o->SetActive(IsShowButton());
    // A hidden function takes the unlocked branch: its button is inactive anyway.
    if (FunctionState(unifyFunctionType) == UnifyFunctionState::Lock) ShowLockState();
    else ShowUnLockState();
}

// ---- FunctionEnterTabButtonBase ----

namespace {

void SetLooks(const Platform::GameObjectRef& lockLook, const Platform::GameObjectRef& unlockLook, bool locked) {
    if (Platform::GameObject* o = lockLook.Get()) o->SetActive(locked);
    if (Platform::GameObject* o = unlockLook.Get()) o->SetActive(!locked);
}

}  // namespace

void FunctionEnterTabButtonBase::OnInit() {
    FunctionEnterButtonBase::OnInit();
    const std::string name = UnifyFunctionManager::GetGetDescription(unifyFunctionType);
    if (Platform::Text* label = text.Get(); label && !name.empty()) label->SetText(name);
}

void FunctionEnterTabButtonBase::OnOpen() {
    FunctionEnterButtonBase::OnOpen();
    RewardFlyTargetManager::Instance().RegisterRewardFlyTarget(this);
}

void FunctionEnterTabButtonBase::OnClose() {
    // Repeats the base OnClose instead of calling it, so cleanup added there is needed here as
    // well. The unregistering pairs with OnOpen.
    _eventGroup.RemoveAllListener();
    RewardFlyTargetManager::Instance().UnRegisterRewardFlyTarget(this);
}

void FunctionEnterTabButtonBase::ShowUnLockState() {
    FunctionEnterButtonBase::ShowUnLockState();
    SetLooks(lockLook, unlockLook, false);
}

void FunctionEnterTabButtonBase::ShowLockState() {
    FunctionEnterButtonBase::ShowLockState();
    SetLooks(lockLook, unlockLook, true);
}

void FunctionEnterTabButtonBase::OnClick_Button() {
    TabClick();
    // Every tap of the home tab, locked or not, counts toward the GM unlock.
    if (unifyFunctionType == UnifyFunctionType::Home) DebugHandler::TriggerDebugger();
}

void FunctionEnterTabButtonBase::TabClick() {
    // The lock test comes before the transition test, so a locked tab gives its tip even while the
    // state is changing.
    if (unifyFunctionState != UnifyFunctionState::Unlock) {
        ToastLockTips(unifyFunctionType);
        return;
    }
    // A tap during a switch, or on the tab already open, is dropped without the click sound.
    if (GameStateManager::IsState<GameState_ChangeUI>() || GameStateManager::IsState<GameState_ChangeScene>() ||
        GameStateManager::IsState(unifyFunctionType))
        return;
    GameStateManager::ChangeGameState(unifyFunctionType);
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, ClickSoundId);
}

std::optional<std::type_index> FunctionEnterTabButtonBase::GameStateType() const {
    return GameStateManager::GetType(unifyFunctionType);
}

void FunctionEnterTabButtonBase::StopSwitchTweens() {
    for (Platform::Tween* t : {&_iconSizeTween, &_iconYTween, &_labelTween}) {
        t->Kill();
        *t = {};
    }
}

void FunctionEnterTabButtonBase::ChangeState(ButtonState buttonState) {
    // Asking for the current state again must not restart the animation. None only stops the
    // running tweens and leaves icon and label where they are.
    if (buttonState == _buttonState) return;
    _buttonState = buttonState;
    StopSwitchTweens();
    if (buttonState == ButtonState::None) return;
    const bool selected = buttonState == ButtonState::Select;
    if (Platform::RectTransform* icon = iconRectTransform.Get()) {
        const float size = selected ? SelectedIconSize : UnselectedIconSize;
        // The tween's getter and setter run over later frames, so they go through a reference and
        // leave the icon alone once it is gone.
        Platform::ComponentRef<Platform::RectTransform> ref(icon);
        _iconSizeTween = Platform::Tweens::To(
                             [ref] { return ref ? ref->sizeDelta : Platform::Vec2{}; },
                             [ref](Platform::Vec2 v) {
                                 if (ref) ref->sizeDelta = v;
                             },
                             Platform::Vec2{size, size}, SwitchSeconds)
                             .SetTarget(icon->gameObject()->Ref());
        _iconYTween = Platform::Tweens::AnchorPosY(*icon->gameObject(), selected ? SelectedIconY : 0.0f, SwitchSeconds);
    }
    // The label belongs to the selected tab: its alpha goes to 1 there and to 0 on deselection.
    if (Platform::Text* label = text.Get())
        _labelTween = Platform::Tweens::Fade(*label, selected ? 1.0f : 0.0f, SwitchSeconds);
}

// ---- UIFunctionEnterButton ----

void UIFunctionEnterButton::OnClick_Button() {
    if (unifyFunctionState == UnifyFunctionState::Unlock) OpenUI();
    else ToastLockTips(unifyFunctionType);
}

void UIFunctionEnterButton::ShowUnLockState() {
    FunctionEnterButtonBase::ShowUnLockState();
    SetLooks(lockLook, unlockLook, false);
}

void UIFunctionEnterButton::ShowLockState() {
    FunctionEnterButtonBase::ShowLockState();
    SetLooks(lockLook, unlockLook, true);
}

void UIFunctionEnterButton::OpenUI() {
    // The function's enum value is also its row id in the unlock table, and that row names the
    // form. With no row or no UI component nothing opens.
    const DRUnifyFunctionUnlock* row = GameTableRow<DRUnifyFunctionUnlock>(static_cast<int32_t>(unifyFunctionType));
    if (!row || !GameEntry::UI) return;
    UIComponentExtend::OpenUIForm(*GameEntry::UI, row->UIFormType);
}

}  // namespace QXGame
