/*
 * Swaps one form or one scene for another, each as a node of the state machine. On entry a node
 * copies its request from the blackboard, starts listening and only then sends the request,
 * because the answer may come back inside that very call. The listeners just set flags, and a
 * later update turns them into one callback, done or failed. Leaving the node removes its
 * listeners and runs neither callback, so a swap left halfway ends silently. Events of other
 * requests are told apart by user data, or by serial id for a failed form load.
 */
#include "core/states/GameStateTransitions.h"

#include <algorithm>

#include "core/data/DataTableAccess.h"
#include "core/tools/EventSystemTool.h"
#include "platform/framework/GameEntry.h"
#include "core/states/GameStateManager.h"
#include "platform/framework/FrameworkComponents.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/scene/SceneComponent.h"
#include "platform/ui/UIComponent.h"
#include "tables/DataRows.h"
#include "ui/UGUIParams.h"
#include "ui/UGuiForm.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

// Identity counts, not content: two bags holding equal values are still different requests. Empty
// values, null bags and types other than these two match nothing. The type check up front is what
// lets the second any_cast be dereferenced.
bool SameUserData(const std::any& a, const std::any& b) {
    if (!a.has_value() || !b.has_value() || a.type() != b.type()) return false;
    if (const auto* bag = std::any_cast<UGUIParamsPtr>(&a)) return *bag && *bag == *std::any_cast<UGUIParamsPtr>(&b);
    if (const auto* node = std::any_cast<GameState_ChangeUI*>(&a)) return *node == *std::any_cast<GameState_ChangeUI*>(&b);
    return false;
}

// ---- GameState_ChangeUI ------------------------------------------------------------------------

void GameState_ChangeUI::OnEnter() {
    // The matching enable is in OnExit alone, so input stays blocked after either callback until
    // the machine leaves this node.
    EventSystemTool::DisableEventSystem();
    _canChangeUI = false;
    _failed = false;
    _failReason.clear();
    _loadSerialId = 0;
    _closeUIAction = nullptr;

    const Platform::Blackboard& board = Machine->Blackboard();
    const auto from = board.Get<UIFormType>(GameStateManager::FromUIFormTypeTag);
    _toUIFormType = board.Get<UIFormType>(GameStateManager::ToUIFormTypeTag);
    UGUIParamsPtr bag = board.Get<UGUIParamsPtr>(GameStateManager::UGUIParamsTag);
    _loadUISuccessAction = board.Get<Action>(GameStateManager::NextSceneLoadSuccessActionTag);
    _loadUIFailureAction = board.Get<Action>(GameStateManager::NextSceneLoadFailureActionTag);

    _ui = GameEntry::UI;
    if (!_ui) {
        Fail("there is no UI component");
        return;
    }
    // Matched by user data because the form may open inside the OpenUIForm call, before its serial
    // id is known.
    _openListener = _ui->openUIFormSuccess.AddListener([this](const Platform::OpenUIFormSuccessArgs& args) {
        if (SameUserData(args.userData, _userData)) _canChangeUI = true;
    });
    // A failure raised inside the OpenUIForm call finds the id still 0 and is passed over here;
    // the checks at the end of OnEnter then catch it.
    _failListener = _ui->openUIFormFailure.AddListener([this](const Platform::OpenUIFormFailureArgs& args) {
        if (_loadSerialId != 0 && args.serialId == _loadSerialId) Fail("its load failed: " + args.errorMessage);
    });

    // The old form closes only once the new one is up, so a failed swap leaves it open. The
    // captured pointer is compared with the current component before use, since that may have
    // changed by then.
    if (from != UIFormType::Undefined) {
        Platform::UIComponent* ui = _ui;
        _closeUIAction = [ui, from] {
            if (GameEntry::UI == ui) UIComponentExtend::CloseUIForm(*ui, from);
        };
    }
    // Without a bag, the node's own address is the mark by which the open event is recognised.
    _userData = bag ? std::any(bag) : std::any(this);

    // Inside a game state, the form to swap to may be up already, under the one that closes (a
    // mission's Go opens the draw form over the anchor list, whose Close swaps back to the
    // list): it comes to the top and only the old one closes. With a parameter bag the open form
    // could not take it, and a state switch needs its form fresh: both still fail below.
    if (!bag && board.Get<bool>(GameStateManager::InStateSwapTag))
        if (UGuiForm* open = UIComponentExtend::GetUIForm(*_ui, _toUIFormType)) {
            // A form that allows several instances, or has no table row, is not reused but opened
            // anew further down.
            const DRUIForm* row = GameTableRow<DRUIForm>(static_cast<int32_t>(_toUIFormType));
            if (row && !row->AllowMultiInstance && open->GetUIForm()) {
                _ui->RefocusUIForm(*open->GetUIForm());
                // No open event is awaited for a form that is already up, so the flag is set by
                // hand and the next update finishes the swap.
                _canChangeUI = true;
                return;
            }
        }

    // The form layer answers nothing: a new load in the framework's list says the request went out.
    const std::vector<int32_t> before = _ui->GetAllLoadingUIFormSerialIds();
    UIComponentExtend::OpenUIForm(*_ui, _toUIFormType, _userData, true);
    // Picks the id that the call added: with 7 loading before and 7 and 8 after, _loadSerialId
    // becomes 8. If nothing was added it stays 0.
    for (int32_t serial : _ui->GetAllLoadingUIFormSerialIds())
        if (std::find(before.begin(), before.end(), serial) == before.end()) _loadSerialId = serial;
    if (_loadSerialId != 0 || _canChangeUI || _failed) return;

    // Left waiting behind a dialog, the form would keep input blocked until a dialog the player
    // cannot touch closes: take the request back and give up instead.
    UIFormLayerState& layer = UIComponentExtend::Layer(*_ui);
    const int32_t to = static_cast<int32_t>(_toUIFormType);
    // Form type and user data must both match, so another caller's queued request for the same
    // form stays in the queue.
    auto queued = std::find_if(layer.CacheUIInfo.begin(), layer.CacheUIInfo.end(), [&](const SingleUIInfo& info) {
        return info.uiType == to && SameUserData(info.userData, _userData);
    });
    if (queued != layer.CacheUIInfo.end()) {
        layer.CacheUIInfo.erase(queued);
        Fail("it waits behind another dialog");
        return;
    }
    Fail("the form layer did not open it");
}

