/*
 * Brings the asset package up once, then loads and unloads assets and scenes through it.
 * InitResources starts a routine that goes through package setup, version request, manifest and,
 * in host mode, the download of missing files; the outcome reaches the caller through FinishInit.
 * A successful asset load adds a handle under the asset's pointer and UnloadAsset takes one away,
 * so the two must be paired. When an asset's last handle goes, a cleaner routine is started unless
 * one is running, and it asks the package at intervals to drop unused assets. Scenes are kept by
 * path until UnloadScene.
 */
#include "core/assets/AssetPackageManager.h"

#include <fmt/format.h>

#include "platform/framework/GameEntry.h"
#include "platform/storage/FileSystem.h"
#include "platform/kernel/Host.h"
#include "platform/net/HttpClient.h"
#include "platform/kernel/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame {

using Platform::EngineLog;
using Platform::Routine;
namespace Wait = Platform::Wait;

namespace {
// Download limits of the bring-up, and the smaller ones of the check that the remembered
// version is complete.
constexpr int32_t kDownloadConcurrency = 10;
constexpr int32_t kDownloadRetries = 3;
constexpr int32_t kCheckConcurrency = 1;
constexpr int32_t kCheckRetries = 1;
constexpr int32_t kTimeoutSeconds = 60;

// Waits are built outside the co_yield expression and yielded by name: g++ 12 destroys a
// lambda temporary inside a co_yield expression twice, so a capture such as a shared_ptr would
// be released once too often.
template <class Op>
Platform::WaitRequest UntilDone(std::shared_ptr<Op> op) {
    // The predicate holds its own shared pointer, so the operation lives until the wait is over
    // even when nothing else keeps it.
    return Wait::Until([op] { return op->IsDone(); });
}
}  // namespace

// The package is built with _host, so _host must be declared before _package in the class: members
// are initialised in declaration order, not in the order of this list.
AssetPackageManager::AssetPackageManager(AssetPackageManagerOptions options)
    : _options(std::move(options)),
      _host(_options.host ? _options.host : Platform::Host::Current()),
      _fileSystem(_options.fileSystem ? _options.fileSystem : std::make_shared<Platform::PosixFileSystem>()),
      _package(std::make_unique<Platform::AssetPackage>(std::string(PackageName), _host)) {}

// The bring-up and cleaner routines work on this object's members, so they have to stop before
// those go. Stopping a pending scene unload also drops its success callback.
AssetPackageManager::~AssetPackageManager() {
    if (_host) {
        _host->Scheduler().Stop(_initRoutine);
        _host->Scheduler().Stop(_cleanerRoutine);
        for (auto handle : _sceneUnloads) _host->Scheduler().Stop(handle);
    }
}

// Trailing slashes are stripped first, however many there are, so "content//" and "content" give
// the same URL.
std::string AssetPackageManager::HostServerURL() const {
    std::string base = _options.contentServer;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + std::string(HostServerPath);
}

// Without a host the clock stands at 0, so loads then report a duration of 0.
double AssetPackageManager::RealTime() const { return _host ? _host->Time().realtimeSinceStartup : 0.0; }

// ---- bring-up --------------------------------------------------------------------------------

void AssetPackageManager::InitResources(Platform::InitResourcesCallbacks callbacks) {
    // Nothing in the bring-up clears this flag, even on failure, so a second call is refused in
    // either case. It is answered through its own failure callback and leaves the first call's
    // callbacks alone.
    if (_initStarted) {
        const std::string error = "InitResources was already called: the asset package is brought up once";
        EngineLog::Error(error);
        if (callbacks.failure) callbacks.failure(error);
        return;
    }
    _initStarted = true;
    // Stored before the host check, because FinishInit takes the callbacks from this member.
    _initCallbacks = std::move(callbacks);
    if (_host == nullptr) {
        FinishInit(false, "The asset package needs a Host to be brought up");
        return;
    }
    _initRoutine = _host->Scheduler().Start(InitRoutine());
}

// The result is set and the member emptied before a callback runs, so the callback sees the final
// state and cannot be run a second time from here.
void AssetPackageManager::FinishInit(bool success, const std::string& error) {
    _initSucceeded = success;
    auto callbacks = std::move(_initCallbacks);
    _initCallbacks = {};
    if (success) {
        if (callbacks.success) callbacks.success();
        return;
    }
    EngineLog::Error(error);
    if (callbacks.failure) callbacks.failure(error);
}

