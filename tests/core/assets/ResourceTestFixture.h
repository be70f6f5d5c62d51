/*
 * A FileMap of path to bytes is the common input: it is written to disk or served over HTTP, and
 * ManifestOf derives the manifest for both, so the two forms agree. ResourceFixture publishes
 * preferences in SetUp, but GameEntry::Resource only once a test calls Install or InstallEditor,
 * so Resource() must not be used earlier. After Install the test calls InitResources itself and
 * steps frames until its callback runs; InstallEditor does both.
 */
#pragma once
// Helpers of the asset tests: throw-away folders, package folders written the way tools/packc
// writes them, a loopback content server, and a Host fixture with the resource component and
// the asset-package manager installed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/assets/AssetPackageManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/resources/PackageFetcher.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/net/HttpTestServer.h"
#include "support/HostFixture.h"

namespace QXGame::Testing {

// Owns one directory for its lifetime and deletes it with its contents at the end. Copying is
// disabled because two owners would delete the same directory.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "agency-assets-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so pattern has to be writable and names
        // the real directory only after this call.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // Only joins the names, creating nothing. The argument must be relative, since an absolute
    // path would replace the folder instead of extending it.
    std::string operator/(const std::string& rel) const { return (_path / rel).string(); }

    void Write(const std::string& rel, const std::string& bytes) const {
        std::filesystem::path p = _path / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the file can be read as soon
        // as Write returns. An existing file is replaced, not appended to.
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    std::filesystem::path _path;
};

using FileMap = std::map<std::string, std::string>;

inline std::string ManifestOf(const FileMap& files) {
    Platform::PackageManifest manifest;
    // The map iterates in key order, so the manifest lists its files sorted by path and equal maps
    // give equal lists.
    for (const auto& [path, bytes] : files) {
        manifest.files.push_back({path, static_cast<int64_t>(bytes.size()), Platform::Sha256Hex(bytes)});
    }
    return manifest.ToText();
}

// version, manifest and files, as tools/packc lays them out.
inline void WritePackage(const TempFolder& folder, const std::string& rel, const std::string& version,
                         const FileMap& files) {
    for (const auto& [path, bytes] : files) folder.Write(rel + "/" + path, bytes);
    folder.Write(rel + "/version", version + "\n");
    // Computed from the map, not read back from disk. A test can therefore tamper with a file by
    // writing over it afterwards, leaving the manifest with the old size and hash.
    folder.Write(rel + "/manifest", ManifestOf(files));
}

// Serves a package under "/CDN/Android/v1.0" from memory. Bodies can be swapped for others
// (a tampered file) and paths can be made to fail.
class PackageServer {
public:
    PackageServer(std::string version, FileMap files) : _version(std::move(version)), _files(std::move(files)) {
        // The captured group is what follows the prefix: "/CDN/Android/v1.0/version" gives
        // "version". Tests use these short names in Fail, ServeInstead, Requests and Param.
        _server.Server().Get(R"(/CDN/Android/v1\.0/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(_mutex);
            const std::string path = req.matches[1];
            // Counted before the outcome is chosen, so requests answered with 500 or 404 count
            // too.
            ++_requests[path];
            for (const auto& [name, value] : req.params) _params[path + "?" + name] = value;
            // The order sets the priority: a failing path gives 500 even if it also has a
            // replacement body, and a replacement wins over the version, the manifest and the
            // package's files.
            if (_failing.count(path)) {
                res.status = 500;
                return;
            }
            if (auto swapped = _served.find(path); swapped != _served.end()) {
                res.set_content(swapped->second, "application/octet-stream");
            } else if (path == "version") {
                res.set_content(_version + "\n", "text/plain");
            } else if (path == "manifest") {
                // Built from _files, not from _served, so a replaced file is still listed with its
                // original size and hash.
                res.set_content(ManifestOf(_files), "text/plain");
            } else if (auto f = _files.find(path); f != _files.end()) {
                res.set_content(f->second, "application/octet-stream");
            } else {
                res.status = 404;
            }
        });
        // One exchange per connection, so stopping the server never waits out an idle
        // keep-alive connection of the client.
        _server.Server().set_keep_alive_max_count(1);
        // Started last, once the route and the keep-alive limit are in place.
        _server.Start();
    }

