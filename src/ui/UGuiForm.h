#pragma once
// The base of every form of the game. On top of the framework's form logic it gives each form:
// its own canvas with a sorting order from its group and place in the group, a canvas group for
// fading, handler binding of tagged child objects by name ("OnClick_" / "OnToggle_" /
// "OnSlider_" + tag), the parameter bag it was opened with, child components that follow the
// form's life cycle (IUGUIChild), an optional dimmed background, a fading close, the back-key
// rule and the form layer's queue step at every close.
//
// A form class derives from UGuiForm (or ScaleDialog / PopUpDialog), calls the base first in
// every override, and registers its handlers in its constructor or OnInit:
//
//   class SettingDialog : public ScaleDialog {
//   public:
//       SettingDialog() { RegisterClick("Close", [this] { Close(); }); }
//   };
//
// Its template (the node tree of one instance) is registered with FormTemplates. Forms close
// through the form layer of the UI component in GameEntry::UI.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/kernel/Scheduler.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIForm.h"
#include "platform/ui/Widgets.h"
#include "ui/UGUIParams.h"
#include "ui/UIFormType.h"

namespace QXGame {

namespace Platform {
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class Image;
class RectTransform;
}  // namespace Platform

struct DRUIForm;
class UGuiForm;

// Components inside a form that follow its life cycle.
class IUGUIChild {
public:
    virtual ~IUGUIChild() = default;
    virtual void OnInit() = 0;
    virtual void OnOpen() = 0;
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) = 0;
    virtual void OnClose() = 0;
};

// One tagged object of a form.
struct UIBindObject {
    std::string tag;
    Platform::GameObjectRef obj;
};

// The binding list of a form, on the form's root. Templates bind with UIBuild::Bind (the
// framework's UIBindingList); Init (run by the form's OnInit) takes those bindings when its own
// list is empty, maps the tags and wires each object to the form's handlers.
class UIConfigMono : public Platform::Component {
public:
    // A naming prefix of the authoring tools; not read at run time.
    std::string prefix = "AB_";
    std::vector<UIBindObject> bindObjectList;
    // The owning form; when unset, the UGuiForm on the same object.
    UGuiForm* mOwnerUIHandler = nullptr;

    void Init();
    void AddBindObject(const std::string& tag, const UIBindObject& bindObject);
    // Adds `node` to the binding list under `tag` (what a template calls).
    void Bind(const std::string& tag, Platform::GameObjectRef node) { bindObjectList.push_back({tag, node}); }
    const UIBindObject* GetBindEntityByTag(const std::string& tag) const;
    UGuiForm* GetUIHandler() const;
    const std::unordered_map<std::string, UIBindObject>& Bindings() const { return comBindObjectHash; }

private:
    std::unordered_map<std::string, UIBindObject> comBindObjectHash;
};

// What a bound object's event hands to its handler.
struct UIHandlerArgs {
    Platform::GameObject* clicked = nullptr;  // clicked images
    bool isOn = false;                        // toggles
    float value = 0.0f;                       // sliders
};
using UIHandler = std::function<void(const UIHandlerArgs&)>;

// A pointer-event listener with one callback, called with its own object after the standard
// click handling (bound images take their clicks through it).
class UGUIEventListener : public Platform::Component, public Platform::IPointerClickHandler {
public:
    std::function<void(Platform::GameObject&)> onClick;
    // The object's listener, added when it has none.
    static UGUIEventListener* Get(Platform::GameObject& object);
    void OnPointerClick(Platform::GameObject& pressed) override;
};

class UGuiForm : public Platform::UIFormLogic {
public:
    static constexpr std::string_view IgnoreTag = "Ignore";
    static constexpr int32_t DepthFactor = 100;
    static constexpr float FadeTime = 0.3f;
    static constexpr int32_t BaseUIDepth = 20000;      // with UGuiGroupHelper
    static constexpr int32_t GroupDepthFactor = 1000;  // with UGuiGroupHelper

    // Set on the form's template.
    bool haveBackGround = false;
    bool m_isAndroidClose = false;

    UGuiForm();
    ~UGuiForm() override;

    // The form id, read once from the framework's asset name ("...#10003.prefab" gives 10003; 0
    // when there is no "#" or no number) and kept.
    UIFormType UIType() const;
    // The rule behind UIType: the text between the last '#' and the last '.' (or the end).
    static int32_t ParseFormId(std::string_view assetName);
    // The canvas's current sorting order.
    int32_t Depth() const;
    int32_t OriginalDepth() const { return _originalDepth; }
    Platform::RectTransform* Rect() const;