// A missing store costs only the fallback for a later start, so it is a warning and the bring-up
// still succeeds.
void AssetPackageManager::RememberVersion(const std::string& version) {
    Platform::PreferenceStore* prefs = GameEntry::Preferences;
    if (prefs == nullptr) {
        EngineLog::Warning("No preference store: the package version is not remembered");
        return;
    }
    prefs->SetString(GameVersionKey, version);
    prefs->FlushSoon();
}

std::string AssetPackageManager::RememberedVersion() const {
    Platform::PreferenceStore* prefs = GameEntry::Preferences;
    return prefs ? prefs->GetString(GameVersionKey) : std::string();
}

// Each path through the routine calls FinishInit exactly once and then ends. A new exit must do
// the same, or the caller never hears the outcome.
Routine AssetPackageManager::InitRoutine() {
    // The package library is ready at once; the first step still waits a frame, so the outcome
    // is never reported from inside InitResources.
    Platform::WaitRequest wait = Wait::NextFrame();
    co_yield std::move(wait);

    Platform::AssetPackageParameters params;
    // Editor mode wins over whatever _resourceMode says. The _playMode chosen here also decides
    // further down whether the remembered version and the download step apply.
    if (_editorResourceMode) {
        _playMode = PlayModeEditorSimulate;
        params.mode = Platform::PackagePlayMode::EditorSimulate;
        params.folder = _options.assetFolder;
    } else if (_resourceMode == Platform::ResourceMode::Package) {
        _playMode = PlayModeOffline;
        params.mode = Platform::PackagePlayMode::Offline;
        params.folder = _options.packageFolder;
    } else if (_resourceMode == Platform::ResourceMode::Updatable) {
        _playMode = PlayModeHost;
        params.mode = Platform::PackagePlayMode::Host;
        params.baseUrl = HostServerURL();
        // The folder from the options goes before the host's. If both are empty, the cache folder
        // stays empty too, rather than being built from the package name alone.
        std::string dataDir = _options.dataDir.empty() ? _host->DataDir() : _options.dataDir;
        params.cacheFolder = dataDir.empty() ? std::string() : Platform::JoinPath(dataDir, PackageName);
        params.httpClient = _options.httpClient ? _options.httpClient : Platform::IHttpClient::Current();
        // Handed over as a bare pointer: _fileSystem must stay alive for as long as the package
        // uses it.
        params.fileSystem = _fileSystem.get();
        params.timeoutSeconds = kTimeoutSeconds;
    } else {
        FinishInit(false, fmt::format("资源包初始化失败：resource mode {} cannot start the asset package",
                                      Platform::ResourceModeName(_resourceMode)));
        co_return;
    }

    auto init = _package->InitializeAsync(std::move(params));
    wait = UntilDone(init);
    co_yield std::move(wait);
    if (!init->Succeeded()) {
        FinishInit(false, "资源包初始化失败：" + init->Error());
        co_return;
    }
    EngineLog::Info("资源包初始化成功！");

    auto versionOp = _package->RequestPackageVersionAsync(/*appendTimeStamp=*/true);
    wait = UntilDone(versionOp);
    co_yield std::move(wait);
    if (!versionOp->Succeeded()) {
        FinishInit(false, versionOp->Error());
        co_return;
    }
    const std::string version = versionOp->Version();
    EngineLog::Info("Request package Version : " + version);

    auto manifest = _package->UpdatePackageManifestAsync(version);
    wait = UntilDone(manifest);
    co_yield std::move(wait);
    if (!manifest->Succeeded()) {
        // Only host mode has a fallback, as only there can the data folder hold files from an
        // earlier download.
        if (_playMode != PlayModeHost) {
            FinishInit(false, manifest->Error());
            co_return;
        }
        // The server gave a version but not its manifest: start on the version that was last
        // brought up, provided the data folder holds all of it.
        const std::string remembered = RememberedVersion();
        if (remembered.empty()) {
            FinishInit(false, manifest->Error() + " (and no package version is remembered to start from)");
            co_return;
        }
        auto fallback = _package->UpdatePackageManifestAsync(remembered);
        wait = UntilDone(fallback);
        co_yield std::move(wait);
        if (!fallback->Succeeded()) {
            FinishInit(false, manifest->Error() + "; remembered version " + remembered + ": " + fallback->Error());
            co_return;
        }
        // This downloader is never started; it only counts what is missing. If 38 of 40 files are
        // in the folder, the count is 2 and the bring-up fails rather than start on an incomplete
        // version.
        auto check = _package->CreateResourceDownloader(kCheckConcurrency, kCheckRetries);
        if (!check || check->TotalDownloadCount() != 0) {
            FinishInit(false, fmt::format("{}; remembered version {} lacks {} file(s) in the data folder",
                                          manifest->Error(), remembered, check ? check->TotalDownloadCount() : 0));
            co_return;
        }
        // No RememberVersion here: the version in use is the one already stored, and the server's
        // newer one never became usable.
        FinishInit(true, {});
        co_return;
    }
    // The other modes download nothing, so the version counts as complete once its manifest is in.
    if (_playMode != PlayModeHost) {
        RememberVersion(version);
        FinishInit(true, {});
        co_return;
    }

    auto downloader = _package->CreateResourceDownloader(kDownloadConcurrency, kDownloadRetries);
    if (!downloader) {
        FinishInit(false, "资源下载失败：no downloader for package " + std::string(PackageName));
        co_return;
    }
    // A count of 0 means that the data folder already holds this version, and the routine goes
    // straight on to remember it.
    if (downloader->TotalDownloadCount() > 0) {
        downloader->BeginDownload();
        wait = UntilDone(downloader);
        co_yield std::move(wait);
        if (!downloader->Succeeded()) {
            FinishInit(false, "资源下载失败：" + downloader->Error());
            co_return;
        }
    }
    // Only a version whose files are all in is remembered: a failed download must not replace
    // the last complete version, which is what a start without the server falls back on.
    RememberVersion(version);
    FinishInit(true, {});
}

