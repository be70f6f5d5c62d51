/*
 * Pops small text bubbles up and away by scaling them between 0 and 1. A pooled UniversalBubble
 * fits its background to its text and leaves showing to UniversalShowBubbleHelper, which hides it
 * after a delay or at the next press. Spawning resets the helper, so a reused bubble starts out
 * invisible and needs a Show. RewardBubble does without the helper and plays one fixed sequence of
 * pop, hold and shrink for each accepted click.
 */
#include "ui/widgets/UniversalBubble.h"

#include <algorithm>

#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vec2;
using Platform::Vec3;
namespace Tweens = Platform::Tweens;

// ---- UniversalShowBubbleHelper ----

void UniversalShowBubbleHelper::ResetDefault() {
    // Killed first, or a tween still running would scale the node up again after the reset.
    _sequence.Kill();
    gameObject()->SetLocalScale(Vec3{0.0f, 0.0f, 0.0f});
    _isShow = false;
}

void UniversalShowBubbleHelper::Show(float autoHideSecond) {
    _sequence.Kill();
    GameObject& node = *gameObject();
    Platform::Sequence s = Tweens::NewSequence();
    s.SetTarget(node.Ref());
    s.Append(Tweens::LocalScale(node, 1.0f, PopSeconds));
    // With 2 the bubble pops up, stays 2 s and hides itself; with 0 or less no timer is added and
    // it waits for a press.
    if (autoHideSecond > 0.0f) {
        Platform::ComponentRef<UniversalShowBubbleHelper> self(this);
        s.AppendInterval(autoHideSecond).AppendCallback([self] {
            if (UniversalShowBubbleHelper* h = self.Get()) {
                h->_sequence = {};  // ending: Hide must not kill the sequence that calls it
                h->Hide();
            }
        });
    }
    _sequence = s;
    _isShow = true;
    const Platform::PointerState* pointer = Platform::PointerState::Current();
    // Remembers the presses made so far, so that the tap which opened the bubble does not close
    // it: with 7 recorded, a press needs a serial of at least 8 to hide it.
    _pressesAtShow = pointer ? pointer->RecordedPresses() : 0;
}

void UniversalShowBubbleHelper::Hide() {
    _sequence.Kill();
    _sequence = Tweens::LocalScale(*gameObject(), 0.0f, PopSeconds);
    // Cleared as the shrinking starts, not when it ends, so another press meanwhile does not
    // restart it.
    _isShow = false;
}

void UniversalShowBubbleHelper::Update() {
    if (!_isShow) return;
    const Platform::PointerState* pointer = Platform::PointerState::Current();
    if (pointer && pointer->PressedThisFrame() && pointer->PressSerial() > _pressesAtShow) Hide();
}

// ---- UniversalBubble ----

void UniversalBubble::SetText(const std::string& content) {
    Platform::Text* label = text.Get();
    GameObject* bg = Bg.Get();
    RectTransform* bgRect = bg ? bg->GetComponent<RectTransform>() : nullptr;
    RectTransform* textRect = label ? label->GetComponent<RectTransform>() : nullptr;
    if (!label || !bgRect || !textRect) return;
    // The field gets a known size before the text is measured; its width is whatever the
    // background has at that moment.
    textRect->sizeDelta = {bgRect->Size().x, 40.0f};
    label->SetText(content);
    float w = label->PreferredWidth();
    float h = label->PreferredHeight();
    if (w >= maxWidth) {
        // The first height was measured before the field had its final width, so it is measured
        // again at maxWidth, where the text wraps. With a maxWidth of 400, a text 250 wide keeps
        // its 250, while one 900 wide becomes 400 and as tall as its wrapped lines.
        textRect->sizeDelta = {maxWidth, h};
        h = label->PreferredHeight();
        w = maxWidth;
    }
    textRect->sizeDelta = {w, h};
    bgRect->sizeDelta = {textRect->sizeDelta.x + bubbleBorderX, textRect->sizeDelta.y + bubbleBorderY};
}

void UniversalBubble::Show(float autoHideSecond) {
    if (UniversalShowBubbleHelper* helper = universalShowBubbleHelper.Get()) helper->Show(autoHideSecond);
}

void UniversalBubble::OnSpawn(PrefabObjectPoolManager* manager) {
    QXPoolObjectBase::OnSpawn(manager);
    if (UniversalShowBubbleHelper* helper = universalShowBubbleHelper.Get()) helper->ResetDefault();
    Spawn();
}

void UniversalBubble::OnDeSpawn(PrefabObjectPoolManager* manager) {
    // Mirrors OnSpawn: the bubble's own step runs before the base class's here, and after it
    // there.
    Despawn();
    QXPoolObjectBase::OnDeSpawn(manager);
}

void UniversalBubble::RegisterTemplates() {
    // 30005 is the wide variant: the same parts, a larger width before wrapping.
    for (auto [path, width] : {std::pair{AssetPath, 400.0f}, std::pair{WideAssetPath, 600.0f}}) {
        // The width is captured by value because the builder keeps using it after this loop has
        // moved on.
        Platform::PrefabRegistry::Register(std::string(path), [width](GameObject& root) {
            root.AddComponent<RectTransform>();
            auto* bubble = root.AddComponent<UniversalBubble>();
            bubble->maxWidth = width;
            auto& bg = Platform::UIBuild::Widget<Platform::Image>(root, "Bg");
            bg.GetComponent<RectTransform>()->sizeDelta = {200.0f, 90.0f};
            auto& label = Platform::UIBuild::Widget<Platform::Text>(root, "Bg/Text", "");
            label.fontSize = 30.0f;
            bubble->Bg = bg.gameObject()->Ref();
            bubble->text = &label;
            bubble->universalShowBubbleHelper = root.AddComponent<UniversalShowBubbleHelper>();
        });
    }
}

// ---- RewardBubble ----

void RewardBubble::Start() {
    // Hidden by scale, not by deactivating, so the click sequence only has to scale it up.
    if (GameObject* b = Bubble.Get()) b->SetLocalScale(Vec3{0.0f, 0.0f, 0.0f});
}

void RewardBubble::SetText(const std::string& content) {
    if (Platform::Text* label = text.Get()) label->SetText(content);
}

void RewardBubble::OnClickShowBubbleInfo(const std::string& content) {
    // The text changes even if the bubble is already up, while the call below then leaves the
    // running sequence as it is.
    SetText(content);
    OnClickShowBubbleInfo();
}

void RewardBubble::OnClickShowBubbleInfo() {
    GameObject* b = Bubble.Get();
    // Clicks during a running sequence are ignored, so they neither restart nor lengthen it.
    if (!b || sequence.IsActive()) return;
    sequence = Tweens::NewSequence();
    sequence.SetTarget(b->Ref());
    sequence.Append(Tweens::LocalScale(*b, 1.0f, PopSeconds))
        .AppendInterval(HoldSeconds)
        .Append(Tweens::LocalScale(*b, 0.0f, PopSeconds));
}

void RewardBubble::OnDestroy() {
    // Both the sequence and any tween on the bubble node are ended, so none goes on after this
    // component is gone.
    sequence.Kill();
    if (GameObject* b = Bubble.Get()) Tweens::Kill(b->Ref());
}

}  // namespace QXGame
