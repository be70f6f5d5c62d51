#pragma once
// A form instance as the framework's UI component sees it:
// - UIFormLogic: the form's own behaviour, a component the form's template puts on its root
//   (the game's form base derives from it). The UI component calls its hooks.
// - UIForm: the framework's record on the same root (serial id, asset, group, place in the
//   group), added by the UI component; it hands each call on to the logic.
//
// Hooks, as the UI component calls them:
//   OnInit          once per instance, before its first opening
//   OnOpen          at every opening (the instance may be a reused one)
//   OnDepthChanged  whenever its group's order changes (the group's depth, and its place in the
//                   group: 1 for the bottom form up to the number of forms for the top one)
//   OnCover/OnReveal   another form came over it / it is on top again
//   OnPause/OnResume   a form over it pauses what it covers / it is no longer paused
//   OnRefocus       it was brought to the top again (UIComponent::RefocusUIForm)
//   OnUpdate        every frame while open and not paused
//   OnClose         at every close (isShutdown: the UI component is going)
//   OnRecycle       in the frame after its close, when the instance goes back to the pool
// The base hooks keep the logic's state: OnOpen makes it available and visible, OnClose
// hidden and unavailable, OnPause hides it and OnResume shows it again (hiding is deactivating
// its root). A derived form calls the base first in every override.
//
// A hook that throws is logged ("Uncaught exception in UI form ...") and the UI component goes on.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

class UIComponent;
class UIGroup;
class UIForm;

class UIFormLogic : public Component {
public:
    // The framework record on the same root; nullptr before the form was first opened.
    UIForm* GetUIForm() const { return _form; }
    const std::string& Name() const;
    // Between OnOpen and OnClose.
    bool Available() const { return _available; }
    bool Visible() const { return _available && _visible; }
    // Shows or hides the form's root; a warning while the form is not available.
    void SetVisible(bool visible);
    // A node of the form's tree by its path from the form's root ("ButtonPanel/StartButton").
    GameObjectRef Find(std::string_view path) const {
        return gameObject() ? gameObject()->Find(path) : GameObjectRef{};
    }

protected:
    friend class UIForm;
    virtual void OnInit(const std::any& userData);
    virtual void OnRecycle();
    virtual void OnOpen(const std::any& userData);
    virtual void OnClose(bool isShutdown, const std::any& userData);
    virtual void OnPause();
    virtual void OnResume();
    virtual void OnCover();
    virtual void OnReveal();
    virtual void OnRefocus(const std::any& userData);
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds);
    virtual void OnDepthChanged(int32_t uiGroupDepth, int32_t depthInUIGroup);
    virtual void InternalSetVisible(bool visible);

private:
    UIForm* _form = nullptr;
    bool _available = false;
    bool _visible = false;
};

class UIForm : public Component {
public:
    // 0 for a form opened outside the UI component's groups (UIComponent::OpenUIFormOnInstance).
    int32_t SerialId() const { return _serialId; }
    const std::string& UIFormAssetName() const { return _assetName; }
    UIGroup* GetUIGroup() const { return _group; }
    // 1 for the bottom form of its group up to the group's form count for the top one; 0 before
    // the group first placed it.
    int32_t DepthInUIGroup() const { return _depthInUIGroup; }
    bool PauseCoveredUIForm() const { return _pauseCoveredUIForm; }
    UIFormLogic* Logic() const { return _logic; }
    template <class T>
    T* LogicAs() const {
        return dynamic_cast<T*>(_logic);
    }

    // ---- called by the UI component and its groups ----
    // False when the root carries no UIFormLogic.
    bool Init(int32_t serialId, std::string assetName, UIGroup* group, bool pauseCoveredUIForm, bool isNewInstance,
              const std::any& userData);
    void Recycle();
    void Open(const std::any& userData);
    void Close(bool isShutdown, const std::any& userData);
    void Pause();
    void Resume();
    void Cover();
    void Reveal();
    void Refocus(const std::any& userData);
    // The form's own frame tick; the component one stays reachable beside it.
    using Component::Update;
    void Update(float elapseSeconds, float realElapseSeconds);
    void DepthChanged(int32_t uiGroupDepth, int32_t depthInUIGroup);

private:
    template <class F>
    void Guarded(const char* hook, F&& call);

    int32_t _serialId = 0;
    std::string _assetName;
    UIGroup* _group = nullptr;
    int32_t _depthInUIGroup = 0;
    bool _pauseCoveredUIForm = false;
    UIFormLogic* _logic = nullptr;
};

}  // namespace QXGame::Platform
