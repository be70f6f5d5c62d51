#pragma once
// The framework's resource component: the one door through which the game loads assets and
// additive scenes. It checks asset names and hands every request to the installed resource
// manager (IResourceManager); it keeps no asset of its own. Reached through GameEntry::Resource.
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/resources/ResourceManager.h"

namespace QXGame::Platform {

class ResourceComponent {
public:
    ResourceComponent();
    ~ResourceComponent();
    ResourceComponent(const ResourceComponent&) = delete;
    ResourceComponent& operator=(const ResourceComponent&) = delete;

    // Installs the manager and hands it the settings made so far; later settings go straight
    // to it. Installing again replaces the previous manager.
    void SetResourceManager(std::unique_ptr<IResourceManager> manager);
    IResourceManager* ResourceManager() const { return _manager.get(); }

    void SetResourceMode(ResourceMode mode);
    ResourceMode GetResourceMode() const { return _resourceMode; }
    void SetEditorResourceMode(bool on);
    bool EditorResourceMode() const { return _editorResourceMode; }
    void SetReadOnlyPath(std::string path);
    void SetReadWritePath(std::string path);
    void SetAssetAutoReleaseInterval(float seconds);
    float AssetAutoReleaseInterval() const { return _assetAutoReleaseInterval; }

    // Without a manager: an error line and the failure callback.
    void InitResources(InitResourcesCallbacks callbacks);

    HasAssetResult HasAsset(const std::string& assetName) const;

    // Both loads check the name first and return without any callback when it is empty
    // ("Asset name is invalid.") or does not begin "Assets/" ("Asset name '{0}' is invalid.").
    void LoadAsset(const std::string& assetName, AssetKind kind, int32_t priority, LoadAssetCallbacks callbacks,
                   std::any userData = {});
    void LoadAsset(const std::string& assetName, int32_t priority, LoadAssetCallbacks callbacks, std::any userData = {}) {
        LoadAsset(assetName, AssetKind::Any, priority, std::move(callbacks), std::move(userData));
    }
    void LoadAssetSync(const std::string& assetName, AssetKind kind, LoadAssetCallbacks callbacks,
                       std::any userData = {});

    void UnloadAsset(const Asset* asset);

    // Scene names follow the same rules ("Scene asset name is invalid." when empty, "Scene asset
    // name '{0}' is invalid." without the "Assets/" prefix).
    void LoadScene(const std::string& sceneAssetName, int32_t priority, LoadSceneCallbacks callbacks,
                   std::any userData = {});
    void UnloadScene(const std::string& sceneAssetName, UnloadSceneCallbacks callbacks, std::any userData = {});

private:
    bool CheckAssetName(const std::string& assetName) const;
    bool CheckManager() const;

    std::unique_ptr<IResourceManager> _manager;
    ResourceMode _resourceMode = ResourceMode::Unspecified;
    bool _editorResourceMode = false;
    std::string _readOnlyPath;
    std::string _readWritePath;
    float _assetAutoReleaseInterval = 60.0f;
};

}  // namespace QXGame::Platform
