#pragma once
// Bounds of UI elements for the guides' highlight frames.
#include "platform/scene/Bounds.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class BoundsTool {
public:
    // The bounds of `child`'s UI rectangle in `root`'s space; centre 0 and size 0 when the child
    // is not a UI rectangle.
    static Platform::Bounds GetBounds(const Platform::GameObject* root, const Platform::GameObject* child);
};

}  // namespace QXGame
