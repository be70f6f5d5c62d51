#pragma once
// One facade over the running UI for tests and presenters: what forms are open, what a form
// shows, and the player's hands (click, toggle, slide, type, the back key) and the clock
// (frames and game seconds). A presenter prints what this returns; a test asserts on it. It
// never reaches past the widgets' own input routing, so a click the player could not make is
// refused here too, with the reason.
//
// Stepping runs frame by frame and ends early, between two frames, once the stop check says so
// (the app's Ctrl-C) or once the game has taken a quit: a game told to quit plays no more frames.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Vec.h"

namespace QXGame {

namespace Platform {
class Host;
class UIComponent;
class GameObject;
}  // namespace Platform

class UGuiForm;

struct OpenFormInfo {
    std::string group;
    int32_t serialId = 0;
    int32_t formId = 0;
    std::string name;          // the UIFormType name, or the id's number
    bool loading = false;      // requested, not arrived yet
    bool animationFinished = false;
    // Open, its opening over, and its raycaster switched off: a dialog playing its closing
    // animation (it leaves the list when that ends).
    bool closing = false;
    // Reward icons in the air (shown on the float form, where they fly).
    int32_t flyingIcons = 0;
};

// Badge: text is what it shows ("new", the number, "dot", "!", empty for nothing); Progress: value
// is the bar's fraction; Countdown: text is its time text; Reward: a reward cell, text is its item
// and amount ("Coin +40"), isOn its claimed mark; Currency: a currency cell, text is its currency
// and short number ("Cash 2.5K"); FlyIcon: a reward icon in flight, atlas and sprite its icon;
// Figure: an animated figure, text is its skeleton's name and the animation on track 0
// ("1_Likability1 Idle").
// The parts of a reward or currency cell are not listed, nor the fly icons waiting in their pool.
enum class WidgetKind { Node, Text, Button, Toggle, Slider, InputField, Image, Badge, Progress, Countdown, Reward,
                        Currency, FlyIcon, Figure };

struct WidgetInfo {
    WidgetKind kind = WidgetKind::Node;
    std::string path;     // relative to the form's root
    std::string tag;      // the binding tag, empty when not bound
    bool active = true;   // active in the hierarchy
    std::string text;     // texts and input fields
    bool clickable = false;          // buttons, toggles, sliders, inputs: would a click get through
    std::string refusal;             // why not, when not
    bool isOn = false;               // toggles
    float value = 0.0f;              // sliders
    std::string atlas, sprite;       // images
    bool transparent = false;        // texts and images drawn with alpha 0 (faded out)
};

struct FormDescription {
    OpenFormInfo form;
    std::vector<WidgetInfo> widgets;  // hierarchy order
};

struct DriverResult {
    bool ok = false;
    std::string reason;  // why it was refused or not found; empty on success
    explicit operator bool() const { return ok; }
};

// What one press of the back key changed, by form instance.
struct BackResult {
    std::vector<OpenFormInfo> closed;   // gone from the list
    std::vector<OpenFormInfo> closing;  // began their closing animation
    std::vector<OpenFormInfo> opened;   // new in the list (open or loading)
};

class UiDriver {
public:
    // In place of a form id: the game's world, the loaded scenes (the business map) with the UI
    // on their canvases ("scene" in the presenter). Its nodes are named by their path from a
    // loaded scene's root ("BusinessScene/BusinessManager/BusinessModule/Buildings/Bar").
    static constexpr int32_t kSceneView = -1;

    // The most game time one call may move (30 days). More is refused: a slip of the keyboard
    // must not run the game for years, and frame counts stay far from any overflow.
    static constexpr double kMaxSecondsPerCall = 30.0 * 24.0 * 60.0 * 60.0;

    UiDriver(Platform::Host& host, Platform::UIComponent& ui);

    // Asked between any two frames of a stepping call; true ends the call.
    void SetStopCheck(std::function<bool()> stop) { _stop = std::move(stop); }
    bool StopAsked() const { return _stop && _stop(); }
    // Why stepping must not go on (a stop was asked for, or the game has quit), or empty.
    std::string StopReason() const;

    // Every open or loading form, bottom group first, each group bottom form first.
    std::vector<OpenFormInfo> Forms() const;
    // The open form of that id (the top-most one when several instances are open).
    UGuiForm* FindForm(int32_t formId) const;
    std::optional<FormDescription> Describe(int32_t formId) const;
    // "SettingUI is still loading" or "SettingUI is not open", for a form FindForm does not find.
    std::string WhyNotOpen(int32_t formId) const;

    // What a tap on a node's spot of the screen lands on when something other than the node lies
    // over it and takes the tap (the strong guide's tap area over its lifted target); nullptr:
    // the node itself. Installed by the guides.
    static inline std::function<Platform::GameObject*(const Platform::GameObject*)> TapLandsOn;

    // The target is a binding tag of the form, or a node path relative to the form's root.
    DriverResult Click(int32_t formId, std::string_view target);
    DriverResult Toggle(int32_t formId, std::string_view target, bool on);
    DriverResult Slide(int32_t formId, std::string_view target, float value);
    DriverResult Type(int32_t formId, std::string_view target, std::string_view text);
    // A drag of a bound object or node (a scroll view) by (dx, dy) screen pixels, in `steps`
    // moves one frame apart; and a drag of the scene's camera: the finger goes down on the
    // middle of the screen, moves the same way and lifts (with a dialog or a full screen up, the
    // finger is on that form, and the camera does not take it).
    DriverResult Drag(int32_t formId, std::string_view target, float dx, float dy, int steps = 10);
    DriverResult DragCamera(float dx, float dy, int steps = 10);

    // The addresses the game opened in the browser since the last call, oldest first.
    std::vector<std::string> TakeOpenedUrls();
    // The Android back key, delivered by one frame step; what it did to the forms.
    BackResult Back();

    // Frames of the host's fixed step; game seconds as whole frames at the fixed step. Each
    // refuses more than kMaxSecondsPerCall of game time (moving nothing) and fails when stepping
    // was stopped before the end (StopReason says why).
    DriverResult Step(int64_t frames = 1);
    DriverResult Wait(double seconds);
    // Steps until `done` (asked before each frame), at most `seconds` of game time; when time
    // runs out the reason is "<failure> within <seconds> s".
    DriverResult StepUntil(const std::function<bool()>& done, double seconds, std::string_view failure = "not done");
    // Steps until the form is open (arrived, not loading), at most `seconds` of game time.
    DriverResult UntilForm(int32_t formId, double seconds);
    // The app goes to the background for `seconds` and comes back (two frames: pause, resume).
    DriverResult Pause(double seconds);
    // Steps frames at the pace of real time until the game's HTTP client has no exchange
    // pending, at most `realSeconds` of real time (the answers come from outside the game's
    // clock); fails when requests are still pending then.
    DriverResult UntilNetIdle(double realSeconds);

    Platform::Host& Host() const { return _host; }
    Platform::UIComponent& UI() const { return _ui; }

private:
    // The root objects of the loaded scenes.
    std::vector<Platform::GameObject*> SceneRoots() const;
    Platform::Vec2 CentreOnScreen() const;
    Platform::GameObject* Resolve(int32_t formId, std::string_view target, std::string& why) const;
    // Empty when `seconds` may be moved; else the refusal.
    std::string RefuseSeconds(double seconds, std::string_view what) const;
    int64_t FramesFor(double seconds) const;

    Platform::Host& _host;
    Platform::UIComponent& _ui;
    std::function<bool()> _stop;
    size_t _urlsSeen = 0;
};

}  // namespace QXGame
