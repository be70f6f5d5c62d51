/*
 * Projects world points to viewport and screen positions, turns screen points back into rays, and
 * collects a scene's active cameras. Both directions share HalfExtentsAt(), whose width follows
 * from the aspect and so from the pixel size: the override if positive, else the current Host's
 * device. As the camera never rotates, subtracting its object's position is the whole step into
 * camera space.
 */
#include "platform/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/Host.h"

namespace QXGame::Platform {

namespace {
constexpr float kDegToRad = 0.017453292f;
}

int32_t Camera::PixelWidth() const {
    if (pixelWidthOverride > 0) return pixelWidthOverride;
    Host* host = Host::Current();
    return host ? host->Device().resolutionWidth : 0;
}

int32_t Camera::PixelHeight() const {
    if (pixelHeightOverride > 0) return pixelHeightOverride;
    Host* host = Host::Current();
    return host ? host->Device().resolutionHeight : 0;
}

float Camera::Aspect() const {
    const int32_t h = PixelHeight();
    // A picture without height counts as square, which avoids dividing by zero.
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec2 Camera::HalfExtentsAt(float depth) const {
    // Orthographic views ignore the depth. With a 60 degree field of view, depth 10 gives 10 *
    // tan(30°), about 5.77.
    const float halfHeight =
        orthographic ? orthographicSize : depth * static_cast<float>(std::tan(fieldOfView * 0.5f * kDegToRad));
    return {halfHeight * Aspect(), halfHeight};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const GameObject* object = gameObject();
    const Vec3 rel = world - (object ? object->Position() : Vec3{});
    const Vec2 half = HalfExtentsAt(rel.z);
    // The half shifts the origin from the centre to the bottom left: with a half width of 8, an
    // offset of 4 gives 4 / 16 + 0.5 = 0.75.
    return {rel.x / (2.0f * half.x) + 0.5f, rel.y / (2.0f * half.y) + 0.5f, rel.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const GameObject* object = gameObject();
    const Vec3 eye = object ? object->Position() : Vec3{};
    // At least one pixel, so the divisions below hold even when no Host supplies a size.
    const float w = static_cast<float>(std::max(PixelWidth(), 1));
    const float h = static_cast<float>(std::max(PixelHeight(), 1));
    const float vx = screen.x / w - 0.5f;
    const float vy = screen.y / h - 0.5f;
    if (orthographic) {
        const Vec2 half = HalfExtentsAt(nearClipPlane);
        return Ray(eye + Vec3{vx * 2.0f * half.x, vy * 2.0f * half.y, nearClipPlane}, {0.0f, 0.0f, 1.0f});
    }
    // At depth 1 the offsets on the view plane are themselves the direction's x and y; Ray
    // normalises the result.
    const Vec2 half = HalfExtentsAt(1.0f);
    return Ray(eye, {vx * 2.0f * half.x, vy * 2.0f * half.y, 1.0f});
}

std::vector<Camera*> Camera::AllCameras(const Scene& scene) {
    std::vector<Camera*> cameras;
    for (const GameObject* root : scene.Roots())
        for (Camera* camera : root->GetComponentsInChildren<Camera>())
            if (camera->IsActiveAndEnabled()) cameras.push_back(camera);
    // The walk yields cameras in hierarchy order; sorting by serial makes the result independent
    // of where they sit in the tree.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Serial() < b->Serial(); });
    return cameras;
}

}  // namespace QXGame::Platform
