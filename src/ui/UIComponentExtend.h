#pragma once
// The game's form layer over the framework's UI component: every screen and dialog is opened,
// found and closed by its form id (UIFormType). The layer reads the form's UIForm row on every
// call for its group, its instance rule, its pause flag and its mutex flag, and adds one rule
// of its own: forms whose row is marked Mutex are shown one at a time. While a mutex form is
// shown or loading, a further mutex form waits in a first-in, first-out queue and opens when a
// form closes and no mutex form is left.
//
//   UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::SettingUI);
//   if (UGuiForm* f = UIComponentExtend::GetUIForm(*GameEntry::UI, UIFormType::SettingUI)) f->Close();
//
// Everything runs on the main thread; forms arrive one or more frames after the request.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/UIFormType.h"

namespace QXGame {

namespace Platform {
class Camera;
class Canvas;
class GameObject;
class UIComponent;
class UIFormLogic;
template <class T>
class DataTable;
}  // namespace Platform

struct DRUIForm;
class UGuiForm;

// One entry of the shown list or of the wait queue.
struct SingleUIInfo {
    int32_t uiType = 0;
    // The opening data passed with the request (usually a UGUIParamsPtr), may be empty. A queue
    // entry owns it until the form opens from the queue.
    std::any userData;
};

// The two lists the layer keeps next to a UI component. Made, empty, with the component (on the
// first call that names it) and kept as long as it lives.
class UIFormLayerState {
public:
    // Forms opened through the layer that are loading or open; at most one entry per id.
    std::vector<SingleUIInfo> ShowedUIInfo;
    // The wait queue of mutex forms, oldest first; at most one entry per id.
    std::vector<SingleUIInfo> CacheUIInfo;

    const SingleUIInfo* GetUIInfoFromCache(int32_t uiType) const;
    const SingleUIInfo* GetUIInfo(int32_t uiType) const;
    bool IsExist(int32_t uiType) const { return GetUIInfo(uiType) != nullptr; }
    // Appends unless an entry with that id exists.
    void AddUIInfo(int32_t uiType, std::any userData);
    // Removes the first entry with that id, if any.
    void RemoveUIInfo(int32_t uiType);

    // The framework's serial ids of the opens this layer asked for, with their form ids: a load
    // in progress is known to the framework by its serial id alone.
    struct Request {
        int32_t serialId = 0;
        int32_t formId = 0;
    };
    std::vector<Request> Requests;
    // The form id of a request, or 0.
    int32_t FormIdOfRequest(int32_t serialId) const;
};

class UIComponentExtend {
public:
    // Tag of the layer's lines on the tagged logger.
    static constexpr std::string_view LogTag = "UIFormOpenAndCloseTag";
    // Load priority of form assets.
    static constexpr int32_t UIFormAssetPriority = 50;

    // The normal way to open a form: logs, checks that the form has a table row (an error line
    // when not), then opens it by the layer's rules. Every caller outside the layer passes
    // isEnQueue true; the layer passes false when it opens a form from the wait queue.
    static void OpenUIForm(Platform::UIComponent& ui, UIFormType formId, std::any userData = {}, bool isEnQueue = true);
    static void OpenUIForm(Platform::UIComponent& ui, int32_t formId, std::any userData = {}, bool isEnQueue = true);
    // The row check of OpenUIForm without its log line; on success the same as OpenUI.
    static void WaitPlotOpenUI(Platform::UIComponent& ui, UIFormType formId, std::any userData = {},
                               bool isEnQueue = true);

