/*
 * Opens and closes forms by id on top of the framework's UI component and makes mutually exclusive
 * ones wait their turn. An open request is checked against the form table and turned into an asset
 * path; then it is refused, queued, or entered in the shown list and passed to the framework. A
 * form's close, a cancelled load and a failed load all lead to TakeNextQueued, which takes the id
 * off the shown list and opens waiting forms. The shown list, the queue and the request list
 * belong to one UI component and are reached through Layer, which creates them on first use. The
 * shown list has to stay true, since an id left in it by mistake can block the queue.
 */
#include "ui/UIComponentExtend.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/data/DataTableAccess.h"
#include "core/tools/DebugTool.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "platform/scene/Camera.h"
#include "platform/kernel/Host.h"
#include "platform/ui/UICanvas.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/UIComponent.h"
#include "tables/DataRows.h"
#include "ui/UGUIParams.h"
#include "ui/UGuiForm.h"

namespace QXGame {

using Platform::EngineLog;
using Platform::UIComponent;

// ---- UIFormLayerState ----

const SingleUIInfo* UIFormLayerState::GetUIInfoFromCache(int32_t uiType) const {
    // The result points into the list and is good only until the list next changes.
    for (const SingleUIInfo& i : CacheUIInfo)
        if (i.uiType == uiType) return &i;
    return nullptr;
}

const SingleUIInfo* UIFormLayerState::GetUIInfo(int32_t uiType) const {
    for (const SingleUIInfo& i : ShowedUIInfo)
        if (i.uiType == uiType) return &i;
    return nullptr;
}

void UIFormLayerState::AddUIInfo(int32_t uiType, std::any userData) {
    // An id is listed once, with the data of its first request, however many instances are opened.
    if (!IsExist(uiType)) ShowedUIInfo.push_back({uiType, std::move(userData)});
}

void UIFormLayerState::RemoveUIInfo(int32_t uiType) {
    auto it = std::find_if(ShowedUIInfo.begin(), ShowedUIInfo.end(),
                           [&](const SingleUIInfo& i) { return i.uiType == uiType; });
    // An id that is not listed is ignored, which lets several steps of one close each remove it.
    if (it != ShowedUIInfo.end()) ShowedUIInfo.erase(it);
}

int32_t UIFormLayerState::FormIdOfRequest(int32_t serialId) const {
    for (const Request& r : Requests)
        if (r.serialId == serialId) return r.formId;
    // 0 stands for a request that is not tracked, so it matches no real form id.
    return 0;
}

// ---- the layer state of each UI component ----

namespace {

struct LayerSlot {
    // The component's instance root: a new component at a reused address has another one.
    Platform::GameObjectRef root;
    // Held by pointer so that the state keeps its address when the map grows or the slot is moved;
    // callers keep references to it across further calls of Layer.
    std::unique_ptr<UIFormLayerState> state;
};

std::unordered_map<const UIComponent*, LayerSlot>& Slots() {
    static std::unordered_map<const UIComponent*, LayerSlot> slots;
    return slots;
}

std::string FormText(int32_t id) { return UIFormTypeText(id); }

// No form of this id's asset is open or loading any more.
bool NothingLeftOf(UIComponent& ui, int32_t formId) {
    const std::string path = UIComponentExtend::AssetPathOf(formId);
    // An id without a path counts as gone, because the framework could not be asked about it.
    return path.empty() || (!ui.HasUIForm(path) && !ui.IsLoadingUIForm(path));
}

// A load the framework could not finish, or a form destroyed under the framework, leaves the
// shown list holding an id that will never close; drop it and let the queue move on.
void DropStaleEntry(UIComponent& ui, const std::string& assetName) {
    const int32_t id = UGuiForm::ParseFormId(assetName);
    // After an ordinary close the form's OnClose has already removed the id, so this usually ends
    // here. Names without an id are not in the list's care.
    if (id == 0 || !UIComponentExtend::Layer(ui).IsExist(id)) return;
    // Another instance, or a new request made in the meantime, still needs the entry.
    if (!NothingLeftOf(ui, id)) return;
    UIComponentExtend::TakeNextQueued(ui, id);
}

void ReleaseIfBag(const std::any& userData) { ReleaseUserDataParams(userData); }

// Remembers a request's serial id; forgets the ones the framework no longer knows.
int32_t Track(UIComponent& ui, int32_t serialId, int32_t formId) {
    auto& requests = UIComponentExtend::Layer(ui).Requests;
    // Pruning happens at each new request, so the list holds little more than the forms now
    // loading or open.
    std::erase_if(requests, [&](const UIFormLayerState::Request& r) {
        return !ui.IsLoadingUIForm(r.serialId) && !ui.HasUIForm(r.serialId);
    });
    // Only a positive serial id is recorded; the caller gets the framework's value back either
    // way.
    if (serialId > 0) requests.push_back({serialId, formId});
    return serialId;
}

}  // namespace

UIFormLayerState& UIComponentExtend::Layer(UIComponent& ui) {
    auto& slots = Slots();
    // A state lasts as long as its component's instance root. Clearing dead ones first also keeps
    // a new component at an old address from finding them.
    std::erase_if(slots, [](const auto& kv) { return !kv.second.root.IsAlive(); });
    Platform::GameObjectRef root = ui.InstanceRoot() ? ui.InstanceRoot()->Ref() : Platform::GameObjectRef();
    auto it = slots.find(&ui);
    if (it != slots.end() && it->second.root == root) return *it->second.state;

    LayerSlot slot{root, std::make_unique<UIFormLayerState>()};
    UIComponent* component = &ui;
    // Reached only when a new state is made, so each state adds its listeners once. Adding them on
    // every call would run the queue step several times for one failure.
    ui.openUIFormFailure.AddListener([component](const Platform::OpenUIFormFailureArgs& e) {
        EngineLog::Warning(fmt::format("UI form '{}' did not open: {}", e.uiFormAssetName, e.errorMessage));
        DropStaleEntry(*component, e.uiFormAssetName);
    });
    ui.closeUIFormComplete.AddListener([component](const Platform::CloseUIFormCompleteArgs& e) {
        DropStaleEntry(*component, e.uiFormAssetName);
    });
    // Taken before the slot is moved into the map; the move hands over the pointer, and the state
    // itself stays where it is.
    UIFormLayerState& state = *slot.state;
    slots[&ui] = std::move(slot);
    return state;
}

const Platform::DataTable<DRUIForm>* UIComponentExtend::dtUIForm() { return GameTable<DRUIForm>(); }

std::string UIComponentExtend::AssetPathOf(int32_t formId) {
    return ResourceIdentificationTool::Instance().GetAssetPathById(formId);
}

Platform::GameObject* UIComponentExtend::InstanceRoot(UIComponent& ui) { return ui.InstanceRoot(); }

Platform::Canvas* UIComponentExtend::MainCanvas(UIComponent& ui) {
    return ui.InstanceRoot() ? ui.InstanceRoot()->GetComponent<Platform::Canvas>() : nullptr;
}

Platform::Camera* UIComponentExtend::UICamera(UIComponent& ui) {
    return ui.InstanceRoot() ? ui.InstanceRoot()->GetComponentInChildren<Platform::Camera>(true) : nullptr;
}

// ---- opening ----

void UIComponentExtend::OpenUIForm(UIComponent& ui, UIFormType formId, std::any userData, bool isEnQueue) {
    OpenUIForm(ui, static_cast<int32_t>(formId), std::move(userData), isEnQueue);
}

void UIComponentExtend::OpenUIForm(UIComponent& ui, int32_t formId, std::any userData, bool isEnQueue) {
    DebugTool::Log(LogTag, [&] { return "OpenUIForm:formId:" + FormText(formId); });
    if (!GameTableRow<DRUIForm>(formId)) {
        EngineLog::Error("Can not load UI form '" + FormText(formId) + "' from data table.");
        // The request owns its parameter bag. With no form to release it at close, a refusal has
        // to do so here.
        ReleaseIfBag(userData);
        return;
    }
    OpenUI(ui, formId, std::move(userData), isEnQueue);
}

// Takes the same steps as the OpenUIForm above, less its debug line: the form opens at once or
// queues by the same rules.
void UIComponentExtend::WaitPlotOpenUI(UIComponent& ui, UIFormType formId, std::any userData, bool isEnQueue) {
    const int32_t id = static_cast<int32_t>(formId);
    if (!GameTableRow<DRUIForm>(id)) {
        EngineLog::Error("Can not load UI form '" + FormText(id) + "' from data table.");
        ReleaseIfBag(userData);
        return;
    }
    OpenUI(ui, id, std::move(userData), isEnQueue);
}

// An empty result does not mean failure: the form may have been put in the queue, or be open
// already. A serial id comes back only when the framework was asked to open it.
std::optional<int32_t> UIComponentExtend::OpenUI(UIComponent& ui, int32_t uiFormId, std::any userData,
                                                 bool isEnQueue) {
    const DRUIForm* row = GameTableRow<DRUIForm>(uiFormId);
    if (!row) {
        ReleaseIfBag(userData);
        return std::nullopt;
    }
    const std::string path = AssetPathOf(uiFormId);
    if (path.empty()) {
        ReleaseIfBag(userData);
        return std::nullopt;
    }
    // A form still loading counts as open, so two quick requests do not give two instances unless
    // the row allows it.
    if (!row->AllowMultiInstance && (ui.IsLoadingUIForm(path) || ui.HasUIForm(path))) {
        ReleaseIfBag(userData);
        return std::nullopt;
    }
    UIFormLayerState& layer = Layer(ui);
    // Waiting needs all three: an exclusive form, a caller that accepts the queue, and another
    // exclusive form in the shown list. A form without Mutex opens over an exclusive one at once.
    if (row->Mutex && isEnQueue && HasMutexUI(ui)) {
        // A form waits in the queue once. A second request for it keeps the first one's place and
        // data, and its own bag is released.
        if (!layer.GetUIInfoFromCache(uiFormId)) {
            DebugTool::Log(LogTag, [&] { return fmt::format("AddCacheUIInfo:formId:{}-{}", uiFormId, uiFormId); });
            layer.CacheUIInfo.push_back({uiFormId, std::move(userData)});
        } else {
            ReleaseIfBag(userData);
        }
        return std::nullopt;
    }
    // Listed before the framework is asked, so a form still loading already holds back other
    // exclusive forms, and a load that fails finds the entry to drop. The list gets a copy, as the
    // original is moved into the call below.
    layer.AddUIInfo(uiFormId, userData);
    return Track(ui,
                 ui.OpenUIForm(path, row->UIGroupName, UIFormAssetPriority, row->PauseCoveredUIForm,
                               std::move(userData), true),
                 uiFormId);
}

// Skips the table, the instance check and the queue: the caller supplies what the row would. The
// id still goes in the shown list, so if its row is exclusive, others wait for it.
int32_t UIComponentExtend::OpenUI(UIComponent& ui, int32_t uiFormId, const std::string& assetName,
                                  const std::string& uiGroupName, int32_t priority, bool pauseCoveredUIForm,
                                  std::any userData) {
    Layer(ui).AddUIInfo(uiFormId, userData);
    return Track(ui, ui.OpenUIForm(assetName, uiGroupName, priority, pauseCoveredUIForm, std::move(userData), true),
                 uiFormId);
}

UGuiForm* UIComponentExtend::OpenUIInResources(UIComponent& ui, const std::string& uiAssetPath,
                                               const std::string& uiGroupName, std::any userData) {
    // Checked before the instance is made, so a wrong group name leaves no object behind in the
    // scene.
    if (!ui.GetUIGroup(uiGroupName)) {
        EngineLog::Error("UI group '" + uiGroupName + "' does not exist; '" + uiAssetPath + "' is not opened");
        return nullptr;
    }
    Platform::GameObjectRef instance = Platform::PrefabRegistry::Instantiate(ui.GetHost().Scene(), uiAssetPath);
    if (!instance) return nullptr;
    // Opened on a ready instance, without an entry in the shown list, so this form does not hold
    // back exclusive ones.
    Platform::UIFormLogic* logic = ui.OpenUIFormOnInstance(instance, uiAssetPath, uiGroupName, std::move(userData));
    auto* form = dynamic_cast<UGuiForm*>(logic);
    if (!form) {
        EngineLog::Error("'" + uiAssetPath + "' carries no game form");
        // The instance was made here, and without a game form no caller gets a pointer to close it
        // by, so it is destroyed.
        ui.GetHost().Scene().Destroy(instance);
    }
    return form;
}

// ---- closing ----

void UIComponentExtend::CloseUIForm(UIComponent& ui, UGuiForm& uiForm) {
    const int32_t id = static_cast<int32_t>(uiForm.UIType());
    DebugTool::Log(LogTag, [&] { return "CloseUIForm:formId:" + FormText(id); }, "e74c3c");
    // Removed before the framework closes the form, because the queue step in OnClose asks
    // HasMutexUI and must not find the closing form there.
    Layer(ui).RemoveUIInfo(id);
    Platform::UIForm* record = uiForm.GetUIForm();
    // A record the framework no longer holds, as on a second close, is left alone; the list entry
    // is gone by then in any case.
    if (record && ui.IsValidUIForm(record)) ui.CloseUIForm(*record);
}

void UIComponentExtend::CloseUIForm(UIComponent& ui, UIFormType uiFormId) {
    const int32_t id = static_cast<int32_t>(uiFormId);
    const std::string path = AssetPathOf(id);
    if (path.empty()) return;
    // Closes the one open instance GetUIForm finds; that form's own OnClose does the queue step
    // for it.
    if (UGuiForm* form = GetUIForm(ui, uiFormId)) CloseUIForm(ui, *form);
    // The framework tells loads apart by serial id only: cancel every one of this form.
    bool cancelled = false;
    for (int32_t serial : ui.GetAllLoadingUIFormSerialIds()) {
        // Loads are matched through the ids Track recorded. Those it does not know give 0 and are
        // left running.
        if (Layer(ui).FormIdOfRequest(serial) != id) continue;
        ui.CloseUIForm(serial);
        cancelled = true;
    }
    // A cancelled load never reaches a form's close, so the queue step runs here.
    if (cancelled) TakeNextQueued(ui, id);
}

UGuiForm* UIComponentExtend::GetUIForm(UIComponent& ui, UIFormType formId, std::string_view uiGroupName) {
    const std::string path = AssetPathOf(static_cast<int32_t>(formId));
    if (path.empty()) return nullptr;
    Platform::UIForm* form = nullptr;
    if (!uiGroupName.empty()) {
        Platform::UIGroup* group = ui.GetUIGroup(uiGroupName);
        // A named group that does not exist gives null; the search does not fall back to the other
        // groups. An empty name searches them all.
        if (!group) return nullptr;
        form = group->GetUIForm(path);
    } else {
        form = ui.GetUIForm(path);
    }
    return form ? form->LogicAs<UGuiForm>() : nullptr;
}

bool UIComponentExtend::HasMutexUI(UIComponent& ui) {
    // The list also holds forms that are still loading, so an exclusive form blocks from its
    // request on, not from the moment it appears.
    for (const SingleUIInfo& info : Layer(ui).ShowedUIInfo) {
        const DRUIForm* row = GameTableRow<DRUIForm>(info.uiType);
        if (row && row->Mutex) {
            DebugTool::Log(LogTag, [&] {
                return fmt::format("HasMutexUI:formId:{}-{}", FormText(info.uiType), info.uiType);
            });
            return true;
        }
    }
    return false;
}

int32_t UIComponentExtend::GetAllLoadingUIFormsCount(UIComponent& ui) { return ui.LoadingUIFormCount(); }

int32_t UIComponentExtend::GetAllLoadingCount(UIComponent& ui, std::string_view groupName) {
    return ui.LoadingUIFormCount(groupName);
}

// With X open and A and B waiting, closing X opens A. A is then in the shown list, so the loop
// ends and B waits for A to close. Had A been refused, the list would be unchanged and B would be
// tried next.
void UIComponentExtend::TakeNextQueued(UIComponent& ui, int32_t closingFormId) {
    UIFormLayerState& layer = Layer(ui);
    layer.RemoveUIInfo(closingFormId);
    // A waiting form that opens nothing (no row or path any more, already open) must not leave
    // the ones behind it waiting for some unrelated close: go on until one opens.
    while (!layer.CacheUIInfo.empty() && !HasMutexUI(ui)) {
        // Out of the queue before it opens, so that nothing the opening sets off can take it again.
        SingleUIInfo next = std::move(layer.CacheUIInfo.front());
        layer.CacheUIInfo.erase(layer.CacheUIInfo.begin());
        // With isEnQueue false the form cannot go back into the queue, so each pass shortens it by
        // one. If it is refused, OpenUIForm releases its bag.
        OpenUIForm(ui, next.uiType, std::move(next.userData), false);
    }
}

}  // namespace QXGame
