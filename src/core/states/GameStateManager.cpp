/*
 * Moves the game between states through a node machine and keeps account of which forms belong to
 * which state. A switch runs Switch, then the target state's own ChangeGameState, then either
 * FinishSwitch and Enter or AbortSwitch, and the two transition nodes receive their inputs through
 * the machine's blackboard. Two serial-id lists, fed by the UI component's open and close events,
 * separate the forms of the state being left from those of the state being entered. _switching
 * refuses overlapping requests, while _entering makes requests from a completion callback wait in
 * _afterEnter. RunState has to come first, since switches and swaps report an error without a
 * machine.
 */
#include "core/states/GameStateManager.h"

#include <algorithm>

#include "platform/framework/GameEntry.h"
#include "core/states/GameStateTransitions.h"
#include "core/boot/MainController.h"
#include "platform/kernel/Log.h"
#include "platform/ui/UIComponent.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using Platform::EngineLog;

// Gives null when no manager is alive, so the static queries built on it return empty results
// instead of creating one. RunState uses Instance() for that.
GameStateManager* Manager() { return GameStateManager::InstanceIfAlive(); }

}  // namespace

std::string GameStateManager::TypeName(std::type_index type) { return Platform::StateMachine::TypeName(type); }

// ---- life of the manager -----------------------------------------------------------------------

void GameStateManager::OnCreated() {
    MonoSingleton<GameStateManager>::OnCreated();
    Subscribe();
}

void GameStateManager::Subscribe() {
    // The component is remembered so that Unsubscribe can tell whether it is still the installed
    // one. Without a UI component nothing is subscribed and no form is tracked.
    _ui = GameEntry::UI;
    if (!_ui) return;
    _openListener = _ui->openUIFormSuccess.AddListener([this](const Platform::OpenUIFormSuccessArgs& args) {
        if (!args.uiForm) return;
        const Platform::UIGroup* group = args.uiForm->GetUIGroup();
        // A form without a group is passed on with an empty group name, which matches neither
        // exempt group, so it is tracked.
        OnFormOpened(args.uiForm->SerialId(), group ? group->Name() : std::string());
    });
    _closeListener = _ui->closeUIFormComplete.AddListener(
        [this](const Platform::CloseUIFormCompleteArgs& args) { OnFormClosed(args.serialId); });
}

void GameStateManager::Unsubscribe() {
    // A UI component that is no longer installed may be gone already.
    if (_ui && GameEntry::UI == _ui) {
        _ui->openUIFormSuccess.RemoveListener(_openListener);
        _ui->closeUIFormComplete.RemoveListener(_closeListener);
    }
    // Clearing the pointer makes a second call do nothing; both Destroy and OnDestroy come through
    // here.
    _ui = nullptr;
}

void GameStateManager::Destroy() {
    Unsubscribe();
    MonoSingleton<GameStateManager>::Destroy();
}

void GameStateManager::OnDestroy() {
    // The transition nodes hand input back and drop their subscriptions on the way out.
    if (_machine) _machine->Stop();
    _machine.reset();
    Unsubscribe();
}

void GameStateManager::Update() {
    if (_machine) _machine->Update();
}

void GameStateManager::ResetRunState() {
    // Covers the static members alone; the machine, the form lists and the switch flags belong to
    // the manager instance.
    TargetGameStateType.reset();
    OnStateChanged.RemoveAllListeners();
}

// ---- tracking the forms of a state -------------------------------------------------------------

void GameStateManager::OnFormOpened(int32_t serialId, const std::string& groupName) {
    if (groupName == Constant::UIGroup::Loading || groupName == Constant::UIGroup::BottomTab) return;
    // A serial id is kept once, however often its open event is raised.
    if (std::find(_openUISerialIDList.begin(), _openUISerialIDList.end(), serialId) == _openUISerialIDList.end())
        _openUISerialIDList.push_back(serialId);
}

