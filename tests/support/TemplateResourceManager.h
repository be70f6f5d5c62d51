/*
 * Wraps a prefab-template resource manager behind the general resource interface, so that a test
 * can derive from it and replace single calls. All settings and loads end in the one inner
 * manager, which is given the callbacks and user data directly. Results therefore do not pass back
 * through this class. The calls are forwarded independently of each other, so an override of one
 * leaves its related calls with the inner manager.
 */
#pragma once
// A resource manager for tests that serves what the template-only manager serves (the prefab
// registry's templates) and lets a test fixture serve more by overriding a call: scenes, or
// sprite files. Every call it does not override goes to the template-only manager.
#include <any>
#include <cstdint>
#include <string>

#include "platform/resources/PrefabResourceManager.h"
#include "platform/resources/ResourceManager.h"

namespace QXGame::Testing {

class TemplateResourceManager : public Platform::IResourceManager {
public:
    explicit TemplateResourceManager(Platform::Host& host) : _templates(host) {}

    void SetReadOnlyPath(std::string p) override { _templates.SetReadOnlyPath(std::move(p)); }
    const std::string& ReadOnlyPath() const override { return _templates.ReadOnlyPath(); }
    void SetReadWritePath(std::string p) override { _templates.SetReadWritePath(std::move(p)); }
    const std::string& ReadWritePath() const override { return _templates.ReadWritePath(); }
    void SetResourceMode(Platform::ResourceMode m) override { _templates.SetResourceMode(m); }
    Platform::ResourceMode GetResourceMode() const override { return _templates.GetResourceMode(); }
    void SetEditorResourceMode(bool on) override { _templates.SetEditorResourceMode(on); }
    bool EditorResourceMode() const override { return _templates.EditorResourceMode(); }
    void SetAssetAutoReleaseInterval(float s) override { _templates.SetAssetAutoReleaseInterval(s); }
    float AssetAutoReleaseInterval() const override { return _templates.AssetAutoReleaseInterval(); }
    void InitResources(Platform::InitResourcesCallbacks c) override { _templates.InitResources(std::move(c)); }
    // Asks the inner manager only. A subclass that serves extra names from LoadAsset has to
    // override this too if callers check for them first.
    Platform::HasAssetResult HasAsset(const std::string& name) override { return _templates.HasAsset(name); }
    void LoadAsset(const std::string& name, Platform::AssetKind kind, int32_t priority,
                   Platform::LoadAssetCallbacks callbacks, std::any userData) override {
        _templates.LoadAsset(name, kind, priority, std::move(callbacks), std::move(userData));
    }
    void LoadAssetSync(const std::string& name, Platform::AssetKind kind, Platform::LoadAssetCallbacks callbacks,
                       std::any userData) override {
        // Does not go through LoadAsset, so an override there has no effect on synchronous loads.
        _templates.LoadAssetSync(name, kind, std::move(callbacks), std::move(userData));
    }
    // An asset that a subclass made itself would also be handed to the inner manager here, unless
    // this call is overridden along with the load.
    void UnloadAsset(const Platform::Asset* asset) override { _templates.UnloadAsset(asset); }
    void LoadScene(const std::string& name, int32_t priority, Platform::LoadSceneCallbacks callbacks,
                   std::any userData) override {
        _templates.LoadScene(name, priority, std::move(callbacks), std::move(userData));
    }
    // Pairs with LoadScene: a subclass that serves its own scenes needs both.
    void UnloadScene(const std::string& name, Platform::UnloadSceneCallbacks callbacks, std::any userData) override {
        _templates.UnloadScene(name, std::move(callbacks), std::move(userData));
    }

private:
    // Private, so a subclass reaches it by calling the base version of a method, for instance for
    // names it does not serve itself.
    Platform::PrefabResourceManager _templates;
};

}  // namespace QXGame::Testing
