#pragma once
// Finding the top objects of loaded scenes. A loaded scene is the root object made from its
// template (named after the scene); the objects under it are that scene's root objects.
#include <string_view>

#include "platform/kernel/SceneObject.h"

namespace QXGame {

class SceneTool {
public:
    // Over every loaded scene named `sceneName`, in scene order: the first of its root objects
    // named `name`; none when there is none.
    static Platform::GameObjectRef GetSceneTransformRoot(std::string_view sceneName, std::string_view name);
};

}  // namespace QXGame
