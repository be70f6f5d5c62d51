#pragma once
// Loads by asset id (or by path) through the resource component, handing the caller an object
// of the kind it asked for. The form layer, the sound layer and the object pools reach assets
// only through this and ResourceIdentificationTool.
//
// T is the requested kind:
//   - an asset class of platform/ResourceAsset.h (TextAsset, TemplateAsset, SoundAsset, ...,
//     or Asset itself for "whatever the path holds"): the caller gets std::shared_ptr<T>;
//   - a behaviour (a Component class): the template at the path is loaded and the caller gets
//     the T on the template's root (T*, owned by the template; nullptr when it has none).
// Resolving the loaded object: a T is handed over as it is; a template hands over the T it
// carries (possibly none); anything else logs "资源{path}:加载失败" and the success action does
// not run.
//
// LoadAsset completes in a later frame (FrameworkCompletions phase); LoadAssetSync completes
// before it returns. Every load goes through the resource component, whose checks apply: an
// empty name logs "Asset name is invalid.", a name not beginning "Assets/" logs "Asset name
// '{0}' is invalid.", and then no action runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "core/assets/ResourceIdentificationTool.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

template <class T>
inline constexpr bool IsBehaviourKind = std::is_base_of_v<Platform::Component, T>;

// What a load of kind T hands over.
template <class T>
using LoadedAsset = std::conditional_t<IsBehaviourKind<T>, T*, std::shared_ptr<T>>;

class ResourceComponentExtension {
public:
    static constexpr int32_t LoadPriority = 30;

    template <class T>
    using Success = std::function<void(LoadedAsset<T>)>;
    using Failure = std::function<void()>;

    // Asynchronous load of the id's path with priority 30. A failed load runs `failure` (when
    // given) without a log line; an unknown id logs "预制体不存在: {id}" and then, the path being
    // empty, "Asset name is invalid.", and runs neither action.
    template <class T>
    static void LoadAsset(Platform::ResourceComponent* resource, int32_t assetId, Success<T> success,
                          Failure failure = {}) {
        if (!CheckComponent(resource)) return;
        std::string path = ResourceIdentificationTool::Instance().GetAssetPathById(assetId);
        Platform::LoadAssetCallbacks callbacks;
        callbacks.success = [success = std::move(success)](const std::string& name,
                                                           const std::shared_ptr<Platform::Asset>& asset, float,
                                                           const std::any&) {
            LoadedAsset<T> resolved{};
            if (Resolve<T>(name, asset, resolved) && success) success(resolved);
        };
        callbacks.failure = [failure = std::move(failure)](const std::string&, Platform::LoadResourceStatus,
                                                           const std::string&, const std::any&) {
            if (failure) failure();
        };
        resource->LoadAsset(path, KindFor<T>(), LoadPriority, std::move(callbacks));
    }

    // The object the synchronous load by id handed to its success action, or none.
    template <class T>
    static LoadedAsset<T> LoadAssetSync(Platform::ResourceComponent* resource, int32_t assetId) {
        LoadedAsset<T> result{};
        LoadAssetSync<T>(resource, assetId, Success<T>([&result](LoadedAsset<T> loaded) { result = loaded; }));
        return result;
    }

    // An unknown id (empty path) stops here: neither action runs.
    template <class T>
    static void LoadAssetSync(Platform::ResourceComponent* resource, int32_t assetId, Success<T> success,
                              Failure failure = {}) {
        if (!CheckComponent(resource)) return;
        std::string path = ResourceIdentificationTool::Instance().GetAssetPathById(assetId);
        if (path.empty()) return;
        LoadAssetSync<T>(resource, path, std::move(success), std::move(failure));
    }

    // Synchronous load by path; a failed load logs "资源{path}:加载失败" and runs `failure`.
    template <class T>
    static void LoadAssetSync(Platform::ResourceComponent* resource, const std::string& assetPath, Success<T> success,
                              Failure failure = {}) {
        if (!CheckComponent(resource)) return;
        Platform::LoadAssetCallbacks callbacks;
        callbacks.success = [&success](const std::string& name, const std::shared_ptr<Platform::Asset>& asset, float,
                                       const std::any&) {
            LoadedAsset<T> resolved{};
            if (Resolve<T>(name, asset, resolved) && success) success(resolved);
        };
        callbacks.failure = [&failure](const std::string& name, Platform::LoadResourceStatus, const std::string&,
                                       const std::any&) {
            LogLoadFailed(name);
            if (failure) failure();
        };
        resource->LoadAssetSync(assetPath, KindFor<T>(), std::move(callbacks));
    }

    // Behaviours live on templates, so for them the store is asked for whatever the path holds.
    template <class T>
    static constexpr Platform::AssetKind KindFor() {
        if constexpr (IsBehaviourKind<T>) {
            return Platform::AssetKind::Any;
        } else if constexpr (requires { T::StaticKind; }) {
            return T::StaticKind;
        } else {
            return Platform::AssetKind::Any;
        }
    }

    // False (with the error line) when the loaded object is neither a T nor a template.
    template <class T>
    static bool Resolve(const std::string& path, const std::shared_ptr<Platform::Asset>& loaded, LoadedAsset<T>& out) {
        static_assert(IsBehaviourKind<T> || std::is_base_of_v<Platform::Asset, T>,
                      "load an asset class of platform/ResourceAsset.h or a behaviour");
        if constexpr (!IsBehaviourKind<T>) {
            if (auto typed = std::dynamic_pointer_cast<T>(loaded)) {
                out = std::move(typed);
                return true;
            }
        }
        if (auto* templ = dynamic_cast<const Platform::TemplateAsset*>(loaded.get())) {
            if constexpr (IsBehaviourKind<T>) {
                out = templ->GetComponent<T>();
            } else {
                out = nullptr;  // an asset is never attached to a template
            }
            return true;
        }
        LogLoadFailed(path);
        return false;
    }

    static void LogLoadFailed(const std::string& path);

private:
    static bool CheckComponent(const Platform::ResourceComponent* resource);
};

}  // namespace QXGame