void GameStateManager::OnFormClosed(int32_t serialId) {
    std::erase(_openUISerialIDList, serialId);
    // A form of the old state may close by itself during a switch. Dropping it from this list too
    // means FinishSwitch will not look for it.
    std::erase(_oldOpenUISerialIDList, serialId);
}

std::vector<int32_t> GameStateManager::OpenUISerialIDList() {
    GameStateManager* m = Manager();
    return m ? m->_openUISerialIDList : std::vector<int32_t>{};
}

std::vector<int32_t> GameStateManager::OldOpenUISerialIDList() {
    GameStateManager* m = Manager();
    return m ? m->_oldOpenUISerialIDList : std::vector<int32_t>{};
}

// ---- the machine -------------------------------------------------------------------------------

void GameStateManager::RunState(std::type_index type) {
    GameStateManager* m = Instance();
    if (!m) return;
    // The back key, pause and resume must be handled whichever resource manager the boot
    // installed (only the asset-package one makes the shell on its own).
    MainController::Instance();
    // The old machine is stopped before it is replaced, so its current node can clean up while the
    // machine still exists.
    if (m->_machine) m->_machine->Stop();
    m->_machine = std::make_unique<Platform::StateMachine>(m);
    Platform::StateMachine& machine = *m->_machine;
    machine.AddNode<GameState_Run>();
    machine.AddNode<GameState_ChangeScene>();
    machine.AddNode<GameState_ChangeUI>();
    machine.AddNode<GameState_Business>();
    machine.AddNode<GameState_Live>();
    machine.AddNode<GameState_Anchor>();
    machine.AddNode<GameState_Video>();
    machine.AddNode<GameState_Plot>();
    machine.AddNode<GameState_Home>();
    machine.AddNode<GameState_Shop>();
    machine.AddNode<GameState_Invest>();
    // A switch cut off by the new machine would otherwise leave these flags set, and later
    // requests would be ignored or queued for an entry that does not come.
    m->_switching = false;
    m->_entering = false;
    m->_afterEnter.clear();
    // OnStateChanged is raised just when the machine accepts the starting node.
    if (machine.Run(type)) OnStateChanged.Invoke(type);
}

Platform::StateMachine* GameStateManager::Machine() {
    GameStateManager* m = Manager();
    return m ? m->_machine.get() : nullptr;
}

std::optional<std::type_index> GameStateManager::CurrentStateType() {
    Platform::StateMachine* machine = Machine();
    return machine ? machine->CurrentNodeType() : std::nullopt;
}

std::string GameStateManager::CurrentStateName() {
    std::optional<std::type_index> type = CurrentStateType();
    return type ? TypeName(*type) : std::string();
}

bool GameStateManager::IsState(std::type_index type) {
    std::optional<std::type_index> current = CurrentStateType();
    return current && *current == type;
}

// A function type without a state yields false, even when the machine has no current node.
bool GameStateManager::IsState(UnifyFunctionType unifyFunctionType) {
    std::optional<std::type_index> type = GetType(unifyFunctionType);
    return type && IsState(*type);
}

bool GameStateManager::IsGameState() {
    Platform::StateMachine* machine = Machine();
    // The cast is what tells game states from the initial and transition nodes, which do not
    // derive from GameStateBase. A null current node also gives false.
    return machine && dynamic_cast<GameStateBase*>(machine->CurrentNode()) != nullptr;
}

bool GameStateManager::IsSwitching() {
    GameStateManager* m = Manager();
    // Already false while a completion callback runs, because Enter clears the flag before calling
    // it.
    return m && m->_switching;
}