// The first outcome wins: a failure after the form has opened, or a second failure, changes
// nothing. Only the reason is recorded here; the callback waits for OnUpdate, outside the event
// handler that may have called this.
void GameState_ChangeUI::Fail(std::string reason) {
    if (_failed || _canChangeUI) return;
    _failed = true;
    _failReason = std::move(reason);
}

void GameState_ChangeUI::OnUpdate() {
    // A cancelled load may raise neither event. It shows as an id that is neither loading nor
    // open, and without this check the node would go on waiting with input blocked.
    if (!_failed && !_canChangeUI && _loadSerialId != 0 && _ui && GameEntry::UI == _ui &&
        !_ui->IsLoadingUIForm(_loadSerialId) && !_ui->HasUIForm(_loadSerialId))
        Fail("its load was cancelled");
    if (_failed) {
        Platform::EngineLog::Error("ChangeUI: form " + UIFormTypeText(_toUIFormType) + " did not open: " + _failReason);
        // Moved into a local first, because the callback may enter this node again and assign
        // these members while it is still running.
        Action failure = std::move(_loadUIFailureAction);
        _loadUIFailureAction = nullptr;
        _loadUISuccessAction = nullptr;
        _failed = false;
        if (failure) failure();
        return;
    }
    if (!_canChangeUI) return;
    _canChangeUI = false;
    // The old form is closed before the done callback, so that callback does not run with the swap
    // half finished.
    Action close = std::move(_closeUIAction);
    _closeUIAction = nullptr;
    if (close) close();
    Action done = std::move(_loadUISuccessAction);
    _loadUISuccessAction = nullptr;
    _loadUIFailureAction = nullptr;
    if (done) done();
}

void GameState_ChangeUI::OnExit() {
    EventSystemTool::EnableEventSystem();
    // If the component has been replaced, the stored pointer may be dangling, so it is only
    // compared and not used.
    if (_ui && GameEntry::UI == _ui) {
        _ui->openUIFormSuccess.RemoveListener(_openListener);
        _ui->openUIFormFailure.RemoveListener(_failListener);
    }
    _ui = nullptr;
    _openListener = _failListener = 0;
    _userData.reset();
    _canChangeUI = false;
    _failed = false;
}

// ---- GameState_ChangeScene ---------------------------------------------------------------------

