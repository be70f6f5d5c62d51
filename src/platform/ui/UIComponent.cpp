/*
 * Turns requests for UI forms into live node trees inside groups, and keeps closed ones for reuse.
 * OpenUIForm queues a request in _loading; a resource callback delivers freshly loaded forms,
 * FrameUpdate delivers pooled and refused ones, and the two routes meet in OpenInstance or Fail.
 * CloseUIForm takes a form out of its group at once, but its instance stays marked in use until a
 * later FrameUpdate recycles it. Hooks and event listeners run in the middle of many steps and may
 * call back in, so the code walks copied lists, looks requests up again by serial id and re-checks
 * forms through weak handles.
 */
#include "platform/ui/UIComponent.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/UICanvas.h"

namespace QXGame::Platform {

namespace {
// Compared with the first seven characters of a form's asset name. A shorter name such as "Asset"
// compares unequal and is refused without reading past its end.
constexpr std::string_view kAssetPrefix = "Assets/";
constexpr std::string_view kGroupNodePrefix = "UI Group - ";
}  // namespace

UIComponent::UIComponent(Host& host, ResourceComponent* resource, UIComponentOptions options)
    : _host(host), _alive(std::make_shared<bool>(true)), _resource(resource), _options(std::move(options)) {
    // The phase handler holds the strong reference and the component a weak one. When the Host
    // goes and drops its handlers, the token expires, and HostAlive can tell without touching
    // _host.
    auto token = std::make_shared<int>(0);
    _hostToken = token;
    _phaseHandler = host.AddPhaseHandler(FramePhase::FrameworkCompletions, [this, token] { FrameUpdate(); });

    _root = host.Scene().Create(_options.instanceRootName);
    GameObject& root = *_root;
    root.DontDestroyOnLoad();
    auto* rect = root.AddComponent<RectTransform>();
    // The screen size is read once, here; nothing in this class follows a later change of it.
    rect->sizeDelta = {static_cast<float>(host.Device().screenWidth), static_cast<float>(host.Device().screenHeight)};
    root.AddComponent<Canvas>();
    root.AddComponent<GraphicRaycaster>();
}

UIComponent::~UIComponent() {
    *_alive = false;
    if (!HostAlive()) return;  // the scene and its forms went with the Host
    // Set before any hook runs, so that an OnClose which closes another form through CloseUIForm
    // passes on the shutdown flag too.
    _isShutdown = true;
    // Closes the forms directly instead of through CloseUIForm: no group is re-stacked, no close
    // event fires and nothing is queued for recycling.
    for (UIForm* form : GetAllLoadedUIForms()) {
        UIGroup* group = form->GetUIGroup();
        if (group) group->RemoveUIForm(*form);
        form->Close(true, {});
    }
    _loading.clear();
    _host.RemovePhaseHandler(_phaseHandler);
    // Gives back the template of each instance. The nodes need no loop of their own: they sit
    // under the group nodes, which go with _root below.
    for (const auto& instance : _instances)
        if (_resource && instance->asset) _resource->UnloadAsset(instance->asset.get());
    _instances.clear();
    _host.Scene().Destroy(_root);
}

double UIComponent::RealTime() const { return _host.Time().realtimeSinceStartup; }

// ---- groups ----

bool UIComponent::AddUIGroup(const std::string& name, int32_t depth) {
    if (name.empty() || HasUIGroup(name) || !_root.IsAlive()) return false;
    GameObjectRef node = _host.Scene().Create(std::string(kGroupNodePrefix) + name, _root);
    node->AddComponent<RectTransform>()->Stretch();
    // Groups live on the heap behind unique_ptr, so a UIGroup pointer handed out earlier stays
    // valid when this vector grows.
    _groups.push_back(std::make_unique<UIGroup>(name, depth, node));
    return true;
}

UIGroup* UIComponent::GetUIGroup(std::string_view name) const {
    for (const auto& g : _groups)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<UIGroup*> UIComponent::GetAllUIGroups() const {
    std::vector<UIGroup*> out;
    for (const auto& g : _groups) out.push_back(g.get());
    return out;
}

// ---- opening ----

int32_t UIComponent::OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, int32_t priority,
                                bool pauseCoveredUIForm, std::any userData, bool allowMultiInstance) {
    // The refusal comes before the serial counter moves: after ids 1 and 2, a refused call returns
    // 0 and the next accepted one gets 3. A form that was closed but not yet recycled is in no
    // group, so it does not block the request.
    if (!allowMultiInstance && (HasUIForm(uiFormAssetName) || IsLoadingUIForm(uiFormAssetName))) return 0;
    Request request;
    request.serialId = ++_serial;
    request.assetName = uiFormAssetName;
    request.groupName = uiGroupName;
    request.priority = priority;
    request.pauseCoveredUIForm = pauseCoveredUIForm;
    request.userData = std::move(userData);
    request.requestFrame = _host.Time().frameCount;
    request.requestTime = RealTime();
    // Copied because the request is moved into _loading before the id is returned.
    const int32_t serial = request.serialId;

    // A reason for refusal is only noted here. FrameUpdate reports it in a later frame, so the
    // caller already has the serial id when the failure event arrives.
    if (!GetUIGroup(uiGroupName)) {
        request.failure = fmt::format("UI group '{}' does not exist.", uiGroupName);
    } else if (uiFormAssetName.empty() || uiFormAssetName.compare(0, kAssetPrefix.size(), kAssetPrefix) != 0) {
        request.failure = fmt::format("UI form asset name '{}' is invalid.", uiFormAssetName);
    } else {
        // A closed instance of the same asset is reused; its OnInit has run already.
        for (const auto& instance : _instances)
            if (!instance->inUse && instance->assetName == uiFormAssetName && instance->root.IsAlive()) {
                // Reserved at request time, not at delivery. With one free instance and two
                // requests in the same frame, the first takes it and the second has to load its
                // own.
                instance->inUse = true;
                request.pooled = instance;
                break;
            }
        if (!request.pooled && (!_resource || !_resource->ResourceManager()))
            request.failure = "There is no resource manager to load UI forms with.";
    }
    _loading.push_back(std::move(request));
    Request& queued = _loading.back();
    if (queued.failure.empty() && !queued.pooled) StartLoad(queued);
    return serial;
}

// Starts the resource load of a queued request. The callbacks capture the serial id, not the
// request, because elements of _loading move when it grows and disappear when a request is
// cancelled.
void UIComponent::StartLoad(Request& request) {
    const int32_t serial = request.serialId;
    // Expires with the component's members. Both callbacks test it before they use `this`.
    std::weak_ptr<bool> alive = _alive;
    LoadAssetCallbacks callbacks;
    // A load answers only while its manager lives, and the resource component owns the manager:
    // so the component is there to take back an asset this UI component no longer wants.
    ResourceComponent* resource = _resource;
    callbacks.success = [this, alive, serial, resource](const std::string&, const std::shared_ptr<Asset>& asset,
                                                        float duration, const std::any&) {
        if (alive.expired()) {
            // Uses the captured pointer, since _resource is a member of a component that no longer
            // exists.
            if (asset) resource->UnloadAsset(asset.get());
            return;
        }
        OnLoaded(serial, asset, duration);
    };
    callbacks.failure = [this, alive, serial](const std::string&, LoadResourceStatus status, const std::string& error,
                                              const std::any&) {
        if (alive.expired()) return;
        OnLoadFailed(serial, fmt::format("{} ({})", error, LoadResourceStatusName(status)));
    };
    // The request's priority matters only here: it goes to the resource load and has no effect on
    // an open served from the pool.
    _resource->LoadAsset(request.assetName, AssetKind::Template, request.priority, std::move(callbacks), serial);
}

// Takes charge of a loaded template. The asset either ends up in a new Instance, which gives it
// back on release, or is unloaded here when the request was cancelled or the template cannot be
// used.
void UIComponent::OnLoaded(int32_t serialId, const std::shared_ptr<Asset>& asset, float duration) {
    auto found =
        std::find_if(_loading.begin(), _loading.end(), [&](const Request& r) { return r.serialId == serialId; });
    if (found == _loading.end()) {
        // Closed while loading: the asset goes straight back.
        _cancelledLoads.erase(serialId);
        if (_resource && asset) _resource->UnloadAsset(asset.get());
        return;
    }
    // The request leaves _loading before the template builder or any hook runs, because those may
    // open or close forms and so change the vector.
    Request request = std::move(*found);
    _loading.erase(found);
    // A null asset gives a null result here as well, so it takes the "not a template" path.
    auto* tmpl = dynamic_cast<TemplateAsset*>(asset.get());
    UIGroup* group = GetUIGroup(request.groupName);
    GameObjectRef root;
    std::string error;
    if (!tmpl) {
        error = fmt::format("UI form asset '{}' is not a template.", request.assetName);
    } else if (!group) {
        error = fmt::format("UI group '{}' does not exist.", request.groupName);
    } else {
        try {
            // Runs the template's builder. If it throws, the exception is logged and root stays
            // empty, so the check below still turns the request into an ordinary failure.
            root = tmpl->Instantiate(group->RootRef());
        } catch (...) {
            LogUncaughtException("template builder of UI form '" + request.assetName + "'");
        }
        if (!root.IsAlive()) error = fmt::format("UI form asset '{}' could not be instantiated.", request.assetName);
    }
    if (!error.empty()) {
        if (_resource && asset) _resource->UnloadAsset(asset.get());
        Fail(std::move(request), error);
        return;
    }
    auto instance = std::make_shared<Instance>();
    instance->assetName = request.assetName;
    instance->root = root;
    instance->asset = asset;
    // Must be set before OpenInstance runs hooks: a hook that calls ReleaseAllUnusedInstances or
    // lowers the capacity would otherwise destroy the form while it opens.
    instance->inUse = true;
    _instances.push_back(instance);
    OpenInstance(std::move(request), instance, true, duration);
}

// Ends a request whose load failed. If the request was cancelled in the meantime, the error is
// dropped without a log line or an event.
void UIComponent::OnLoadFailed(int32_t serialId, const std::string& error) {
    auto found =
        std::find_if(_loading.begin(), _loading.end(), [&](const Request& r) { return r.serialId == serialId; });
    if (found == _loading.end()) {
        _cancelledLoads.erase(serialId);
        return;
    }
    Request request = std::move(*found);
    _loading.erase(found);
    Fail(std::move(request), error);
}

// Logs and announces a failed open. The caller must already have taken the request out of
// _loading, so a listener that asks no longer finds it there.
void UIComponent::Fail(Request request, const std::string& error) {
    OpenUIFormFailureArgs args{
        request.serialId,           request.assetName, request.groupName, request.pauseCoveredUIForm, error,
        std::move(request.userData)};
    EngineLog::Error(fmt::format("Open UI form failure, asset name '{}', UI group name '{}', error message '{}'.",
                                 args.uiFormAssetName, args.uiGroupName, error));
    openUIFormFailure.Invoke(args);
}

void UIComponent::OpenInstance(Request request, const std::shared_ptr<Instance>& instance, bool isNew, float duration) {
    UIGroup* group = GetUIGroup(request.groupName);
    GameObject* root = instance->root.Get();
    if (!group || !root) {
        instance->inUse = false;
        Fail(std::move(request), fmt::format("UI form '{}' could not be opened.", request.assetName));
        return;
    }
    // A pooled instance may still sit under the group it was last opened in; a new one was built
    // under the right node.
    if (root->Parent() != group->Root()) root->SetParent(group->Root(), false);
    auto* form = root->GetComponent<UIForm>();
    if (!form) form = root->AddComponent<UIForm>();
    // Init comes before AddUIForm, so a form without logic never joins the group. Its instance is
    // released instead of pooled, as reusing it would only fail again.
    if (!form->Init(request.serialId, request.assetName, group, request.pauseCoveredUIForm, isNew, request.userData)) {
        ReleaseInstance(instance);
        Fail(std::move(request), fmt::format("UI form '{}' has no form logic.", request.assetName));
        return;
    }
    // Hooks may destroy the form, after which the raw pointer must not be followed. This handle is
    // asked first after each step that runs them.
    const ComponentRef<UIForm> keep(form);
    group->AddUIForm(*form);
    form->Open(request.userData);
    // A form may close itself (or be destroyed) while it opens.
    if (!keep.IsAlive() || !group->Contains(form)) return;
    // Re-stacking runs hooks of other forms in the group too, and one of those may close this
    // form; hence the second check before the pointer goes into the event. When either check
    // fails, no success event is raised.
    group->Refresh();
    if (!keep.IsAlive() || !group->Contains(form)) return;
    openUIFormSuccess.Invoke(OpenUIFormSuccessArgs{form, duration, std::move(request.userData)});
}

UIFormLogic* UIComponent::OpenUIFormOnInstance(GameObjectRef instance, const std::string& uiFormAssetName,
                                               const std::string& uiGroupName, std::any userData) {
    // Nothing is queued: the form opens inside this call and never joins the group. Calling
    // CloseUIForm on it therefore reports that it is not open, and the destructor does not close
    // it.
    UIGroup* group = GetUIGroup(uiGroupName);
    GameObject* root = instance.Get();
    if (!group || !root) {
        EngineLog::Error(fmt::format("UI form '{}' cannot be opened: {}", uiFormAssetName,
                                     group ? "there is no instance" : "UI group '" + uiGroupName + "' does not exist"));
        return nullptr;
    }
    root->SetParent(group->Root(), false);
    root->SetLocalScale(Vec3::One());
    auto* form = root->GetComponent<UIForm>();
    if (!form) form = root->AddComponent<UIForm>();
    if (!form->Init(0, uiFormAssetName, group, false, true, userData)) {
        EngineLog::Error(fmt::format("UI form '{}' has no form logic.", uiFormAssetName));
        return nullptr;
    }
    form->Open(userData);
    return form->Logic();
}

// ---- closing ----

bool UIComponent::CloseUIForm(int32_t serialId, std::any userData) {
    // Waiting requests are searched before open forms. For a cancelled one userData goes nowhere,
    // since no hook runs and no event fires.
    auto loading =
        std::find_if(_loading.begin(), _loading.end(), [&](const Request& r) { return r.serialId == serialId; });
    if (loading != _loading.end()) {
        // Cancelled: no event; a load on its way is dropped when it answers.
        if (loading->pooled) {
            // Gives the reservation back. The expiry wait starts again from now, although the
            // instance was not shown.
            loading->pooled->inUse = false;
            loading->pooled->lastUse = RealTime();
        } else if (loading->failure.empty()) {
            // Only real loads are noted. A pooled or refused request gets no answer from the
            // resource component, so nothing would take its id out of the set again.
            _cancelledLoads.insert(serialId);
        }
        _loading.erase(loading);
        return true;
    }
    if (UIForm* form = GetUIForm(serialId)) return CloseUIForm(*form, std::move(userData));
    EngineLog::Error(fmt::format("Can not find UI form '{}'.", serialId));
    return false;
}

bool UIComponent::CloseUIForm(UIForm& uiForm, std::any userData) {
    UIGroup* group = uiForm.GetUIGroup();
    if (!group || !group->Contains(&uiForm)) {
        EngineLog::Error(
            fmt::format("UI form '{}' (serial id {}) is not open.", uiForm.UIFormAssetName(), uiForm.SerialId()));
        return false;
    }
    const int32_t serial = uiForm.SerialId();
    // A close hook that closes its own form again is ignored.
    if (!_closing.insert(serial).second) return false;
    // Name and serial are copied because a hook may destroy the form before the event below needs
    // them.
    const std::string assetName = uiForm.UIFormAssetName();
    const ComponentRef<UIForm> keep(&uiForm);
    group->RemoveUIForm(uiForm);
    if (keep.IsAlive()) uiForm.Close(_isShutdown, userData);
    group->Refresh();
    _closing.erase(serial);
    // The form stays intact for the rest of this frame, so hooks and listeners can still read it.
    // Its instance also remains in use: reopening the same asset in this frame takes another
    // pooled instance or loads a new one.
    if (keep.IsAlive()) _recycleQueue.emplace_back(keep, _host.Time().frameCount);
    closeUIFormComplete.Invoke(CloseUIFormCompleteArgs{serial, assetName, group->Name(), std::move(userData)});
    return true;
}

void UIComponent::CloseAllLoadedUIForms(std::any userData) {
    // Works on a copied list, and asks again before each close because the hooks of an earlier one
    // may have closed this form already.
    for (UIForm* form : GetAllLoadedUIForms())
        if (IsValidUIForm(form)) CloseUIForm(*form, userData);
}

void UIComponent::CloseAllLoadingUIForms() {
    // The ids are copied first, as each CloseUIForm erases from _loading.
    for (int32_t serial : GetAllLoadingUIFormSerialIds()) CloseUIForm(serial);
}

bool UIComponent::RefocusUIForm(UIForm& uiForm, std::any userData) {
    UIGroup* group = uiForm.GetUIGroup();
    if (!group || !group->RefocusUIForm(uiForm)) return false;
    const ComponentRef<UIForm> keep(&uiForm);
    group->Refresh();
    // The re-stack may have destroyed the form. The result is still true, because the group did
    // move it to the top.
    if (keep.IsAlive()) uiForm.Refocus(userData);
    return true;
}

// ---- queries ----

UIForm* UIComponent::GetUIForm(int32_t serialId) const {
    // Serial ids start at 1; 0 belongs to forms opened on a caller's own instance, which cannot be
    // found by id.
    if (serialId <= 0) return nullptr;
    for (const auto& g : _groups)
        if (UIForm* f = g->GetUIForm(serialId)) return f;
    return nullptr;
}

UIForm* UIComponent::GetUIForm(std::string_view uiFormAssetName) const {
    for (const auto& g : _groups)
        if (UIForm* f = g->GetUIForm(uiFormAssetName)) return f;
    return nullptr;
}

std::vector<UIForm*> UIComponent::GetUIForms(std::string_view uiFormAssetName) const {
    std::vector<UIForm*> out;
    for (const auto& g : _groups)
        for (UIForm* f : g->GetUIForms(uiFormAssetName)) out.push_back(f);
    return out;
}

std::vector<UIForm*> UIComponent::GetAllLoadedUIForms() const {
    std::vector<UIForm*> out;
    for (const auto& g : _groups)
        for (UIForm* f : g->GetAllUIForms()) out.push_back(f);
    return out;
}

bool UIComponent::IsLoadingUIForm(int32_t serialId) const {
    // Loading here means not yet delivered: pooled and refused requests count until FrameUpdate
    // handles them.
    return std::any_of(_loading.begin(), _loading.end(), [&](const Request& r) { return r.serialId == serialId; });
}

bool UIComponent::IsLoadingUIForm(std::string_view uiFormAssetName) const {
    return std::any_of(_loading.begin(), _loading.end(),
                       [&](const Request& r) { return r.assetName == uiFormAssetName; });
}

std::vector<int32_t> UIComponent::GetAllLoadingUIFormSerialIds() const {
    std::vector<int32_t> out;
    for (const Request& r : _loading) out.push_back(r.serialId);
    return out;
}

int32_t UIComponent::LoadingUIFormCount() const { return static_cast<int32_t>(_loading.size()); }

int32_t UIComponent::LoadingUIFormCount(std::string_view uiGroupName) const {
    return static_cast<int32_t>(
        std::count_if(_loading.begin(), _loading.end(), [&](const Request& r) { return r.groupName == uiGroupName; }));
}

bool UIComponent::IsValidUIForm(const UIForm* uiForm) const {
    if (!uiForm) return false;
    for (const auto& g : _groups)
        if (g->Contains(uiForm)) return true;
    return false;
}

// ---- pool ----

void UIComponent::SetInstanceCapacity(int32_t capacity) {
    // A negative capacity counts as 0, which destroys the unused instances right away.
    _options.instanceCapacity = std::max(0, capacity);
    ReleaseUnused(false);
}

void UIComponent::SetInstanceExpireTime(float seconds) {
    _options.instanceExpireTime = std::max(0.0f, seconds);
    ReleaseUnused(false);
}

int32_t UIComponent::InstanceCount() const {
    // Instances whose node was destroyed elsewhere stay in the list until the next ReleaseUnused,
    // so they are left out of the count.
    return static_cast<int32_t>(
        std::count_if(_instances.begin(), _instances.end(), [](const auto& i) { return i->root.IsAlive(); }));
}

int32_t UIComponent::InstanceCount(std::string_view uiFormAssetName) const {
    return static_cast<int32_t>(std::count_if(_instances.begin(), _instances.end(), [&](const auto& i) {
        return i->root.IsAlive() && i->assetName == uiFormAssetName;
    }));
}

void UIComponent::ReleaseAllUnusedInstances() { ReleaseUnused(true); }

// Finds the pool entry by node identity. Pass a live object: an entry whose node is gone also
// yields null and would match a null root.
std::shared_ptr<UIComponent::Instance> UIComponent::InstanceOf(const GameObject* root) const {
    for (const auto& i : _instances)
        if (i->root.Get() == root) return i;
    return nullptr;
}

// Destroys the node, gives the template back once and forgets the entry. Pass a shared_ptr of your
// own, not a reference into _instances: std::erase shifts the elements while it still compares
// against the argument.
void UIComponent::ReleaseInstance(const std::shared_ptr<Instance>& instance) {
    if (GameObject* root = instance->root.Get()) _host.Scene().Destroy(root->Ref());
    if (_resource && instance->asset) _resource->UnloadAsset(instance->asset.get());
    std::erase(_instances, instance);
}

void UIComponent::ReleaseUnused(bool all) {
    // Instances destroyed by someone else leave the pool without a word.
    std::erase_if(_instances, [this](const auto& i) {
        if (i->root.IsAlive()) return false;
        // The template was loaded for this instance and has to go back even though the node is
        // already gone, whether or not the instance was in use.
        if (_resource && i->asset) _resource->UnloadAsset(i->asset.get());
        return true;
    });
    const double now = RealTime();
    // A separate list, because ReleaseInstance erases from _instances during the loop below.
    std::vector<std::shared_ptr<Instance>> unused;
    for (const auto& i : _instances)
        if (!i->inUse) unused.push_back(i);
    // Longest unused first, so capacity is enforced on the oldest. With capacity 2, last uses at
    // 5, 8, 9 and 12 and none expired, kept goes from 4 to 2: the instances from 5 and 8 are
    // destroyed, those from 9 and 12 stay.
    std::stable_sort(unused.begin(), unused.end(),
                     [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
    size_t kept = unused.size();
    for (const auto& i : unused) {
        // The epsilon keeps rounding from delaying expiry by a frame: last used at 10 with an
        // expire time of 60, an instance expires at 70.
        const bool expired = now - i->lastUse + GameTime::kEpsilon >= _options.instanceExpireTime;
        const bool overCapacity = static_cast<int32_t>(kept) > _options.instanceCapacity;
        if (all || expired || overCapacity) {
            ReleaseInstance(i);
            --kept;
        }
    }
}

// ---- every frame ----

void UIComponent::FrameUpdate() {
    // The steps below run in a fixed order: recycle closed forms, deliver waiting requests, trim
    // the pool, sweep out destroyed forms, then update the groups.
    const int64_t frame = _host.Time().frameCount;
    const double now = RealTime();

    // Forms closed in earlier frames go back to the pool.
    std::vector<std::pair<ComponentRef<UIForm>, int64_t>> recycle;
    // Due entries are moved out before any hook runs, because Recycle may lead to another close,
    // which appends to _recycleQueue and would invalidate this iterator.
    for (auto it = _recycleQueue.begin(); it != _recycleQueue.end();) {
        // Strictly earlier: a form closed in frame 100 is recycled in frame 101 at the soonest.
        if (it->second < frame) {
            recycle.push_back(*it);
            it = _recycleQueue.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [ref, closedFrame] : recycle) {
        UIForm* form = ref.Get();
        // A destroyed form has nothing to recycle, and ReleaseUnused drops its entry. One that is
        // in a group again must not be marked as free.
        if (!form || IsValidUIForm(form)) continue;
        // Runs while the instance still counts as in use, so a recycle hook that opens the same
        // asset cannot be given this very instance.
        form->Recycle();
        if (auto instance = InstanceOf(form->gameObject())) {
            instance->inUse = false;
            // The expiry wait counts from recycling, not from the close.
            instance->lastUse = now;
        }
    }
    // Requests that arrive without a load: pooled instances and refused requests.
    std::vector<int32_t> due;
    // Collects ids instead of references, since each delivery may run hooks that add or remove
    // requests. Requests waiting for a resource load are passed over; their callbacks deliver
    // them.
    for (const Request& r : _loading)
        if (r.requestFrame < frame && (r.pooled || !r.failure.empty())) due.push_back(r.serialId);
    for (int32_t serial : due) {
        auto found =
            std::find_if(_loading.begin(), _loading.end(), [&](const Request& r) { return r.serialId == serial; });
        if (found == _loading.end()) continue;  // closed by an earlier one's hooks
        Request request = std::move(*found);
        _loading.erase(found);
        if (!request.failure.empty()) {
            // Copied because Fail takes the error by reference while the request that holds the
            // text is moved away in the same call.
            const std::string error = request.failure;
            Fail(std::move(request), error);
            continue;
        }
        std::shared_ptr<Instance> instance = request.pooled;
        if (!instance->root.IsAlive()) {
            // The pooled instance went meanwhile: load a new one instead.
            std::erase(_instances, instance);
            request.pooled.reset();
            if (!_resource || !_resource->ResourceManager()) {
                Fail(std::move(request), "There is no resource manager to load UI forms with.");
                continue;
            }
            // Queued again under the same serial id, so the id the caller holds can still be used
            // to find or cancel it. With neither a pooled instance nor a failure set, later frames
            // leave it to the load callback.
            _loading.push_back(std::move(request));
            StartLoad(_loading.back());
            continue;
        }
        OpenInstance(std::move(request), instance, false, 0.0f);
    }

    // Runs after recycling, so forms just returned count towards the capacity in this same frame.
    ReleaseUnused(false);

    // Forms destroyed while open leave their groups.
    for (const auto& g : _groups) {
        // Returns serial ids and asset names, because the forms themselves can no longer be asked.
        const auto dropped = g->DropDestroyed();
        if (dropped.empty()) continue;
        for (const auto& [serial, asset] : dropped)
            EngineLog::Warning(fmt::format("UI form '{}' (serial id {}) was destroyed while open.", asset, serial));
        // The re-stack comes before the events, as in CloseUIForm, so listeners see the group in
        // its new order.
        g->Refresh();
        for (const auto& [serial, asset] : dropped)
            closeUIFormComplete.Invoke(CloseUIFormCompleteArgs{serial, asset, g->Name(), {}});
    }

    const GameTime& t = _host.Time();
    // Goes by index and reads the size each time, because an update may add a group and make the
    // vector reallocate; a group added that way is updated in the same pass.
    for (size_t i = 0; i < _groups.size(); ++i) _groups[i]->Update(t.deltaTime, t.unscaledDeltaTime);
}

}  // namespace QXGame::Platform
