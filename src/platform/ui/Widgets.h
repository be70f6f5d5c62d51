#pragma once
// The interactive widgets: button, toggle with toggle groups, slider, input field and scroll
// view. Each is state on a scene object plus its events; input reaches them through
// InputRouting (InputRouting.h), which also decides whether a click is allowed at all.
//
// Events fire only on a real change (a toggle set to the value it has, a slider clamped to the
// value it holds: nothing). The *WithoutNotify setters change the state silently.
#include <string>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIEvent.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

// What a component implements to receive pointer input routed to its object (or to a child of
// it that has no receiver of its own). `pressed` is the object the pointer hit.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(GameObject& pressed) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(GameObject& pressed) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(GameObject& pressed) = 0;
};

// Drags routed to an object (or the nearest ancestor that takes them): begin, any number of
// moves by a screen delta, end.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(GameObject& pressed) = 0;
    virtual void OnDrag(GameObject& pressed, Vec2 delta) = 0;
    virtual void OnEndDrag(GameObject& pressed) = 0;
};

// Base of the widgets a player operates.
class Selectable : public Component {
public:
    bool interactable = true;

    // Its own flag, enabled, and no enabled canvas group above it (up to one that ignores its
    // parents) switched to not interactable.
    bool IsInteractable() const;
    // Whether canvas groups from `node` up let widgets be operated.
    static bool GroupsAllowInteraction(const GameObject& node);
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(GameObject& pressed) override;
};

class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff false, also at least one once one is on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(const Toggle& toggle);
    // Registered toggles still alive, in registration order.
    std::vector<Toggle*> Toggles() const;
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const;
    Toggle* FirstActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    // `toggle` turned on: every other toggle of the group turns off.
    void NotifyToggleOn(const Toggle& toggle, bool notify = true);

private:
    std::vector<ComponentRef<Toggle>> _toggles;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // The new value; when a group turns this toggle off because another came on, its event
    // fires before the other's.
    UIEvent<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* Group() const { return _group.Get(); }
    // Joins the group (leaving any other); a toggle that is on turns the group's others off.
    void SetGroup(ToggleGroup* group, bool notify = true);

    // A click flips it (a group without switch-off keeps its only toggle that is on, on).
    void OnPointerClick(GameObject& pressed) override;

protected:
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    bool _isOn = false;
    ComponentRef<ToggleGroup> _group;
};

class Slider : public Selectable {
public:
    UIEvent<float> onValueChanged;

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    bool WholeNumbers() const { return _wholeNumbers; }
    // The value is clamped (and rounded) again, with its event when that changes it.
    void SetRange(float minValue, float maxValue);
    void SetWholeNumbers(bool whole);

    float Value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0..1 between min and max (0 when they are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

private:
    float Clamp(float v) const;
    void Set(float value, bool notify);
    float _min = 0.0f;
    float _max = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
};

// A one-line text entry. A click focuses it; editing ends with EndEdit, which reports the text.
class InputField : public Selectable, public IPointerClickHandler {
public:
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    // Characters at most (code points); 0: no limit. Longer texts are cut.
    int characterLimit = 0;
    // Shown and focusable, but typing is refused.
    bool readOnly = false;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

    bool IsFocused() const { return _focused; }
    void ActivateInputField() { _focused = true; }
    // Ends editing: onEndEdit with the text, when it was focused.
    void DeactivateInputField();

    void OnPointerClick(GameObject& pressed) override;

private:
    void Set(std::string text, bool notify);
    std::string _text;
    bool _focused = false;
};

// A scroll view: its content and where it is scrolled to, 0..1 per axis (x 0: left edge shown;
// y 0: bottom edge shown).
//
// Without a content and viewport rectangle the position is state only. With both, the content
// (anchored at the viewport's top-left: anchors and pivot (0, 1)) moves: its anchored y grows as
// the list scrolls down, its x goes negative as it scrolls right, each held within the content's
// overhang over the viewport. Drags move it by their delta and leave a velocity that coasts on in
// LateUpdate, slowing by decelerationRate per second (inertia), until StopMovement or an edge.
// Every move fires onValueChanged with the normalized position.
class ScrollRect : public Component, public IDragHandler {
public:
    UIEvent<Vec2> onValueChanged;

    GameObjectRef content;
    GameObjectRef viewport;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }

    // The content's anchored position; setting it clamps to the overhang (on the axes that
    // scroll) and fires onValueChanged when it moved.
    Vec2 ContentPosition() const;
    void SetContentPosition(Vec2 position);
    Vec2 Velocity() const { return _velocity; }
    void SetVelocity(Vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool Dragging() const { return _dragging; }

    void OnBeginDrag(GameObject& pressed) override;
    void OnDrag(GameObject& pressed, Vec2 delta) override;
    void OnEndDrag(GameObject& pressed) override;

protected:
    void LateUpdate() override;

private:
    // How far the content can move from its top-left rest: (overhang x, overhang y), never negative.
    Vec2 Overhang() const;
    bool HasLayout() const;
    Vec2 _normalized{0.0f, 1.0f};
    Vec2 _velocity{};
    bool _dragging = false;
};

}  // namespace QXGame::Platform
