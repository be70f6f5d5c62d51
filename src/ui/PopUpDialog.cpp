/*
 * Animates a dialog's opening and closing with one shared tween sequence, killed before a new one
 * is built so that two never pull on the same panel. OnInit records the panel's resting place, the
 * mask's alpha and the enabled scroll views from the layout. OnOpen animates towards those values
 * and ends in OnCompleteScale; Close animates away and then hands over to the base class's close.
 */
#include "ui/PopUpDialog.h"

#include <cmath>

#include "platform/ui/Image.h"
#include "platform/kernel/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/Widgets.h"
#include "ui/UIHelper.h"

namespace QXGame {

using Platform::ComponentRef;
using Platform::Ease;
namespace Tweens = Platform::Tweens;

void PopUpDialog::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    Platform::GameObject& root = *gameObject();
    if (!maskBg.IsAlive()) maskBg = root.Find("maskBg");
    if (!panel.IsAlive()) panel = root.Find("panel");
    if (Platform::GameObject* mask = maskBg.Get()) {
        // Must be read before OnOpen sets the mask's alpha to 0, since this is the value the fade
        // returns to.
        if (auto* image = mask->GetComponent<Platform::Image>()) maskBgAlpha = image->Alpha();
    }
    for (Platform::ScrollRect* scroll : root.GetComponentsInChildren<Platform::ScrollRect>(true)) {
        // Views the layout left disabled stay out of the list, so the end of the opening does not
        // switch them on.
        if (!scroll->Enabled()) continue;
        scroll->SetEnabled(false);
        scrollRects.emplace_back(scroll);
    }
    graphicRaycaster = root.GetComponent<Platform::GraphicRaycaster>();
    if (Platform::GameObject* body = panel.Get()) {
        // Set only when the panel exists; OnOpen and Close test this reference to decide whether
        // there is anything to animate.
        pannelRect = panel;
        startPosition = Platform::GetAnchoredPosition(*body);
        contentCanvasGroup = body->GetComponent<Platform::CanvasGroup>();
        if (!contentCanvasGroup) contentCanvasGroup = body->AddComponent<Platform::CanvasGroup>();
    } else {
        Platform::EngineLog::Error("panel in " + UIFormTypeText(UIType()) + " is Null");
    }
    if (!maskBg.IsAlive()) Platform::EngineLog::Error("maskBg in " + UIFormTypeText(UIType()) + " is Null");
}

void PopUpDialog::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    SetUIAnimationFinish(false);
    if (Platform::GameObject* body = pannelRect.Get()) {
        sequence.Kill();
        // Drops the fraction towards 0: a height of 1000 gives -333, and with a resting y of 50
        // the panel starts at -383.
        const float below = std::trunc(UIHelper::ScreenUIHeight() / -3.0f);
        Platform::SetAnchoredPosition(*body, {0.0f, below - startPosition.y});
        if (contentCanvasGroup) contentCanvasGroup->alpha = 0.0f;
        Platform::Image* mask = maskBg.Get() ? maskBg->GetComponent<Platform::Image>() : nullptr;
        if (maskBg.Get()) maskBg->SetActive(true);
        if (mask) mask->SetAlpha(0.0f);
        // The completion looks the dialog up again through this reference and does nothing if it
        // has gone by then.
        ComponentRef<PopUpDialog> self(this);
        sequence = Tweens::NewSequence();
        sequence.Append(Tweens::AnchorPos(*body, startPosition, OpenDuration).SetEase(Ease::OutQuint));
        // Joined, not appended, so the fades run alongside the slide instead of after it.
        if (mask) sequence.Join(Tweens::Fade(*mask, maskBgAlpha, OpenDuration));
        if (contentCanvasGroup) sequence.Join(Tweens::Fade(*contentCanvasGroup, 1.0f, OpenDuration));
        sequence.OnComplete([self] {
            if (PopUpDialog* d = self.Get()) d->OnCompleteScale();
        });
    }
    // Close turns the raycaster off, so an instance opened again would otherwise ignore input.
    if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
}

void PopUpDialog::OnCompleteScale() {
    for (const auto& ref : scrollRects)
        if (Platform::ScrollRect* scroll = ref.Get()) scroll->SetEnabled(true);
    // The list is filled only in OnInit, so a later opening of the same instance no longer holds
    // its scroll views still.
    scrollRects.clear();
    SetUIAnimationFinish(true);
    if (m_Params && m_Params->OnOpenCallback) m_Params->OnOpenCallback();
}

// Left empty because OnCompleteScale runs the bag's callback once the slide has ended.
void PopUpDialog::OnOpenCallback() {}

void PopUpDialog::Close() {
    if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
    Platform::GameObject* body = pannelRect.Get();
    if (!body) return;
    sequence.Kill();
    Platform::Image* mask = maskBg.Get() ? maskBg->GetComponent<Platform::Image>() : nullptr;
    ComponentRef<PopUpDialog> self(this);
    sequence = Tweens::NewSequence();
    sequence.Append(Tweens::AnchorPosY(*body, ClosedPanelY, CloseDuration));
    if (mask) sequence.Join(Tweens::Fade(*mask, 0.0f, CloseDuration));
    if (contentCanvasGroup) sequence.Join(Tweens::Fade(*contentCanvasGroup, 0.0f, CloseDuration));
    sequence.OnComplete([self] {
        // The qualified name skips the override; a plain Close() here would start the closing
        // slide again each time it ended.
        if (PopUpDialog* d = self.Get()) d->UGuiForm::Close();
    });
}

void PopUpDialog::CloseWithAnim(bool isAnim) {
    if (isAnim) Close();
    else UGuiForm::Close();
}

void PopUpDialog::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // An immediate close can come in the middle of a slide, which must not go on moving the panel.
    sequence.Kill();
}

}  // namespace QXGame
