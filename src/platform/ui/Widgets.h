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
// y 0: bottom edge shown). The position is state only; nothing lays the content out.
class ScrollRect : public Component {
public:
    UIEvent<Vec2> onValueChanged;

    GameObjectRef content;
    GameObjectRef viewport;
    bool horizontal = true;
    bool vertical = true;

    Vec2 NormalizedPosition() const { return _normalized; }
    void SetNormalizedPosition(Vec2 position);
    float HorizontalNormalizedPosition() const { return _normalized.x; }
    float VerticalNormalizedPosition() const { return _normalized.y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, _normalized.y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({_normalized.x, y}); }
    void StopMovement() {}

private:
    Vec2 _normalized{0.0f, 1.0f};
};

}  // namespace QXGame::Platform
