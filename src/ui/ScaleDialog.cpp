/*
 * Pops a dialog's panel open and shrinks it closed, holding back input and scrolling meanwhile.
 * OnInit stops the scroll views, OnOpen clears what an earlier close left behind and starts the
 * pop, and OnCompleteScale gives control back to the player. Close raises hasClickedClose, which
 * OnOpen and OnClose lower again. Both animations use the one sequence, so starting either kills
 * the other.
 */
#include "ui/ScaleDialog.h"

#include "platform/kernel/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/Widgets.h"

namespace QXGame {

using Platform::ComponentRef;
using Platform::Ease;
namespace Tweens = Platform::Tweens;

Platform::GameObject& ScaleDialog::BuildFrame(Platform::GameObject& root, ScaleDialog& form) {
    namespace UIBuild = Platform::UIBuild;
    auto& background = UIBuild::Widget<Platform::Button>(root, "Background");
    UIBuild::Widget<Platform::Image>(root, "Background").SetColor(Platform::Color{0.0f, 0.0f, 0.0f, 0.7f});
    UIBuild::Bind(root, "Background", background);
    Platform::GameObject& panel = UIBuild::Node(root, "panel");
    // With the body set here, OnInit finds it alive and does not search for it by name.
    form.panel = panel.Ref();
    auto& close = UIBuild::Widget<Platform::Button>(panel, "Close");
    UIBuild::Widget<Platform::Image>(panel, "Close");
    // Bound on the root although the button sits under the panel, so both bindings are found in
    // one place.
    UIBuild::Bind(root, "Close", close);
    return panel;
}

void ScaleDialog::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    if (!panel.IsAlive()) panel = gameObject()->Find("panel");
    // Scroll views stay still while the panel pops (only on the first opening of an instance).
    for (Platform::ScrollRect* scroll : gameObject()->GetComponentsInChildren<Platform::ScrollRect>(true)) {
        // A view that is already off is not listed, so the end of the pop leaves it off.
        if (!scroll->Enabled()) continue;
        scroll->SetEnabled(false);
        scrollRects.emplace_back(scroll);
    }
    graphicRaycaster = gameObject()->GetComponent<Platform::GraphicRaycaster>();
}

void ScaleDialog::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    SetUIAnimationFinish(false);
    // Opening ends any close: a late one (a fly ending after the dialog had gone) must not keep
    // this opening from closing.
    hasClickedClose = false;
    // A shrink still running from the last close would end by closing the dialog that has just
    // opened.
    sequence.Kill();
    if (m_CanvasGroup) m_CanvasGroup->alpha = 1.0f;
    if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
    Platform::GameObject* body = panel.Get();
    if (!body) {
        Platform::EngineLog::Error("panel in " + UIFormTypeText(UIType()) + " is Null");
        // There is no pop to wait for, and without this call the raycaster switched off above
        // would stay off and the open callback would not run.
        OnCompleteScale();
        return;
    }
    body->SetLocalScale(Platform::Vec3::One() * HiddenScale);
    ComponentRef<ScaleDialog> self(this);
    sequence = Tweens::NewSequence();
    // Out-back carries the scale slightly past 1 before it settles there.
    sequence.Append(Tweens::LocalScale(*body, 1.0f, OpenDuration).SetEase(Ease::OutBack));
    sequence.OnComplete([self] {
        if (ScaleDialog* d = self.Get()) d->OnCompleteScale();
    });
}

void ScaleDialog::OnCompleteScale() {
    for (const auto& ref : scrollRects)
        if (Platform::ScrollRect* scroll = ref.Get()) scroll->SetEnabled(true);
    scrollRects.clear();
    SetUIAnimationFinish(true);
    if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
    // Comes last because the callback may call Close(), which turns input off; enabling the
    // raycaster after it would undo that.
    if (m_Params && m_Params->OnOpenCallback) m_Params->OnOpenCallback();
}

// Left empty because OnCompleteScale runs the bag's callback.
void ScaleDialog::OnOpenCallback() {}

void ScaleDialog::Close() {
    // A second click during the shrink would otherwise restart the animation and put off the
    // close.
    if (hasClickedClose) return;
    hasClickedClose = true;
    if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
    sequence.Kill();
    Platform::GameObject* body = panel.Get();
    if (!body) {
        // Nothing to shrink, so the form closes at once.
        UGuiForm::Close();
        return;
    }
    ComponentRef<ScaleDialog> self(this);
    sequence = Tweens::NewSequence();
    sequence.Append(Tweens::LocalScale(*body, HiddenScale, CloseDuration).SetEase(Ease::Linear));
    sequence.OnComplete([self] {
        // Must name the base class: the override would return at once, as hasClickedClose is still
        // set, and the form would stay open.
        if (ScaleDialog* d = self.Get()) d->UGuiForm::Close();
    });
}

void ScaleDialog::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    hasClickedClose = false;
    sequence.Kill();
}

}  // namespace QXGame
