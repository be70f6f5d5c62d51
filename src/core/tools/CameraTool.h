#pragma once
// Camera queries the guides use to find and frame their targets.
#include <cstdint>

#include "platform/scene/Camera.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame {

class CameraTool {
public:
    // Viewport x and y within -safeOffset .. 1 + safeOffset, and the depth strictly between the
    // near and far clip planes.
    static bool IsInScreenByWorldPosition(const Platform::Camera& camera, Platform::Vec3 worldPosition,
                                          float safeOffset);
    // Whether bit (layer mod 32) of the mask is set.
    static bool IsContainCullingMask(int32_t cullingMask, int32_t layer);
    // The first active and enabled camera (creation order) that sees the target's world position
    // and renders its layer; none for no target or when no camera does.
    static Platform::Camera* GetTargetTransformCamera(const Platform::GameObject* target);
};

}  // namespace QXGame
