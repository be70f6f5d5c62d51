/*
 * Answers loads of chosen names from a map of in-memory texts and hands other loads to the manager
 * it wraps. Both load calls ask Serve first; when it finds the exact name, the success callback
 * has run before the load call returns, and the inner manager never hears of the request.
 * Unloading has its own rule for text assets, and the remaining calls are forwarded with their
 * arguments unchanged.
 */
#pragma once
// A resource manager for form tests that also load small text assets (an anchor figure's
// skeleton data): the names in `files` load as text assets, everything else goes to the
// template-serving manager underneath.
#include <map>
#include <memory>
#include <string>

#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceManager.h"

namespace QXGame::Testing {

class TextFilesOverTemplates final : public Platform::IResourceManager {
public:
    // Takes sole ownership of the inner manager. It must not be null, since the forwarding calls
    // use it without a check.
    explicit TextFilesOverTemplates(std::unique_ptr<Platform::IResourceManager> inner) : _inner(std::move(inner)) {}

    // Looked up afresh at each load, so a test may add or change entries between loads.
    std::map<std::string, std::string> files;

    void SetReadOnlyPath(std::string p) override { _inner->SetReadOnlyPath(std::move(p)); }
    const std::string& ReadOnlyPath() const override { return _inner->ReadOnlyPath(); }
    void SetReadWritePath(std::string p) override { _inner->SetReadWritePath(std::move(p)); }
    const std::string& ReadWritePath() const override { return _inner->ReadWritePath(); }
    void SetResourceMode(Platform::ResourceMode m) override { _inner->SetResourceMode(m); }
    Platform::ResourceMode GetResourceMode() const override { return _inner->GetResourceMode(); }
    void SetEditorResourceMode(bool on) override { _inner->SetEditorResourceMode(on); }
    bool EditorResourceMode() const override { return _inner->EditorResourceMode(); }
    void SetAssetAutoReleaseInterval(float s) override { _inner->SetAssetAutoReleaseInterval(s); }
    float AssetAutoReleaseInterval() const override { return _inner->AssetAutoReleaseInterval(); }
    void InitResources(Platform::InitResourcesCallbacks callbacks) override { _inner->InitResources(std::move(callbacks)); }
    Platform::HasAssetResult HasAsset(const std::string& name) override { return _inner->HasAsset(name); }
    void LoadAsset(const std::string& name, Platform::AssetKind kind, int32_t priority,
                   Platform::LoadAssetCallbacks callbacks, std::any userData) override {
        // Serve takes its arguments by const reference, so when it returns false they are still
        // intact and can be moved on to the inner manager.
        if (Serve(name, callbacks, userData)) return;
        _inner->LoadAsset(name, kind, priority, std::move(callbacks), std::move(userData));
    }
    void LoadAssetSync(const std::string& name, Platform::AssetKind kind, Platform::LoadAssetCallbacks callbacks,
                       std::any userData) override {
        if (Serve(name, callbacks, userData)) return;
        _inner->LoadAssetSync(name, kind, std::move(callbacks), std::move(userData));
    }
    void UnloadAsset(const Platform::Asset* asset) override {
        // Text assets stop here by kind, because the inner manager never issued the ones made in
        // Serve. A null pointer still goes on to it.
        if (asset && asset->Kind() == Platform::AssetKind::Text) return;
        _inner->UnloadAsset(asset);
    }
    void LoadScene(const std::string& name, int32_t priority, Platform::LoadSceneCallbacks callbacks,
                   std::any userData) override {
        _inner->LoadScene(name, priority, std::move(callbacks), std::move(userData));
    }
    void UnloadScene(const std::string& name, Platform::UnloadSceneCallbacks callbacks, std::any userData) override {
        _inner->UnloadScene(name, std::move(callbacks), std::move(userData));
    }

private:
    bool Serve(const std::string& name, const Platform::LoadAssetCallbacks& callbacks, const std::any& userData) {
        auto it = files.find(name);
        if (it == files.end()) return false;
        // A new asset is built for each callback, so loading one name twice gives two objects.
        // With no success callback the request still counts as served.
        if (callbacks.success) callbacks.success(name, std::make_shared<Platform::TextAsset>(name, it->second), 0.0f, userData);
        return true;
    }

    std::unique_ptr<Platform::IResourceManager> _inner;
};

}  // namespace QXGame::Testing
