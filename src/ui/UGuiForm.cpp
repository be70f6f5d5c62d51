/*
 * Runs a form through its life and turns events of its bound objects into calls by name. OnInit
 * fetches or adds the components the form needs on its root and has the binding list wire its
 * objects; an event then builds a name from a prefix and the tag, and InvokeHandler looks it up at
 * that moment. OnOpen takes the parameter bag that the click, open and close callbacks come from,
 * and OnClose gives it back and moves the queue of waiting forms on. Fades run as routines whose
 * handles sit in _routines, so that closing or reopening can stop them. The routines at the end
 * work on weak references and can be used without a form.
 */
#include "ui/UGuiForm.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/data/DataTableAccess.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/ui/Image.h"
#include "platform/kernel/Log.h"
#include "platform/scene/ObjectTag.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIBuild.h"
#include "tables/Constant.h"
#include "tables/DataRows.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

using Platform::EngineLog;
using Platform::GameObject;

// ---- UIConfigMono ----

UGuiForm* UIConfigMono::GetUIHandler() const {
    if (mOwnerUIHandler) return mOwnerUIHandler;
    return gameObject() ? gameObject()->GetComponent<UGuiForm>() : nullptr;
}

void UIConfigMono::AddBindObject(const std::string& tag, const UIBindObject& bindObject) {
    // emplace leaves an existing entry alone, so the first object bound under a tag is the one
    // GetRefObject finds.
    comBindObjectHash.emplace(tag, bindObject);
}

const UIBindObject* UIConfigMono::GetBindEntityByTag(const std::string& tag) const {
    auto it = comBindObjectHash.find(tag);
    return it == comBindObjectHash.end() ? nullptr : &it->second;
}

void UIConfigMono::Init() {
    // The template's bindings are read only when the own list is empty; entries added through Bind
    // beforehand replace them altogether rather than mixing with them.
    if (bindObjectList.empty() && gameObject()) {
        if (const auto* list = gameObject()->GetComponent<Platform::UIBindingList>())
            for (const auto& b : list->Bindings()) bindObjectList.push_back({b.tag, b.object});
    }
    UGuiForm* owner = GetUIHandler();
    if (bindObjectList.empty() || !owner) return;
    const std::string ownerName = gameObject()->Name();
    for (const UIBindObject& binding : bindObjectList) {
        GameObject* obj = binding.obj.Get();
        if (!obj) {
            EngineLog::Error(" " + ownerName + "/" + binding.tag + "对象为空");
            // An entry without an object gets no map entry, so a later GetRefObject for its tag
            // reports the key as not found.
            continue;
        }
        // A repeated tag is reported and the map keeps the first object, but the wiring below
        // still runs for the later one. Two buttons tagged "Ok" therefore both call "OnClick_Ok",
        // while a lookup of "Ok" gives the first.
        if (comBindObjectHash.count(binding.tag)) {
            EngineLog::Error(" " + ownerName + "/" + binding.tag + " 有重复key ");
        } else {
            AddBindObject(binding.tag, binding);
        }
        owner->RegisterObjectEvent(binding.tag, *obj);
    }
}

// ---- UGUIEventListener ----

UGUIEventListener* UGUIEventListener::Get(GameObject& object) {
    // Reusing the listener keeps one callback per object: whoever sets onClick next replaces the
    // earlier one.
    if (auto* l = object.GetComponent<UGUIEventListener>()) return l;
    return object.AddComponent<UGUIEventListener>();
}

void UGUIEventListener::OnPointerClick(GameObject& /*pressed*/) {
    if (onClick && gameObject()) onClick(*gameObject());
}

// ---- UGuiForm ----

UGuiForm::UGuiForm() = default;
UGuiForm::~UGuiForm() = default;

// For "Shop#10003.prefab" the '#' is at 4 and the last '.' at 10, so five characters from 5 are
// read: 10003. In "a.b#12" the last '.' comes before the '#', so the text runs to the end and
// gives 12.
int32_t UGuiForm::ParseFormId(std::string_view assetName) {
    const size_t hash = assetName.rfind('#');
    if (hash == std::string_view::npos) return 0;
    size_t end = assetName.rfind('.');
    if (end == std::string_view::npos || end < hash) end = assetName.size();
    const std::string_view digits = assetName.substr(hash + 1, end - hash - 1);
    int32_t id = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole text must be a number that fits: "#12x.prefab" stops at the x and gives 0, as do
    // an empty text and a value beyond int32_t.
    if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty()) return 0;
    return id;
}

