#pragma once
// Screen and world points for reward flights and guide highlights: world points to screen
// points, and screen points onto the plane of a UI rectangle.
#include "platform/scene/Camera.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame {

class TransformUtility {
public:
    // The world camera of the UI's main canvas; none for a canvas drawn straight onto the screen.
    // The form layer sets it when it makes its canvas.
    static Platform::Camera* UGUICamera() { return _uguiCamera.Get(); }
    static void SetUGUICamera(Platform::Camera* camera) { _uguiCamera = camera; }

    // The screen point of a world point; without a camera the world point's x and y are taken as
    // screen pixels, as for a screen-space canvas.
    static Platform::Vec3 WorldToScreenPoint(const Platform::Camera* camera, Platform::Vec3 worldPoint);

    // The screen point projected onto the plane of `rect` (an object with a RectTransform, or
    // any object: its world z plane), in world space or in `rect`'s local space. False when the
    // ray from the camera misses the plane (parallel, or the plane is behind it); the point is
    // then zero. The overloads without a camera use UGUICamera().
    static bool ScreenPointToWorldPointInRectangle(const Platform::GameObject& rect, Platform::Vec2 screenPoint,
                                                   const Platform::Camera* camera, Platform::Vec3& worldPoint);
    static bool ScreenPointToWorldPointInRectangle(const Platform::GameObject& rect, Platform::Vec2 screenPoint,
                                                   Platform::Vec3& worldPoint) {
        return ScreenPointToWorldPointInRectangle(rect, screenPoint, UGUICamera(), worldPoint);
    }
    static bool ScreenPointToLocalPointInRectangle(const Platform::GameObject& rect, Platform::Vec2 screenPoint,
                                                   const Platform::Camera* camera, Platform::Vec2& localPoint);
    static bool ScreenPointToLocalPointInRectangle(const Platform::GameObject& rect, Platform::Vec2 screenPoint,
                                                   Platform::Vec2& localPoint) {
        return ScreenPointToLocalPointInRectangle(rect, screenPoint, UGUICamera(), localPoint);
    }

private:
    static inline Platform::ComponentRef<Platform::Camera> _uguiCamera;
};

}  // namespace QXGame
