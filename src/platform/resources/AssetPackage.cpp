/*
 * Loads assets and scenes by path from a loose folder, a shipped package folder or files
 * downloaded from a content server. A package is initialised, asked for its version and given that
 * version's manifest; only then is it ready to load. Synchronous loads finish at once, while
 * asynchronous loads and scene unloads wait in a pending list that Pump works through. Handles of
 * one package share a cache that counts holds, and an entry with no holds stays until unused
 * assets are unloaded.
 */
#include "platform/resources/AssetPackage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/storage/FileSystem.h"
#include "platform/kernel/Host.h"
#include "platform/net/HttpClient.h"
#include "platform/kernel/Log.h"
#include "platform/resources/AssetPath.h"
#include "platform/resources/PrefabRegistry.h"

namespace QXGame::Platform {

namespace {

// A valid version has at most 64 characters, so this leaves room for surrounding blanks while
// bounding what is read.
constexpr size_t kMaxVersionFileBytes = 256;
constexpr size_t kMaxManifestBytes = 16u << 20;

std::string Trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The fetcher's rule: a version names a file in the data folder.
bool IsValidVersion(std::string_view version) {
    if (version.empty() || version.size() > 64 || version == "." || version == "..") return false;
    // The allowed characters contain no path separator, so with "." and ".." refused above a
    // version can't lead to another folder. The cast keeps isalnum defined for bytes above 127,
    // which may be negative as char.
    return std::all_of(version.begin(), version.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

bool KindAccepts(AssetKind requested, AssetKind actual) { return requested == AssetKind::Any || requested == actual; }

std::string KindMismatch(const std::string& path, AssetKind actual, AssetKind requested) {
    return "Asset '" + path + "' is a " + AssetKindName(actual) + " asset, not a " + AssetKindName(requested);
}

}  // namespace

const char* PackagePlayModeName(PackagePlayMode mode) {
    switch (mode) {
        case PackagePlayMode::EditorSimulate: return "EditorSimulate";
        case PackagePlayMode::Offline: return "Offline";
        case PackagePlayMode::Host: return "Host";
    }
    return "Unknown";
}

// ---- handles ---------------------------------------------------------------------------------

void PackageOperation::Finish(std::string error, std::string version) {
    // The first result is final. No callback runs from here, so callers learn of the end by
    // looking at the operation.
    if (_done) return;
    _done = true;
    _error = std::move(error);
    _version = std::move(version);
}

// Gives back one hold but leaves the entry in place, so a later load of the same path is served
// from memory until UnloadUnusedAssetsAsync removes it.
void AssetCache::Release(const std::string& path) {
    auto it = entries.find(path);
    if (it != entries.end() && it->second.holds > 0) --it->second.holds;
}

// A completion attached after the end runs inside this call; an earlier one waits for Finish.
// Callers must be ready for both.
void AssetHandle::Completed(Completion completion) {
    if (!completion) return;
    if (_done) {
        completion(*this);
        return;
    }
    _completions.push_back(std::move(completion));
}

// Gives back the hold that Acquire took for this handle, once however often it is called. Released
// while still waiting, a handle has no hold to return, and Pump later skips it.
void AssetHandle::Release() {
    if (_released) return;
    _released = true;
    _completions.clear();
    if (_done && _status == LoadResourceStatus::Success) {
        // The cache is held weakly, so a handle may outlive its package; there is then no count
        // left to lower.
        if (auto cache = _cache.lock()) cache->Release(_path);
    }
    _asset.reset();
}

// Stores the whole outcome before running any completion, so each one sees a finished handle.
void AssetHandle::Finish(LoadResourceStatus status, std::string error, std::shared_ptr<Asset> asset) {
    _done = true;
    _status = status;
    _error = std::move(error);
    _asset = std::move(asset);
    // Completions run from a local list because one of them may call Release, which clears the
    // member list during the loop.
    auto completions = std::move(_completions);
    _completions.clear();
    for (auto& c : completions) c(*this);
}

void SceneHandle::Completed(Completion completion) {
    if (!completion) return;
    if (_done) {
        completion(*this);
        return;
    }
    _completions.push_back(std::move(completion));
}

// Works like AssetHandle::Finish, but carries a reference to the root object instead of an asset;
// on failure the reference is empty.
void SceneHandle::Finish(LoadResourceStatus status, std::string error, GameObjectRef root) {
    _done = true;
    _status = status;
    _error = std::move(error);
    _root = root;
    auto completions = std::move(_completions);
    _completions.clear();
    for (auto& c : completions) c(*this);
}

// Starts at most once, and later calls return without effect even after a failure. With nothing
// missing it is done at once, without asking the fetcher for anything.
void PackageDownloader::BeginDownload() {
    if (_started) return;
    _started = true;
    auto fetcher = _fetcher.lock();
    if (!fetcher) {
        _done = true;
        _error = "the package has gone";
        return;
    }
    if (_missing == 0) {
        _done = true;
        return;
    }
    // The fetcher may answer after this downloader has been destroyed. The callback checks this
    // token before it touches any member through the captured pointer.
    std::weak_ptr<bool> alive = _alive;
    fetcher->Download(
        [this, alive](const PackageFetchResult& result) {
            if (alive.expired()) return;
            _done = true;
            // An error without a message falls back to the name of its code, so that a failure
            // still leaves a text.
            if (!result.Ok()) _error = result.message.empty() ? PackageFetchErrorName(result.error) : result.message;
        },
        _limits);
}

// ---- the package -----------------------------------------------------------------------------

AssetPackage::AssetPackage(std::string name, Host* host) : _name(std::move(name)), _host(host) {
    // With a host, Pump runs in each FrameworkCompletions phase. Without one nothing here calls
    // it, so the owner must do so for asynchronous loads to finish.
    if (_host) _phaseHandler = _host->AddPhaseHandler(FramePhase::FrameworkCompletions, [this] { Pump(); });
}

AssetPackage::~AssetPackage() {
    // The phase handler captures this package by raw pointer, so it has to be removed before the
    // package goes.
    if (_host && _phaseHandler) _host->RemovePhaseHandler(_phaseHandler);
}

// Checks what the chosen mode needs and finishes the operation before returning. A refused call
// leaves the package uninitialised, so it can be tried again with other parameters; after a
// success, further calls fail.
PackageOperationPtr AssetPackage::InitializeAsync(AssetPackageParameters params) {
    auto op = std::make_shared<PackageOperation>();
    if (_initialized) {
        op->Finish("package '" + _name + "' is already initialised");
        return op;
    }
    // Passing an error code makes is_directory report trouble as false instead of throwing.
    std::error_code ec;
    switch (params.mode) {
        case PackagePlayMode::EditorSimulate:
            if (params.folder.empty() || !std::filesystem::is_directory(params.folder, ec)) {
                op->Finish("asset folder '" + params.folder + "' does not exist");
                return op;
            }
            break;
        case PackagePlayMode::Offline:
            if (params.folder.empty() || !std::filesystem::is_directory(params.folder, ec)) {
                op->Finish("package folder '" + params.folder + "' does not exist");
                return op;
            }
            break;
        case PackagePlayMode::Host:
            if (params.httpClient == nullptr || params.fileSystem == nullptr) {
                op->Finish("host play needs an HTTP client and a file system");
                return op;
            }
            if (params.cacheFolder.empty()) {
                op->Finish("host play needs a data folder for the downloaded files");
                return op;
            }
            // The address is checked before a fetcher exists, so a refused server is never
            // contacted.
            if (!PackageFetcher::IsAllowedBaseUrl(params.baseUrl)) {
                op->Finish("refused content server address '" + params.baseUrl +
                           "': only https://, or http:// on a loopback host");
                return op;
            }
            _fetcher = std::make_shared<PackageFetcher>(
                *params.httpClient, *params.fileSystem,
                PackageFetcherOptions{params.baseUrl, params.cacheFolder, params.timeoutSeconds});
            break;
    }
    // Moved only after the switch, which still reads the parameters and builds the fetcher from
    // them.
    _params = std::move(params);
    _initialized = true;
    op->Finish({});
    return op;
}

// Finds out which version to use without making it active; pass the result to
// UpdatePackageManifestAsync for that. Folder modes finish before returning, while host play
// finishes when the fetcher calls back.
PackageOperationPtr AssetPackage::RequestPackageVersionAsync(bool appendTimeStamp) {
    auto op = std::make_shared<PackageOperation>();
    if (!_initialized) {
        op->Finish("package '" + _name + "' is not initialised");
        return op;
    }
    switch (_params.mode) {
        // Loose folders have no version file, so a fixed name stands in for one.
        case PackagePlayMode::EditorSimulate: op->Finish({}, "Simulate"); break;
        case PackagePlayMode::Offline: {
            std::string text;
            PosixFileSystem disk;
            FsStatus status = disk.ReadFile(JoinPath(_params.folder, "version"), text, kMaxVersionFileBytes);
            std::string version = Trimmed(text);
            if (!status.Ok()) {
                op->Finish("cannot read the version of package folder '" + _params.folder + "': " + status.message);
            } else if (!IsValidVersion(version)) {
                op->Finish("bad version in package folder '" + _params.folder + "'");
            } else {
                op->Finish({}, version);
            }
            break;
        }
        case PackagePlayMode::Host: {
            // Stays unset when no stamp was asked for or no host can supply a clock; the request
            // is made either way.
            std::optional<int64_t> stamp;
            if (appendTimeStamp) {
                Host* host = _host ? _host : Host::Current();
                if (host) stamp = host->Clock().NowUnixMs();
            }
            // The callback holds only the operation, not the package, so it can store the answer
            // even when the package has gone.
            _fetcher->RequestVersion(
                [op](const PackageFetchResult& result) {
                    op->Finish(result.Ok() ? std::string() : result.message, result.version);
                },
                stamp);
            break;
        }
    }
    return op;
}

// Makes a version active and the package ready to load. A failure leaves the previous file list,
// active version and readiness as they were, because takeManifest runs only once a manifest is in
// hand.
PackageOperationPtr AssetPackage::UpdatePackageManifestAsync(const std::string& version) {
    auto op = std::make_shared<PackageOperation>();
    if (!_initialized) {
        op->Finish("package '" + _name + "' is not initialised");
        return op;
    }
    // Replaces the whole file list, so paths that only the previous manifest named are no longer
    // found there. It captures this package and must not run after the package is destroyed.
    auto takeManifest = [this, version](const PackageManifest& manifest) {
        _files.clear();
        for (const PackageFile& f : manifest.files) _files.emplace(f.path, f);
        _activeVersion = version;
        _ready = true;
    };
    switch (_params.mode) {
        case PackagePlayMode::EditorSimulate:
            // Files are looked up directly in the folder, so there is no manifest to read and any
            // version text is accepted.
            _activeVersion = version;
            _ready = true;
            op->Finish({}, version);
            break;
        case PackagePlayMode::Offline: {
            // The shipped folder holds one version only.
            PosixFileSystem disk;
            std::string versionText;
            FsStatus status = disk.ReadFile(JoinPath(_params.folder, "version"), versionText, kMaxVersionFileBytes);
            // The file's text is trimmed first, so "1.2.0" followed by a line break matches a
            // request for "1.2.0".
            if (!status.Ok() || Trimmed(versionText) != version) {
                op->Finish("package folder '" + _params.folder + "' does not hold version '" + version + "'");
                break;
            }
            std::string text;
            status = disk.ReadFile(JoinPath(_params.folder, "manifest"), text, kMaxManifestBytes);
            if (!status.Ok()) {
                op->Finish("cannot read the manifest of package folder '" + _params.folder + "': " + status.message);
                break;
            }
            std::string error;
            std::optional<PackageManifest> manifest = PackageManifest::Parse(text, error);
            if (!manifest) {
                op->Finish("bad manifest in package folder '" + _params.folder + "': " + error);
                break;
            }
            takeManifest(*manifest);
            op->Finish({}, version);
            break;
        }
        case PackagePlayMode::Host: {
            // A manifest already stored for this version is used at once, without a request to the
            // server.
            if (_fetcher->LoadCachedManifest(version)) {
                takeManifest(*_fetcher->Manifest());
                op->Finish({}, version);
                break;
            }
            // The weak reference keeps the callback from holding the fetcher alive. Failing to
            // lock it also shows that the package has let go of it, so takeManifest isn't run on a
            // destroyed package.
            std::weak_ptr<PackageFetcher> weak = _fetcher;
            _fetcher->UpdateManifest(version, [weak, op, takeManifest](const PackageFetchResult& result) {
                auto fetcher = weak.lock();
                if (!fetcher) return;
                if (result.Ok() && fetcher->Manifest() != nullptr) {
                    takeManifest(*fetcher->Manifest());
                    op->Finish({}, result.version);
                } else {
                    op->Finish(result.message.empty() ? PackageFetchErrorName(result.error) : result.message);
                }
            });
            break;
        }
    }
    return op;
}

// Returns null outside host play and before a manifest is loaded, so callers must check the
// result. The missing files are counted here, and BeginDownload relies on that count even if files
// arrive in between.
PackageDownloaderPtr AssetPackage::CreateResourceDownloader(int32_t maxConcurrent, int32_t retries) {
    if (_params.mode != PackagePlayMode::Host || !_fetcher || _fetcher->Manifest() == nullptr) return nullptr;
    size_t missing = _fetcher->MissingFiles().size();
    return PackageDownloaderPtr(new PackageDownloader(_fetcher, missing, PackageDownloadLimits{maxConcurrent, retries}));
}

std::string AssetPackage::RefusedPathError(const std::string& path) const {
    return "Asset path '" + path + "' is refused: it must stay inside the asset folder";
}

bool AssetPackage::IsTemplate(std::string_view path) const { return PrefabRegistry::Contains(path); }

// Answers from the registry first, so a template is found even before initialisation. Loose
// folders are searched on disk; otherwise the manifest decides, so in host play true doesn't mean
// that the file has been downloaded.
bool AssetPackage::HasAsset(std::string_view path) const {
    if (!IsSafeAssetPath(path)) {
        EngineLog::Error(RefusedPathError(std::string(path)));
        return false;
    }
    if (IsTemplate(path)) return true;
    if (!_initialized) return false;
    if (_params.mode == PackagePlayMode::EditorSimulate) {
        std::filesystem::path file;
        // A link that leads out of the folder counts as absent here, while ReadFile reports it as
        // an error of its own.
        return FindAssetFile(_params.folder, path, file) == AssetFileState::Found;
    }
    return _ready && _files.find(path) != _files.end();
}

// Fills bytes with the file's content or sets error and says why not. Loose files are taken as
// they are; packaged and downloaded ones must match the size and SHA-256 hash in the manifest.
LoadResourceStatus AssetPackage::ReadFile(const std::string& path, std::string& bytes, std::string& error) const {
    const std::string missing = "Asset '" + path + "' is not in package '" + _name + "'";
    if (_params.mode == PackagePlayMode::EditorSimulate) {
        // The tree may hold links of a developer's, but none that leads out of it is followed.
        std::filesystem::path file;
        const AssetFileState state = FindAssetFile(_params.folder, path, file);
        if (state == AssetFileState::Escapes) {
            error = "Asset '" + path + "' is refused: it links out of the asset folder";
            return LoadResourceStatus::AssetError;
        }
        if (state == AssetFileState::Missing) {
            error = missing;
            return LoadResourceStatus::NotExist;
        }
        PosixFileSystem disk;
        FsStatus status = disk.ReadFile(file.string(), bytes, static_cast<size_t>(kMaxFileBytes));
        if (status.Ok()) return LoadResourceStatus::Success;
        // The file may vanish between the lookup and the read; that still counts as not existing,
        // not as a read failure.
        error = status.code == FsCode::NotFound ? missing : "cannot read asset '" + path + "': " + status.message;
        return status.code == FsCode::NotFound ? LoadResourceStatus::NotExist : LoadResourceStatus::AssetError;
    }
    auto it = _files.find(path);
    if (it == _files.end()) {
        error = missing;
        return LoadResourceStatus::NotExist;
    }
    const PackageFile& file = it->second;
    FsStatus status;
    if (_params.mode == PackagePlayMode::Offline) {
        PosixFileSystem disk;
        // The manifest's size is the read limit, so a file that has grown isn't loaded in full
        // before it is refused.
        status = disk.ReadFile(JoinPath(_params.folder, path), bytes, static_cast<size_t>(file.size));
    } else {
        std::string local = _fetcher->LocalPath(path);
        // A file that the manifest lists but that isn't on disk yet ends as AssetError, not
        // NotExist: it belongs to the package but can't be read.
        status = local.empty() ? FsStatus::Fail(FsCode::NotFound, "not downloaded")
                               : _params.fileSystem->ReadFile(local, bytes, static_cast<size_t>(file.size));
    }
    // TooLarge is let through to the check below, because a file longer than its manifest entry is
    // a mismatch, not a read failure.
    if (!status.Ok() && status.code != FsCode::TooLarge) {
        error = "cannot read asset '" + path + "': " + status.message;
        return LoadResourceStatus::AssetError;
    }
    // Only what the manifest vouches for is ever handed out.
    if (!status.Ok() || static_cast<int64_t>(bytes.size()) != file.size || Sha256Hex(bytes) != file.sha256) {
        error = "Asset '" + path + "' does not match the manifest of package '" + _name + "'";
        // Cleared so that the caller isn't left with content that failed the check.
        bytes.clear();
        return LoadResourceStatus::AssetError;
    }
    return LoadResourceStatus::Success;
}

// Finds or makes the asset for a path and takes one hold on it for the caller. Failures take no
// hold and aren't cached, so a later load tries again. Checks run from readiness to path safety to
// cache, and only then are files read.
LoadResourceStatus AssetPackage::Acquire(const std::string& path, AssetKind kind, std::shared_ptr<Asset>& out,
                                         std::string& error) {
    if (!_ready) {
        error = "package '" + _name + "' is not ready";
        return LoadResourceStatus::NotReady;
    }
    if (!IsSafeAssetPath(path)) {
        error = RefusedPathError(path);
        EngineLog::Error(error);
        return LoadResourceStatus::NotExist;
    }
    auto cached = _cache->entries.find(path);
    if (cached != _cache->entries.end()) {
        // The kind is checked before the count goes up, so a load refused for its kind leaves no
        // hold behind.
        if (!KindAccepts(kind, cached->second.asset->Kind())) {
            error = KindMismatch(path, cached->second.asset->Kind(), kind);
            return LoadResourceStatus::TypeError;
        }
        // Two loads of one path share one asset with two holds; it can be unloaded only after both
        // handles are released.
        ++cached->second.holds;
        out = cached->second.asset;
        return LoadResourceStatus::Success;
    }
    std::shared_ptr<Asset> asset;
    if (IsTemplate(path)) {
        if (!KindAccepts(kind, AssetKind::Template)) {
            error = KindMismatch(path, AssetKind::Template, kind);
            return LoadResourceStatus::TypeError;
        }
        asset = std::make_shared<TemplateAsset>(path);
    } else {
        AssetKind actual = FileAssetKind(path);
        if (kind == AssetKind::Template) {
            error = KindMismatch(path, actual, kind);
            // A file can't satisfy a request for a template, so nothing is read; HasAsset only
            // decides whether the path exists with another kind or not at all.
            return HasAsset(path) ? LoadResourceStatus::TypeError : LoadResourceStatus::NotExist;
        }
        std::string bytes;
        LoadResourceStatus status = ReadFile(path, bytes, error);
        if (status != LoadResourceStatus::Success) return status;
        // Checked after reading, so a missing file is reported as missing even when the requested
        // kind is wrong too.
        if (!KindAccepts(kind, actual)) {
            error = KindMismatch(path, actual, kind);
            return LoadResourceStatus::TypeError;
        }
        if (actual == AssetKind::Text) {
            asset = std::make_shared<TextAsset>(path, std::move(bytes));
        } else {
            // Media assets receive the byte count and not the content; the bytes were still read
            // in full, which lets ReadFile verify them.
            asset = MakeMediaAsset(path, actual, static_cast<int64_t>(bytes.size()));
        }
    }
    // The new entry starts with the hold of the handle now being completed.
    _cache->entries[path] = AssetCache::Entry{asset, 1};
    out = std::move(asset);
    return LoadResourceStatus::Success;
}

// The handle is finished before it is returned, so a completion attached to it runs immediately.
AssetHandlePtr AssetPackage::LoadAssetSync(const std::string& path, AssetKind kind) {
    AssetHandlePtr handle(new AssetHandle(_cache, path, kind));
    Complete(*handle);
    return handle;
}

AssetHandlePtr AssetPackage::LoadAssetAsync(const std::string& path, AssetKind kind, int32_t priority) {
    AssetHandlePtr handle(new AssetHandle(_cache, path, kind));
    // Records the current frame and priority for TakeDueLoads; the zero for the order is replaced
    // in Enqueue. No check is made here, so even a refused path is reported only when Pump
    // completes the handle.
    Enqueue(Pending{CurrentFrame(), priority, 0, handle, nullptr, nullptr, {}});
    return handle;
}

void AssetPackage::Complete(AssetHandle& handle) {
    std::shared_ptr<Asset> asset;
    std::string error;
    LoadResourceStatus status = Acquire(handle._path, handle._kind, asset, error);
    handle.Finish(status, std::move(error), std::move(asset));
}

// Drops entries without holds and finishes before returning. An asset that someone still points to
// lives on through its shared pointer, but the next load of its path makes a new one.
PackageOperationPtr AssetPackage::UnloadUnusedAssetsAsync() {
    std::erase_if(_cache->entries, [](const auto& entry) { return entry.second.holds <= 0; });
    auto op = std::make_shared<PackageOperation>();
    op->Finish({});
    return op;
}

SceneHandlePtr AssetPackage::LoadSceneAsync(const std::string& path, int32_t priority) {
    SceneHandlePtr handle(new SceneHandle(path));
    Enqueue(Pending{CurrentFrame(), priority, 0, nullptr, handle, nullptr, {}});
    return handle;
}

// Scenes are made from registered templates and never read from package files, so a path that
// exists only as a file ends as NotExist. Every branch finishes the handle, so its completions run
// on failure too.
void AssetPackage::CompleteScene(SceneHandle& handle) {
    const std::string& path = handle._path;
    if (!_ready) {
        handle.Finish(LoadResourceStatus::NotReady, "package '" + _name + "' is not ready", {});
        return;
    }
    if (!IsSafeAssetPath(path)) {
        std::string error = RefusedPathError(path);
        EngineLog::Error(error);
        handle.Finish(LoadResourceStatus::NotExist, error, {});
        return;
    }
    if (!IsTemplate(path)) {
        handle.Finish(LoadResourceStatus::NotExist, "Scene '" + path + "' is not in package '" + _name + "'", {});
        return;
    }
    if (_host == nullptr) {
        handle.Finish(LoadResourceStatus::NotReady, "Scene '" + path + "' needs a Host to load into", {});
        return;
    }
    GameObjectRef root = PrefabRegistry::Instantiate(_host->Scene(), path);
    // Making the object can fail even for a registered path, so the reference is checked before
    // success is reported.
    if (!root.IsAlive()) {
        handle.Finish(LoadResourceStatus::AssetError, "Scene '" + path + "' could not be made", {});
        return;
    }
    handle.Finish(LoadResourceStatus::Success, {}, root);
}

// Refuses at once when the scene is null or didn't load. Otherwise it copies the root reference
// and leaves the destruction to a later Pump, so the objects are still there when this returns.
PackageOperationPtr AssetPackage::UnloadSceneAsync(const SceneHandlePtr& scene) {
    auto op = std::make_shared<PackageOperation>();
    if (!scene || !scene->Succeeded()) {
        op->Finish("no loaded scene to unload");
        return op;
    }
    Enqueue(Pending{CurrentFrame(), 0, 0, nullptr, nullptr, op, scene->Root()});
    return op;
}

// Without a host, calls to Pump take the place of frames.
int64_t AssetPackage::CurrentFrame() const { return _host ? _host->Time().frameCount : _pumpCount; }

void AssetPackage::Enqueue(Pending pending) {
    // Numbers rise in the order of the calls, which keeps entries with equal frame and priority
    // distinguishable.
    pending.order = _nextOrder++;
    _pending.push_back(std::move(pending));
}

void AssetPackage::Pump() {
    // Counted before the due loads are chosen, so work queued since the last call carries a lower
    // frame number than this one.
    if (!_host) ++_pumpCount;
    // The due entries sit in a list of their own, so a completion that starts another load adds to
    // the pending list without disturbing this loop.
    std::vector<Pending> due = TakeDueLoads(_pending, CurrentFrame());
    for (Pending& p : due) {
        if (p.asset) {
            // A released handle is skipped before Acquire, so no file is read and no hold is taken
            // that nobody would return.
            if (!p.asset->IsReleased()) Complete(*p.asset);
        } else if (p.scene) {
            CompleteScene(*p.scene);
        } else if (p.operation) {
            // The root may already have been destroyed by other code; the reference then yields
            // null and the unload still counts as done.
            if (GameObject* root = p.destroy.Get()) root->GetScene().Destroy(p.destroy);
            p.operation->Finish({});
        }
    }
}

}  // namespace QXGame::Platform