UIFormType UGuiForm::UIType() const {
    if (!_formTypeRead) {
        // Only an opened form knows its asset name; read it then, and keep it.
        const Platform::UIForm* record = GetUIForm();
        // The read flag stays unset here, so a call made too early does not fix the type at
        // Undefined; the next call tries again.
        if (!record) return UIFormType::Undefined;
        m_formType = static_cast<UIFormType>(ParseFormId(record->UIFormAssetName()));
        _formTypeRead = true;
    }
    return m_formType;
}

// Gives 0 until OnInit has set the canvas.
int32_t UGuiForm::Depth() const { return m_CachedCanvas ? m_CachedCanvas->sortingOrder : 0; }

Platform::RectTransform* UGuiForm::Rect() const {
    return gameObject() ? gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
}

void UGuiForm::Close() { Close(true); }

void UGuiForm::Close(bool ignoreFade) {
    // Stopping comes before the new fade starts, or the fade would stop itself. A second
    // Close(false) during a fade drops the first one and starts again from the alpha reached so
    // far, with the full FadeTime.
    StopFormRoutines();
    StopFormTweens();
    if (ignoreFade) {
        if (GameEntry::UI) UIComponentExtend::CloseUIForm(*GameEntry::UI, *this);
        else EngineLog::Error("UGuiForm: no UI component to close " + Name() + " with");
        return;
    }
    StartFormRoutine(FadeAndClose(FadeTime));
}

// The routine uses the form itself after the yield, so it must be started through
// StartFormRoutine, whose stored handle lets OnClose and OnOpen stop it.
Platform::Routine UGuiForm::FadeAndClose(float duration) {
    co_yield UIExtension::FadeToAlpha(Platform::ComponentRef<Platform::CanvasGroup>(m_CanvasGroup), 0.0f, duration);
    if (GameEntry::UI) UIComponentExtend::CloseUIForm(*GameEntry::UI, *this);
}

void UGuiForm::OnOpenCallback() {
    if (m_Params && m_Params->OnOpenCallback) m_Params->OnOpenCallback();
}

bool UGuiForm::IsAndroid_CanClose() const {
    // A set m_isAndroidClose refuses the back key. Otherwise only the Default group refuses it; a
    // form without a record or group may close.
    if (m_isAndroidClose) return false;
    const Platform::UIForm* record = GetUIForm();
    const Platform::UIGroup* group = record ? record->GetUIGroup() : nullptr;
    return !(group && group->Name() == Constant::UIGroup::Default);
}

GameObject* UGuiForm::GetRefObject(const std::string& key) const {
    const std::string formName = gameObject() ? gameObject()->Name() : std::string();
    if (!m_Config) {
        EngineLog::Error(formName + " " + key + " null point");
        return nullptr;
    }
    const UIBindObject* b = m_Config->GetBindEntityByTag(key);
    if (!b) {
        EngineLog::Error(formName + " " + key + " key not find");
        return nullptr;
    }
    // Can still be null for a known key, when the bound object has since been destroyed; callers
    // have to check the result.
    return b->obj.Get();
}

