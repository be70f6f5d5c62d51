#pragma once
// A resource manager that serves only scene-object templates (the PrefabRegistry's), for tests,
// tools and headless runs that need forms and pooled objects but no asset package. Loads behave
// like the real manager's: an asynchronous load completes in the FrameworkCompletions phase of
// a later frame (by descending priority, then request order), never inside the call; a path
// that is not registered fails with NotExist; asking for another kind than Template or Any
// fails with TypeError. Scenes are not served (their loads fail in a later frame).
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/ResourceManager.h"

namespace QXGame::Platform {

class Host;

class PrefabResourceManager final : public IResourceManager {
public:
    // The Host must outlive the manager.
    explicit PrefabResourceManager(Host& host);
    ~PrefabResourceManager() override;
    PrefabResourceManager(const PrefabResourceManager&) = delete;
    PrefabResourceManager& operator=(const PrefabResourceManager&) = delete;

    void SetReadOnlyPath(std::string path) override { _readOnlyPath = std::move(path); }
    const std::string& ReadOnlyPath() const override { return _readOnlyPath; }
    void SetReadWritePath(std::string path) override { _readWritePath = std::move(path); }
    const std::string& ReadWritePath() const override { return _readWritePath; }
    void SetResourceMode(ResourceMode mode) override { _mode = mode; }
    ResourceMode GetResourceMode() const override { return _mode; }
    void SetEditorResourceMode(bool on) override { _editor = on; }
    bool EditorResourceMode() const override { return _editor; }
    void SetAssetAutoReleaseInterval(float seconds) override { _releaseInterval = seconds; }
    float AssetAutoReleaseInterval() const override { return _releaseInterval; }

    // Succeeds at once: there is nothing to bring up.
    void InitResources(InitResourcesCallbacks callbacks) override;
    HasAssetResult HasAsset(const std::string& assetName) override;
    void LoadAsset(const std::string& assetName, AssetKind kind, int32_t priority, LoadAssetCallbacks callbacks,
                   std::any userData) override;
    void LoadAssetSync(const std::string& assetName, AssetKind kind, LoadAssetCallbacks callbacks,
                       std::any userData) override;
    void UnloadAsset(const Asset* asset) override;
    void LoadScene(const std::string& sceneAssetName, int32_t priority, LoadSceneCallbacks callbacks,
                   std::any userData) override;
    void UnloadScene(const std::string& sceneAssetName, UnloadSceneCallbacks callbacks, std::any userData) override;

    // Loads asked for and not answered yet; loads held (successes not given back yet).
    int32_t PendingCount() const { return static_cast<int32_t>(_pending.size()); }
    int32_t HeldCount(const std::string& assetName) const;

private:
    struct Pending {
        int64_t frame;
        int32_t priority;
        uint64_t order;
        std::function<void()> run;
    };
    void Post(int32_t priority, std::function<void()> run);
    void Pump();
    void Deliver(const std::string& assetName, AssetKind kind, const LoadAssetCallbacks& callbacks,
                 const std::any& userData, float duration);

    Host& _host;
    std::weak_ptr<void> _hostToken;
    int _handler = 0;
    std::vector<Pending> _pending;
    uint64_t _nextOrder = 0;
    std::map<std::string, std::pair<std::shared_ptr<Asset>, int32_t>> _held;  // path -> object, holds
    std::string _readOnlyPath;
    std::string _readWritePath;
    ResourceMode _mode = ResourceMode::Unspecified;
    bool _editor = false;
    float _releaseInterval = 60.0f;
};

}  // namespace QXGame::Platform
