#pragma once
// A UI group: a named layer of forms with a depth, stacked in the order they opened (the newest
// on top). Whenever its order changes the group tells every form its depth and place, and
// works out from the top down which forms are covered and which paused:
// - the top form is revealed; every form under it is covered;
// - a form opened with pauseCoveredUIForm pauses every form under it; while the group itself
//   is paused, all its forms are.
// Lists read top first: GetAllUIForms()[0] is the current (top) form.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIForm.h"

namespace QXGame::Platform {

class UIGroup {
public:
    UIGroup(std::string name, int32_t depth, GameObjectRef root);
    UIGroup(const UIGroup&) = delete;
    UIGroup& operator=(const UIGroup&) = delete;

    const std::string& Name() const { return _name; }
    int32_t Depth() const { return _depth; }
    // Re-stacks and tells every form its new depth.
    void SetDepth(int32_t depth);
    bool Pause() const { return _pause; }
    void SetPause(bool pause);
    // The node the group's forms are placed under.
    GameObject* Root() const { return _root.Get(); }
    GameObjectRef RootRef() const { return _root; }

    int32_t UIFormCount() const { return static_cast<int32_t>(Forms().size()); }
    // The top form, or nullptr.
    UIForm* CurrentUIForm() const;
    bool HasUIForm(int32_t serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(std::string_view assetName) const { return GetUIForm(assetName) != nullptr; }
    UIForm* GetUIForm(int32_t serialId) const;
    // The top-most form of that asset.
    UIForm* GetUIForm(std::string_view assetName) const;
    std::vector<UIForm*> GetUIForms(std::string_view assetName) const;
    std::vector<UIForm*> GetAllUIForms() const { return Forms(); }
    bool Contains(const UIForm* form) const;

    // ---- the UI component's side ----
    void AddUIForm(UIForm& form);
    // Covers and pauses the form (when it was not), then takes it out; false when not here.
    bool RemoveUIForm(UIForm& form);
    // Moves the form to the top; false when not here.
    bool RefocusUIForm(UIForm& form);
    void Refresh();
    // OnUpdate of the forms from the top down to the first paused one.
    void Update(float elapseSeconds, float realElapseSeconds);
    // Takes out forms whose object has been destroyed; their serial ids and assets, in order.
    std::vector<std::pair<int32_t, std::string>> DropDestroyed();

private:
    struct Info {
        ComponentRef<UIForm> form;
        int32_t serialId = 0;
        std::string assetName;
        bool paused = true;
        bool covered = true;
    };
    std::vector<UIForm*> Forms() const;
    std::shared_ptr<Info> Find(const UIForm* form) const;

    std::string _name;
    int32_t _depth;
    bool _pause = false;
    GameObjectRef _root;
    std::vector<std::shared_ptr<Info>> _infos;  // top first
    uint64_t _version = 0;                      // every add, remove and move
};

}  // namespace QXGame::Platform
