#pragma once
// A camera as the game's tools see it: where it is, how wide it looks, which layers it renders
// and how big its picture is. There is no rotation maths in the scene graph, so every camera
// looks along +z from its object's world position, with +y up. Nothing is rendered.
#include <cstdint>
#include <vector>

#include "platform/scene/Ray.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

class Camera : public Component {
public:
    bool orthographic = false;
    // Half the picture's height in world units (orthographic).
    float orthographicSize = 5.0f;
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Bit n set: objects on layer n are rendered. All layers by default.
    int32_t cullingMask = -1;
    // Size of the picture in pixels; 0 follows the device's current resolution.
    int32_t pixelWidthOverride = 0;
    int32_t pixelHeightOverride = 0;
    // Set by effects that read scene depth (depth of field).
    bool depthTextureRequested = false;

    int32_t PixelWidth() const;
    int32_t PixelHeight() const;
    float Aspect() const;

    // (0,0) bottom left to (1,1) top right; z is the depth in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // Viewport scaled by the picture's pixel size; z is the depth.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The ray from the camera through a screen point (from the near plane when orthographic).
    Ray ScreenPointToRay(Vec2 screen) const;

    // Every active and enabled camera of the scene, in creation order.
    static std::vector<Camera*> AllCameras(const Scene& scene);

private:
    // Half extents of the view at `depth` in front of the camera.
    Vec2 HalfExtentsAt(float depth) const;
};

}  // namespace QXGame::Platform