void GameState_ChangeScene::OnEnter() {
    _loadSceneSuccess = false;
    _unloadSceneSuccess = false;
    _failed = false;
    _failReason.clear();

    const Platform::Blackboard& board = Machine->Blackboard();
    _sceneName = board.Get<std::string>(GameStateManager::SceneNameTag);
    _loadSceneSuccessAction = board.Get<Action>(GameStateManager::NextSceneLoadSuccessActionTag);
    _loadSceneFailureAction = board.Get<Action>(GameStateManager::NextSceneLoadFailureActionTag);

    if (GameEntry::Entity) {
        GameEntry::Entity->HideAllLoadingEntities();
        GameEntry::Entity->HideAllLoadedEntities();
    }
    // Scenes come in at normal speed whatever the game had been set to.
    if (GameEntry::Base) GameEntry::Base->ResetNormalGameSpeed();
    else if (auto* host = Platform::Host::Current()) host->Time().timeScale = 1.0f;

    // The list is taken before the load request, so the new scene is not among those to be
    // unloaded.
    _scenes = GameEntry::Scene;
    _loadedSceneAssetNames = _scenes ? _scenes->GetLoadedSceneAssetNames() : std::vector<std::string>{};
    // With no scene loaded no unload event will come, so that half counts as done at once.
    _unloadSceneSuccess = _loadedSceneAssetNames.empty();
    if (_scenes) _listener = _scenes->Subscribe([this](const Platform::SceneEvent& e) { OnSceneEvent(e); });

    // The unload-only case: the load half is marked done and the update waits for the unload
    // alone. Without a scene component the list is empty, so this still succeeds.
    if (_sceneName.empty()) {
        UnloadNoted();
        _loadSceneSuccess = true;
        return;
    }
    if (!_scenes) {
        _failed = true;
        _failReason = "there is no scene component";
        return;
    }
    _scenes->LoadScene(_sceneName, 0, std::any(this));
    // The answer may already have arrived inside the call. With no event and no load running there
    // is nothing left to wait for, so this counts as a failure.
    if (!_loadSceneSuccess && !_failed && !_scenes->SceneIsLoading(_sceneName)) {
        _failed = true;
        _failReason = "the scene component refused it";
    }
}

// For a named scene this runs only after its load, so a failed load keeps the old scenes. The
// node's address goes along so that OnSceneEvent accepts the unload events.
void GameState_ChangeScene::UnloadNoted() {
    if (!_scenes) return;
    for (const std::string& name : _loadedSceneAssetNames) _scenes->UnloadScene(name, std::any(this));
}

void GameState_ChangeScene::OnSceneEvent(const Platform::SceneEvent& e) {
    // Loads and unloads started elsewhere carry other user data and are skipped; any_cast on a
    // pointer gives null instead of throwing.
    const auto* from = std::any_cast<GameState_ChangeScene*>(&e.userData);
    if (!from || *from != this) return;
    switch (e.kind) {
        case Platform::SceneEventKind::LoadSuccess:
            UnloadNoted();
            _loadSceneSuccess = true;
            break;
        case Platform::SceneEventKind::LoadFailure:
            _failed = true;
            _failReason = e.errorMessage;
            break;
        case Platform::SceneEventKind::UnloadSuccess:
            _unloadSceneSuccess = true;
            break;
        case Platform::SceneEventKind::UnloadFailure:
            // Waiting for an unload that will not come would hold the switch for good.
            Platform::EngineLog::Warning("ChangeScene: unloading '" + e.sceneAssetName + "' failed; going on");
            _unloadSceneSuccess = true;
            break;
        default:
            break;
    }
}

void GameState_ChangeScene::OnUpdate() {
    if (_failed) {
        Platform::EngineLog::Error("ChangeScene: scene '" + _sceneName + "' did not load: " + _failReason);
        // Cleared before the callback, so the failure is reported once even if the node stays
        // current.
        _failed = false;
        Action failure = std::move(_loadSceneFailureAction);
        _loadSceneFailureAction = nullptr;
        _loadSceneSuccessAction = nullptr;
        if (failure) failure();
        return;
    }
    // The two halves can finish in different updates: with the load done and the unload pending,
    // nothing runs yet.
    if (!_loadSceneSuccess || !_unloadSceneSuccess) return;
    _loadSceneSuccess = false;
    _unloadSceneSuccess = false;
    Action done = std::move(_loadSceneSuccessAction);
    _loadSceneSuccessAction = nullptr;
    _loadSceneFailureAction = nullptr;
    if (done) done();
}

void GameState_ChangeScene::OnExit() {
    // The handler captures this node, so it must not stay subscribed: a late event could set flags
    // that belong to the next swap.
    if (_scenes && GameEntry::Scene == _scenes) _scenes->Unsubscribe(_listener);
    _scenes = nullptr;
    _listener = 0;
}

}  // namespace QXGame
