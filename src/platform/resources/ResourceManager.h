#pragma once
// The pluggable resource manager behind the resource component: the boot installs one (the
// game's asset-package manager), tests may install their own. Only what the game uses is here;
// version lists, resource groups, binaries and update/verify steps are not part of this seam.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/resources/ResourceAsset.h"

namespace QXGame::Platform {

// How the framework is told to find its resources. Package reads the package that ships with
// the game; Updatable fetches it from the content server.
enum class ResourceMode : int32_t { Unspecified = 0, Package = 1, Updatable = 2, UpdatableWhilePlaying = 3 };

const char* ResourceModeName(ResourceMode mode);

enum class HasAssetResult : int32_t { NotExist = 0, AssetOnDisk = 1 };

enum class LoadResourceStatus : int32_t {
    Success = 0,
    NotExist = 1,   // no such asset (or a path that leaves the asset folder)
    NotReady = 2,   // the resources are not initialised yet
    TypeError = 3,  // the path holds another kind than the one asked for
    AssetError = 4, // the file is there but could not be read or failed verification
};

const char* LoadResourceStatusName(LoadResourceStatus status);

// The user data is handed back untouched to whichever callback runs.
struct LoadAssetCallbacks {
    // (asset name, loaded object, seconds of real time since the request, user data)
    std::function<void(const std::string&, const std::shared_ptr<Asset>&, float, const std::any&)> success;
    // (asset name, status, error message, user data)
    std::function<void(const std::string&, LoadResourceStatus, const std::string&, const std::any&)> failure;
};

struct LoadSceneCallbacks {
    // (scene asset name, seconds of real time since the request, user data)
    std::function<void(const std::string&, float, const std::any&)> success;
    // (scene asset name, status, error message, user data)
    std::function<void(const std::string&, LoadResourceStatus, const std::string&, const std::any&)> failure;
};

struct UnloadSceneCallbacks {
    std::function<void(const std::string&, const std::any&)> success;
    std::function<void(const std::string&, const std::any&)> failure;
};

// Exactly one of these runs, once. A failure is always also written to the error log, so a
// boot that cannot get its resources never waits silently.
struct InitResourcesCallbacks {
    std::function<void()> success;
    std::function<void(const std::string& errorMessage)> failure;
};

class IResourceManager {
public:
    virtual ~IResourceManager() = default;

    // Settings the resource component hands down. Only the release interval, the resource mode
    // and the editor switch change what the manager does.
    virtual void SetReadOnlyPath(std::string path) = 0;
    virtual const std::string& ReadOnlyPath() const = 0;
    virtual void SetReadWritePath(std::string path) = 0;
    virtual const std::string& ReadWritePath() const = 0;
    virtual void SetResourceMode(ResourceMode mode) = 0;
    virtual ResourceMode GetResourceMode() const = 0;
    // The base component's editor resource mode: assets come straight from the asset folder.
    virtual void SetEditorResourceMode(bool on) = 0;
    virtual bool EditorResourceMode() const = 0;
    virtual void SetAssetAutoReleaseInterval(float seconds) = 0;
    virtual float AssetAutoReleaseInterval() const = 0;

    virtual void InitResources(InitResourcesCallbacks callbacks) = 0;
    virtual HasAssetResult HasAsset(const std::string& assetName) = 0;
    // Completes in a later frame's FrameworkCompletions phase, never inside the call.
    virtual void LoadAsset(const std::string& assetName, AssetKind kind, int32_t priority, LoadAssetCallbacks callbacks,
                           std::any userData) = 0;
    // The callbacks run before the call returns.
    virtual void LoadAssetSync(const std::string& assetName, AssetKind kind, LoadAssetCallbacks callbacks,
                               std::any userData) = 0;
    // Lets go of one load of that object; an object this manager did not load is ignored.
    virtual void UnloadAsset(const Asset* asset) = 0;
    virtual void LoadScene(const std::string& sceneAssetName, int32_t priority, LoadSceneCallbacks callbacks,
                           std::any userData) = 0;
    virtual void UnloadScene(const std::string& sceneAssetName, UnloadSceneCallbacks callbacks, std::any userData) = 0;
};

}  // namespace QXGame::Platform