void UGuiForm::RegisterObjectEvent(const std::string& key, GameObject& obj) {
    // An object tagged "Unclick" can still be fetched by its key; it just gets no listeners.
    if (Platform::ObjectTag::Of(obj) == "Unclick") return;
    // The listeners hold a weak reference and resolve it at each event, because the object's
    // events can outlive the form.
    Platform::ComponentRef<UGuiForm> self(this);
    // The first kind found wins, in the order button, toggle, slider, image, and each branch
    // returns. Without the return, a button that also has a raycast image would run its click
    // handler twice for one click.
    if (auto* button = obj.GetComponent<Platform::Button>()) {
        // Listeners add up: wiring the same button twice makes one click answer twice, and a
        // button bound under two tags answers for both.
        button->onClick.AddListener([self, key] {
            UGuiForm* form = self.Get();
            if (!form) return;
            if (form->m_Params && form->m_Params->OnClickCallback) form->m_Params->OnClickCallback(key);
            // The click callback may have closed the form; its handler still answers the click.
            if ((form = self.Get())) form->InvokeHandler("OnClick_" + key, {});
        });
        return;
    }
    if (auto* toggle = obj.GetComponent<Platform::Toggle>()) {
        toggle->onValueChanged.AddListener([self, key](bool on) {
            if (UGuiForm* form = self.Get()) form->InvokeHandler("OnToggle_" + key, UIHandlerArgs{nullptr, on, 0.0f});
        });
        return;
    }
    if (auto* slider = obj.GetComponent<Platform::Slider>()) {
        slider->onValueChanged.AddListener([self, key](float v) {
            if (UGuiForm* form = self.Get()) form->InvokeHandler("OnSlider_" + key, UIHandlerArgs{nullptr, false, v});
        });
        return;
    }
    auto* image = obj.GetComponent<Platform::Image>();
    if (image && image->raycastTarget) {
        // Unlike the button's listener this is an assignment, so an image bound under two tags
        // answers only for the last one wired.
        UGUIEventListener::Get(obj)->onClick = [self, key](GameObject& clicked) {
            UGuiForm* form = self.Get();
            if (!form) return;
            if (form->m_Params && form->m_Params->OnClickCallback) form->m_Params->OnClickCallback(key);
            if ((form = self.Get())) form->InvokeHandler("OnClick_" + key, UIHandlerArgs{&clicked, false, 0.0f});
        };
    }
}

bool UGuiForm::HasHandler(std::string_view name) const { return _handlers.count(std::string(name)) != 0; }

bool UGuiForm::InvokeHandler(std::string_view name, const UIHandlerArgs& args) {
    auto it = _handlers.find(std::string(name));
    // A missing name is no error: objects may be bound just for lookup, with nobody answering
    // their events.
    if (it == _handlers.end()) return false;
    // A copy: the handler may register or replace handlers.
    UIHandler handler = it->second;
    handler(args);
    return true;
}

// Registering a name again replaces its handler, so a derived form can override one its base set.
// RegisterClick and RegisterImageClick share the "OnClick_" prefix and replace each other for the
// same tag.
void UGuiForm::RegisterHandler(std::string name, UIHandler handler) { _handlers[std::move(name)] = std::move(handler); }

void UGuiForm::RegisterClick(const std::string& tag, std::function<void()> handler) {
    // The handler is called unchecked, and an empty std::function throws when called, so pass a
    // real one. This holds for the other Register methods too.
    RegisterHandler("OnClick_" + tag, [h = std::move(handler)](const UIHandlerArgs&) { h(); });
}

void UGuiForm::RegisterImageClick(const std::string& tag, std::function<void(GameObject*)> handler) {
    // The object is null when the tag sits on a button, since the button's listener passes empty
    // arguments; only the image listener fills it in.
    RegisterHandler("OnClick_" + tag, [h = std::move(handler)](const UIHandlerArgs& a) { h(a.clicked); });
}

void UGuiForm::RegisterToggle(const std::string& tag, std::function<void(bool)> handler) {
    RegisterHandler("OnToggle_" + tag, [h = std::move(handler)](const UIHandlerArgs& a) { h(a.isOn); });
}

void UGuiForm::RegisterSlider(const std::string& tag, std::function<void(float)> handler) {
    RegisterHandler("OnSlider_" + tag, [h = std::move(handler)](const UIHandlerArgs& a) { h(a.value); });
}

Platform::RoutineHandle UGuiForm::StartFormRoutine(Platform::Routine routine) {
    Platform::Host* host = Platform::Host::Current();
    // Without a host nothing is started and the caller gets an empty handle.
    if (!host) return {};
    auto& scheduler = host->Scheduler();
    // Handles of finished routines are dropped at each start, which keeps the list from growing
    // while a form stays open.
    std::erase_if(_routines, [&](const Platform::RoutineHandle& h) { return !scheduler.IsRunning(h); });
    Platform::RoutineHandle h = scheduler.Start(std::move(routine));
    // A routine that has already ended by the time Start returns leaves nothing to stop, so its
    // handle is not kept.
    if (scheduler.IsRunning(h)) _routines.push_back(h);
    return h;
}

