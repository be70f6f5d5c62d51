#include "core/tools/TransformUtility.h"

#include "platform/scene/Placement.h"
#include "platform/scene/Ray.h"

namespace QXGame {

using Platform::Camera;
using Platform::GameObject;
using Platform::Ray;
using Platform::Vec2;
using Platform::Vec3;

namespace {
// Screen-space canvases have no camera: the ray starts in front of the screen and runs straight in.
constexpr float kNoCameraRayStart = -100.0f;
}

Vec3 TransformUtility::WorldToScreenPoint(const Camera* camera, Vec3 worldPoint) {
    if (!camera) return worldPoint;
    return camera->WorldToScreenPoint(worldPoint);
}

bool TransformUtility::ScreenPointToWorldPointInRectangle(const GameObject& rect, Vec2 screenPoint,
                                                          const Camera* camera, Vec3& worldPoint) {
    worldPoint = Vec3{};
    const Ray ray = camera ? camera->ScreenPointToRay(screenPoint)
                           : Ray({screenPoint.x, screenPoint.y, kNoCameraRayStart}, {0.0f, 0.0f, 1.0f});
    // Without rotation every rectangle faces the screen: its plane is z = its world z.
    const float planeZ = rect.Position().z;
    if (ray.direction.z == 0.0f) return false;
    const float distance = (planeZ - ray.origin.z) / ray.direction.z;
    if (distance < 0.0f) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool TransformUtility::ScreenPointToLocalPointInRectangle(const GameObject& rect, Vec2 screenPoint,
                                                          const Camera* camera, Vec2& localPoint) {
    localPoint = Vec2{};
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vec3 local = Platform::InverseTransformPoint(rect, world);
    localPoint = {local.x, local.y};
    return true;
}

}  // namespace QXGame
