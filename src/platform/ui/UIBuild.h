#pragma once
// What form and widget templates are built with. A template's builder (PrefabRegistry) makes the
// node tree of one instance; these helpers keep builders short:
//
//   PrefabRegistry::Register(LaunchPage::AssetPath, [](GameObject& root) {
//       UIBuild::Bind(root, "Start", UIBuild::Widget<Button>(root, "ButtonPanel/StartButton"));
//       UIBuild::Widget<Text>(root, "PercentText");
//       root.AddComponent<LaunchPage>();
//   });
//
// Every node made here carries a RectTransform. Bindings go, in order, into the root's
// UIBindingList: the form layer wires "OnClick_" / "OnToggle_" / "OnSlider_" + tag handlers
// from it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

class UIBindingList : public Component {
public:
    struct Binding {
        std::string tag;
        GameObjectRef object;  // may be empty: the form layer reports such a slot
    };

    // Appends; a tag already present is appended again (the form layer reports duplicates).
    void Add(std::string tag, GameObjectRef object) { _bindings.push_back({std::move(tag), object}); }
    const std::vector<Binding>& Bindings() const { return _bindings; }
    // The object of the first binding with `tag`, or an empty handle.
    GameObjectRef Find(std::string_view tag) const {
        for (const auto& b : _bindings)
            if (b.tag == tag) return b.object;
        return {};
    }

private:
    std::vector<Binding> _bindings;
};

namespace UIBuild {

// The node at the '/'-separated `path` under `parent`, made (with a RectTransform) where a part
// is missing; parts that exist are reused (the first child of a name).
inline GameObject& Node(GameObject& parent, std::string_view path) {
    GameObject* at = &parent;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        GameObject* next = at->Find(part).Get();
        if (!next) {
            next = parent.GetScene().Create(std::string(part), at->Ref()).Get();
            next->AddComponent<RectTransform>();
        }
        at = next;
    }
    return *at;
}

// The node at `path` with a new component W (made from `args`).
template <class W, class... Args>
W& Widget(GameObject& parent, std::string_view path, Args&&... args) {
    return *Node(parent, path).AddComponent<W>(std::forward<Args>(args)...);
}

// Adds `node` to the binding list of the form whose root is `formRoot` under `tag`.
inline void Bind(GameObject& formRoot, std::string tag, GameObject& node) {
    auto* list = formRoot.GetComponent<UIBindingList>();
    if (!list) list = formRoot.AddComponent<UIBindingList>();
    list->Add(std::move(tag), node.Ref());
}
inline void Bind(GameObject& formRoot, std::string tag, Component& widget) {
    Bind(formRoot, std::move(tag), *widget.gameObject());
}

}  // namespace UIBuild

}  // namespace QXGame::Platform