    std::string Origin() const { return _server.Base(); }
    void ServeInstead(const std::string& path, std::string body) {
        std::lock_guard<std::mutex> lock(_mutex);
        _served[path] = std::move(body);
    }
    void Fail(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        _failing[path] = true;
    }
    int Requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        // Indexing adds a zero entry for a path that was not requested, so the answer is 0 and the
        // method cannot be const.
        return _requests[path];
    }
    // The value of query parameter `name` on the last request for `path`; empty when absent.
    std::string Param(const std::string& path, const std::string& name) {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _params.find(path + "?" + name);
        return it == _params.end() ? std::string() : it->second;
    }
    void Stop() { _server.Stop(); }

private:
    std::string _version;
    FileMap _files;
    std::mutex _mutex;
    std::map<std::string, std::string> _served;
    std::map<std::string, bool> _failing;
    std::map<std::string, int> _requests;
    std::map<std::string, std::string> _params;
    // Declared last and so destroyed first, while the mutex and maps its handler uses still exist.
    LoopbackHttpServer _server;
};

// A Host with GameEntry::Resource (a ResourceComponent with an AssetPackageManager) and
// GameEntry::Preferences installed. Tests call Install() with their options.
class ResourceFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        _prefsFs = std::make_shared<Platform::MemoryFileSystem>();
        _prefs = std::make_unique<Platform::PreferenceStore>(_prefsFs, "/prefs");
        GameEntry::Preferences = _prefs.get();
    }
    void TearDown() override {
        // The global pointers are cleared before the objects behind them go, and the client
        // attached to the host goes before the host is torn down.
        GameEntry::Resource = nullptr;
        GameEntry::Preferences = nullptr;
        _resource.reset();
        _http.reset();
        _prefs.reset();
        HostFixture::TearDown();
    }

    AssetPackageManager& Install(AssetPackageManagerOptions options, Platform::ResourceMode mode,
                                 bool editorMode = false) {
        _resource = std::make_unique<Platform::ResourceComponent>();
        _resource->SetResourceMode(mode);
        _resource->SetEditorResourceMode(editorMode);
        auto manager = std::make_unique<AssetPackageManager>(std::move(options));
        // Taken before the move, which leaves the unique_ptr empty. The component receives
        // ownership, so the returned reference is only for use while that component lives; a
        // second Install replaces the component.
        AssetPackageManager* raw = manager.get();
        _resource->SetResourceManager(std::move(manager));
        GameEntry::Resource = _resource.get();
        return *raw;
    }

    // Editor simulation over `folder`, brought up.
    AssetPackageManager& InstallEditor(const std::string& folder) {
        AssetPackageManagerOptions options;
        options.assetFolder = folder;
        AssetPackageManager& manager = Install(options, Platform::ResourceMode::Package, true);
        bool ready = false;
        Resource().InitResources({[&] { ready = true; }, {}});
        // EXPECT, not ASSERT, because ASSERT returns without a value and this function must return
        // a reference. A failed start is recorded and the manager is still returned.
        EXPECT_TRUE(StepUntil([&] { return ready; }, 20));
        return manager;
    }

    Platform::HttpClient& Http() {
        // Created and attached on first use, so tests without HTTP have no client; later calls
        // return the same one until TearDown.
        if (!_http) {
            _http = std::make_unique<Platform::HttpClient>();
            _http->AttachTo(GetHost());
        }
        return *_http;
    }

    // Frames with a little real time between them, for exchanges with a loopback server.
    bool StepUntilReal(const std::function<bool()>& pred, double limitSeconds = 15.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        // The condition is tested before the deadline, so one that already holds succeeds without
        // stepping a frame. The limit is measured on the real clock, not in game time.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Platform::ResourceComponent& Resource() { return *_resource; }
    Platform::PreferenceStore& Prefs() { return *_prefs; }

private:
    std::shared_ptr<Platform::MemoryFileSystem> _prefsFs;
    std::unique_ptr<Platform::PreferenceStore> _prefs;
    std::unique_ptr<Platform::HttpClient> _http;
    std::unique_ptr<Platform::ResourceComponent> _resource;
};

}  // namespace QXGame::Testing
