#pragma once
// The game's resource manager: serves every asset and scene from the one package
// "DefaultPackage" (platform/AssetPackage.h). The entry object installs it into the resource
// component; InitResources brings the package up in the play mode the framework asks for:
//
//   editor resource mode on        0  editor simulation: the asset folder, read directly
//   resource mode Package          1  offline: the package folder that ships with the game
//   resource mode Updatable        2  host: the content server at <contentServer>/CDN/Android/v1.0,
//                                     verified files kept in <dataDir>/DefaultPackage
//   any other resource mode           cannot start: an error line and the failure callback
//
// Bring-up (a frame-stepped routine on the Host's scheduler; each step waits for the previous):
// start the package, request its version, bring up that version's manifest and remember the
// version under "GAME_VERSION" in the preference store (in host play only once the missing
// files have been fetched). When the manifest cannot be had in host play, the remembered
// version is tried instead, and it is used only when its manifest and every file are already
// in the data folder.
// Every way the bring-up can stop writes exactly one error line and runs the failure callback:
// the boot never waits silently for resources that will not come.
//
// Each successful load adds a handle under the loaded object; UnloadAsset gives one back, and
// when an object has none left the unused-asset cleaner is started (once): every
// AssetAutoReleaseInterval seconds of game time it lets the package drop unheld objects.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/resources/AssetPackage.h"
#include "platform/resources/ResourceManager.h"
#include "platform/kernel/Scheduler.h"

#ifndef AGENCY_CONTENT_SERVER
// The content server belongs to the build (-DAGENCY_CONTENT_SERVER="https://..."); the default
// is a reserved name that never resolves, so a build that forgot it fetches from nobody.
#define AGENCY_CONTENT_SERVER "https://cdn.agency-server.invalid"
#endif

namespace QXGame {

namespace Platform {
class Host;
class IHttpClient;
class IFileSystem;
}  // namespace Platform

struct AssetPackageManagerOptions {
    // Editor simulation: the built asset tree (the folder that holds "Assets/").
    std::string assetFolder;
    // Offline play: the DefaultPackage folder written by tools/packc.
    std::string packageFolder;
    // Host play: the data folder (the Host's when empty); files are kept in <dataDir>/DefaultPackage.
    std::string dataDir;
    // Host play: scheme and host (and port) of the content server; the package path is appended.
    std::string contentServer = AGENCY_CONTENT_SERVER;
    // Host play: the transport (IHttpClient::Current() at bring-up when null) and the disk
    // (the real one when null).
    Platform::IHttpClient* httpClient = nullptr;
    std::shared_ptr<Platform::IFileSystem> fileSystem;
    // Where loads complete and routines run (Host::Current() at construction when null). The
    // Host, the HTTP client and the preference store must outlive the manager.
    Platform::Host* host = nullptr;
};

class AssetPackageManager final : public Platform::IResourceManager {
public:
    static constexpr std::string_view PackageName = "DefaultPackage";
    static constexpr std::string_view HostServerPath = "/CDN/Android/v1.0";
    static constexpr std::string_view GameVersionKey = "GAME_VERSION";

    // Play modes as the bring-up records them.
    static constexpr int32_t PlayModeNone = -1;
    static constexpr int32_t PlayModeEditorSimulate = 0;
    static constexpr int32_t PlayModeOffline = 1;
    static constexpr int32_t PlayModeHost = 2;

    explicit AssetPackageManager(AssetPackageManagerOptions options = {});
    ~AssetPackageManager() override;
    AssetPackageManager(const AssetPackageManager&) = delete;
    AssetPackageManager& operator=(const AssetPackageManager&) = delete;

    // ---- settings ----
    void SetReadOnlyPath(std::string path) override { _readOnlyPath = std::move(path); }
    const std::string& ReadOnlyPath() const override { return _readOnlyPath; }
    void SetReadWritePath(std::string path) override { _readWritePath = std::move(path); }
    const std::string& ReadWritePath() const override { return _readWritePath; }
    void SetResourceMode(Platform::ResourceMode mode) override { _resourceMode = mode; }
    Platform::ResourceMode GetResourceMode() const override { return _resourceMode; }
    void SetEditorResourceMode(bool on) override { _editorResourceMode = on; }
    bool EditorResourceMode() const override { return _editorResourceMode; }
    void SetAssetAutoReleaseInterval(float seconds) override { _assetAutoReleaseInterval = seconds; }
    float AssetAutoReleaseInterval() const override { return _assetAutoReleaseInterval; }

    // ---- resources ----
    // Once per manager: a second call is refused with an error line and its failure callback.
    void InitResources(Platform::InitResourcesCallbacks callbacks) override;
    Platform::HasAssetResult HasAsset(const std::string& assetName) override;
    void LoadAsset(const std::string& assetName, Platform::AssetKind kind, int32_t priority,
                   Platform::LoadAssetCallbacks callbacks, std::any userData) override;
    void LoadAssetSync(const std::string& assetName, Platform::AssetKind kind, Platform::LoadAssetCallbacks callbacks,
                       std::any userData) override;
    void UnloadAsset(const Platform::Asset* asset) override;
    void LoadScene(const std::string& sceneAssetName, int32_t priority, Platform::LoadSceneCallbacks callbacks,
                   std::any userData) override;
    void UnloadScene(const std::string& sceneAssetName, Platform::UnloadSceneCallbacks callbacks,
                     std::any userData) override;

    // ---- state ----
    int32_t PlayMode() const { return _playMode; }
    bool IsInitialised() const { return _initSucceeded; }
    bool CleanerRunning() const { return _cleanerRunning; }
    // Loads held for an object (0 when this manager holds none).
    int32_t HandleCount(const Platform::Asset* asset) const;
    bool HasScene(const std::string& sceneAssetName) const { return _sceneHandles.count(sceneAssetName) != 0; }
    // The main and the fallback address of host play (the same setting).
    std::string HostServerURL() const;
    std::string FallbackHostServerURL() const { return HostServerURL(); }
    Platform::AssetPackage& Package() { return *_package; }

private:
    Platform::Routine InitRoutine();
    Platform::Routine CleanerRoutine();
    void FinishInit(bool success, const std::string& error);
    void OnAssetLoaded(Platform::AssetHandle& handle, const std::shared_ptr<Platform::AssetHandle>& keep,
                       double startTime, const Platform::LoadAssetCallbacks& callbacks, const std::any& userData);
    double RealTime() const;
    void RememberVersion(const std::string& version);
    std::string RememberedVersion() const;

    AssetPackageManagerOptions _options;
    Platform::Host* _host;
    // Before the package, which borrows it in host play.
    std::shared_ptr<Platform::IFileSystem> _fileSystem;
    std::unique_ptr<Platform::AssetPackage> _package;

    std::string _readOnlyPath;
    std::string _readWritePath;
    Platform::ResourceMode _resourceMode = Platform::ResourceMode::Unspecified;
    bool _editorResourceMode = false;
    float _assetAutoReleaseInterval = 0.0f;

    Platform::InitResourcesCallbacks _initCallbacks;
    bool _initStarted = false;
    bool _initSucceeded = false;
    Platform::RoutineHandle _initRoutine;
    int32_t _playMode = PlayModeNone;

    std::unordered_map<const Platform::Asset*, std::vector<Platform::AssetHandlePtr>> _assetHandles;
    std::map<std::string, Platform::SceneHandlePtr, std::less<>> _sceneHandles;
    bool _cleanerRunning = false;
    Platform::RoutineHandle _cleanerRoutine;
    std::vector<Platform::RoutineHandle> _sceneUnloads;
};

}  // namespace QXGame
