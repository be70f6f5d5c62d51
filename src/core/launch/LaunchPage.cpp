/*
 * Leads from the first screen into the boot. OnOpen reads the click delegate and the stored
 * first-run flag, then either waits for the start button or runs ClickStep itself; ClickStep
 * starts the bar and schedules the delegate. SetProcess keeps the one running animation in
 * _sequence, so a call from outside through SetProcess_Static replaces the page's own. The splash
 * page shares no state with the launch page and only runs the callback it is opened with.
 */
#include "core/launch/LaunchPage.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/tools/GameAnimationManager.h"
#include "platform/framework/GameEntry.h"
#include "core/tools/YieldHelper.h"
#include "platform/ui/Image.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/Constant.h"
#include "ui/FormTemplates.h"
#include "ui/ProgressLiner.h"

namespace QXGame {

using Platform::GameObject;

// ---- the launch page ---------------------------------------------------------------------------

void LaunchPage::RegisterTemplate() {
    FormTemplates::Register<LaunchPage>(
        UIFormType::LaunchUI, AssetPath,
        [](GameObject& root, LaunchPage& page) {
            using namespace Platform;
            GameObject& panel = UIBuild::Node(root, "buttonPanel");
            auto& start = UIBuild::Widget<Button>(panel, "button");
            UIBuild::Widget<Image>(panel, "button");
            UIBuild::Widget<Text>(panel, "button/Text", "Start");
            // The name must match the one OnInit passes to RegisterClick, or the press reaches
            // nothing.
            UIBuild::Bind(root, "button", start);

            GameObject& barNode = UIBuild::Node(root, "progressLiner");
            auto& bar = *barNode.AddComponent<ProgressLiner>();
            GameObject& track = UIBuild::Node(barNode, "progressBackGround");
            track.GetComponent<RectTransform>()->sizeDelta = {600.0f, 24.0f};
            GameObject& fill = UIBuild::Node(barNode, "progressImage");
            fill.AddComponent<Image>()->type = Image::Type::Filled;
            bar.progressBackGround = track.Ref();
            bar.progressImage = fill.Ref();
            auto& percent = UIBuild::Widget<Text>(root, "percentText", "0%");
            auto& warning = UIBuild::Widget<Text>(root, "saveWarning", "");
            // Has to start hidden: UpdateSaveWarning takes an active warning as already shown and
            // returns early.
            warning.gameObject()->SetActive(false);

            page.button = start.gameObjectRef();
            page.buttonPanel = panel.Ref();
            page.progressLiner = &bar;
            page.percentText = &percent;
            page.saveWarning = &warning;
        },
        "LaunchPage");
}

void LaunchPage::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    RegisterClick("button", [this] { ClickStep(); });
}

void LaunchPage::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    _launchPageClickAction = Params() ? Params()->GetDelegage(LaunchPageClickActionTag) : UGUIParamsDelegate{};
    // Without a settings store this reads as a first run, so the button is shown.
    _clickLaunchButton =
        GameEntry::Setting && GameEntry::Setting->GetBool(Constant::Setting::ClickLaunchButton, false);
    ShowPanel(!_clickLaunchButton);
    // Reset before ClickStep below, because the animation runs from where the bar stands.
    if (ProgressLiner* bar = progressLiner.Get()) bar->SetProgress(0.0f);
    UpdateSaveWarning();
    // The button is only ever shown on the first run; afterwards the page starts by itself.
    if (_clickLaunchButton) ClickStep();
}

void LaunchPage::OnClose(bool isShutdown, const std::any& userData) {
    // Stopped before the base class closes the form, so the animation does not go on driving the
    // bar of a closed page.
    _sequence.Kill();
    _sequence = {};
    UGuiForm::OnClose(isShutdown, userData);
}

void LaunchPage::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    UpdateSaveWarning();
}

// Runs on opening and on every update, since saving may begin to fail later. Once the warning is
// active the early return keeps the text from being rebuilt each frame, so the first reason found
// stays on screen.
void LaunchPage::UpdateSaveWarning() {
    Platform::Text* warning = saveWarning.Get();
    if (!warning || warning->gameObject()->ActiveSelf() || !GameEntry::Preferences ||
        !GameEntry::Preferences->SavesFailing())
        return;
    warning->SetText(std::string(SaveWarningText) + GameEntry::Preferences->SaveProblem());
    warning->gameObject()->SetActive(true);
}

