#pragma once
// Pointer input for a headless game: scripts, presenters and tests "press" a scene object, and
// this decides, as the engine's event system would, whether the press reaches anything. A press
// is refused, with a reason, when:
//   - the global input switch is off (InputSwitch, the state machine turns it off while screens
//     change) or there is no Host;
//   - the object does not exist or is not active in the hierarchy;
//   - nothing on the object or above it takes that kind of input;
//   - the receiving widget is not interactable (its flag, or the component is switched off);
//   - an enabled canvas group on the object or above it does not block raycasts (pointer hits
//     pass through it), or does not let widgets be operated;
//   - the object's canvas has no raycaster or its raycaster is switched off (a dialog switches
//     it off while it pops open), or the object is on no canvas at all;
//   - the object shows graphics of which none is a raycast target;
//   - the point the press lands on (the centre of the object's rectangle) is covered by an
//     element on a canvas of a higher sorting order (another form, a dialog's mask) whose
//     graphics catch pointer hits there: an active raycast target with a rectangle, not under a
//     canvas group letting hits through, on a canvas with a raycaster switched on.
// An accepted click runs pointer down and up on the nearest object that handles them, then the
// click on the nearest object with a click handler (a press on a button's label reaches the
// button). Every press attempt, refused or not, counts as a tap of the screen for widgets that
// watch the pointer (PointerState), from the next frame on.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

class Host;

enum class InputRefusal : int32_t {
    None = 0,
    InputDisabled,
    NodeMissing,
    NodeInactive,
    NoReceiver,
    NotInteractable,
    CanvasGroupPassesRaycasts,
    CanvasGroupNotInteractable,
    NoRaycaster,
    RaycasterOff,
    NotRaycastTarget,
    Covered,
};

const char* InputRefusalName(InputRefusal refusal);

struct InputResult {
    InputRefusal refusal = InputRefusal::None;
    // Empty when accepted; otherwise a sentence naming the object (by its path) and the cause.
    std::string reason;

    bool Accepted() const { return refusal == InputRefusal::None; }
    explicit operator bool() const { return Accepted(); }
};

class InputRouting {
public:
    // A tap on the object: pointer down, up and click (see above).
    static InputResult Click(GameObject* node);
    static InputResult Click(const GameObjectRef& node) { return Click(node.Get()); }
    // The same tap landing at a world point on the object (a word of a text, a spot on a map)
    // rather than at its position: PointerState::Position() is that point while handlers run.
    static InputResult ClickAt(GameObject* node, Vec2 worldPoint);
    // The object at a scene path ("Root/A/B") of the current Host's scene.
    static InputResult ClickPath(std::string_view path);
    // The checks of a click alone; nothing is pressed.
    static InputResult CheckClick(GameObject* node);

    // A drag on the object, routed to the nearest object that takes drags (a scroll view):
    // begin, moves by screen deltas (one per call; a frame step between moves gives the scroll
    // view its speed), end. Each is checked like a click.
    static InputResult BeginDrag(GameObject* node);
    static InputResult DragBy(GameObject* node, Vec2 delta);
    static InputResult EndDrag(GameObject* node);

    // Drags a slider to `value` (clamped by the slider; its change event as usual).
    static InputResult SetSliderValue(GameObject* node, float value);
    // Focuses an input field, types `text` in place of its text and ends editing (change event
    // when the text differs, then the end-edit event). A read-only field refuses typing.
    static InputResult SubmitText(GameObject* node, std::string text);
};

// Screen taps as widgets that watch the pointer see them (a bubble that hides on any tap, the
// tap effect). A tap made between frames or during frame N shows in frame N + 1.
class PointerState {
public:
    explicit PointerState(Host& host);
    PointerState(const PointerState&) = delete;
    PointerState& operator=(const PointerState&) = delete;

    // The current Host's state (nullptr without a Host).
    static PointerState* Current();

    bool PressedThisFrame() const { return _pressedNow; }
    bool ReleasedThisFrame() const { return _releasedNow; }
    // Where the last tap was: the tapped object's world x, y. While a press is held (and at
    // its release), where the finger is, in screen pixels.
    Vec2 Position() const { return _position; }
    // The last press landed on a UI element (a camera or a map ignores it). Taps routed to an
    // object always do.
    bool OverUI() const { return _overUI; }

    // Records one tap (down and up) at `position`.
    void RecordTap(Vec2 position);
    // A press held over frames: down now (shows next frame), up later. Positions in screen
    // pixels from the bottom-left, for widgets that place things where the finger was.
    void RecordPress(Vec2 screenPosition, bool overUI = false);
    // The held finger moves (a drag); nothing while no press is held.
    void RecordMove(Vec2 screenPosition);
    void RecordRelease(Vec2 screenPosition);
    bool IsHeld() const { return _held; }
    // Presses recorded so far, and the number of the press this frame shows: a widget shown by
    // a tap's click can tell that tap (shown next frame) from a later one.
    uint64_t RecordedPresses() const { return _recordedPresses; }
    uint64_t PressSerial() const { return _pressSerialNow; }

private:
    void BeginFrame();
    bool _pressedNext = false;
    bool _releasedNext = false;
    bool _held = false;
    bool _pressedNow = false;
    bool _releasedNow = false;
    bool _overUI = false;
    uint64_t _recordedPresses = 0;
    uint64_t _pressSerialNow = 0;
    Vec2 _position;
};

}  // namespace QXGame::Platform
