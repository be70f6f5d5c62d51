/*
 * Tracks scenes by name in three lists and turns the results of the resource component into
 * events. A load or unload request is first checked against the lists, then entered in one of
 * them, then passed on with two callbacks. When a result arrives, its callback moves the name
 * between the lists and only then calls Raise, so listeners see the new state and may make the
 * next request from inside the event.
 */
#include "platform/scene/SceneComponent.h"

#include <algorithm>
#include <memory>

#include "platform/kernel/Log.h"
#include "platform/resources/ResourceComponent.h"

namespace QXGame::Platform {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void Erase(std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    // The test matters because erasing end() is undefined; a name that is not listed leaves the
    // list as it was.
    if (it != list.end()) list.erase(it);
}

}  // namespace

SceneComponent::~SceneComponent() { *_alive = false; }

bool SceneComponent::SceneIsLoading(const std::string& name) const { return Contains(_loading, name); }
bool SceneComponent::SceneIsLoaded(const std::string& name) const { return Contains(_loaded, name); }
bool SceneComponent::SceneIsUnloading(const std::string& name) const { return Contains(_unloading, name); }

void SceneComponent::LoadScene(const std::string& sceneAssetName, int32_t priority, std::any userData) {
    // rfind with position 0 matches only at the very start: "Assets/A" gives 0 and goes on, while
    // "My/Assets/A" gives npos and is refused.
    if (sceneAssetName.empty() || sceneAssetName.rfind("Assets/", 0) != 0) {
        // The resource component names the fault; nothing is tracked for a name it refuses.
        _resource.LoadScene(sceneAssetName, priority, {}, std::move(userData));
        return;
    }
    // Tested before the loaded list because a scene being unloaded is still in _loaded; the other
    // order would report it as already loaded.
    if (SceneIsUnloading(sceneAssetName)) {
        EngineLog::Error("Scene asset '" + sceneAssetName + "' is being unloaded.");
        return;
    }
    if (SceneIsLoading(sceneAssetName)) {
        EngineLog::Error("Scene asset '" + sceneAssetName + "' is being loaded.");
        return;
    }
    if (SceneIsLoaded(sceneAssetName)) {
        EngineLog::Error("Scene asset '" + sceneAssetName + "' is already loaded.");
        return;
    }
    // Entered before the request goes out, so a second LoadScene for the same name is refused
    // while the first is pending.
    _loading.push_back(sceneAssetName);
    // The callbacks hold a raw this and can outlive the component. The weak pointer expires with
    // _alive, so each callback tests it before touching a member.
    std::weak_ptr<bool> alive = _alive;
    LoadSceneCallbacks callbacks;
    callbacks.success = [this, alive](const std::string& name, float duration, const std::any& data) {
        if (alive.expired()) return;
        Erase(_loading, name);
        _loaded.push_back(name);
        SceneEvent e;
        e.kind = SceneEventKind::LoadSuccess;
        e.sceneAssetName = name;
        e.userData = data;
        e.duration = duration;
        Raise(e);
    };
    callbacks.failure = [this, alive](const std::string& name, LoadResourceStatus status, const std::string& message,
                                      const std::any& data) {
        if (alive.expired()) return;
        Erase(_loading, name);
        // The status name goes in front of the message, and the same joined text reaches both the
        // log and the listeners.
        const std::string error = std::string(LoadResourceStatusName(status)) + ": " + message;
        EngineLog::Error("Load scene '" + name + "' failure, error message '" + error + "'.");
        SceneEvent e;
        e.kind = SceneEventKind::LoadFailure;
        e.sceneAssetName = name;
        e.userData = data;
        e.errorMessage = error;
        Raise(e);
    };
    _resource.LoadScene(sceneAssetName, priority, std::move(callbacks), std::move(userData));
}

void SceneComponent::UnloadScene(const std::string& sceneAssetName, std::any userData) {
    if (SceneIsUnloading(sceneAssetName)) {
        EngineLog::Error("Scene asset '" + sceneAssetName + "' is being unloaded.");
        return;
    }
    if (SceneIsLoading(sceneAssetName)) {
        EngineLog::Error("Scene asset '" + sceneAssetName + "' is being loaded.");
        return;
    }
    if (!SceneIsLoaded(sceneAssetName)) {
        EngineLog::Error("Scene asset '" + sceneAssetName + "' is not loaded yet.");
        return;
    }
    // The name stays in _loaded as well until the unload succeeds, so SceneIsLoaded and
    // SceneIsUnloading are both true in between.
    _unloading.push_back(sceneAssetName);
    std::weak_ptr<bool> alive = _alive;
    UnloadSceneCallbacks callbacks;
    callbacks.success = [this, alive](const std::string& name, const std::any& data) {
        if (alive.expired()) return;
        Erase(_unloading, name);
        Erase(_loaded, name);
        SceneEvent e;
        e.kind = SceneEventKind::UnloadSuccess;
        e.sceneAssetName = name;
        e.userData = data;
        Raise(e);
    };
    callbacks.failure = [this, alive](const std::string& name, const std::any& data) {
        if (alive.expired()) return;
        // Only the unloading mark goes. The scene remains in _loaded, so UnloadScene can be tried
        // again.
        Erase(_unloading, name);
        EngineLog::Error("Unload scene '" + name + "' failure.");
        SceneEvent e;
        e.kind = SceneEventKind::UnloadFailure;
        e.sceneAssetName = name;
        e.userData = data;
        Raise(e);
    };
    _resource.UnloadScene(sceneAssetName, std::move(callbacks), std::move(userData));
}

int SceneComponent::Subscribe(Listener listener) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a later listener.
    const int id = _nextId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

// Empties the function but keeps the entry, because erasing here would shift the vector under a
// Raise that is running. Raise sweeps out the empty entries at its end; an unknown id changes
// nothing.
void SceneComponent::Unsubscribe(int id) {
    for (auto& [lid, fn] : _listeners)
        if (lid == id) fn = nullptr;
}

void SceneComponent::Raise(const SceneEvent& e) {
    // Walk a copy of the ids so listeners may (un)subscribe while being called.
    std::vector<int> ids;
    for (const auto& [id, fn] : _listeners)
        if (fn) ids.push_back(id);
    // Each id is looked up again because the vector may have changed since the last call. A
    // listener removed meanwhile is skipped, and one added during this event first hears the next.
    for (int id : ids) {
        for (auto& [lid, fn] : _listeners) {
            if (lid != id || !fn) continue;
            // Called through a copy: the listener may unsubscribe itself, which empties fn, or
            // subscribe another, which may move the whole vector. The break after the call keeps
            // the loop off iterators that are no longer valid.
            Listener copy = fn;
            copy(e);
            break;
        }
    }
    std::erase_if(_listeners, [](const auto& entry) { return !entry.second; });
}

}  // namespace QXGame::Platform