    virtual bool UIAnimationFinish() const { return _uiAnimationFinish; }
    virtual void SetUIAnimationFinish(bool finished) { _uiAnimationFinish = finished; }

    // Close now; dialogs override it with their closing animation.
    virtual void Close();
    // Stops the form's routines and tweens; with ignoreFade asks the form layer to close the
    // form, else first fades it to alpha 0 over FadeTime.
    void Close(bool ignoreFade);
    // Runs the bag's open callback (dialogs: at the end of the opening animation instead).
    virtual void OnOpenCallback();
    // The back key may close this form.
    bool IsAndroid_CanClose() const;

    // The object bound under `key`: the object itself (T = GameObject) or its component T.
    // Errors: "{form} {key} null point" without a binding list, "{form} {key} key not find".
    template <class T>
    T* GetRef(const std::string& key) const {
        Platform::GameObject* o = GetRefObject(key);
        if (!o) return nullptr;
        if constexpr (std::is_same_v<T, Platform::GameObject>) {
            return o;
        } else {
            return o->GetComponent<T>();
        }
    }
    Platform::GameObject* GetRefObject(const std::string& key) const;
    // Wires one bound object to this form's handlers (the binding list's Init calls it).
    void RegisterObjectEvent(const std::string& key, Platform::GameObject& obj);

    // Handlers by name ("OnClick_Confirm"): a form answers the names it registered. A name the
    // form has not registered is simply not called.
    bool HasHandler(std::string_view name) const;
    bool InvokeHandler(std::string_view name, const UIHandlerArgs& args);

    const UGUIParamsPtr& Params() const { return m_Params; }
    const DRUIForm* Row() const { return drUIForm; }
    UIConfigMono* Config() const { return m_Config; }
    Platform::CanvasGroup* CanvasGroup() const { return m_CanvasGroup; }
    Platform::Canvas* CachedCanvas() const { return m_CachedCanvas; }

    // Routines of this form: stopped when the form closes or reopens.
    Platform::RoutineHandle StartFormRoutine(Platform::Routine routine);
    void StopFormRoutines();
    // Kills every tween moving the form's object or one under it (closing does).
    void StopFormTweens();

    // What every form's open and close ask of the bottom tab bar (its show-or-hide check). The
    // tab bar installs it; without one nothing is asked.
    static inline std::function<void()> CheckBottomBar;

protected:
    void RegisterHandler(std::string name, UIHandler handler);
    void RegisterClick(const std::string& tag, std::function<void()> handler);
    void RegisterImageClick(const std::string& tag, std::function<void(Platform::GameObject*)> handler);
    void RegisterToggle(const std::string& tag, std::function<void(bool)> handler);
    void RegisterSlider(const std::string& tag, std::function<void(float)> handler);

    // The framework's hooks.
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnCover() override;
    void OnReveal() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDepthChanged(int32_t uiGroupDepth, int32_t depthInUIGroup) override;

    Platform::Image* _backGroundImage = nullptr;
    Platform::GraphicRaycaster* m_GraphicRaycaster = nullptr;
    std::vector<IUGUIChild*> _uguiChildren;
    Platform::Canvas* m_CachedCanvas = nullptr;
    Platform::CanvasGroup* m_CanvasGroup = nullptr;
    UIConfigMono* m_Config = nullptr;
    UGUIParamsPtr m_Params;
    const DRUIForm* drUIForm = nullptr;

private:
    Platform::Routine FadeAndClose(float duration);

    mutable UIFormType m_formType = UIFormType::Undefined;
    mutable bool _formTypeRead = false;
    bool _uiAnimationFinish = false;
    int32_t _originalDepth = 0;
    std::unordered_map<std::string, UIHandler> _handlers;
    std::vector<Platform::RoutineHandle> _routines;
};

// Static helpers for fades and scroll snapping.
struct UIExtension {
    // The component's node as a UI rectangle, or nullptr.
    static Platform::RectTransform* GetRectTransform(const Platform::Component* component);
    // Fades a canvas group to `alpha` over `duration` (frame-stepped; ends exactly at `alpha`).
    static Platform::Routine FadeToAlpha(Platform::ComponentRef<Platform::CanvasGroup> canvasGroup, float alpha,
                                         float duration);
    // The same for a slider's value (set without its change event, as a drag by code would not).
    static Platform::Routine SmoothValue(Platform::ComponentRef<Platform::Slider> slider, float value, float duration);
};

}  // namespace QXGame