// ---- assets ----------------------------------------------------------------------------------

Platform::HasAssetResult AssetPackageManager::HasAsset(const std::string& assetName) {
    return _package->HasAsset(assetName) ? Platform::HasAssetResult::AssetOnDisk : Platform::HasAssetResult::NotExist;
}

// Shared end of both kinds of load. The handle is stored before the success callback, so
// HandleCount already includes it there. A failed load stores nothing and needs no UnloadAsset.
void AssetPackageManager::OnAssetLoaded(Platform::AssetHandle& handle, const Platform::AssetHandlePtr& keep,
                                        double startTime, const Platform::LoadAssetCallbacks& callbacks,
                                        const std::any& userData) {
    if (handle.Succeeded()) {
        const std::shared_ptr<Platform::Asset>& asset = handle.AssetObject();
        _assetHandles[asset.get()].push_back(keep);
        if (callbacks.success) {
            callbacks.success(handle.AssetPath(), asset, static_cast<float>(RealTime() - startTime), userData);
        }
        return;
    }
    if (callbacks.failure) callbacks.failure(handle.AssetPath(), handle.Status(), handle.Error(), userData);
}

void AssetPackageManager::LoadAsset(const std::string& assetName, Platform::AssetKind kind, int32_t priority,
                                    Platform::LoadAssetCallbacks callbacks, std::any userData) {
    // Taken at the request, so the reported duration includes the time spent waiting in the
    // package.
    const double start = RealTime();
    Platform::AssetHandlePtr handle = _package->LoadAssetAsync(assetName, kind, priority);
    // The callback belongs to the handle, so capturing a shared pointer in it would make the
    // handle keep itself alive.
    std::weak_ptr<Platform::AssetHandle> weak = handle;
    handle->Completed([this, weak, start, callbacks = std::move(callbacks),
                       userData = std::move(userData)](Platform::AssetHandle& done) {
        // The package holds the handle until it completes; keep it from here on.
        Platform::AssetHandlePtr keep = weak.lock();
        if (keep) OnAssetLoaded(done, keep, start, callbacks, userData);
    });
}

// The caller's callbacks run before this returns, unlike those of LoadAsset, which wait for the
// handle to complete.
void AssetPackageManager::LoadAssetSync(const std::string& assetName, Platform::AssetKind kind,
                                        Platform::LoadAssetCallbacks callbacks, std::any userData) {
    const double start = RealTime();
    Platform::AssetHandlePtr handle = _package->LoadAssetSync(assetName, kind);
    OnAssetLoaded(*handle, handle, start, callbacks, userData);
}

