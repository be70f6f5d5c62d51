/*
 * Holds the behaviour of the clickable, draggable and editable widgets. Pointer handlers for
 * clicks first check that the widget is active and interactable, then change its state. The
 * setters bring a value into range before comparing it with the old one, and a change event goes
 * out only for a real difference, after the new value is stored. Toggles and their group call each
 * other, so the order of steps in Toggle::Set matters.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/Host.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UICanvas.h"

namespace QXGame::Platform {

// ---- Selectable ----

bool Selectable::GroupsAllowInteraction(const GameObject& node) {
    for (const GameObject* o = &node; o; o = o->Parent()) {
        const auto* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!group->interactable) return false;
        // Tested after the group's own interactable flag: it shuts out the groups above but not
        // this one.
        if (group->ignoreParentGroups) break;
    }
    return true;
}

bool Selectable::IsInteractable() const {
    return interactable && Enabled() && gameObject() && GroupsAllowInteraction(*gameObject());
}

// ---- Button ----

void Button::OnPointerClick(GameObject&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (const auto& t : _toggles)
        if (t.Get() == &toggle) return;
    _toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(const Toggle& toggle) {
    // Also clears out references to toggles that have been destroyed.
    std::erase_if(_toggles, [&](const ComponentRef<Toggle>& t) { return !t.IsAlive() || t.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : _toggles)
        if (Toggle* toggle = t.Get()) out.push_back(toggle);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool oldAllow = allowSwitchOff;
    // Without this the group would refuse to let its last active toggle go off. The old setting is
    // put back afterwards.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = oldAllow;
}

void ToggleGroup::NotifyToggleOn(const Toggle& toggle, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == &toggle) continue;
        notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    }
}

// ---- Toggle ----

void Toggle::SetGroup(ToggleGroup* group, bool notify) {
    // Leave the old group first, so that a toggle is never listed in two groups.
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(*this);
    _group = group;
    if (!group) return;
    group->RegisterToggle(*this);
    // A toggle that is already on when it joins turns the others off, which keeps a single one on.
    if (_isOn) group->NotifyToggleOn(*this, notify);
}

void Toggle::Set(bool on, bool notify) {
    if (_isOn == on) return;
    const bool before = _isOn;
    // Stored before the group is asked, so AnyTogglesOn sees the new state and the others can go
    // off while this one is on.
    _isOn = on;
    ToggleGroup* group = _group.Get();
    if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // Turning on always wins; turning the last one off is refused unless the group allows it.
        if (_isOn || (!group->AnyTogglesOn() && !group->allowSwitchOff)) {
            _isOn = true;
            group->NotifyToggleOn(*this, notify);
        }
    }
    // Comes after the group's work: when B replaces A, A's listeners hear "off" before B's hear
    // "on".
    if (notify && _isOn != before) onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(GameObject&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = _group.Get()) group->UnregisterToggle(*this);
}

// ---- Slider ----

float Slider::Clamp(float v) const {
    // std::clamp needs its lower bound first, so the ends are sorted and a reversed range such as
    // 20 to 10 works as well.
    float c = std::clamp(v, std::min(_min, _max), std::max(_min, _max));
    if (_wholeNumbers) c = std::round(c);
    return c;
}

void Slider::Set(float value, bool notify) {
    const float v = Clamp(value);
    // Compared after clamping, so pushing past the end of the range sends no further events.
    if (v == _value) return;
    _value = v;
    if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetRange(float minValue, float maxValue) {
    _min = minValue;
    _max = maxValue;
    // Fits the current value to the new range: 8 in a range of 0 to 5 becomes 5, and listeners are
    // told.
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero, so it reads as 0.
    if (_max == _min) return 0.0f;
    return (_value - _min) / (_max - _min);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(_min + (_max - _min) * std::clamp(normalized, 0.0f, 1.0f));
}

// ---- InputField ----

namespace {
// The first `limit` code points of UTF-8 text.
std::string CutToCodePoints(std::string text, int limit) {
    // A limit of 0 or less means no limit.
    if (limit <= 0) return text;
    size_t i = 0;
    int count = 0;
    while (i < text.size()) {
        // Here i is the first byte after the last code point kept, so no character is split. With
        // limit 2, "a" plus a three-byte character is cut at byte 4.
        if (count == limit) {
            text.resize(i);
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        ++count;
    }
    return text;
}
}  // namespace

void InputField::Set(std::string text, bool notify) {
    text = CutToCodePoints(std::move(text), characterLimit);
    // Compared after the cut, so typing beyond the limit changes nothing and sends no event.
    if (text == _text) return;
    _text = std::move(text);
    if (notify) onValueChanged.Invoke(_text);
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before the event, so a listener that deactivates the field again does not cause a
    // second onEndEdit.
    _focused = false;
    onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(GameObject&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    ActivateInputField();
}

// ---- ScrollRect ----

namespace {
RectTransform* RectOf(const GameObjectRef& node) {
    GameObject* o = node.Get();
    return o ? o->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

bool ScrollRect::HasLayout() const { return RectOf(content) && RectOf(viewport); }

// How far the content is larger than the viewport on each axis, which is the distance it can
// scroll. Content that fits gives 0.
Vec2 ScrollRect::Overhang() const {
    const RectTransform* c = RectOf(content);
    const RectTransform* v = RectOf(viewport);
    if (!c || !v) return {};
    return {std::max(0.0f, c->Size().x - v->Size().x), std::max(0.0f, c->Size().y - v->Size().y)};
}

Vec2 ScrollRect::ContentPosition() const {
    const RectTransform* c = RectOf(content);
    return c ? c->AnchoredPosition() : Vec2{};
}

// The x position runs from -over.x to 0 and y from 0 to over.y. With content 500 high in a
// viewport of 200, y stays within 0 and 300. An axis that may not scroll keeps its present
// position.
void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = RectOf(content);
    if (!c) return;
    const Vec2 over = Overhang();
    const Vec2 now = c->AnchoredPosition();
    const Vec2 p{horizontal ? std::clamp(position.x, -over.x, 0.0f) : now.x,
                 vertical ? std::clamp(position.y, 0.0f, over.y) : now.y};
    // A position that had to be corrected means an edge or a locked axis, so the inertia on that
    // axis ends.
    if (p.x != position.x) _velocity.x = 0.0f;
    if (p.y != position.y) _velocity.y = 0.0f;
    if (p == now) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(NormalizedPosition());
}

Vec2 ScrollRect::NormalizedPosition() const {
    // Without both rectangles there is nothing to measure, so the last value set is returned.
    if (!HasLayout()) return _normalized;
    const Vec2 over = Overhang();
    const Vec2 p = ContentPosition();
    // Vertically 1 is the top and 0 the bottom: with an overhang of 300, y = 75 gives 0.75. An
    // axis with no overhang reports its start, which is 0 for x and 1 for y.
    return {over.x > 0.0f ? std::clamp(-p.x / over.x, 0.0f, 1.0f) : 0.0f,
            over.y > 0.0f ? std::clamp(1.0f - p.y / over.y, 0.0f, 1.0f) : 1.0f};
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    const Vec2 p{std::clamp(position.x, 0.0f, 1.0f), std::clamp(position.y, 0.0f, 1.0f)};
    if (HasLayout()) {
        const Vec2 over = Overhang();
        // The inverse of NormalizedPosition: 0.75 with an overhang of 300 gives y = 75.
        SetContentPosition({-p.x * over.x, (1.0f - p.y) * over.y});
        return;
    }
    if (p == _normalized) return;
    _normalized = p;
    onValueChanged.Invoke(_normalized);
}

void ScrollRect::OnBeginDrag(GameObject&) {
    _dragging = true;
    // Taking hold of the content stops a scroll that is still running.
    _velocity = {};
}

void ScrollRect::OnDrag(GameObject&, Vec2 delta) {
    if (!_dragging) return;
    const Host* host = Host::Current();
    const float dt = host ? host->Time().unscaledDeltaTime : 0.0f;
    const Vec2 from = ContentPosition();
    // Screen up is content up: a finger moving up scrolls the list down.
    SetContentPosition({from.x + delta.x, from.y + delta.y});
    // Units per second: a move of 20 in 0.02 seconds gives 1000. Set after the move, because
    // SetContentPosition may clear the velocity.
    if (inertia && dt > 0.0f) _velocity = {horizontal ? delta.x / dt : 0.0f, vertical ? delta.y / dt : 0.0f};
}

void ScrollRect::OnEndDrag(GameObject&) { _dragging = false; }

// Carries the content on after a drag, using unscaled time so that the game's time scale has no
// effect.
void ScrollRect::LateUpdate() {
    if (_dragging || !inertia || (_velocity.x == 0.0f && _velocity.y == 0.0f)) return;
    const Host* host = Host::Current();
    const float dt = host ? host->Time().unscaledDeltaTime : 0.0f;
    if (dt <= 0.0f) return;
    const Vec2 from = ContentPosition();
    const Vec2 v = _velocity;
    SetContentPosition({from.x + v.x * dt, from.y + v.y * dt});
    // A power of the frame time makes the slowdown independent of the frame rate: at a rate of
    // 0.25, half a second leaves half the speed, in however many frames.
    const float k = std::pow(decelerationRate, dt);
    // Works on _velocity and not on the copy v, so an axis that SetContentPosition stopped at an
    // edge stays at 0.
    _velocity = {_velocity.x * k, _velocity.y * k};
    // Decay alone would never reach 0, so less than one unit per second counts as standing still.
    if (std::abs(_velocity.x) < 1.0f) _velocity.x = 0.0f;
    if (std::abs(_velocity.y) < 1.0f) _velocity.y = 0.0f;
}

}  // namespace QXGame::Platform
