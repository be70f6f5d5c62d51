/*
 * Maps asset paths to builder functions and turns an entry into a live object tree in a scene.
 * Register and Unregister change one shared map, the queries read it, and Instantiate looks a path
 * up, creates the named root and hands it to the builder to fill.
 */
#include "platform/resources/PrefabRegistry.h"

#include <map>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {
namespace {

// Being a function-local static, the map is built on first use, so a Register call from another
// file's static initialiser finds it ready.
std::map<std::string, PrefabBuilder, std::less<>>& Builders() {
    static std::map<std::string, PrefabBuilder, std::less<>> builders;
    return builders;
}

}  // namespace

bool PrefabRegistry::Register(std::string path, PrefabBuilder builder) {
    if (path.empty() || !builder) {
        EngineLog::Error("PrefabRegistry: a template needs a path and a builder ('" + path + "')");
        return false;
    }
    Builders()[std::move(path)] = std::move(builder);
    return true;
}

bool PrefabRegistry::Unregister(std::string_view path) {
    auto& builders = Builders();
    auto found = builders.find(path);
    if (found == builders.end()) return false;
    builders.erase(found);
    return true;
}

bool PrefabRegistry::Contains(std::string_view path) {
    const auto& builders = Builders();
    return builders.find(path) != builders.end();
}

std::vector<std::string> PrefabRegistry::Paths() {
    std::vector<std::string> paths;
    // The map iterates in key order, so no sort is needed.
    for (const auto& [path, builder] : Builders()) paths.push_back(path);
    return paths;
}

GameObjectRef PrefabRegistry::Instantiate(Scene& scene, std::string_view path, GameObjectRef parent) {
    auto& builders = Builders();
    auto found = builders.find(path);
    if (found == builders.end()) {
        EngineLog::Error("PrefabRegistry: no template registered at '" + std::string(path) + "'");
        return {};
    }
    // A copy: the builder may register or replace templates itself.
    PrefabBuilder builder = found->second;
    GameObjectRef root = scene.Create(RootName(path), parent);
    try {
        builder(*root);
    } catch (...) {
        scene.Destroy(root);
        throw;
    }
    return root;
}

std::string PrefabRegistry::RootName(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // "UI/Shop.v2.prefab" gives "Shop.v2", since only the last dot counts, and ".hidden" stays
    // whole because its dot is at index 0.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace QXGame::Platform
