/*
 * Fronts an IResourceManager that can be set, swapped or removed at run time. The component keeps
 * its own copy of the settings, so they can be set before there is a manager, and hands them on
 * when one arrives. Requests are checked and then forwarded with their callbacks; no load is
 * tracked here. A refused load or unload ends in an error line without a callback, while
 * InitResources also calls its failure callback.
 */
#include "platform/resources/ResourceComponent.h"

#include <fmt/format.h>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {

namespace {
constexpr std::string_view kAssetPrefix = "Assets/";
// Serves both as the log line and as the message given to the failure callback of InitResources.
constexpr std::string_view kNoManager = "You must set resource manager first.";
}  // namespace

// With no default case, compilers can warn about an enumerator left out; a value cast from outside
// the enum falls through to "Unknown".
const char* ResourceModeName(ResourceMode mode) {
    switch (mode) {
        case ResourceMode::Unspecified: return "Unspecified";
        case ResourceMode::Package: return "Package";
        case ResourceMode::Updatable: return "Updatable";
        case ResourceMode::UpdatableWhilePlaying: return "UpdatableWhilePlaying";
    }
    return "Unknown";
}

const char* LoadResourceStatusName(LoadResourceStatus status) {
    switch (status) {
        case LoadResourceStatus::Success: return "Success";
        case LoadResourceStatus::NotExist: return "NotExist";
        case LoadResourceStatus::NotReady: return "NotReady";
        case LoadResourceStatus::TypeError: return "TypeError";
        case LoadResourceStatus::AssetError: return "AssetError";
    }
    return "Unknown";
}

ResourceComponent::ResourceComponent() = default;
ResourceComponent::~ResourceComponent() = default;

// Takes ownership and destroys the manager set before. A null pointer leaves the component without
// one; the settings stay here and reach the next manager.
void ResourceComponent::SetResourceManager(std::unique_ptr<IResourceManager> manager) {
    _manager = std::move(manager);
    if (!_manager) return;
    // These calls replace whatever the new manager was given directly, so lasting values have to
    // be set through the component.
    _manager->SetResourceMode(_resourceMode);
    _manager->SetEditorResourceMode(_editorResourceMode);
    _manager->SetReadOnlyPath(_readOnlyPath);
    _manager->SetReadWritePath(_readWritePath);
    _manager->SetAssetAutoReleaseInterval(_assetAutoReleaseInterval);
}

void ResourceComponent::SetResourceMode(ResourceMode mode) {
    _resourceMode = mode;
    if (_manager) _manager->SetResourceMode(mode);
}

void ResourceComponent::SetEditorResourceMode(bool on) {
    _editorResourceMode = on;
    if (_manager) _manager->SetEditorResourceMode(on);
}

void ResourceComponent::SetReadOnlyPath(std::string path) {
    // Copied first, because the move below may empty `path`.
    _readOnlyPath = path;
    if (_manager) _manager->SetReadOnlyPath(std::move(path));
}

void ResourceComponent::SetReadWritePath(std::string path) {
    _readWritePath = path;
    if (_manager) _manager->SetReadWritePath(std::move(path));
}

void ResourceComponent::SetAssetAutoReleaseInterval(float seconds) {
    _assetAutoReleaseInterval = seconds;
    if (_manager) _manager->SetAssetAutoReleaseInterval(seconds);
}

bool ResourceComponent::CheckManager() const {
    if (_manager) return true;
    EngineLog::Error(kNoManager);
    return false;
}

bool ResourceComponent::CheckAssetName(const std::string& assetName) const {
    if (assetName.empty()) {
        EngineLog::Error("Asset name is invalid.");
        return false;
    }
    // Only the first seven characters are compared, and case matters: "assets/x" and the shorter
    // "Asset" fail, while a bare "Assets/" passes and is left to the manager.
    if (assetName.compare(0, kAssetPrefix.size(), kAssetPrefix) != 0) {
        EngineLog::Error(fmt::format("Asset name '{}' is invalid.", assetName));
        return false;
    }
    return true;
}

void ResourceComponent::InitResources(InitResourcesCallbacks callbacks) {
    if (!CheckManager()) {
        if (callbacks.failure) callbacks.failure(std::string(kNoManager));
        return;
    }
    _manager->InitResources(std::move(callbacks));
}

// Only an empty name is refused; unlike in LoadAsset, a name without the prefix still goes to the
// manager.
HasAssetResult ResourceComponent::HasAsset(const std::string& assetName) const {
    if (assetName.empty()) {
        EngineLog::Error("Asset name is invalid.");
        return HasAssetResult::NotExist;
    }
    if (!CheckManager()) return HasAssetResult::NotExist;
    return _manager->HasAsset(assetName);
}

void ResourceComponent::LoadAsset(const std::string& assetName, AssetKind kind, int32_t priority,
                                  LoadAssetCallbacks callbacks, std::any userData) {
    // The name is checked first, so a bad name without a manager gives one error line, not two. On
    // refusal neither success nor failure runs, so a caller cannot count on an answer.
    if (!CheckAssetName(assetName) || !CheckManager()) return;
    _manager->LoadAsset(assetName, kind, priority, std::move(callbacks), std::move(userData));
}

void ResourceComponent::LoadAssetSync(const std::string& assetName, AssetKind kind, LoadAssetCallbacks callbacks,
                                      std::any userData) {
    if (!CheckAssetName(assetName) || !CheckManager()) return;
    _manager->LoadAssetSync(assetName, kind, std::move(callbacks), std::move(userData));
}

void ResourceComponent::UnloadAsset(const Asset* asset) {
    if (asset == nullptr) {
        EngineLog::Error("Asset is invalid.");
        return;
    }
    if (!CheckManager()) return;
    _manager->UnloadAsset(asset);
}

void ResourceComponent::LoadScene(const std::string& sceneAssetName, int32_t priority, LoadSceneCallbacks callbacks,
                                  std::any userData) {
    if (sceneAssetName.empty()) {
        EngineLog::Error("Scene asset name is invalid.");
        return;
    }
    // The same prefix rule as in CheckAssetName, repeated here for the scene wording of the
    // message.
    if (sceneAssetName.compare(0, kAssetPrefix.size(), kAssetPrefix) != 0) {
        EngineLog::Error(fmt::format("Scene asset name '{}' is invalid.", sceneAssetName));
        return;
    }
    if (!CheckManager()) return;
    _manager->LoadScene(sceneAssetName, priority, std::move(callbacks), std::move(userData));
}

void ResourceComponent::UnloadScene(const std::string& sceneAssetName, UnloadSceneCallbacks callbacks,
                                    std::any userData) {
    // There is no prefix check as in LoadScene: a non-empty name goes on to the manager as it is.
    if (sceneAssetName.empty()) {
        EngineLog::Error("Scene asset name is invalid.");
        return;
    }
    if (!CheckManager()) return;
    _manager->UnloadScene(sceneAssetName, std::move(callbacks), std::move(userData));
}

}  // namespace QXGame::Platform
