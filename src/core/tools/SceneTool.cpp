/*
 * Finds an object by name exactly two levels deep in the current host's scene tree, without
 * searching further down.
 */
#include "core/tools/SceneTool.h"

#include "platform/kernel/Host.h"

namespace QXGame {

Platform::GameObjectRef SceneTool::GetSceneTransformRoot(std::string_view sceneName, std::string_view name) {
    Platform::Host* host = Platform::Host::Current();
    if (!host) return {};
    for (const Platform::GameObject* scene : host->Scene().Roots()) {
        // Skipping a root pending destruction lets a later one of the same name match.
        if (scene->Name() != sceneName || scene->IsPendingDestroy()) continue;
        for (const Platform::GameObject* top : scene->Children())
            if (top->Name() == name) return top->Ref();
    }
    return {};
}

}  // namespace QXGame
