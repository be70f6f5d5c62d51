#pragma once
// The framework's UI component: forms in named UI groups, opened from template assets through
// the resource component, with serial ids, an instance pool and form events.
//
//   UIComponent ui(host, &resource);
//   ui.AddUIGroup("Default", 0);
//   int serial = ui.OpenUIForm("Assets/GameAsset/Prefabs/UI/Shop/ShopUI#10008.prefab", "Default", 50, true, bag);
//   ... a later frame: ui.openUIFormSuccess reports it, ui.GetUIForm(serial) finds it
//   ui.CloseUIForm(serial);
//
// Opening. OpenUIForm returns the request's serial id at once (ids start at 1) and never opens
// anything inside the call: the form arrives in the FrameworkCompletions phase of a later frame,
// as a new instance of the template (loaded through the resource component as a Template asset,
// its node tree built by the template's builder under the group's node) or as a closed instance
// of the same asset taken from the pool. Then, in this order: OnInit (new instances only),
// the form joins the top of its group, OnOpen, the group re-stacks (OnDepthChanged, OnResume,
// OnReveal, and OnCover/OnPause for the forms under it), and openUIFormSuccess fires. Every
// request with a serial id ends in exactly one openUIFormSuccess or openUIFormFailure unless it
// is closed while loading: that cancels it, and no event comes. A request without a group of
// that name, with an asset name the resource component refuses, or without a resource manager
// fails the same way, in a later frame.
// With allowMultiInstance false, a request for an asset that is open or loading is refused:
// the result is 0 and nothing happens.
//
// Closing (by serial id or by form) runs at once: the form is covered and paused if it was not,
// leaves its group, OnClose runs, the group re-stacks, closeUIFormComplete fires. Its instance
// goes back to the pool in the next frame (OnRecycle). Pooled instances no longer used are
// destroyed when there are more than the capacity or when they have waited the expire time
// (real seconds).
//
// Events are delivered to their listeners at once, inside the call or phase that caused them.
// Forms whose object is destroyed by someone else while open are taken out of their group in
// the next FrameworkCompletions phase, with a warning and closeUIFormComplete.
//
// The component must be destroyed before its Host; when destroyed it closes the open forms
// (OnClose with isShutdown true, no events), drops the loads and destroys its nodes.
#include <any>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIForm.h"
#include "platform/ui/UIGroup.h"

namespace QXGame::Platform {

class Asset;
class Host;
class ResourceComponent;

struct OpenUIFormSuccessArgs {
    UIForm* uiForm = nullptr;
    // Real seconds the load took (0 for a pooled instance).
    float duration = 0.0f;
    std::any userData;
};

struct OpenUIFormFailureArgs {
    int32_t serialId = 0;
    std::string uiFormAssetName;
    std::string uiGroupName;
    bool pauseCoveredUIForm = false;
    std::string errorMessage;
    std::any userData;
};

struct CloseUIFormCompleteArgs {
    int32_t serialId = 0;
    std::string uiFormAssetName;
    std::string uiGroupName;
    std::any userData;
};

struct UIComponentOptions {
    // Pooled instances kept when not in use, and how long (real seconds) one is kept unused.
    int32_t instanceCapacity = 16;
    float instanceExpireTime = 60.0f;
    // The node every group's node goes under (a root, kept across scene loads).
    std::string instanceRootName = "UI Form Instances";
};

class UIComponent {
public:
    // The resource component may be null: every open then fails (in a later frame).
    UIComponent(Host& host, ResourceComponent* resource, UIComponentOptions options = {});
    ~UIComponent();
    UIComponent(const UIComponent&) = delete;
    UIComponent& operator=(const UIComponent&) = delete;

    UIEvent<const OpenUIFormSuccessArgs&> openUIFormSuccess;
    UIEvent<const OpenUIFormFailureArgs&> openUIFormFailure;
    UIEvent<const CloseUIFormCompleteArgs&> closeUIFormComplete;

    Host& GetHost() const { return _host; }
    ResourceComponent* Resource() const { return _resource; }
    // The root every group's node is under. It carries a Canvas (the main canvas, sized to the
    // device screen), a RectTransform and a GraphicRaycaster.
    GameObject* InstanceRoot() const { return _root.Get(); }

    // ---- groups ----
    // False (and nothing changes) when the name is empty or taken. The group's node is
    // "UI Group - <name>", a stretched child of the instance root.
    bool AddUIGroup(const std::string& name, int32_t depth = 0);
    bool HasUIGroup(std::string_view name) const { return GetUIGroup(name) != nullptr; }
    UIGroup* GetUIGroup(std::string_view name) const;
    // In the order they were added.
    std::vector<UIGroup*> GetAllUIGroups() const;
    int32_t UIGroupCount() const { return static_cast<int32_t>(_groups.size()); }

