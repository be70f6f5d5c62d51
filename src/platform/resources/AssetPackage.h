#pragma once
// One asset package: where the game's assets come from, in one of three play modes.
//
//   EditorSimulate  the built asset tree itself (a folder holding "Assets/..."); no manifest,
//                   files are read as they are.
//   Offline         the package folder that ships with the game (written by tools/packc):
//                     <folder>/version    the package version, one line
//                     <folder>/manifest   path, size and SHA-256 of every file (PackageFetcher.h)
//                     <folder>/<path>     the files of the asset tree
//   Host            the same layout served by the content server; PackageFetcher brings the
//                   version, the manifest and the missing files into the data folder, and
//                   only files it verified are kept there.
// In Offline and Host play every file is checked against the manifest's size and SHA-256 each
// time it is read, so a file changed on disk after it was packed or fetched is refused.
//
// Asset paths are '/'-separated and relative ("Assets/GameAsset/..."). A path with a ".." or
// empty part, an absolute path or a backslash is refused with an error line; nothing outside
// the package is ever read. A path registered in the PrefabRegistry loads as a template and
// wins over a file of the same path. See ResourceAsset.h for the kinds of asset.
//
// Bring-up is a sequence of operations, each waited for before the next:
//   InitializeAsync -> RequestPackageVersionAsync -> UpdatePackageManifestAsync
//   (Host play:) CreateResourceDownloader -> BeginDownload
// Loads work once the manifest step has succeeded (in every mode); before that they fail with
// NotReady.
//
// Loaded assets are shared: every successful load of a path holds the same object, once per
// handle. UnloadUnusedAssetsAsync drops the objects no handle holds any more.
//
// Asynchronous loads complete in the Host's FrameworkCompletions phase of a later frame, never
// inside the call: loads due in the same frame complete by descending priority, then in request
// order. Synchronous loads complete inside the call. Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/PackageFetcher.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceManager.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

class Host;
class IHttpClient;
class IFileSystem;

// The loaded objects of one package, shared with its handles so that a handle released after
// the package has gone does nothing.
struct AssetCache {
    struct Entry {
        std::shared_ptr<Asset> asset;
        int32_t holds = 0;
    };
    std::map<std::string, Entry, std::less<>> entries;
    void Release(const std::string& path);
};

enum class PackagePlayMode : int32_t { EditorSimulate = 0, Offline = 1, Host = 2 };

const char* PackagePlayModeName(PackagePlayMode mode);

struct AssetPackageParameters {
    PackagePlayMode mode = PackagePlayMode::Offline;
    // EditorSimulate: the asset tree. Offline: the package folder.
    std::string folder;
    // Host play: the content server's address of this package (files are base + "/" + path),
    // the folder the verified files are kept in, and the transport. Both are borrowed and must
    // outlive the package.
    std::string baseUrl;
    std::string cacheFolder;
    IHttpClient* httpClient = nullptr;
    IFileSystem* fileSystem = nullptr;
    int32_t timeoutSeconds = 60;
};

// One step of the bring-up (or an unload). Done exactly once.
class PackageOperation {
public:
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _error.empty(); }
    const std::string& Error() const { return _error; }
    // RequestPackageVersionAsync: the version in hand.
    const std::string& Version() const { return _version; }

private:
    friend class AssetPackage;
    void Finish(std::string error, std::string version = {});
    bool _done = false;
    std::string _error;
    std::string _version;
};
using PackageOperationPtr = std::shared_ptr<PackageOperation>;

// One load of one asset. A successful handle holds the asset until Release().
class AssetHandle {
public:
    using Completion = std::function<void(AssetHandle&)>;

    const std::string& AssetPath() const { return _path; }
    AssetKind RequestedKind() const { return _kind; }
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _status == LoadResourceStatus::Success; }
    LoadResourceStatus Status() const { return _status; }
    const std::string& Error() const { return _error; }
    // The loaded object; nullptr before completion, after a failure and after Release().
    const std::shared_ptr<Asset>& AssetObject() const { return _asset; }
    // Runs when the load completes; inside this call when it already has.
    void Completed(Completion completion);
    // Gives back this handle's hold on the asset (once; later calls do nothing). A pending load
    // that is released completes as a failure and runs no completion.
    void Release();
    bool IsReleased() const { return _released; }

private:
    friend class AssetPackage;
    AssetHandle(std::weak_ptr<AssetCache> cache, std::string path, AssetKind kind)
        : _cache(std::move(cache)), _path(std::move(path)), _kind(kind) {}
    void Finish(LoadResourceStatus status, std::string error, std::shared_ptr<Asset> asset);

    std::weak_ptr<AssetCache> _cache;  // expires when the package goes
    std::string _path;
    AssetKind _kind;
    bool _done = false;
    bool _released = false;
    LoadResourceStatus _status = LoadResourceStatus::NotReady;
    std::string _error;
    std::shared_ptr<Asset> _asset;
    std::vector<Completion> _completions;
};
using AssetHandlePtr = std::shared_ptr<AssetHandle>;

// One additive scene: an instance of the template registered at the scene's path.
class SceneHandle {
public:
    using Completion = std::function<void(SceneHandle&)>;

    const std::string& ScenePath() const { return _path; }
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _status == LoadResourceStatus::Success; }
    LoadResourceStatus Status() const { return _status; }
    const std::string& Error() const { return _error; }
    // The scene's root object once loaded.
    GameObjectRef Root() const { return _root; }
    void Completed(Completion completion);

