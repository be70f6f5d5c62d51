#pragma once
// The nodes of the game-state machine that are game states, and its initial node.
//
// | state              | enters itself by                                              | tab      |
// |--------------------|---------------------------------------------------------------|----------|
// | GameState_Business | loading the business scene, then opening form 10000          | selects  |
// | GameState_Live     | opening form 10306                                            | selects  |
// | GameState_Anchor   | the payload's form id when it names one, else form 10401      | selects  |
// | GameState_Home     | opening form 10005                                            | selects  |
// | GameState_Shop     | opening form 10008                                            | selects  |
// | GameState_Invest   | the payload's form id when it names one, else form 10101      | selects  |
// | GameState_Video    | form 10011, the payload in its bag under "VideoDataTag"       | -        |
// | GameState_Plot     | form 10601, the payload under "ChangeGameStateDataPlotTag"    | -        |
//
// Payloads go into bags as ChangeGameStateDataPtr (the base handle), so a form reads them with
// GetEnumParams<ChangeGameStateDataPtr> and casts down.
#include <functional>
#include <string>
#include <typeindex>

#include "core/states/ChangeGameStateData.h"
#include "platform/framework/StateMachine.h"

namespace QXGame {

// Not a game state: the node the machine starts in.
class GameState_Run : public Platform::StateNode {};

class GameStateBase : public Platform::StateNode {
public:
    using Action = std::function<void()>;

    void OnCreate(Platform::StateMachine& machine) override { Machine = &machine; }
    // Asks the bottom tab bar to show or hide itself.
    void OnEnter() override;

    // How the state enters itself: opens its form (and scene), then runs `onOpened`; runs
    // `onFailed` instead when that cannot be done.
    virtual void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr changeGameStateData,
                                 Action onFailed) {
        (void)type;
        (void)onOpened;
        (void)changeGameStateData;
        (void)onFailed;
    }

    Platform::StateMachine* Machine = nullptr;
};

class GameState_Business : public GameStateBase {
public:
    void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) override;
};

class GameState_Live : public GameStateBase {
public:
    void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) override;
};

class GameState_Anchor : public GameStateBase {
public:
    void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) override;
};

class GameState_Home : public GameStateBase {
public:
    // Guide 18 points at the main-mission button when a training plan waits to be shown.
    static constexpr int32_t ClickMainMissionEnterIconInUIMainForm = 18;
    void OnEnter() override;
    void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) override;
};

class GameState_Shop : public GameStateBase {
public:
    void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) override;
};

class GameState_Invest : public GameStateBase {
public:
    void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) override;
};

class GameState_Video : public GameStateBase {
public:
    static constexpr const char* VideoDataTag = "VideoDataTag";
    void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) override;
};

class GameState_Plot : public GameStateBase {
public:
    static constexpr const char* ChangeGameStateDataPlotTag = "ChangeGameStateDataPlotTag";
    // Switches to the plot state for that plot; the finish action runs when the plot ends.
    static void OpenPlot(int32_t plotID, Action stateFinishAction = {});
    void ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) override;
};

}  // namespace QXGame
