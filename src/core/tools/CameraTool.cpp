#include "core/tools/CameraTool.h"

#include "platform/scene/ObjectLayer.h"

namespace QXGame {

using Platform::Camera;
using Platform::Vec3;

bool CameraTool::IsInScreenByWorldPosition(const Camera& camera, Vec3 worldPosition, float safeOffset) {
    const Vec3 v = camera.WorldToViewportPoint(worldPosition);
    return v.x >= -safeOffset && v.x <= 1.0f + safeOffset && v.y >= -safeOffset && v.y <= 1.0f + safeOffset &&
           v.z > camera.nearClipPlane && v.z < camera.farClipPlane;
}

bool CameraTool::IsContainCullingMask(int32_t cullingMask, int32_t layer) {
    // Bit arithmetic on the unsigned mask: layer 31 is the sign bit, and a negative layer wraps
    // the way a 32-bit shift count does.
    const uint32_t bit = static_cast<uint32_t>(layer) & 31u;
    return ((static_cast<uint32_t>(cullingMask) >> bit) & 1u) != 0;
}

Camera* CameraTool::GetTargetTransformCamera(const Platform::GameObject* target) {
    if (!target) return nullptr;
    const Vec3 position = target->Position();
    const int32_t layer = Platform::ObjectLayer::Of(*target);
    for (Camera* camera : Camera::AllCameras(target->GetScene()))
        if (IsInScreenByWorldPosition(*camera, position, 0.0f) && IsContainCullingMask(camera->cullingMask, layer))
            return camera;
    return nullptr;
}

}  // namespace QXGame
