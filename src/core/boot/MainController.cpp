/*
 * Handles app-wide events: the Android back key, pause and quit, and the set-up and tear-down of
 * error handling. Update polls for Escape and hands a press to BackKeyStep, which opens or closes
 * the exit dialog or closes another form. Pause and quit go to TimeHelper::LoginOut, provided the
 * settings store exists; a return from pause refreshes the clock before today's notifications are
 * scheduled.
 */
#include "core/boot/MainController.h"

#include "platform/framework/GameEntry.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/time/TimeHelper.h"
#include "core/time/TimeManager.h"
#include "core/tools/YieldHelper.h"
#include "platform/kernel/Host.h"
#include "platform/ui/UIComponent.h"
#include "platform_services/MobileNotificationManager.h"
#include "platform_services/chat/ChatRobotTool.h"
#include "ui/UGuiForm.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIHelper.h"

namespace QXGame {

void MainController::Start() {
    ErrorTool::Init();
    if (GameStateServices::ErrorToolInit) GameStateServices::ErrorToolInit();
}

void MainController::OnDestroy() {
    ErrorTool::Destroy();
    if (GameStateServices::ErrorToolDestroy) GameStateServices::ErrorToolDestroy();
    MonoSingleton<MainController>::OnDestroy();
}

void MainController::Update() {
    Platform::Host* host = Platform::Host::Current();
    if (!host || host->Device().platformName != "Android") return;
    if (host->Input().GetKeyDown(Platform::KeyCode::Escape)) BackKeyStep();
}

void MainController::BackKeyStep() {
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    nextClick = static_cast<float>(host->Time().realtimeSinceStartup);
    if (nextClick - currentClick < escape_Interval) return;
    if (!GameStateManager::IsState<GameState_Business>()) return;
    if (GameStateServices::Guiding()) return;
    Platform::UIComponent* ui = GameEntry::UI;
    // An open guide form swallows the back key, as does a missing UI component.
    if (!ui || UIComponentExtend::GetUIForm(*ui, UIFormType::GuideUI)) return;

    if (UGuiForm* exitDialog = UIComponentExtend::GetUIForm(*ui, UIFormType::AndroidExitUI)) {
        // The dialog sits in "Dialog", which the rule below never closes from; a second press
        // dismisses it, as a player expects of the back key.
        if (exitDialog->IsAndroid_CanClose()) exitDialog->Close();
    } else if (UIHelper::IsMainForm()) {
        UIComponentExtend::OpenUIForm(*ui, UIFormType::AndroidExitUI, {}, true);
    } else {
        // Only the front form is considered: if it may not be closed, the forms after it stay open
        // too.
        std::vector<UGuiForm*> forms = UIHelper::GetCurrentOpenUIForm(ExitDialogGroup);
        if (!forms.empty() && forms.front() && forms.front()->IsAndroid_CanClose()) forms.front()->Close();
    }
    // Reached even when nothing was closed, so that press also starts the escape_Interval wait; a
    // press turned away by an earlier return does not.
    currentClick = nextClick;
}

void MainController::OnApplicationPause(bool paused) {
    if (!GameEntry::Setting) return;
    if (paused) {
        TimeHelper::LoginOut();
        return;
    }
    // While TimeManager::Init is unset, a return to the app neither refreshes the clock nor
    // schedules anything.
    if (!TimeManager::Init) return;
    // A frame after the return, once the clock has taken the time spent away.
    YieldHelper::CallAfterTwoFrames([] {
        TimeManager::RefreshNowTimeStamp(-1);
        MobileNotificationManager::Instance().ScheduleNotificationToday();
    });
}

void MainController::OnApplicationQuit() {
    if (GameEntry::Setting) TimeHelper::LoginOut();
}

}  // namespace QXGame