// Video and plot have no function type here, so they can be reached by type alone.
std::optional<std::type_index> GameStateManager::GetType(UnifyFunctionType unifyFunctionType) {
    switch (unifyFunctionType) {
        case UnifyFunctionType::Business: return std::type_index(typeid(GameState_Business));
        case UnifyFunctionType::Live: return std::type_index(typeid(GameState_Live));
        case UnifyFunctionType::Anchor: return std::type_index(typeid(GameState_Anchor));
        case UnifyFunctionType::Home: return std::type_index(typeid(GameState_Home));
        case UnifyFunctionType::Shop: return std::type_index(typeid(GameState_Shop));
        case UnifyFunctionType::Invest: return std::type_index(typeid(GameState_Invest));
        default: return std::nullopt;
    }
}

void GameStateManager::ChangeState(std::type_index type, const std::vector<BlackboardData>& blackboardDataList) {
    Platform::StateMachine* machine = Machine();
    if (!machine) {
        EngineLog::Error("ChangeState: there is no game-state machine (RunState first)");
        return;
    }
    // The values are written before the node changes, because the entered node reads its inputs
    // from the blackboard. Keys missing from the list keep their earlier values, so a transition
    // has to pass each key its node reads.
    for (const BlackboardData& data : blackboardDataList) machine->Blackboard().Set(data.key, data.Data);
    if (machine->ChangeNode(type)) OnStateChanged.Invoke(type);
}

void GameStateManager::ChangeUI(UIFormType toUIFormType, UIFormType fromUIFormType, UGUIParamsPtr uguiParams,
                                Action loadUISuccessAction, Action loadUIFailureAction, bool inStateSwap) {
    if (!loadUIFailureAction) {
        // Whoever gave no way back is taken back to the node they started from.
        std::optional<std::type_index> back = CurrentStateType();
        // The node type is captured now, since by the time of the failure the current node is the
        // transition itself. If the transition node is already current, there is no state to name
        // and the failure action stays empty.
        if (back && *back != std::type_index(typeid(GameState_ChangeUI)))
            loadUIFailureAction = [type = *back] { ChangeState(type); };
    }
    // All six keys are written, even for a null bag or an empty callback, so nothing is left over
    // from an earlier transition. std::any gives a value back only under its exact stored type, so
    // a changed type here must be changed in the reading node too.
    ChangeState<GameState_ChangeUI>({{FromUIFormTypeTag, fromUIFormType},
                                     {ToUIFormTypeTag, toUIFormType},
                                     {UGUIParamsTag, uguiParams},
                                     {InStateSwapTag, inStateSwap},
                                     {NextSceneLoadSuccessActionTag, std::move(loadUISuccessAction)},
                                     {NextSceneLoadFailureActionTag, std::move(loadUIFailureAction)}});
}

void GameStateManager::ChangeScene(std::string sceneName, Action loadSceneSuccessAction, Action loadSceneFailureAction) {
    if (!loadSceneFailureAction) {
        std::optional<std::type_index> back = CurrentStateType();
        // The same fallback as in ChangeUI, with the scene node as the one that cannot be returned
        // to.
        if (back && *back != std::type_index(typeid(GameState_ChangeScene)))
            loadSceneFailureAction = [type = *back] { ChangeState(type); };
    }
    ChangeState<GameState_ChangeScene>({{SceneNameTag, std::move(sceneName)},
                                        {NextSceneLoadSuccessActionTag, std::move(loadSceneSuccessAction)},
                                        {NextSceneLoadFailureActionTag, std::move(loadSceneFailureAction)}});
}

// ---- switching game state ----------------------------------------------------------------------

void GameStateManager::ChangeGameState(UnifyFunctionType unifyFunctionType, Action onCompleteAction,
                                       ChangeGameStateDataPtr changeGameStateData) {
    std::optional<std::type_index> type = GetType(unifyFunctionType);
    // Returns without running the callback or writing a log line.
    if (!type) return;
    ChangeGameState(*type, std::move(onCompleteAction), std::move(changeGameStateData));
}

void GameStateManager::ChangeGameState(std::type_index type, Action onCompleteAction,
                                       ChangeGameStateDataPtr changeGameStateData) {
    GameStateManager* m = Manager();
    if (!m || !m->_machine) {
        EngineLog::Error("切换游戏状态失败，准备切换:" + TypeName(type) + ",无对应节点");
        return;
    }
    m->Switch(type, std::move(onCompleteAction), std::move(changeGameStateData));
}