int32_t AssetPackageManager::HandleCount(const Platform::Asset* asset) const {
    auto it = _assetHandles.find(asset);
    return it == _assetHandles.end() ? 0 : static_cast<int32_t>(it->second.size());
}

// Gives back one load. With two handles held, the first call releases the older one and returns;
// the second removes the entry and may start the cleaner. A pointer without an entry is ignored.
void AssetPackageManager::UnloadAsset(const Platform::Asset* asset) {
    auto it = _assetHandles.find(asset);
    if (it == _assetHandles.end()) return;
    std::vector<Platform::AssetHandlePtr>& handles = it->second;
    // Copied out, because erasing the element would otherwise drop the reference that Release is
    // called through.
    Platform::AssetHandlePtr first = handles.front();
    handles.erase(handles.begin());
    first->Release();
    if (!handles.empty()) return;
    _assetHandles.erase(it);
    if (!_cleanerRunning && _host) _cleanerRoutine = _host->Scheduler().Start(CleanerRoutine());
}

// Loops until the destructor stops it. The next pause starts only when the unload is done, so its
// unloads never overlap: with a 60 second interval and a 2 second unload, they start about 62
// seconds apart. The interval is read anew each round, so a change takes effect after the current
// pause.
Routine AssetPackageManager::CleanerRoutine() {
    _cleanerRunning = true;
    Platform::WaitRequest wait;
    while (true) {
        wait = Wait::Seconds(_assetAutoReleaseInterval);
        co_yield std::move(wait);
        auto unload = _package->UnloadUnusedAssetsAsync();
        wait = UntilDone(unload);
        co_yield std::move(wait);
    }
}

// ---- scenes ----------------------------------------------------------------------------------

void AssetPackageManager::LoadScene(const std::string& sceneAssetName, int32_t priority,
                                    Platform::LoadSceneCallbacks callbacks, std::any userData) {
    const double start = RealTime();
    Platform::SceneHandlePtr handle = _package->LoadSceneAsync(sceneAssetName, priority);
    std::weak_ptr<Platform::SceneHandle> weak = handle;
    handle->Completed([this, weak, start, callbacks = std::move(callbacks),
                       userData = std::move(userData)](Platform::SceneHandle& done) {
        if (done.Succeeded()) {
            // UnloadScene looks the scene up by this path, so the name given there must match it
            // exactly. Stored before the success callback, which can therefore find the scene
            // already registered.
            if (auto keep = weak.lock()) _sceneHandles[done.ScenePath()] = keep;
            if (callbacks.success) {
                callbacks.success(done.ScenePath(), static_cast<float>(RealTime() - start), userData);
            }
            return;
        }
        if (callbacks.failure) callbacks.failure(done.ScenePath(), done.Status(), done.Error(), userData);
    });
}

void AssetPackageManager::UnloadScene(const std::string& sceneAssetName, Platform::UnloadSceneCallbacks callbacks,
                                      std::any userData) {
    auto it = _sceneHandles.find(sceneAssetName);
    if (it == _sceneHandles.end()) return;
    Platform::SceneHandlePtr scene = it->second;
    // Removed before the unload has finished, so a second call for the same scene finds nothing
    // and returns without a callback.
    _sceneHandles.erase(it);
    Platform::PackageOperationPtr unload = _package->UnloadSceneAsync(scene);
    // Waiting for the end needs a scheduler; without a host the unload is still requested, but
    // nothing is reported.
    if (_host == nullptr) return;
    // Continued on the main thread once the package has let the scene go.
    std::string name = sceneAssetName;
    // The task carries its own copies and does not use this object, as it goes on after
    // UnloadScene has returned.
    auto task = [unload, name, callbacks = std::move(callbacks), userData = std::move(userData)]() -> Routine {
        Platform::WaitRequest wait = UntilDone(unload);
        co_yield std::move(wait);
        if (unload->Succeeded() && callbacks.success) callbacks.success(name, userData);
    };
    // Finished routines are swept out before the new one is added, so the list does not grow with
    // every unload: after ten completed unloads, the next call leaves one handle in it.
    std::erase_if(_sceneUnloads, [this](Platform::RoutineHandle h) { return !_host->Scheduler().IsRunning(h); });
    _sceneUnloads.push_back(_host->Scheduler().Start(std::move(task)));
}

}  // namespace QXGame
