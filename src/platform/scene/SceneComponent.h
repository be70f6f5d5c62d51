#pragma once
// The framework's scene component: additive scenes loaded and unloaded by asset name through
// the resource component, which makes a scene from the template registered under its path and
// reports in a later frame. The component keeps which scenes are loading, loaded and
// unloading, refuses requests that clash with them, and tells its listeners about each result
// with the user data of the request.
//
//   int id = scenes.Subscribe([](const SceneEvent& e) { ... });
//   scenes.LoadScene("Assets/GameAsset/Scenes/BusinessScene/BusinessScene.scene", 0, this);
//
// A failed load writes "Load scene '{0}' failure, error message '{1}'." to the error log.
// The headless resource managers report neither progress nor dependency assets, so listeners
// only ever see the success, failure and unload kinds.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QXGame::Platform {

class ResourceComponent;

enum class SceneEventKind {
    LoadSuccess,
    LoadFailure,
    LoadUpdate,
    LoadDependencyAsset,
    UnloadSuccess,
    UnloadFailure,
};

struct SceneEvent {
    SceneEventKind kind = SceneEventKind::LoadSuccess;
    std::string sceneAssetName;
    std::any userData;
    float duration = 0.0f;  // load success: real seconds since the request
    float progress = 0.0f;  // load update
    std::string errorMessage;  // load failure
};

class SceneComponent {
public:
    using Listener = std::function<void(const SceneEvent&)>;

    // The resource component must outlive this one.
    explicit SceneComponent(ResourceComponent& resource) : _resource(resource) {}
    SceneComponent(const SceneComponent&) = delete;
    SceneComponent& operator=(const SceneComponent&) = delete;
    ~SceneComponent();

    // Refused with an error line (no event) when the scene is already loading, loaded or
    // unloading, or the resource component refuses the name.
    void LoadScene(const std::string& sceneAssetName, int32_t priority = 0, std::any userData = {});
    // Refused with an error line (no event) when the scene is not loaded, or already unloading.
    void UnloadScene(const std::string& sceneAssetName, std::any userData = {});

    bool SceneIsLoading(const std::string& sceneAssetName) const;
    bool SceneIsLoaded(const std::string& sceneAssetName) const;
    bool SceneIsUnloading(const std::string& sceneAssetName) const;
    const std::vector<std::string>& GetLoadedSceneAssetNames() const { return _loaded; }
    const std::vector<std::string>& GetLoadingSceneAssetNames() const { return _loading; }
    const std::vector<std::string>& GetUnloadingSceneAssetNames() const { return _unloading; }

    // Listeners run in subscription order; one may unsubscribe itself (or another) while called.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

private:
    void Raise(const SceneEvent& e);

    ResourceComponent& _resource;
    std::vector<std::string> _loading, _loaded, _unloading;
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
    // Results arriving after this component went away are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace QXGame::Platform
