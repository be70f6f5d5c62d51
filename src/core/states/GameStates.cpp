/*
 * Gives the game states their way in: which form opens, whether a scene must load first and
 * whether a tab is selected. The work itself goes through GameStateManager's ChangeUI and
 * ChangeScene, with the caller's success and failure callbacks passed along. Video and plot differ
 * from the tab states: they demand a payload of their own type, hand it to the form in a bag and
 * fill in a way back if it has none.
 */
#include "core/states/GameStates.h"

#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "platform/kernel/Log.h"
#include "tables/Constant.h"
#include "ui/UGUIParams.h"
#include "ui/UGuiForm.h"

namespace QXGame {
namespace {

using Action = GameStateBase::Action;

// Undefined as the second form means the transition closes nothing when the new form opens. The
// tab is selected first, before it is known whether the form will open.
void OpenStateForm(std::type_index type, UIFormType form, UGUIParamsPtr bag, Action onOpened, Action onFailed) {
    GameStateServices::SwitchButton(type);
    GameStateManager::ChangeUI(form, UIFormType::Undefined, std::move(bag), std::move(onOpened), std::move(onFailed));
}

// The payload's form when it names one: a payload without a form id must not open form 0.
UIFormType PayloadFormOr(const ChangeGameStateDataPtr& data, UIFormType fallback) {
    // A null payload takes the fallback too: for GameState_Anchor, null and an Undefined form both
    // give AnchorDataShowUI.
    return data && data->UIFormType != UIFormType::Undefined ? data->UIFormType : fallback;
}

// A sequence without a finish action of its own goes back to where it was started from.
void DefaultFinishAction(const ChangeGameStateDataPtr& data) {
    if (data->StateFinishAction) return;
    // Read now and not when the sequence ends, because by then the current state would be the
    // sequence itself. With no current state the action stays empty.
    std::optional<std::type_index> back = GameStateManager::CurrentStateType();
    if (!back) return;
    const std::type_index type = *back;
    // The payload is shared, so this writes to the caller's object: sent a second time, it still
    // holds the first return state.
    data->StateFinishAction = [type] { GameStateManager::ChangeGameState(type); };
}

}  // namespace

void GameStateBase::OnEnter() {
    if (UGuiForm::CheckBottomBar) UGuiForm::CheckBottomBar();
}

void GameState_Business::ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr,
                                         Action onFailed) {
    GameStateServices::SwitchButton(type);
    // The map's form needs its scene: open it only once the scene is in; if the form then does
    // not open, the scene goes again before the switch is undone.
    GameStateManager::ChangeScene(
        std::string(Constant::Scene::BusinessScene),
        [onOpened, onFailed] {
            // Both outcomes of the clean-up lead to onFailed, since the caller must hear that the
            // form did not open either way. The empty scene name loads nothing and only unloads.
            GameStateManager::ChangeUI(UIFormType::BusinessMainUI, UIFormType::Undefined, nullptr, onOpened,
                                       [onFailed] { GameStateManager::ChangeScene("", onFailed, onFailed); });
        },
        onFailed);
}

void GameState_Live::ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr, Action onFailed) {
    OpenStateForm(type, UIFormType::LiveChoosePlatformUI, nullptr, std::move(onOpened), std::move(onFailed));
}

void GameState_Anchor::ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data,
                                       Action onFailed) {
    // Only the payload's form id is used; with a null bag the payload itself does not reach the
    // form.
    OpenStateForm(type, PayloadFormOr(data, UIFormType::AnchorDataShowUI), nullptr, std::move(onOpened),
                  std::move(onFailed));
}

void GameState_Home::OnEnter() {
    GameStateBase::OnEnter();
    // Checked at each entry, so the guide is requested again as long as a plan is waiting.
    if (GameStateServices::TrainingPlanWaiting()) GameStateServices::Guide(ClickMainMissionEnterIconInUIMainForm);
}

void GameState_Home::ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr, Action onFailed) {
    OpenStateForm(type, UIFormType::UIMainForm, nullptr, std::move(onOpened), std::move(onFailed));
}

void GameState_Shop::ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr, Action onFailed) {
    OpenStateForm(type, UIFormType::ShopUI, nullptr, std::move(onOpened), std::move(onFailed));
}

void GameState_Invest::ChangeGameState(std::type_index type, Action onOpened, ChangeGameStateDataPtr data,
                                       Action onFailed) {
    // A payload that names no form opens InvestMainUI, the same fallback rule as in the anchor
    // state.
    OpenStateForm(type, PayloadFormOr(data, UIFormType::InvestMainUI), nullptr, std::move(onOpened),
                  std::move(onFailed));
}

void GameState_Video::ChangeGameState(std::type_index, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) {
    // A null payload fails the cast just like one of the wrong type. The refusal comes before any
    // transition starts, so onFailed runs inside this call.
    if (!std::dynamic_pointer_cast<ChangeGameStateData_Video>(data)) {
        Platform::EngineLog::Error("GameState_Video needs a video payload (ChangeGameStateData_Video)");
        if (onFailed) onFailed();
        return;
    }
    // Has to come before ChangeUI, so that the finish action is in place when the form reads the
    // payload.
    DefaultFinishAction(data);
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(VideoDataTag, data);
    // Because a bag is passed, GameState_ChangeUI does not reuse a player form that is already
    // open but asks for a new one.
    GameStateManager::ChangeUI(UIFormType::VideoPlayerUI, UIFormType::Undefined, bag, std::move(onOpened),
                               std::move(onFailed));
}

void GameState_Plot::ChangeGameState(std::type_index, Action onOpened, ChangeGameStateDataPtr data, Action onFailed) {
    // The cast only tests the type: its result is dropped and the base handle goes into the bag.
    if (!std::dynamic_pointer_cast<ChangeGameStateData_Plot>(data)) {
        Platform::EngineLog::Error("GameState_Plot needs a plot payload (ChangeGameStateData_Plot)");
        if (onFailed) onFailed();
        return;
    }
    DefaultFinishAction(data);
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(ChangeGameStateDataPlotTag, data);
    GameStateManager::ChangeUI(UIFormType::PlotUI, UIFormType::Undefined, bag, std::move(onOpened),
                               std::move(onFailed));
}

void GameState_Plot::OpenPlot(int32_t plotID, Action stateFinishAction) {
    auto data = ChangeGameStateData_Plot::Create(plotID);
    // An action left empty is filled in by DefaultFinishAction when the state enters itself.
    data->StateFinishAction = std::move(stateFinishAction);
    GameStateManager::ChangeGameState<GameState_Plot>({}, data);
}

}  // namespace QXGame
