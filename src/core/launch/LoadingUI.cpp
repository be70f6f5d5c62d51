/*
 * Builds the loading overlay with its turning icon and the quit dialog, and wires their behaviour.
 * The overlay is opened and closed by form id, which does nothing while there is no UI component.
 * LoadingComponent holds the icon's endless tween in _turn: Begin starts it and End stops it. The
 * quit dialog registers its clicks in the constructor, before its template builds the buttons, so
 * the two are joined by name alone.
 */
#include "core/launch/LoadingUI.h"

#include "core/launch/AndroidExitUI.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

using Platform::GameObject;

// ---- the loading overlay -----------------------------------------------------------------------

void LoadingUI::OpenLoading() {
    if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::LoadingUI, {}, true);
}

void LoadingUI::CloseLoading() {
    if (GameEntry::UI) UIComponentExtend::CloseUIForm(*GameEntry::UI, UIFormType::LoadingUI);
}

void LoadingUI::RegisterTemplate() {
    FormTemplates::Register<LoadingUI>(
        UIFormType::LoadingUI, AssetPath,
        [](GameObject& root, LoadingUI& form) {
            using namespace Platform;
            GameObject& panel = UIBuild::Node(root, "panel");
            auto& icon = UIBuild::Widget<Image>(panel, "loading");
            // Begin returns without starting a turn until the icon is assigned here.
            panel.AddComponent<LoadingComponent>()->loading = icon.gameObjectRef();
            form.panel = panel.Ref();
        },
        "LoadingUI");
}

void LoadingComponent::Begin() {
    // A second call while the icon turns keeps the running tween; two would write the same angle.
    if (IsTurning() || !loading.IsAlive() || !IsActiveAndEnabled()) return;
    Platform::GameObjectRef ref = loading;
    // The turn is relative: an icon at 30 degrees goes to -330, and the incremental loop carries
    // on from there to -690 rather than jumping back. Linear easing keeps the speed even across
    // the seam. Both lambdas look the icon up each time, so a destroyed one reads as 0 and is not
    // written.
    _turn = Platform::Tweens::To(
                [ref] { return ref.Get() ? ref.Get()->LocalEulerAngles().z : 0.0f; },
                [ref](float z) {
                    if (GameObject* o = ref.Get()) {
                        // The whole rotation is read first so that x and y keep their values.
                        Platform::Vec3 e = o->LocalEulerAngles();
                        e.z = z;
                        o->SetLocalEulerAngles(e);
                    }
                },
                -360.0f, TurnSeconds)
                .SetRelative()
                .SetEase(Platform::Ease::Linear)
                .SetLoops(-1, Platform::LoopType::Incremental)
                .SetTarget(ref);
}

void LoadingComponent::End() {
    // A loop count of -1 does not run out by itself, so the tween has to be killed. A later Begin
    // continues from whatever angle the icon has then.
    _turn.Kill();
    _turn = {};
}

// ---- the exit dialog ---------------------------------------------------------------------------

AndroidExitUI::AndroidExitUI() {
    RegisterClick("Confirm", [this] {
        Close();
        // Without a current host the dialog just closes and no quit is requested.
        if (auto* host = Platform::Host::Current()) host->Lifecycle().InjectQuit();
    });
    RegisterClick("Cancel", [this] { Close(); });
}

void AndroidExitUI::RegisterTemplate() {
    FormTemplates::Register<AndroidExitUI>(
        UIFormType::AndroidExitUI, AssetPath,
        [](GameObject& root, AndroidExitUI& form) {
            using namespace Platform;
            // The mask covers the whole screen: nothing below the dialog takes a press.
            auto& mask = UIBuild::Widget<Image>(root, "maskBg");
            // At 0.9 opacity a tenth of the picture below still shows through the black.
            mask.SetColor(Color{0.0f, 0.0f, 0.0f, 0.9f});
            mask.gameObject()->GetComponent<RectTransform>()->Stretch();
            GameObject& panel = UIBuild::Node(root, "panel");
            UIBuild::Widget<Text>(panel, "Title", "Quit the game?");
            auto& confirm = UIBuild::Widget<Button>(panel, "Confirm");
            UIBuild::Widget<Image>(panel, "Confirm");
            auto& cancel = UIBuild::Widget<Button>(panel, "Cancel");
            UIBuild::Widget<Image>(panel, "Cancel");
            // Both names must equal those in the constructor's RegisterClick calls.
            UIBuild::Bind(root, "Confirm", confirm);
            UIBuild::Bind(root, "Cancel", cancel);
            form.maskBg = mask.gameObjectRef();
            form.panel = panel.Ref();
        },
        "AndroidExitUI");
}

}  // namespace QXGame
