#pragma once
// Scene-object templates by asset path. There are no prefab files in the headless build: each
// template is a builder function, registered under the asset path that the asset-id table names
// ("Assets/GameAsset/..."), that fills in the node tree of one instance. Pooled objects, forms
// and scenes are made from these; the resource manager serves a registered path as a template
// asset.
//
//   PrefabRegistry::Register("Assets/GameAsset/UI/CurrencyGroup.prefab", [](GameObject& root) {
//       root.AddComponent<CurrencyGroup>();
//       root.GetScene().Create("Icon", root.Ref());
//   });
//
// Builders are code, so the registry is process-wide; registering a path again replaces its
// builder.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

// Fills in a freshly made root object (already named and placed) with components and children.
using PrefabBuilder = std::function<void(GameObject& root)>;

class PrefabRegistry {
public:
    // An empty path or builder is refused with an error line.
    static bool Register(std::string path, PrefabBuilder builder);
    static bool Unregister(std::string_view path);
    static bool Contains(std::string_view path);
    // Every registered path, sorted (a test walks them all).
    static std::vector<std::string> Paths();

    // Makes one new instance: a root named RootName(path), last child of `parent` (a new scene
    // root when none), then the builder. An unregistered path gives an empty handle and an
    // error line; when the builder throws, the half-built root is handed to Scene::Destroy and
    // the exception goes on to the caller.
    static GameObjectRef Instantiate(Scene& scene, std::string_view path, GameObjectRef parent = {});

    // The last '/' part of a path without its extension: "Assets/UI/ShopItem.prefab" -> "ShopItem".
    static std::string RootName(std::string_view path);
};

}  // namespace QXGame::Platform
