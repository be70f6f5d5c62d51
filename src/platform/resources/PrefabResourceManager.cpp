/*
 * Answers load requests from the PrefabRegistry alone, without reading a file. LoadAsset,
 * LoadScene and UnloadScene queue a closure through Post; the host calls Pump in its
 * FrameworkCompletions phase, which takes the due entries and runs them. LoadAssetSync skips the
 * queue, but both ways of loading an asset end in Deliver, which checks path and kind and counts a
 * hold that UnloadAsset later gives back.
 */
#include "platform/resources/PrefabResourceManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/AssetPath.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/ResourceAsset.h"

namespace QXGame::Platform {

PrefabResourceManager::PrefabResourceManager(Host& host) : _host(host) {
    // Once this constructor ends, the handler kept by the host owns the token and the manager has
    // only a weak reference. An expired token therefore means the handler is gone, and the
    // destructor leaves the host alone.
    auto token = std::make_shared<int>(0);
    _hostToken = token;
    _handler = host.AddPhaseHandler(FramePhase::FrameworkCompletions, [this, token] { Pump(); });
}

PrefabResourceManager::~PrefabResourceManager() {
    if (!_hostToken.expired()) _host.RemovePhaseHandler(_handler);
}

void PrefabResourceManager::InitResources(InitResourcesCallbacks callbacks) {
    if (callbacks.success) callbacks.success();
}

HasAssetResult PrefabResourceManager::HasAsset(const std::string& assetName) {
    return PrefabRegistry::Contains(assetName) ? HasAssetResult::AssetOnDisk : HasAssetResult::NotExist;
}

void PrefabResourceManager::Post(int32_t priority, std::function<void()> run) {
    _pending.push_back({_host.Time().frameCount, priority, _nextOrder++, std::move(run)});
}

void PrefabResourceManager::Pump() {
    // The due entries sit in a list of their own, so a callback that asks for another load adds to
    // _pending without disturbing this loop.
    std::vector<Pending> due = TakeDueLoads(_pending, _host.Time().frameCount);
    for (Pending& p : due) {
        // Each closure has its own try, so one throwing callback does not keep the others due in
        // this frame from running.
        try {
            p.run();
        } catch (...) {
            LogUncaughtException("resource load callback");
        }
    }
}

void PrefabResourceManager::Deliver(const std::string& assetName, AssetKind kind, const LoadAssetCallbacks& callbacks,
                                    const std::any& userData, float duration) {
    // Looked up on delivery, not on request: a path registered while its load is queued still
    // succeeds.
    if (!PrefabRegistry::Contains(assetName)) {
        const std::string error = fmt::format("Can not load asset '{}'.", assetName);
        EngineLog::Error(error);
        if (callbacks.failure) callbacks.failure(assetName, LoadResourceStatus::NotExist, error, userData);
        return;
    }
    if (kind != AssetKind::Any && kind != AssetKind::Template) {
        const std::string error =
            fmt::format("Asset '{}' is a template, not a {} asset.", assetName, AssetKindName(kind));
        EngineLog::Error(error);
        if (callbacks.failure) callbacks.failure(assetName, LoadResourceStatus::TypeError, error, userData);
        return;
    }
    // Two loads of one path share one object with a count of 2, and the second unload drops it.
    // The hold is counted and the pointer copied before the callback runs, because the callback
    // may call UnloadAsset: that can erase this entry and leave `held` dangling, yet the asset
    // lives until this call returns.
    auto& held = _held[assetName];
    if (!held.first) held.first = std::make_shared<TemplateAsset>(assetName);
    ++held.second;
    const std::shared_ptr<Asset> asset = held.first;
    if (callbacks.success) callbacks.success(assetName, asset, duration, userData);
}

void PrefabResourceManager::LoadAsset(const std::string& assetName, AssetKind kind, int32_t priority,
                                      LoadAssetCallbacks callbacks, std::any userData) {
    // Taken at the request, so the reported duration includes the wait in the queue.
    const double start = _host.Time().realtimeSinceStartup;
    Post(priority, [this, assetName, kind, callbacks = std::move(callbacks), userData = std::move(userData), start] {
        Deliver(assetName, kind, callbacks, userData, static_cast<float>(_host.Time().realtimeSinceStartup - start));
    });
}

void PrefabResourceManager::LoadAssetSync(const std::string& assetName, AssetKind kind, LoadAssetCallbacks callbacks,
                                          std::any userData) {
    Deliver(assetName, kind, callbacks, userData, 0.0f);
}

void PrefabResourceManager::UnloadAsset(const Asset* asset) {
    for (auto it = _held.begin(); it != _held.end(); ++it) {
        // Holds are matched by object address, not by name; a pointer that matches none is
        // ignored.
        if (it->second.first.get() != asset) continue;
        if (--it->second.second <= 0) _held.erase(it);
        return;
    }
}

int32_t PrefabResourceManager::HeldCount(const std::string& assetName) const {
    auto found = _held.find(assetName);
    return found == _held.end() ? 0 : found->second.second;
}

void PrefabResourceManager::LoadScene(const std::string& sceneAssetName, int32_t priority, LoadSceneCallbacks callbacks,
                                      std::any userData) {
    Post(priority, [sceneAssetName, callbacks = std::move(callbacks), userData = std::move(userData)] {
        const std::string error =
            fmt::format("Scene '{}' cannot be loaded: only templates are served.", sceneAssetName);
        EngineLog::Error(error);
        if (callbacks.failure) callbacks.failure(sceneAssetName, LoadResourceStatus::NotExist, error, userData);
    });
}

void PrefabResourceManager::UnloadScene(const std::string& sceneAssetName, UnloadSceneCallbacks callbacks,
                                        std::any userData) {
    Post(0, [sceneAssetName, callbacks = std::move(callbacks), userData = std::move(userData)] {
        if (callbacks.failure) callbacks.failure(sceneAssetName, userData);
    });
}

}  // namespace QXGame::Platform