// The button panel and the bar take turns: whichever is shown, the other is hidden.
void LaunchPage::ShowPanel(bool showButton) {
    if (GameObject* panel = buttonPanel.Get()) panel->SetActive(showButton);
    if (ProgressLiner* bar = progressLiner.Get()) bar->gameObject()->SetActive(!showButton);
}

void LaunchPage::ClickStep() {
    // The member keeps the value read on opening, so ClickLaunchButton() still reports a first run
    // after the press.
    if (!_clickLaunchButton) {
        IsClickStartButton = true;
        if (GameEntry::Setting) {
            GameEntry::Setting->SetBool(Constant::Setting::ClickLaunchButton, true);
            // Written out at once, so a run that ends during the boot does not bring the button
            // back next time.
            GameEntry::Setting->Save();
        }
        ShowPanel(false);
    }
    Platform::ComponentRef<LaunchPage> self(this);
    // From an empty bar the first stage moves 0.8 in one second; the second covers only 0.15 in
    // three, or 0.05 per second, so the bar still creeps while the boot works. It then rests at
    // 95% until another SetProcess call. The page is looked up again between the stages because it
    // may be gone by then.
    SetProcess(0.8f, 1.0f, [self] {
        if (LaunchPage* page = self.Get()) page->SetProcess(0.95f, 3.0f);
    });
    // The boot moves on a frame after the press, with the page already showing its bar.
    UGUIParamsDelegate click = _launchPageClickAction;
    // The callback owns a copy of the delegate and does not touch the page, so the boot goes on
    // even if the page closes within that frame.
    YieldHelper::CallAfterOneFrame([click] {
        if (click) click({});
    });
}

void LaunchPage::SetProcess(float process, float duration, Action onCompleteAction) {
    // Two animations writing to the same bar would pull it back and forth.
    if (_sequence.IsActive()) _sequence.Kill();
    ProgressLiner* bar = progressLiner.Get();
    // With no bar to animate the callback runs immediately, so a caller waiting for it is not left
    // hanging.
    if (!bar) {
        if (onCompleteAction) onCompleteAction();
        return;
    }
    Platform::ComponentRef<Platform::Text> text = percentText;
    // A bar value of 0.125 gives 12.5 and is shown as 13%.
    _sequence = GameAnimationManager::ProgressChange(*bar, process, duration, [text](float value) {
        // "{0:f0}%": whole percent, halves away from zero.
        if (Platform::Text* t = text.Get()) t->SetText(std::to_string(std::lround(value * 100.0f)) + "%");
    });
    if (onCompleteAction) _sequence.OnComplete(std::move(onCompleteAction));
}

// Finds the page by its asset path. When there is no UI, no such form or no LaunchPage behind it,
// onCompleteAction is dropped without being run, unlike in SetProcess without a bar, so callers
// must not depend on it to continue.
void LaunchPage::SetProcess_Static(float process, float duration, Action onCompleteAction) {
    if (!GameEntry::UI) return;
    Platform::UIForm* form = GameEntry::UI->GetUIForm(std::string_view(AssetPath));
    LaunchPage* page = form ? form->LogicAs<LaunchPage>() : nullptr;
    if (page) page->SetProcess(process, duration, std::move(onCompleteAction));
}

// ---- the splash page ---------------------------------------------------------------------------

void SplashPage::RegisterTemplate() {
    // Built into the app, not listed with the forms of the asset-id table.
    Platform::PrefabRegistry::Register(AssetPath, [](GameObject& root) {
        root.AddComponent<Platform::RectTransform>();
        root.AddComponent<SplashPage>();
        Platform::UIBuild::Widget<Platform::Image>(root, "Logo");
    });
}

void SplashPage::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // The pointer form of any_cast yields null for any other type instead of throwing. The match
    // is exact: a bare lambda stored in the std::any is not found, it must be wrapped in
    // std::function<void()>. The inner test skips an empty function, whose call would throw.
    if (const auto* action = std::any_cast<std::function<void()>>(&userData)) {
        if (*action) (*action)();
    }
}

}  // namespace QXGame