    // ---- opening and closing ----
    int32_t OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, int32_t priority = 0,
                       bool pauseCoveredUIForm = false, std::any userData = {}, bool allowMultiInstance = true);
    // Closes an open form, or cancels a loading one. False (with an error line) for an id that
    // is neither.
    bool CloseUIForm(int32_t serialId, std::any userData = {});
    bool CloseUIForm(UIForm& uiForm, std::any userData = {});
    void CloseAllLoadedUIForms(std::any userData = {});
    void CloseAllLoadingUIForms();
    // Brings an open form to the top of its group (OnRefocus after the re-stack).
    bool RefocusUIForm(UIForm& uiForm, std::any userData = {});

    // A form made by the caller from a template instance, opened at once (serial id 0, no
    // pausing, a new instance: OnInit then OnOpen) and placed under the group's node with unit
    // scale, but not listed in the group or the pool; the caller destroys it. nullptr (with an
    // error line) without the group, the instance or a form logic on it.
    UIFormLogic* OpenUIFormOnInstance(GameObjectRef instance, const std::string& uiFormAssetName,
                                      const std::string& uiGroupName, std::any userData = {});

    // ---- queries ----
    bool HasUIForm(int32_t serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(std::string_view uiFormAssetName) const { return GetUIForm(uiFormAssetName) != nullptr; }
    UIForm* GetUIForm(int32_t serialId) const;
    // The first found, groups in the order they were added, each top first.
    UIForm* GetUIForm(std::string_view uiFormAssetName) const;
    std::vector<UIForm*> GetUIForms(std::string_view uiFormAssetName) const;
    std::vector<UIForm*> GetAllLoadedUIForms() const;
    bool IsLoadingUIForm(int32_t serialId) const;
    bool IsLoadingUIForm(std::string_view uiFormAssetName) const;
    // In request order.
    std::vector<int32_t> GetAllLoadingUIFormSerialIds() const;
    int32_t LoadingUIFormCount() const;
    int32_t LoadingUIFormCount(std::string_view uiGroupName) const;
    // Open (not loading, not closed) and known to this component.
    bool IsValidUIForm(const UIForm* uiForm) const;

    // ---- instance pool ----
    int32_t InstanceCapacity() const { return _options.instanceCapacity; }
    void SetInstanceCapacity(int32_t capacity);
    float InstanceExpireTime() const { return _options.instanceExpireTime; }
    void SetInstanceExpireTime(float seconds);
    // Instances alive, in use or waiting in the pool.
    int32_t InstanceCount() const;
    int32_t InstanceCount(std::string_view uiFormAssetName) const;
    // Destroys every pooled instance not in use.
    void ReleaseAllUnusedInstances();

private:
    struct Instance {
        std::string assetName;
        GameObjectRef root;
        std::shared_ptr<Asset> asset;  // the loaded template, given back when the instance goes
        bool inUse = false;
        double lastUse = 0.0;
    };
    struct Request {
        int32_t serialId = 0;
        std::string assetName;
        std::string groupName;
        int32_t priority = 0;
        bool pauseCoveredUIForm = false;
        std::any userData;
        int64_t requestFrame = 0;
        double requestTime = 0.0;
        // Set when a pooled instance was reserved; otherwise a resource load is on its way,
        // unless `failure` says why it cannot be.
        std::shared_ptr<Instance> pooled;
        std::string failure;
    };

    void FrameUpdate();
    void StartLoad(Request& request);
    void OnLoaded(int32_t serialId, const std::shared_ptr<Asset>& asset, float duration);
    void OnLoadFailed(int32_t serialId, const std::string& error);
    void Fail(Request request, const std::string& error);
    void OpenInstance(Request request, const std::shared_ptr<Instance>& instance, bool isNew, float duration);
    void ReleaseInstance(const std::shared_ptr<Instance>& instance);
    void ReleaseUnused(bool all);
    std::shared_ptr<Instance> InstanceOf(const GameObject* root) const;
    bool HostAlive() const { return !_hostToken.expired(); }
    double RealTime() const;

    Host& _host;
    std::weak_ptr<void> _hostToken;
    std::shared_ptr<bool> _alive;  // load callbacks hold it weakly
    ResourceComponent* _resource;
    UIComponentOptions _options;
    GameObjectRef _root;
    int _phaseHandler = 0;
    std::vector<std::unique_ptr<UIGroup>> _groups;
    std::vector<Request> _loading;        // request order
    std::set<int32_t> _cancelledLoads;    // resource loads whose answer is to be dropped
    std::vector<std::shared_ptr<Instance>> _instances;
    std::vector<std::pair<ComponentRef<UIForm>, int64_t>> _recycleQueue;  // form, frame closed
    std::set<int32_t> _closing;
    int32_t _serial = 0;
    bool _isShutdown = false;
};

}  // namespace QXGame::Platform
