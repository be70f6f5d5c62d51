/*
 * Runs a floating button that measures the frame rate and tells a tap from a drag. Pointer down
 * starts a hold timer, Update advances it and moves the button once HoldSeconds is reached, and
 * pointer up toggles the command panel only if that limit was not reached. Awake records the
 * single instance, which Create and SetButton then use.
 */
#include "devtools/SettingGMButton.h"

#include "core/tools/TransformUtility.h"
#include "devtools/DebugHandler.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIText.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIFormType.h"

namespace QXGame {

namespace UIBuild = Platform::UIBuild;

SettingGMButton& SettingGMButton::Create(Platform::GameObject& layer) {
    if (SettingGMButton* existing = _instance.Get()) return *existing;
    Platform::GameObject& node = UIBuild::Node(layer, "SettingGMButton");
    UIBuild::Widget<Platform::Image>(node, "").SetColor(Platform::Color{0.1f, 0.1f, 0.1f, 0.8f});
    if (auto* rect = node.GetComponent<Platform::RectTransform>()) {
        rect->sizeDelta = {120.0f, 120.0f};
        rect->SetAnchoredPosition({-300.0f, 500.0f});
    }
    // Awake looks up the node's RectTransform and parent, so the node is placed under its layer
    // before this component is added.
    auto* self = node.AddComponent<SettingGMButton>();
    self->fpsText = &UIBuild::Widget<Platform::Text>(node, "Fps");
    return *self;
}

void SettingGMButton::SetButton(bool state) {
    // A build without GM mode hides the button even when asked to show it.
    if (SettingGMButton* button = _instance.Get()) button->gameObject()->SetActive(state && DebugHandler::Available);
}

void SettingGMButton::Awake() {
    _instance = this;
    _rectTransform = gameObject()->GetComponent<Platform::RectTransform>();
    if (Platform::GameObject* parent = gameObject()->Parent())
        _rectTransformParent = parent->GetComponent<Platform::RectTransform>();
    ResetButton();
}

void SettingGMButton::Start() {
    SetButton(DebugHandler::EnableDebug());
}

// Starts a fresh measuring window. The label keeps its old number until that window ends.
void SettingGMButton::ResetButton() {
    m_CurrentFps = 0.0f;
    m_Frames = 0;
    m_Accumulator = 0.0f;
    m_TimeLeft = m_UpdateInterval;
}

void SettingGMButton::Update() {
    auto* host = Platform::Host::Current();
    if (!host) return;
    // Unscaled time keeps the frame rate and the hold limit independent of the game speed.
    const float dt = host->Time().unscaledDeltaTime;
    ++m_Frames;
    m_Accumulator += dt;
    m_TimeLeft -= dt;
    if (m_TimeLeft <= 0.0f) {
        // Frames divided by the time they really took, not by the nominal interval. Two frames of
        // 0.375 s give 2 / 0.75 = 2.67, and the label cuts this to 2.
        m_CurrentFps = m_Accumulator > 0.0f ? static_cast<float>(m_Frames) / m_Accumulator : 0.0f;
        m_Frames = 0;
        m_Accumulator = 0.0f;
        // Adding instead of assigning carries the overshoot over: in that example -0.25 becomes
        // 0.25, so the next window is shorter.
        m_TimeLeft += m_UpdateInterval;
        if (Platform::Text* t = fpsText.Get()) t->SetText(std::to_string(static_cast<std::int32_t>(m_CurrentFps)));
    }
    if (!_pointDown) return;
    _startTime += dt;
    // Held long enough: the button follows the finger.
    const Platform::Camera* camera = GameEntry::UI ? UIComponentExtend::UICamera(*GameEntry::UI) : nullptr;
    Platform::RectTransform* parent = _rectTransformParent.Get();
    Platform::RectTransform* own = _rectTransform.Get();
    const Platform::PointerState* pointer = Platform::PointerState::Current();
    if (_startTime < HoldSeconds || !camera || !parent || !own || !pointer) return;
    Platform::Vec2 local;
    // The point is converted to the parent's space because the local position is relative to the
    // parent. When the conversion fails the button stays where it is.
    if (TransformUtility::ScreenPointToLocalPointInRectangle(*parent->gameObject(), pointer->Position(), camera, local))
        own->gameObject()->SetLocalPosition({local.x, local.y, 0.0f});
}

void SettingGMButton::OnPointerDown(Platform::GameObject&) {
    _pointDown = true;
    // Without this reset the time of the previous press would count towards the new one.
    _startTime = 0.0f;
}

void SettingGMButton::OnPointerUp(Platform::GameObject&) {
    _pointDown = false;
    // Uses the same limit as the drag in Update, so one press cannot do both. A press released
    // before any Update has counted 0 s and is a tap.
    if (IsClick()) OnClick_Button();
}

void SettingGMButton::OnClick_Button() {
    if (!GameEntry::UI) return;
    if (UIComponentExtend::GetUIForm(*GameEntry::UI, UIFormType::DebugDialog))
        UIComponentExtend::CloseUIForm(*GameEntry::UI, UIFormType::DebugDialog);
    else
        UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::DebugDialog);
}

}  // namespace QXGame
