/*
 * Decides whether a simulated press reaches a scene object and, if so, calls the handlers. The
 * press is first recorded in PointerState, then CheckNode tests the host and the object, a search
 * up the parents finds the receiver, and CheckReach tests the receiver, the canvas groups, the
 * canvas and whatever is drawn above. Drags take the same path but record no tap. Handlers run
 * synchronously inside the call and may destroy the objects involved, so code that continues after
 * one must check its references again. PointerState gathers presses as they come and publishes
 * them once per frame in the Input phase.
 */
#include "platform/ui/InputRouting.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/scene/Placement.h"
#include "platform/ui/Graphic.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/HostLocal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/Widgets.h"

namespace QXGame::Platform {

const char* InputRefusalName(InputRefusal refusal) {
    switch (refusal) {
        case InputRefusal::None:
            return "None";
        case InputRefusal::InputDisabled:
            return "InputDisabled";
        case InputRefusal::NodeMissing:
            return "NodeMissing";
        case InputRefusal::NodeInactive:
            return "NodeInactive";
        case InputRefusal::NoReceiver:
            return "NoReceiver";
        case InputRefusal::NotInteractable:
            return "NotInteractable";
        case InputRefusal::CanvasGroupPassesRaycasts:
            return "CanvasGroupPassesRaycasts";
        case InputRefusal::CanvasGroupNotInteractable:
            return "CanvasGroupNotInteractable";
        case InputRefusal::NoRaycaster:
            return "NoRaycaster";
        case InputRefusal::RaycasterOff:
            return "RaycasterOff";
        case InputRefusal::NotRaycastTarget:
            return "NotRaycastTarget";
        case InputRefusal::Covered:
            return "Covered";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer; the switch has
    // no default, so compilers can warn about a missing case.
    return "Unknown";
}

// ---- PointerState ----

PointerState::PointerState(Host& host) {
    // The handler captures this, so the state must live for as long as the host may run its phase
    // handlers.
    host.AddPhaseHandler(FramePhase::Input, [this] { BeginFrame(); });
}

PointerState* PointerState::Current() {
    Host* host = Host::Current();
    return host ? &HostLocal<PointerState>::Of(*host) : nullptr;
}

// Leaves _held alone, which is how BeginFrame tells a tap from a held press. The position and the
// over-UI flag change at once, while the press itself shows only after the next BeginFrame.
void PointerState::RecordTap(Vec2 position) {
    ++_recordedPresses;
    _pressedNext = true;
    _overUI = true;
    _position = position;
}

void PointerState::RecordPress(Vec2 screenPosition, bool overUI) {
    ++_recordedPresses;
    _pressedNext = true;
    _held = true;
    _overUI = overUI;
    _position = screenPosition;
}

void PointerState::RecordMove(Vec2 screenPosition) {
    if (_held) _position = screenPosition;
}

// A press and its release recorded between the same two frames both show in the next one, since
// _pressedNext is still set and _held is already false.
void PointerState::RecordRelease(Vec2 screenPosition) {
    _releasedNext = true;
    _held = false;
    _position = screenPosition;
}

// Moves what was gathered since the last frame into the values widgets read. Several presses in
// one gap fold into one: if presses 4 and 5 were both recorded, the frame shows a single press
// with serial 5. In a frame without a press the serial keeps its old value.
void PointerState::BeginFrame() {
    _pressedNow = _pressedNext;
    if (_pressedNext) _pressSerialNow = _recordedPresses;
    // A tap is down and up in one frame; a held press is up only once released.
    _releasedNow = (_pressedNext && !_held) || _releasedNext;
    // Cleared so that a press or release shows for one frame only.
    _pressedNext = _releasedNext = false;
}

// ---- routing ----

namespace {

InputResult Refuse(InputRefusal refusal, std::string reason) { return {refusal, std::move(reason)}; }

// The nearest object, from `node` up, carrying a component of kind Handler (switched off or not:
// a switched-off receiver is refused by name rather than passed over).
template <class Handler>
GameObject* NearestHolder(GameObject* node) {
    for (GameObject* o = node; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (dynamic_cast<Handler*>(c.get())) return o;
    return nullptr;
}

// Returns the component rather than the handler interface because CheckReach needs its enabled
// state and its type. A null holder is accepted, so the result of NearestHolder can be passed
// straight in.
template <class Handler>
Component* FirstHandler(GameObject* holder) {
    if (!holder) return nullptr;
    for (const auto& c : holder->Components())
        if (dynamic_cast<Handler*>(c.get())) return c.get();
    return nullptr;
}

// Builds the list before any handler is called, so a handler that adds or removes components does
// not disturb the walk over Components().
template <class Handler>
std::vector<Handler*> EnabledHandlers(GameObject& o) {
    std::vector<Handler*> out;
    for (const auto& c : o.Components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h && c->IsActiveAndEnabled()) out.push_back(h);
    return out;
}

// The checks every kind of press shares, before the receiver is known.
InputResult CheckNode(GameObject* node) {
    // The order decides which reason is reported: a null node while input is off gives
    // InputDisabled, not NodeMissing. Once this accepts, callers may dereference the node.
    Host* host = Host::Current();
    if (!host) return Refuse(InputRefusal::InputDisabled, "there is no Host to take input");
    if (!host->Input().Enabled()) return Refuse(InputRefusal::InputDisabled, "input is switched off");
    if (!node) return Refuse(InputRefusal::NodeMissing, "the object does not exist");
    if (!node->ActiveInHierarchy())
        return Refuse(InputRefusal::NodeInactive, fmt::format("'{}' is not active in the hierarchy", node->Path()));
    return {};
}

// An object's rectangle in world space; false when it has none or it is squashed to nothing.
bool WorldRect(const GameObject& o, Rect& out) {
    const auto* rect = o.GetComponent<RectTransform>();
    if (!rect) return false;
    const Rect r = rect->GetRect();
    const Vec3 a = TransformPoint(o, {r.x, r.y, 0.0f});
    const Vec3 b = TransformPoint(o, {r.XMax(), r.YMax(), 0.0f});
    // A negative scale swaps the corners, so the smaller coordinate becomes the origin and the
    // size is taken as absolute: corners at x = 10 and x = -10 give x = -10 and width 20.
    out = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    return out.width > 0.0f && out.height > 0.0f;
}

// Where a press of the object lands: the centre of its rectangle (its position without one).
Vec2 PressPoint(const GameObject& node) {
    if (const auto* rect = node.GetComponent<RectTransform>()) {
        const Rect local = rect->GetRect();
        const Vec3 c = TransformPoint(node, {local.Center().x, local.Center().y, 0.0f});
        return {c.x, c.y};
    }
    const Vec3 p = node.Position();
    return {p.x, p.y};
}

// Whether pointer hits land on the object's own graphics and get as far as its canvas.
bool CatchesHits(const GameObject& o) {
    bool target = false;
    for (const Graphic* g : o.GetComponents<Graphic>()) target = target || (g->raycastTarget && g->Enabled());
    if (!target) return false;
    // Starts at the object itself and goes up. A disabled group has no say, and a group that
    // ignores its parents ends the walk after its own blocksRaycasts has been tested.
    for (const GameObject* p = &o; p; p = p->Parent()) {
        const auto* group = p->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!group->blocksRaycasts) return false;
        if (group->ignoreParentGroups) break;
    }
    const Canvas* canvas = Canvas::Of(o);
    const auto* raycaster = canvas ? canvas->gameObject()->GetComponent<GraphicRaycaster>() : nullptr;
    return raycaster && raycaster->Enabled();
}

// The best candidate so far in FindCover's walk; order means something only once object is set.
struct Cover {
    const GameObject* object = nullptr;
    int order = 0;
};

// The top-most object drawn on a canvas of a higher sorting order than `order` that catches
// hits at `point`; the pressed object's own subtree does not count (a hit there still reaches it).
void FindCover(const GameObject& o, const GameObject& pressed, Vec2 point, int order, Cover& best) {
    // Returning here skips the whole subtree, which is how the pressed object's children are left
    // out and inactive branches cost nothing.
    if (!o.ActiveInHierarchy() || &o == &pressed) return;
    if (o.GetComponent<Graphic>()) {
        const Canvas* canvas = Canvas::Of(o);
        // Without a canvas the object is given the pressed canvas's own order, so the strict
        // comparison below rules it out.
        const int drawn = canvas ? canvas->EffectiveSortingOrder() : order;
        Rect r;
        // Both order tests are strict, so elements level with the pressed canvas do not cover it,
        // and of equal candidates the first one visited stays. With order 10 and hits at 20, 30
        // and 30, the first 30 wins. The cheap comparisons come before the rectangle and parent
        // walks.
        if (drawn > order && (!best.object || drawn > best.order) && WorldRect(o, r) &&
            point.x >= r.x && point.x <= r.XMax() && point.y >= r.y && point.y <= r.YMax() && CatchesHits(o))
            best = {&o, drawn};
    }
    // Children are visited even when this object has no graphic or misses the point, since a child
    // may lie outside its parent's rectangle or sit on another canvas.
    for (const GameObject* child : o.Children()) FindCover(*child, pressed, point, order, best);
}

// The checks between the pressed object, its receiver and its canvas.
InputResult CheckReach(GameObject& node, const Component& receiver) {
    // Null for a plain click listener, which has no interactable flag and is judged by its enabled
    // state alone.
    const auto* selectable = dynamic_cast<const Selectable*>(&receiver);
    if (!receiver.Enabled() || (selectable && !selectable->interactable))
        return Refuse(InputRefusal::NotInteractable,
                      fmt::format("'{}' is not interactable", receiver.gameObject()->Path()));
    // The walk starts at the pressed object, not at the receiver, so a canvas group on a button's
    // label also counts when the label is what was pressed.
    for (const GameObject* o = &node; o; o = o->Parent()) {
        const auto* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!group->blocksRaycasts)
            return Refuse(InputRefusal::CanvasGroupPassesRaycasts,
                          fmt::format("'{}' is under canvas group '{}', which lets pointer hits pass through",
                                      node.Path(), o->Path()));
        // Only widgets obey a group's interactable flag; plain click listeners do not.
        if (selectable && !group->interactable)
            return Refuse(
                InputRefusal::CanvasGroupNotInteractable,
                fmt::format("'{}' is under canvas group '{}', which is not interactable", node.Path(), o->Path()));
        if (group->ignoreParentGroups) break;
    }
    const Canvas* canvas = Canvas::Of(node);
    if (!canvas) return Refuse(InputRefusal::NoRaycaster, fmt::format("'{}' is on no canvas", node.Path()));
    const auto* raycaster = canvas->gameObject()->GetComponent<GraphicRaycaster>();
    if (!raycaster)
        return Refuse(InputRefusal::NoRaycaster, fmt::format("the canvas '{}' of '{}' has no raycaster",
                                                             canvas->gameObject()->Path(), node.Path()));
    if (!raycaster->Enabled())
        return Refuse(InputRefusal::RaycasterOff,
                      fmt::format("the raycaster of canvas '{}' is switched off", canvas->gameObject()->Path()));
    const auto graphics = node.GetComponents<Graphic>();
    // An object with no graphics passes this test; it is refused only when it has some and none of
    // them is both enabled and a raycast target.
    if (!graphics.empty()) {
        bool any = false;
        for (const Graphic* g : graphics) any = any || (g->raycastTarget && g->Enabled());
        if (!any)
            return Refuse(InputRefusal::NotRaycastTarget,
                          fmt::format("'{}' shows nothing that pointer hits land on", node.Path()));
    }
    // A form drawn above (a dialog's full-screen mask) takes the hit first.
    const int order = canvas->EffectiveSortingOrder();
    const Vec2 point = PressPoint(node);
    Cover cover;
    // Searches from the roots of the pressed object's own scene, because a covering form need not
    // be related to it in the hierarchy.
    for (const GameObject* root : node.GetScene().Roots()) FindCover(*root, node, point, order, cover);
    if (cover.object)
        return Refuse(InputRefusal::Covered,
                      fmt::format("'{}' is covered by '{}', drawn above it (sorting order {} over {})", node.Path(),
                                  cover.object->Path(), cover.order, order));
    return {};
}

// Set by ClickAt for the length of its click.
std::optional<Vec2> g_tapPoint;

// The point set by ClickAt wins over the object's position. A null node without such a point
// records (0, 0), and without a Host nothing is recorded.
void RecordTap(GameObject* node) {
    PointerState* pointer = PointerState::Current();
    if (!pointer) return;
    const Vec3 p = node ? node->Position() : Vec3{};
    pointer->RecordTap(g_tapPoint ? *g_tapPoint : Vec2{p.x, p.y});
}

template <class W>
W* NearestWidget(GameObject* node) {
    for (GameObject* o = node; o; o = o->Parent())
        if (auto* w = o->GetComponent<W>()) return w;
    return nullptr;
}

}  // namespace

// A click handler anywhere up the parents is preferred as the receiver; a pointer-down handler is
// looked for only when there is none. A null node is turned away by CheckNode before the searches
// and the message use it.
InputResult InputRouting::CheckClick(GameObject* node) {
    if (InputResult r = CheckNode(node); !r) return r;
    const Component* receiver = FirstHandler<IPointerClickHandler>(NearestHolder<IPointerClickHandler>(node));
    if (!receiver) receiver = FirstHandler<IPointerDownHandler>(NearestHolder<IPointerDownHandler>(node));
    if (!receiver)
        return Refuse(InputRefusal::NoReceiver, fmt::format("'{}' has nothing that takes a click", node->Path()));
    return CheckReach(*node, *receiver);
}

InputResult InputRouting::Click(GameObject* node) {
    // Recorded before the checks because a refused press still counts as a tap.
    RecordTap(node);
    InputResult r = CheckClick(node);
    if (!r) return r;
    const GameObjectRef pressed = node->Ref();
    // Handlers may close the screen or destroy objects: every step checks what it still has.
    if (GameObject* down = NearestHolder<IPointerDownHandler>(node)) {
        const GameObjectRef holder = down->Ref();
        for (auto* h : EnabledHandlers<IPointerDownHandler>(*down)) h->OnPointerDown(*node);
        // The press was accepted and partly delivered, so losing an object here still returns the
        // accepted result. Both references are needed: the holder for the next loop, the pressed
        // object as its argument.
        if (!pressed.IsAlive() || !holder.IsAlive()) return r;
        // Pointer up goes to the object that took pointer down, but the enabled handlers are
        // collected again because a down handler may have switched some on or off.
        for (auto* h : EnabledHandlers<IPointerUpHandler>(*down)) h->OnPointerUp(*node);
        if (!pressed.IsAlive()) return r;
    }
    // Looked up only now, so it follows any change the down and up handlers made to the hierarchy.
    if (GameObject* click = NearestHolder<IPointerClickHandler>(node)) {
        const GameObjectRef holder = click->Ref();
        for (auto* h : EnabledHandlers<IPointerClickHandler>(*click)) {
            // Tested before each handler, so one that closes the screen stops the rest. The
            // holder's reference comes first because click must not be dereferenced once its
            // object is gone.
            if (!holder.IsAlive() || !pressed.IsAlive() || !click->ActiveInHierarchy()) break;
            h->OnPointerClick(*node);
        }
    }
    return r;
}

namespace {
// Runs `call` on the drag handlers of the nearest object from `node` up that has one.
template <class F>
InputResult RouteDrag(GameObject* node, F&& call) {
    // Begin, move and end each run through here in full, so a drag can be refused halfway, for
    // example when input is switched off between two moves.
    if (InputResult r = CheckNode(node); !r) return r;
    GameObject* holder = NearestHolder<IDragHandler>(node);
    const Component* receiver = FirstHandler<IDragHandler>(holder);
    if (!receiver) return Refuse(InputRefusal::NoReceiver, fmt::format("'{}' has nothing that takes a drag", node->Path()));
    if (InputResult r = CheckReach(*node, *receiver); !r) return r;
    for (auto* h : EnabledHandlers<IDragHandler>(*holder)) call(*h);
    return {};
}
}  // namespace

InputResult InputRouting::BeginDrag(GameObject* node) {
    return RouteDrag(node, [node](IDragHandler& h) { h.OnBeginDrag(*node); });
}

InputResult InputRouting::DragBy(GameObject* node, Vec2 delta) {
    return RouteDrag(node, [node, delta](IDragHandler& h) { h.OnDrag(*node, delta); });
}

InputResult InputRouting::EndDrag(GameObject* node) {
    return RouteDrag(node, [node](IDragHandler& h) { h.OnEndDrag(*node); });
}

InputResult InputRouting::ClickAt(GameObject* node, Vec2 worldPoint) {
    // The destructor clears the point however Click ends, exceptions included, so a later plain
    // Click cannot pick up an old one.
    struct Restore {
        ~Restore() { g_tapPoint.reset(); }
    } restore;
    // Only RecordTap reads this point; the reach checks go on using the centre of the object's
    // rectangle.
    g_tapPoint = worldPoint;
    return Click(node);
}

InputResult InputRouting::ClickPath(std::string_view path) {
    Host* host = Host::Current();
    GameObject* node = host ? host->Scene().Find(path).Get() : nullptr;
    if (host && !node) {
        RecordTap(nullptr);
        // Tested before the missing object is reported, to keep the order CheckNode uses.
        if (!host->Input().Enabled()) return Refuse(InputRefusal::InputDisabled, "input is switched off");
        return Refuse(InputRefusal::NodeMissing, fmt::format("there is no object at '{}'", path));
    }
    // Without a Host the node is null here as well, and Click then refuses with InputDisabled.
    return Click(node);
}

InputResult InputRouting::SetSliderValue(GameObject* node, float value) {
    RecordTap(node);
    if (InputResult r = CheckNode(node); !r) return r;
    Slider* slider = NearestWidget<Slider>(node);
    if (!slider) return Refuse(InputRefusal::NoReceiver, fmt::format("'{}' has no slider", node->Path()));
    // The pressed object may be a part below the slider: groups, canvas and cover are judged for
    // that part, the enabled state for the slider.
    if (InputResult r = CheckReach(*node, *slider); !r) return r;
    slider->SetValue(value);
    return {};
}

InputResult InputRouting::SubmitText(GameObject* node, std::string text) {
    RecordTap(node);
    if (InputResult r = CheckNode(node); !r) return r;
    InputField* field = NearestWidget<InputField>(node);
    if (!field) return Refuse(InputRefusal::NoReceiver, fmt::format("'{}' has no input field", node->Path()));
    if (InputResult r = CheckReach(*node, *field); !r) return r;
    // Tested before the field is activated, so a refused submit leaves its text and focus as they
    // were.
    if (field->readOnly)
        return Refuse(InputRefusal::NotInteractable,
                      fmt::format("the input field '{}' is read-only", field->gameObject()->Path()));
    // Taken before the text changes, since a change handler may destroy the field; editing is then
    // ended only if its object is still alive.
    const GameObjectRef keep = field->gameObject()->Ref();
    field->ActivateInputField();
    field->SetText(std::move(text));
    if (keep.IsAlive()) field->DeactivateInputField();
    return {};
}

}  // namespace QXGame::Platform