private:
    friend class AssetPackage;
    explicit SceneHandle(std::string path) : _path(std::move(path)) {}
    void Finish(LoadResourceStatus status, std::string error, GameObjectRef root);

    std::string _path;
    bool _done = false;
    LoadResourceStatus _status = LoadResourceStatus::NotReady;
    std::string _error;
    GameObjectRef _root;
    std::vector<Completion> _completions;
};
using SceneHandlePtr = std::shared_ptr<SceneHandle>;

// Host play: fetches the files of the current manifest that the data folder lacks.
class PackageDownloader {
public:
    int32_t TotalDownloadCount() const { return static_cast<int32_t>(_missing); }
    // Starts fetching; reports through IsDone/Succeeded/Error. With nothing to fetch it is done
    // at once.
    void BeginDownload();
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _error.empty(); }
    const std::string& Error() const { return _error; }

private:
    friend class AssetPackage;
    PackageDownloader(std::weak_ptr<PackageFetcher> fetcher, size_t missing, PackageDownloadLimits limits)
        : _fetcher(std::move(fetcher)), _missing(missing), _limits(limits) {}
    std::weak_ptr<PackageFetcher> _fetcher;
    size_t _missing;
    PackageDownloadLimits _limits;
    bool _started = false;
    bool _done = false;
    std::string _error;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
using PackageDownloaderPtr = std::shared_ptr<PackageDownloader>;

class AssetPackage {
public:
    // Refuses files larger than this (nothing the game ships comes near it).
    static constexpr int64_t kMaxFileBytes = 256LL * 1024 * 1024;

    // Completes its asynchronous loads in `host`'s FrameworkCompletions phase; without a Host
    // each Pump() is one frame. The Host must outlive the package.
    explicit AssetPackage(std::string name, Host* host);
    ~AssetPackage();
    AssetPackage(const AssetPackage&) = delete;
    AssetPackage& operator=(const AssetPackage&) = delete;

    const std::string& Name() const { return _name; }
    PackagePlayMode Mode() const { return _params.mode; }
    bool IsInitialized() const { return _initialized; }
    // Loads are served: the manifest step has succeeded.
    bool IsReady() const { return _ready; }
    // The version whose manifest is up; empty before.
    const std::string& ActiveVersion() const { return _activeVersion; }

    // ---- bring-up ----
    PackageOperationPtr InitializeAsync(AssetPackageParameters params);
    // Host play with `appendTimeStamp`: the request carries the host clock's Unix ms, so no
    // cache between the game and the server answers it with an old version.
    PackageOperationPtr RequestPackageVersionAsync(bool appendTimeStamp = false);
    // Host play: the manifest kept in the data folder for that version when there is one,
    // otherwise the server's.
    PackageOperationPtr UpdatePackageManifestAsync(const std::string& version);
    // Host play only (nullptr otherwise, or before a manifest is up).
    PackageDownloaderPtr CreateResourceDownloader(int32_t maxConcurrent, int32_t retries);

    // ---- assets ----
    bool HasAsset(std::string_view path) const;
    AssetHandlePtr LoadAssetSync(const std::string& path, AssetKind kind);
    AssetHandlePtr LoadAssetAsync(const std::string& path, AssetKind kind, int32_t priority);
    // Done at once: drops every loaded object that no handle holds.
    PackageOperationPtr UnloadUnusedAssetsAsync();
    // Loaded objects still cached (held or not yet unloaded).
    int32_t LoadedAssetCount() const { return static_cast<int32_t>(_cache->entries.size()); }

    // ---- scenes ----
    SceneHandlePtr LoadSceneAsync(const std::string& path, int32_t priority);
    // Destroys the scene's root; done at the next completion pass.
    PackageOperationPtr UnloadSceneAsync(const SceneHandlePtr& scene);

    // The FrameworkCompletions pass (the Host calls it once attached).
    void Pump();
    int32_t PendingCount() const { return static_cast<int32_t>(_pending.size()); }

private:
    struct Pending {
        int64_t frame;
        int32_t priority;
        uint64_t order;
        AssetHandlePtr asset;
        SceneHandlePtr scene;
        PackageOperationPtr operation;
        GameObjectRef destroy;
    };

    int64_t CurrentFrame() const;
    void Enqueue(Pending pending);
    void Complete(AssetHandle& handle);
    void CompleteScene(SceneHandle& handle);
    // Resolves a path to its object, counting one more hold; the failure otherwise.
    LoadResourceStatus Acquire(const std::string& path, AssetKind kind, std::shared_ptr<Asset>& out,
                               std::string& error);
    LoadResourceStatus ReadFile(const std::string& path, std::string& bytes, std::string& error) const;
    bool IsTemplate(std::string_view path) const;
    std::string RefusedPathError(const std::string& path) const;

    std::string _name;
    Host* _host;
    int _phaseHandler = 0;
    AssetPackageParameters _params;
    bool _initialized = false;
    bool _ready = false;
    std::string _activeVersion;
    std::map<std::string, PackageFile, std::less<>> _files;  // the manifest (Offline and Host play)
    std::shared_ptr<PackageFetcher> _fetcher;                 // Host play
    std::shared_ptr<AssetCache> _cache = std::make_shared<AssetCache>();
    std::vector<Pending> _pending;
    uint64_t _nextOrder = 0;
    int64_t _pumpCount = 0;
    bool _pumping = false;
};

}  // namespace QXGame::Platform