    // Open by the layer's rules without the log line and without the row error. The framework's
    // serial id of the opened form; none when nothing opened or the form was queued.
    static std::optional<int32_t> OpenUI(Platform::UIComponent& ui, int32_t uiFormId, std::any userData = {},
                                         bool isEnQueue = true);
    static std::optional<int32_t> OpenUI(Platform::UIComponent& ui, UIFormType uiFormId, std::any userData = {},
                                         bool isEnQueue = true) {
        return OpenUI(ui, static_cast<int32_t>(uiFormId), std::move(userData), isEnQueue);
    }
    // Open an explicit asset in an explicit group, bypassing the table and the mutex rule; the id
    // is still entered in the shown list. Returns the serial id.
    static int32_t OpenUI(Platform::UIComponent& ui, int32_t uiFormId, const std::string& assetName,
                          const std::string& uiGroupName, int32_t priority, bool pauseCoveredUIForm = true,
                          std::any userData = {});
    static int32_t OpenUI(Platform::UIComponent& ui, UIFormType uiFormId, const std::string& assetName,
                          const std::string& uiGroupName, int32_t priority, bool pauseCoveredUIForm = true,
                          std::any userData = {}) {
        return OpenUI(ui, static_cast<int32_t>(uiFormId), assetName, uiGroupName, priority, pauseCoveredUIForm,
                      std::move(userData));
    }

    // A form made at once from a built-in template (not through the asset-id table or the asset
    // packages), placed under the group's root and opened with serial id 0. Neither the group
    // nor the layer lists it; the caller destroys its object when done. nullptr when the
    // template or the group is missing.
    static UGuiForm* OpenUIInResources(Platform::UIComponent& ui, const std::string& uiAssetPath,
                                       const std::string& uiGroupName, std::any userData = {});
    template <class T>
    static T* OpenUIInResources(Platform::UIComponent& ui, const std::string& uiAssetPath,
                                const std::string& uiGroupName, std::any userData = {}) {
        return dynamic_cast<T*>(OpenUIInResources(ui, uiAssetPath, uiGroupName, std::move(userData)));
    }

    // Close an open form: log, drop its shown entry, ask the framework to close it (the form's
    // close runs before this returns and takes the next queued form).
    static void CloseUIForm(Platform::UIComponent& ui, UGuiForm& uiForm);
    // Close the open form with this id, if any; then cancel a load of this id still in progress,
    // drop its shown entry and take the next queued form.
    static void CloseUIForm(Platform::UIComponent& ui, UIFormType uiFormId);
    static void CloseUIForm(Platform::UIComponent& ui, int32_t uiFormId) {
        CloseUIForm(ui, static_cast<UIFormType>(uiFormId));
    }

    // The open form with this id's asset path, in any group or only in the named one; nullptr
    // when there is none, the group does not exist or the id has no path.
    static UGuiForm* GetUIForm(Platform::UIComponent& ui, UIFormType formId, std::string_view uiGroupName = {});
    static UGuiForm* GetUIForm(Platform::UIComponent& ui, int32_t formId, std::string_view uiGroupName = {}) {
        return GetUIForm(ui, static_cast<UIFormType>(formId), uiGroupName);
    }

    // Some shown entry's row has Mutex set.
    static bool HasMutexUI(Platform::UIComponent& ui);

    // The UIForm table of the data-table store; nullptr when it is not loaded.
    static const Platform::DataTable<DRUIForm>* dtUIForm();

    // The layer's lists of this UI component.
    static UIFormLayerState& Layer(Platform::UIComponent& ui);

    // Forms the framework is loading, in all groups or in one.
    static int32_t GetAllLoadingUIFormsCount(Platform::UIComponent& ui);
    static int32_t GetAllLoadingCount(Platform::UIComponent& ui, std::string_view groupName);

    // The queue step every form's base close runs: drop the closing form's shown entry; when a
    // form waits and no mutex form is shown any more, open the first waiting one (and, when that
    // one opens nothing, the next, so the queue never stalls with nothing shown).
    static void TakeNextQueued(Platform::UIComponent& ui, int32_t closingFormId);

    // The root every UI group is under, its canvas (the main canvas) and the camera that renders
    // the UI, found on that root; the camera may be absent (nullptr).
    static Platform::GameObject* InstanceRoot(Platform::UIComponent& ui);
    static Platform::Canvas* MainCanvas(Platform::UIComponent& ui);
    static Platform::Camera* UICamera(Platform::UIComponent& ui);

    // The asset path of a form id from the asset-id table; empty when it has none.
    static std::string AssetPathOf(int32_t formId);
};

}  // namespace QXGame
