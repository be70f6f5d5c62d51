#pragma once
// The game-state machine. The game is always in one top-level game state (business map, live,
// anchors, home, shop, investments, or the video and plot sequences); each owns one main form,
// the business state also its scene. Features switch states through one call:
//
//   GameStateManager::ChangeGameState<GameState_Shop>([] { /* the shop's form is open */ });
//
// A switch opens the new state's form first, with input blocked; then it closes every form
// opened during the old state (forms of the groups "Loading" and "BottomTab" are never tracked,
// so the launch page, the float form and the tab bar stay), unloads the business scene when
// leaving the business state, runs the caller's callback, and only then makes the new state
// current and raises OnStateChanged. Two transition nodes do the work: GameState_ChangeUI opens
// one form and closes another, GameState_ChangeScene loads and unloads scenes.
//
// A switch that cannot finish does not leave the game stuck: when the new form is refused by the
// form layer (no row, already open, queued behind a dialog), fails to load or has its load
// cancelled, or when the business scene fails to load, the switch is undone (input unblocked,
// the forms of the old state kept, a scene loaded for it unloaded), an error line is written and
// the old state stays current; the caller's callback does not run. A switch asked for while
// another is still in flight is ignored with a warning; one asked for by the callback of a switch
// or swap is not in flight any more: it starts as soon as the new state is current.
//
// The machine is made by the main-game procedure (RunState<GameState_Run>) and is stepped every
// frame by the manager, a scene component that lives for the whole run.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/states/ChangeGameStateData.h"
#include "core/states/GameStates.h"
#include "core/framework/EventAction.h"
#include "core/framework/MonoSingleton.h"
#include "platform/framework/StateMachine.h"
#include "progression/UnifyFunctionType.h"
#include "ui/UGUIParams.h"
#include "ui/UIFormType.h"

namespace QXGame {

namespace Platform {
class UIComponent;
}

// One value for the machine's blackboard.
struct BlackboardData {
    std::string key;
    std::any Data;
};

class GameStateManager : public MonoSingleton<GameStateManager> {
public:
    using Action = std::function<void()>;

    // Blackboard keys, set before a transition node is entered.
    static constexpr const char* FromUIFormTypeTag = "FromUIFormTypeTag";
    static constexpr const char* ToUIFormTypeTag = "ToUIFormTypeTag";
    static constexpr const char* UGUIParamsTag = "UGUIParamsTag";
    static constexpr const char* InStateSwapTag = "InStateSwapTag";
    static constexpr const char* SceneNameTag = "SceneNameTag";
    static constexpr const char* NextSceneLoadSuccessActionTag = "NextSceneLoadSuccessActionTag";
    // Run instead of the success action when a transition cannot finish.
    static constexpr const char* NextSceneLoadFailureActionTag = "NextSceneLoadFailureActionTag";

    // The state of the switch most recently started (none before the first).
    static inline std::optional<std::type_index> TargetGameStateType;
    // Raised after every change of the machine's node, transition nodes included.
    static inline EventAction<std::type_index> OnStateChanged;

    // A new machine owned by the manager with the eleven nodes, entering node T.
    template <class T>
    static void RunState() {
        RunState(typeid(T));
    }
    static void RunState(std::type_index type);

    template <class T>
    static void ChangeGameState(Action onCompleteAction = {}, ChangeGameStateDataPtr changeGameStateData = {}) {
        ChangeGameState(std::type_index(typeid(T)), std::move(onCompleteAction), std::move(changeGameStateData));
    }
    static void ChangeGameState(std::type_index type, Action onCompleteAction = {},
                                ChangeGameStateDataPtr changeGameStateData = {});
    // The state of a function type; a function type without a state changes nothing.
    static void ChangeGameState(UnifyFunctionType unifyFunctionType, Action onCompleteAction = {},
                                ChangeGameStateDataPtr changeGameStateData = {});

    // The state type of a function type; none for function types without a state.
    static std::optional<std::type_index> GetType(UnifyFunctionType unifyFunctionType);

    template <class T>
    static bool IsState() {
        return IsState(typeid(T));
    }
    static bool IsState(std::type_index type);
    static bool IsState(UnifyFunctionType unifyFunctionType);
    // The current node is one of the eight game states (not the initial node, not a transition).
    static bool IsGameState();
    // A switch or an in-state form swap has started and not ended yet.
    static bool IsSwitching();

    // The form transition: open `to` (with the bag as its user data, or the transition node
    // itself without one), then close `from` (when not Undefined), then run the done callback.
    // `inStateSwap`: a swap inside a game state, where a `to` that is open already (under `from`)
    // comes to the top instead of failing.
    static void ChangeUI(UIFormType toUIFormType, UIFormType fromUIFormType, UGUIParamsPtr uguiParams,
                         Action loadUISuccessAction, Action loadUIFailureAction = {}, bool inStateSwap = false);
    // The scene transition: load `sceneName` additively and unload the scenes loaded before, or
    // with an empty name only unload them; then run the done callback.
    static void ChangeScene(std::string sceneName, Action loadSceneSuccessAction, Action loadSceneFailureAction = {});

    // Sets the blackboard values (the list may be empty), changes the node, raises OnStateChanged.
    template <class T>
    static void ChangeState(const std::vector<BlackboardData>& blackboardDataList = {}) {
        ChangeState(typeid(T), blackboardDataList);
    }
    static void ChangeState(std::type_index type, const std::vector<BlackboardData>& blackboardDataList = {});

    // Swaps forms inside the current state: the form transition from `from` to `to`, then
    // `loadUISuccessAction`, then back to the state's node (whose entry runs again). Ignored with
    // a warning while a switch is in flight.
    static void ChangeUIInGameState(UIFormType fromUIFormType, UIFormType toUIFormType, UGUIParamsPtr uguiParams,
                                    Action loadUISuccessAction = {});

    // ---- for tests and presenters ----
    static Platform::StateMachine* Machine();
    // The current node's type; none without a machine.
    static std::optional<std::type_index> CurrentStateType();
    // "GameState_Home" and the like; empty without a machine.
    static std::string CurrentStateName();
    static std::string TypeName(std::type_index type);
    // Serial ids of the forms opened since the current state was entered (Loading and BottomTab
    // groups excepted), and of the state being left while a switch is in flight.
    static std::vector<int32_t> OpenUISerialIDList();
    static std::vector<int32_t> OldOpenUISerialIDList();

    // Forgets the run's static state (tests: a new Host, a new manager).
    static void ResetRunState();

    void OnCreated() override;
    void Destroy() override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    void OnFormOpened(int32_t serialId, const std::string& groupName);
    void OnFormClosed(int32_t serialId);
    void Switch(std::type_index type, Action onCompleteAction, ChangeGameStateDataPtr data);
    void FinishSwitch(std::type_index type, std::type_index lastState, Action onCompleteAction);
    void AbortSwitch(std::type_index type, std::type_index lastState, const std::string& reason);
    // Ends a switch or swap: runs its callback, then makes `type` current, then starts what the
    // callback asked for.
    void Enter(std::type_index type, const Action& onCompleteAction);

    std::unique_ptr<Platform::StateMachine> _machine;
    std::vector<int32_t> _openUISerialIDList;
    std::vector<int32_t> _oldOpenUISerialIDList;
    bool _switching = false;
    // While a callback of Enter runs: switches and swaps it asks for, started after the entry.
    bool _entering = false;
    std::vector<Action> _afterEnter;
    Platform::UIComponent* _ui = nullptr;
    int _openListener = 0;
    int _closeListener = 0;
};

}  // namespace QXGame
