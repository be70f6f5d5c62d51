/*
 * Covers a change of forms with an animated screen and runs the caller's action behind it.
 * Transition packs the action into the form's parameters, and OnOpen takes it out and plays the
 * opening animation, whose completion runs the action. FinishAnimation, called by the finish
 * event, plays the closing animation and then closes the form. Two flags, reset at each opening,
 * keep the action and the finish to one run per opening. Completion handlers hold a ComponentRef,
 * so one that fires after the form is gone does nothing.
 */
#include "anchors_live/setup/LiveTransitionUI.h"

#include <memory>
#include <string>

#include "core/framework/EventManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "tables/Constant.h"
#include "ui/FormTemplates.h"
#include "ui/UGUIParams.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

namespace UIBuild = Platform::UIBuild;

void LiveTransitionUI::Transition(LoadAction loadAction) {
    // With no UI component nothing opens, and the action is dropped without being run.
    if (!GameEntry::UI) return;
    UGUIParamsPtr bag = UGUIParams::Create();
    // Stored as a LoadAction, the exact type the any_cast in OnOpen asks for; another callable
    // type would not be found there.
    bag->AddValue(std::string(LoadActionTag), std::move(loadAction));
    // Unqueued: a mutex dialog on screen must not keep the cover (and the broadcast) waiting.
    UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::LiveTransitionUI, bag, false);
}

void LiveTransitionUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Reset here because the same form object may be opened again with the last run's flags still
    // set.
    _finishing = false;
    _loadActionRan = false;
    _loadAction = nullptr;
    if (UGUIParamsPtr bag = UGUIParams::FromUserData(userData))
        if (const std::any* value = bag->GetObjectParams(std::string(LoadActionTag)))
            if (const LoadAction* action = std::any_cast<LoadAction>(value)) _loadAction = *action;
    // Listening starts before the action can run: without a figure the action runs inside this
    // call, and a finish event it raises would otherwise be missed.
    Subscribe(true);
    Platform::SkeletonFigure* figure = skeletonGraphic.Get();
    if (!figure || !figure->HasAnimation("Start")) {
        // No figure to wait for: the swap still has to happen.
        _loadActionRan = true;
        // Moved into a local first, so the callable stays alive while it runs even if it closes
        // the form and OnClose clears the member.
        if (LoadAction action = std::move(_loadAction)) action();
        return;
    }
    figure->ClearTrack(0);
    std::shared_ptr<Platform::SkeletonTrackEntry> start = figure->SetAnimation(0, "Start", false);
    if (!start) return;
    Platform::ComponentRef<LiveTransitionUI> self(this);
    start->complete.AddListener([self](Platform::SkeletonTrackEntry&) {
        LiveTransitionUI* form = self.Get();
        // A form that is already finishing is left alone, so "idle" can't replace "Finish" on
        // track 0.
        if (!form || form->_finishing || form->_loadActionRan) return;
        if (Platform::SkeletonFigure* f = form->skeletonGraphic.Get()) f->SetAnimation(0, "idle", true);
        // Set before the call, so the flag already holds if the action leads back into this form.
        form->_loadActionRan = true;
        if (LoadAction action = std::move(form->_loadAction)) action();
    });
}

void LiveTransitionUI::FinishAnimation(const CustomEventArgs*) {
    // A repeated event must not restart "Finish" or add a second close.
    if (_finishing) return;
    _finishing = true;
    Platform::SkeletonFigure* figure = skeletonGraphic.Get();
    std::shared_ptr<Platform::SkeletonTrackEntry> finish;
    if (figure) {
        figure->ClearTrack(0);
        finish = figure->SetAnimation(0, "Finish", false);
    }
    // With no track entry there is no completion to wait for, so the form closes at once.
    if (!finish) {
        Close();
        return;
    }
    Platform::ComponentRef<LiveTransitionUI> self(this);
    finish->complete.AddListener([self](Platform::SkeletonTrackEntry&) {
        if (LiveTransitionUI* form = self.Get()) form->Close();
    });
}

void LiveTransitionUI::Subscribe(bool on) {
    // Keeps adds and removes paired: a repeated call with the same value changes nothing.
    if (on == _listening) return;
    const auto listener = EventManager::EventDelegate::Bind(this, &LiveTransitionUI::FinishAnimation);
    if (on)
        EventManager::AddListener(Constant::Event::NotifyFinishLiveTransition, listener);
    else
        EventManager::RemoveListener(Constant::Event::NotifyFinishLiveTransition, listener);
    _listening = on;
}

void LiveTransitionUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    Subscribe(false);
    if (Platform::SkeletonFigure* figure = skeletonGraphic.Get()) figure->ClearTracks();
    // Releases whatever the action captured if it never ran.
    _loadAction = nullptr;
}

void LiveTransitionUI::RegisterTemplate() {
    FormTemplates::Register<LiveTransitionUI>(
        UIFormType::LiveTransitionUI, std::string(AssetPath),
        [](Platform::GameObject& root, LiveTransitionUI& form) {
            using namespace Platform;
            auto* rect = root.GetComponent<RectTransform>();
            if (!rect) rect = root.AddComponent<RectTransform>();
            rect->sizeDelta = {1080.0f, 1920.0f};
            // Takes every tap while the cover is up.
            auto& backing = UIBuild::Widget<Image>(root, "Backing");
            // Fully transparent: the backing is there for input, and the figure is what the player
            // sees.
            backing.SetColor(Color{0.0f, 0.0f, 0.0f, 0.0f});
            backing.GetComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
            auto& figure = UIBuild::Widget<SkeletonFigure>(root, "Transition");
            auto data = std::make_shared<SkeletonData>();
            data->name = "LiveTransition";
            // These names must match the ones OnOpen and FinishAnimation ask for. Without "Start",
            // OnOpen would run the action at once with no animation.
            data->animations = {{"Start", 0.5f}, {"idle", 1.0f}, {"Finish", 0.5f}};
            data->size = {1080.0f, 1920.0f};
            figure.SetSkeletonData(data);
            form.skeletonGraphic = &figure;
        },
        "LiveTransitionUI");
}

}  // namespace QXGame
