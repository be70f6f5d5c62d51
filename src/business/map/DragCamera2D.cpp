/*
 * Moves its object up and down with the finger through a small state machine. Update turns pointer
 * events into states, SetDragState stores a state and runs it at once, and RunState does the work
 * and may itself go on to the next state. Drag measures the speed, Up hands it to the glide and
 * Inertia uses it up. LateUpdate then pulls the position back into the boundary. CameraMoveManager
 * stands apart and tweens objects found by name.
 */
#include "business/map/DragCamera2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/tools/DebugTool.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/scene/Camera.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenShortcuts.h"

namespace QXGame {

using Platform::Vec2;
using Platform::Vec3;

namespace {

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Without a host the frame lasts 0 seconds: a drag then records no speed and a glide stands still.
float FrameTime() {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Time().deltaTime : 0.0f;
}

}  // namespace

std::string_view DragCamera2D::StateName(DragState state) {
    switch (state) {
        case DragState::None: return "None";
        case DragState::Down: return "Down";
        case DragState::Drag: return "Drag";
        case DragState::Up: return "Up";
        case DragState::Inertia: return "Inertia";
    }
    return "?";
}

void DragCamera2D::Awake() {
    _camera = GetComponent<Platform::Camera>();
    if (!_camera) {
        const std::vector<Platform::Camera*> all = Platform::Camera::AllCameras(gameObject()->GetScene());
        // There is no break, so the last camera with this name wins.
        for (Platform::Camera* c : all)
            if (c->gameObject()->Name() == "Main Camera") _camera = c;
        if (!_camera && !all.empty()) _camera = all.front();
    }
    if (_camera) _halfSize = {_camera->orthographicSize * _camera->Aspect(), _camera->orthographicSize};
}

Vec3 DragCamera2D::ScreenToWorld(Vec2 screen) const {
    if (!_camera) return {};
    return _camera->ScreenPointToRay(screen).origin;
}

void DragCamera2D::SetDragState(DragState state) {
    // Stored before the run, because the run may change state again: a release without speed goes
    // Up, Inertia, None inside this one call, and None must be what remains.
    _dragState = state;
    DebugTool::Log(LogTag, [&] { return "SetDragState:" + std::string(StateName(state)); });
    RunState(state);
}

void DragCamera2D::Update() {
    Platform::PointerState* pointer = Platform::PointerState::Current();
    if (!pointer) return;
    if (pointer->PressedThisFrame()) SetDragState(DragState::Down);
    // Down has to run first: it falls back to None for a refused press, and the held finger then
    // drags nothing.
    if (_dragState == DragState::Down && pointer->IsHeld()) SetDragState(DragState::Drag);
    if (_dragState != DragState::None && pointer->ReleasedThisFrame()) SetDragState(DragState::Up);
    RunState(_dragState);
}

void DragCamera2D::RunState(DragState state) {
    Platform::PointerState* pointer = Platform::PointerState::Current();
    Platform::Host* host = Platform::Host::Current();
    switch (state) {
        case DragState::None: break;
        case DragState::Down: {
            const bool inputOn = host && host->Input().Enabled();
            if (!inputOn || !pointer || pointer->OverUI()) {
                SetDragState(DragState::None);
                return;
            }
            _pressPoint = _dragPoint = pointer->Position();
            _canDrag = false;
            // A tap after a glide must not glide again.
            _lastDragVelocity = {};
            break;
        }
        case DragState::Drag: {
            if (!pointer) return;
            const Vec2 now = pointer->Position();
            // _dragPoint stays at the press until the threshold is passed. Moving 3 pixels across
            // and 4 up is a length of 5, not above the default 5, so nothing moves yet. Sideways
            // travel counts here although only y is applied.
            if (!_canDrag) {
                const Vec2 d = now - _dragPoint;
                if (std::sqrt(d.x * d.x + d.y * d.y) <= dragThreshold) return;
                _canDrag = true;
            }
            // Old point minus new point: a finger moving up lowers the camera, so the map follows
            // the finger.
            const float distance = ScreenToWorld(_dragPoint).y - ScreenToWorld(now).y;
            Platform::GameObject& self = *gameObject();
            Vec3 p = self.Position();
            p.y += distance;
            self.SetPosition(p);
            const float dt = FrameTime();
            Vec3 velocity = dt > 0.0f ? Vec3{0.0f, distance / dt, 0.0f} : Vec3{};
            const float speed = Length(velocity);
            // 0.6 units in 0.02 seconds is 30 units per second, scaled by 20/30 to the default cap
            // of 20.
            if (speed > maxInertiaSpeed) velocity = velocity * (maxInertiaSpeed / speed);
            _lastDragVelocity = velocity;
            _dragPoint = now;
            break;
        }
        case DragState::Up:
            // The speed is that of the last Drag run, so a finger held still before the release
            // gives no glide.
            _currentVelocity = _lastDragVelocity;
            SetDragState(DragState::Inertia);
            break;
        case DragState::Inertia: {
            if (Length(_currentVelocity) < 0.1f) {
                _currentVelocity = {};
                SetDragState(DragState::None);
                return;
            }
            const float dt = FrameTime();
            Platform::GameObject& self = *gameObject();
            self.SetPosition(self.Position() + _currentVelocity * dt);
            // With the default 5 and a frame of 0.02 seconds, each step takes a tenth of the
            // speed: 20, 18, 16.2. The upper limit of 1 makes a long frame stop the glide, where a
            // factor above 1 would reverse it.
            _currentVelocity = _currentVelocity + (Vec3{} - _currentVelocity) * std::clamp(inertiaDeceleration * dt, 0.0f, 1.0f);
            break;
        }
    }
}

void DragCamera2D::LateUpdate() { Clamp(); }

void DragCamera2D::Clamp() {
    if (!boundary) return;
    const Vec3 min = boundary->Min();
    const Vec3 max = boundary->Max();
    Platform::GameObject& self = *gameObject();
    Vec3 p = self.Position();
    // The lower limit first: a box smaller than the view keeps the view at its top edge.
    auto clampAxis = [](float v, float lo, float hi) {
        if (v < lo) v = lo;
        if (v > hi) v = hi;
        return v;
    };
    // The centre keeps half a view from either side: a box from -10 to 10 with a half size of 5
    // leaves -5 to 5.
    p.x = clampAxis(p.x, min.x + _halfSize.x, max.x - _halfSize.x);
    p.y = clampAxis(p.y, min.y + _halfSize.y, max.y - _halfSize.y);
    if (p != self.Position()) self.SetPosition(p);
}

namespace {

Platform::GameObject* FindCamera(std::string_view cameraName) {
    Platform::Host* host = Platform::Host::Current();
    Platform::GameObject* found = nullptr;
    if (host) {
        // Depth-first from each root; the first object with the name is taken, whether or not it
        // carries a camera.
        std::function<void(Platform::GameObject&)> walk = [&](Platform::GameObject& o) {
            if (found) return;
            if (o.Name() == cameraName) {
                found = &o;
                return;
            }
            for (Platform::GameObject* c : o.Children()) walk(*c);
        };
        for (Platform::GameObject* root : host->Scene().Roots()) walk(*root);
    }
    if (!found) Platform::EngineLog::Error("错误，找不到名为" + std::string(cameraName) + "的相机");
    return found;
}

}  // namespace

void CameraMoveManager::ChangeCameraPos(std::string_view cameraName, Vec3 targetPos, float duration) {
    if (Platform::GameObject* camera = FindCamera(cameraName)) Platform::Tweens::LocalMove(*camera, targetPos, duration);
}

void CameraMoveManager::ChangeCameraPosAndBack(std::string_view cameraName, Vec3 targetPos, float duration,
                                               float stayTime) {
    Platform::GameObject* camera = FindCamera(cameraName);
    if (!camera) return;
    // Local, to match LocalMove, and read before the sequence is built. The whole trip lasts twice
    // the duration plus the stay.
    const Vec3 back = camera->LocalPosition();
    Platform::Sequence s = Platform::Tweens::NewSequence();
    s.Append(Platform::Tweens::LocalMove(*camera, targetPos, duration))
        .AppendInterval(stayTime)
        .Append(Platform::Tweens::LocalMove(*camera, back, duration));
}

}  // namespace QXGame
