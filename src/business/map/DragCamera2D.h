#pragma once
// The business map's camera: the player drags it up and down (never sideways), a release after
// a fast drag glides on and slows down, and the view stays inside the boundary box. A press that
// lands on a UI element (a marker, a form) never drags, nor does any press while input is off.
//
// Read from the pointer (Platform::PointerState): pressed, held and released, and where the
// finger is in screen pixels while held.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/scene/Bounds.h"

namespace QXGame {

namespace Platform {
class Camera;
}

class DragCamera2D : public Platform::Component {
public:
    enum class DragState : int32_t { None = 0, Down = 1, Drag = 2, Up = 3, Inertia = 4 };
    static constexpr std::string_view LogTag = "DragCamera2DTag";

    // Pixels the finger must move before a drag starts.
    float dragThreshold = 5.0f;
    // How fast a glide slows down, per second.
    float inertiaDeceleration = 5.0f;
    // World units per second a glide starts with at most.
    float maxInertiaSpeed = 20.0f;
    // The box the view stays inside (the scene's boundary collider); none: no limit.
    std::optional<Platform::Bounds> boundary;

    DragState State() const { return _dragState; }
    Platform::Vec3 Velocity() const { return _currentVelocity; }
    Platform::Camera* ViewCamera() const { return _camera; }
    // Half the view's size in world units, taken when the camera was set up.
    Platform::Vec2 HalfSize() const { return _halfSize; }

    static std::string_view StateName(DragState state);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void SetDragState(DragState state);
    void RunState(DragState state);
    Platform::Vec3 ScreenToWorld(Platform::Vec2 screen) const;
    void Clamp();

    Platform::Camera* _camera = nullptr;
    DragState _dragState = DragState::None;
    Platform::Vec2 _dragPoint;
    Platform::Vec2 _pressPoint;
    bool _canDrag = false;
    Platform::Vec3 _lastDragVelocity;
    Platform::Vec3 _currentVelocity;
    Platform::Vec2 _halfSize;
};

// Camera moves by object name (available to features and tools; the map itself never calls
// them). An unknown name logs an error and moves nothing.
class CameraMoveManager {
public:
    static void ChangeCameraPos(std::string_view cameraName, Platform::Vec3 targetPos, float duration);
    // There, a stay of `stayTime` seconds, and back to where it was.
    static void ChangeCameraPosAndBack(std::string_view cameraName, Platform::Vec3 targetPos, float duration,
                                       float stayTime);
};

}  // namespace QXGame