void UGuiForm::StopFormTweens() {
    if (Platform::GameObject* root = gameObject()) Platform::Tweens::KillUnder(*root);
}

void UGuiForm::StopFormRoutines() {
    Platform::Host* host = Platform::Host::Current();
    // The handles move to a local list first, so a call that comes back here while one is being
    // stopped finds an empty list. The clear is needed because a moved-from vector has no
    // guaranteed content.
    std::vector<Platform::RoutineHandle> running = std::move(_routines);
    _routines.clear();
    if (!host) return;
    for (const Platform::RoutineHandle& h : running) host->Scheduler().Stop(h);
}

void UGuiForm::OnInit(const std::any& userData) {
    UIFormLogic::OnInit(userData);
    GameObject& root = *gameObject();

    m_Config = root.GetComponent<UIConfigMono>();
    if (!m_Config) m_Config = root.AddComponent<UIConfigMono>();
    // Handlers need not be registered yet: wiring stores just the key, and the name is looked up
    // when the event comes.
    m_Config->Init();

    m_CachedCanvas = root.GetComponent<Platform::Canvas>();
    if (!m_CachedCanvas) m_CachedCanvas = root.AddComponent<Platform::Canvas>();
    m_CachedCanvas->overrideSorting = true;
    // Has to be read before OnDepthChanged first writes the sorting order, or the base and group
    // parts would be counted twice from then on.
    _originalDepth = m_CachedCanvas->sortingOrder;

    m_CanvasGroup = root.GetComponent<Platform::CanvasGroup>();
    if (!m_CanvasGroup) m_CanvasGroup = root.AddComponent<Platform::CanvasGroup>();
    auto* rect = root.GetComponent<Platform::RectTransform>();
    if (!rect) rect = root.AddComponent<Platform::RectTransform>();
    rect->Stretch();
    m_GraphicRaycaster = root.GetComponent<Platform::GraphicRaycaster>();
    if (!m_GraphicRaycaster) m_GraphicRaycaster = root.AddComponent<Platform::GraphicRaycaster>();

    // Looked up by the id in the asset name; the row can be null, for instance when the name has
    // no id the table knows.
    drUIForm = GameTableRow<DRUIForm>(static_cast<int32_t>(UIType()));

    // The list is taken once, so a child component added later gets none of the life cycle calls,
    // and one destroyed earlier than the form would leave a dangling pointer here.
    _uguiChildren = root.GetComponentsInChildren<IUGUIChild>(true);
    for (IUGUIChild* child : _uguiChildren) child->OnInit();

    // haveBackGround is read only here, so it must be set before OnInit. The alpha of 240/255 is
    // about 0.94.
    if (haveBackGround) {
        _backGroundImage = root.GetComponent<Platform::Image>();
        if (!_backGroundImage) _backGroundImage = root.AddComponent<Platform::Image>();
        _backGroundImage->SetColor(Platform::Color{0.0f, 0.0f, 0.0f, 240.0f / 255.0f});
    }
}

void UGuiForm::OnOpen(const std::any& userData) {
    UIFormLogic::OnOpen(userData);
    _uiAnimationFinish = true;
    // Must come before OnOpenCallback, which reads its callback from this bag.
    m_Params = UGUIParams::FromUserData(userData);
    // A form closed by fading was left at alpha 0 and would reopen invisible.
    if (m_CanvasGroup) m_CanvasGroup->alpha = 1.0f;
    // A fading close still running from the last opening is abandoned.
    StopFormRoutines();
    OnOpenCallback();
    for (IUGUIChild* child : _uguiChildren) child->OnOpen();
    if (CheckBottomBar) CheckBottomBar();
}