void GameStateManager::Switch(std::type_index type, Action onCompleteAction, ChangeGameStateDataPtr data) {
    // Tested first because Enter has already cleared _switching when the callback runs; without
    // this test the request would start from the transition node. The queued call checks the
    // machine again, as it may be gone by then.
    if (_entering) {
        _afterEnter.push_back([this, type, onCompleteAction = std::move(onCompleteAction), data = std::move(data)] {
            if (_machine) Switch(type, onCompleteAction, data);
        });
        return;
    }
    Platform::StateMachine& machine = *_machine;
    // Asking for the current state counts as done: the callback runs at once, the payload is
    // dropped and no form is closed.
    if (machine.CurrentNodeType() == type) {
        if (onCompleteAction) onCompleteAction();
        return;
    }
    if (_switching) {
        EngineLog::Warning("ChangeGameState to " + TypeName(type) + " ignored: the switch to " +
                           (TargetGameStateType ? TypeName(*TargetGameStateType) : std::string("?")) +
                           " is still in progress");
        return;
    }
    TargetGameStateType = type;
    // Checked before the open-form list moves: a refused switch must leave the old state's forms
    // tracked, or the next switch would never close them.
    Platform::StateNode* node = machine.GetNode(type);
    if (!node) {
        EngineLog::Error("切换游戏状态失败，准备切换:" + TypeName(type) + ",无对应节点");
        return;
    }
    auto* state = dynamic_cast<GameStateBase*>(node);
    if (!state) {
        EngineLog::Error("切换游戏状态失败，类型错误！准备切换:" + TypeName(type) + ",非游戏状态");
        return;
    }
    // Remembered before the machine leaves the node, because both outcomes need it: FinishSwitch
    // to decide on the scene unload, AbortSwitch to go back. Without a current node the initial
    // one stands in.
    const std::type_index lastState = machine.CurrentNodeType().value_or(std::type_index(typeid(GameState_Run)));
    // From here on, newly opened forms count for the target state. With forms 3 and 5 tracked, the
    // old list becomes {3, 5} and the open list is empty; when the new form 8 opens, the open list
    // is {8}.
    _oldOpenUISerialIDList = _openUISerialIDList;
    _openUISerialIDList.clear();
    // Set before the state starts its work, so that a callback arriving before the call returns
    // can clear it for good.
    _switching = true;
    state->ChangeGameState(
        type,
        [this, type, lastState, onCompleteAction = std::move(onCompleteAction)] {
            FinishSwitch(type, lastState, onCompleteAction);
        },
        std::move(data), [this, type, lastState] { AbortSwitch(type, lastState, "its form or scene did not open"); });
}

void GameStateManager::FinishSwitch(std::type_index type, std::type_index lastState, Action onCompleteAction) {
    std::vector<int32_t> old;
    // Closing a form can lead to OnFormClosed, which erases from _oldOpenUISerialIDList. The loop
    // runs over a local list so that such an erase cannot invalidate it.
    old.swap(_oldOpenUISerialIDList);
    if (Platform::UIComponent* ui = GameEntry::UI) {
        for (int32_t serial : old)
            if (ui->HasUIForm(serial) || ui->IsLoadingUIForm(serial)) ui->CloseUIForm(serial);
    }
    // The last steps are packed up because leaving the business state has to wait for the scene
    // transition, while leaving any other state runs them directly.
    auto rest = [this, type, onCompleteAction] { Enter(type, onCompleteAction); };
    if (lastState == std::type_index(typeid(GameState_Business))) {
        // The same function serves success and failure: the old forms are closed by now, so the
        // switch goes on to the new state even if the unload reports a failure.
        ChangeScene("", rest, rest);
        return;
    }
    rest();
}

void GameStateManager::Enter(std::type_index type, const Action& onCompleteAction) {
    // The switch is over before its callback runs, so the callback may start the next one (a
    // function skip switches state, then swaps forms inside it). Such a request waits until the
    // machine stands in the new state: started from the transition node, it would take that
    // node for the state to come back to, and the entry below would cut it short.
    _switching = false;
    _entering = true;
    if (onCompleteAction) onCompleteAction();
    _entering = false;
    std::vector<Action> next;
    // Taken into a local list because a request may finish at once and come back into Enter, which
    // uses _afterEnter again.
    next.swap(_afterEnter);
    ChangeState(type);
    // Requests run in the order they were made, after the new state is current. If the callback
    // asked for two switches and the first is still in flight when the second runs, Switch ignores
    // the second with a warning.
    for (Action& request : next) request();
}

// Undoes the bookkeeping of Switch; the caller's callback is dropped. With {3, 5} in the old list
// and {5, 8} in the open list, the loop appends just 8, and after the swap the open list is {3, 5,
// 8} and the old one is empty.
void GameStateManager::AbortSwitch(std::type_index type, std::type_index lastState, const std::string& reason) {
    EngineLog::Error("切换游戏状态失败，准备切换:" + TypeName(type) + "," + reason + "; staying in " + TypeName(lastState));
    // The old state goes on: its forms are tracked again, with any opened meanwhile.
    for (int32_t serial : _openUISerialIDList)
        if (std::find(_oldOpenUISerialIDList.begin(), _oldOpenUISerialIDList.end(), serial) ==
            _oldOpenUISerialIDList.end())
            _oldOpenUISerialIDList.push_back(serial);
    _openUISerialIDList.swap(_oldOpenUISerialIDList);
    _oldOpenUISerialIDList.clear();
    TargetGameStateType = lastState;
    // Cleared before the node changes, so a switch asked for during the old state's entry is not
    // refused.
    _switching = false;
    // Skipped when the machine never left the old node, so its entry does not run a second time.
    if (_machine && _machine->CurrentNodeType() != lastState) ChangeState(lastState);
}

void GameStateManager::ChangeUIInGameState(UIFormType fromUIFormType, UIFormType toUIFormType,
                                           UGUIParamsPtr uguiParams, Action loadUISuccessAction) {
    GameStateManager* m = Manager();
    std::optional<std::type_index> current = CurrentStateType();
    if (!m || !current) {
        EngineLog::Error("ChangeUIInGameState: there is no game-state machine (RunState first)");
        return;
    }
    // Same rule as in Switch: a swap asked for inside a completion callback waits until the new
    // state is current. The queued call reads the current state afresh, so it returns to the state
    // just entered and not to the transition node.
    if (m->_entering) {
        m->_afterEnter.push_back([fromUIFormType, toUIFormType, uguiParams = std::move(uguiParams),
                                  action = std::move(loadUISuccessAction)] {
            ChangeUIInGameState(fromUIFormType, toUIFormType, uguiParams, action);
        });
        return;
    }
    if (m->_switching) {
        EngineLog::Warning("ChangeUIInGameState to form " + UIFormTypeText(toUIFormType) +
                           " ignored: a switch is still in progress");
        return;
    }
    // The swap ends on the node it started from, whichever way it goes. Neither form list is
    // moved, as the state stays the same; the open and close events alone update the tracking.
    const std::type_index back = *current;
    m->_switching = true;
    ChangeUI(
        toUIFormType, fromUIFormType, std::move(uguiParams),
        [m, back, action = std::move(loadUISuccessAction)] { m->Enter(back, action); },
        [m, back] {
            // An explicit failure action is passed because the default one in ChangeUI would
            // change the node but leave _switching set, and later switches would then be ignored.
            // The caller's action does not run on this path.
            m->_switching = false;
            ChangeState(back);
        },
        true);
}

}  // namespace QXGame