void UGuiForm::OnClose(bool isShutdown, const std::any& userData) {
    UIFormLogic::OnClose(isShutdown, userData);
    _uiAnimationFinish = false;
    // Whichever path closed the form, a fade started earlier must not close it (or its next
    // opening) a second time, nor a tween on its nodes call back into a closed form.
    StopFormRoutines();
    StopFormTweens();
    // The bag leaves m_Params before its callback runs, so the form no longer shows it and a
    // nested close cannot release it again. Release comes last because the callback lives in the
    // bag.
    if (UGUIParamsPtr bag = std::move(m_Params)) {
        m_Params.reset();
        if (bag->OnCloseCallback) bag->OnCloseCallback();
        bag->Release();
    }
    // At shutdown the queue is left alone, so no waiting form is opened while everything is being
    // taken down. Otherwise the next form may be requested before the children below have had
    // their OnClose.
    if (!isShutdown && GameEntry::UI) UIComponentExtend::TakeNextQueued(*GameEntry::UI, static_cast<int32_t>(UIType()));
    for (IUGUIChild* child : _uguiChildren) child->OnClose();
    if (!isShutdown && CheckBottomBar) CheckBottomBar();
}

void UGuiForm::OnCover() {
    UIFormLogic::OnCover();
    // A covered form drops its dimming. One background lets about 6% of what is behind it through;
    // two on top of each other would let through about 0.3%.
    if (_backGroundImage) _backGroundImage->SetEnabled(false);
}

void UGuiForm::OnReveal() {
    UIFormLogic::OnReveal();
    if (_backGroundImage) _backGroundImage->SetEnabled(true);
}

void UGuiForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UIFormLogic::OnUpdate(elapseSeconds, realElapseSeconds);
    for (IUGUIChild* child : _uguiChildren) child->OnUpdate(elapseSeconds, realElapseSeconds);
}

void UGuiForm::OnDepthChanged(int32_t uiGroupDepth, int32_t depthInUIGroup) {
    UIFormLogic::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    // With group depth 2, place 3 and an original order of 5 this gives 20000 + 2000 + 300 + 5 =
    // 22305. Place 10 in a group reaches the level of place 0 in the next one, so places 0 to 9
    // keep the groups apart as long as the original orders are small.
    if (m_CachedCanvas)
        m_CachedCanvas->sortingOrder =
            BaseUIDepth + GroupDepthFactor * uiGroupDepth + DepthFactor * depthInUIGroup + _originalDepth;
}

// ---- UIExtension ----

Platform::RectTransform* UIExtension::GetRectTransform(const Platform::Component* component) {
    return component ? component->GetComponent<Platform::RectTransform>() : nullptr;
}

Platform::Routine UIExtension::FadeToAlpha(Platform::ComponentRef<Platform::CanvasGroup> canvasGroup, float alpha,
                                           float duration) {
    Platform::CanvasGroup* group = canvasGroup.Get();
    if (!group) co_return;
    const float start = group->alpha;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        Platform::Host* host = Platform::Host::Current();
        elapsed += host ? host->Time().deltaTime : 0.0f;
        const float k = std::clamp(duration > 0.0f ? elapsed / duration : 1.0f, 0.0f, 1.0f);
        // The group may have been destroyed during the last yield, so the pointer is fetched anew
        // before each write.
        if (!(group = canvasGroup.Get())) co_return;
        group->alpha = start + (alpha - start) * k;
        co_yield Platform::Wait::NextFrame();
    }
    // Sets the target when the duration is zero or negative and the loop never ran, and removes
    // any rounding left from the last step.
    if ((group = canvasGroup.Get())) group->alpha = alpha;
}

// Steps like FadeToAlpha: from 20 to 80 over 0.5 seconds, the value is 50 after 0.25 seconds.
Platform::Routine UIExtension::SmoothValue(Platform::ComponentRef<Platform::Slider> slider, float value,
                                           float duration) {
    Platform::Slider* s = slider.Get();
    if (!s) co_return;
    const float start = s->Value();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        Platform::Host* host = Platform::Host::Current();
        elapsed += host ? host->Time().deltaTime : 0.0f;
        const float k = std::clamp(duration > 0.0f ? elapsed / duration : 1.0f, 0.0f, 1.0f);
        if (!(s = slider.Get())) co_return;
        // No change event means the form's "OnSlider_" handler does not run for the animated
        // steps.
        s->SetValueWithoutNotify(start + (value - start) * k);
        co_yield Platform::Wait::NextFrame();
    }
    if ((s = slider.Get())) s->SetValueWithoutNotify(value);
}

}  // namespace QXGame
