/*
 * Starts the game-state machine, the login and the lasting forms, then picks the first game state.
 * Each branch hands its follow-up work to the state change as a callback, and the launch page is
 * closed from there, so it stays up until the first state reports back. The helpers are static and
 * capture nothing, so those callbacks do not depend on this object.
 */
#include "core/boot/ProcedureMainGame.h"

#include "anchors_live/AnchorProxy.h"
#include "core/audio/BGMManager.h"
#include "core/states/ChangeGameStateData.h"
#include "platform/framework/GameEntry.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/states/GameStates.h"
#include "core/launch/LaunchForms.h"
#include "core/launch/LaunchPage.h"
#include "core/data/ProxyManager.h"
#include "core/time/TimeHelper.h"
#include "platform/ui/UIComponent.h"
#include "platform_services/MobileNotificationManager.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

void ProcedureMainGame::OnProcedureEnter() {
    // Forms (and the business scene) whose feature is not built yet get a stand-in now that the
    // asset-id table says where they live; a real template registered earlier is kept.
    RegisterGameStatePlaceholders();
    FormTemplates::RegisterMissingPlaceholders();

    GameStateManager::RunState<GameState_Run>();
    TimeHelper::Login();
    MobileNotificationManager::Instance().ScheduleNotificationToday();
    if (GameEntry::UI) {
        UIComponentExtend::OpenUI(*GameEntry::UI, UIFormType::UIFloatForm);
        UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::BottomFunctionTabUI);
    }

    if (LaunchPage::IsClickStartButton) {
        _branch = FirstStateBranch::LaunchVideo;
        auto video = ChangeGameStateData_Video::Create(LaunchVideoName);
        // The steps are nested, each started by the end of the one before: the video's finish
        // opens the plot, the plot's callback changes to the anchor state, and that change's
        // callback starts the guide.
        video->StateFinishAction = [] {
            GameState_Plot::OpenPlot(FirstPlotId, [] {
                GameStateManager::ChangeGameState<GameState_Anchor>([] { GuideDrawCard(); });
            });
        };
        GameStateManager::ChangeGameState<GameState_Video>([] { CloseLaunchPage(); }, video);
    } else {
        AnchorProxy* anchors = ProxyManager::AnchorProxy();
        // Without the proxy or the entry for anchor 1 the lock cannot be read, and the run takes
        // the home branch.
        AnchorData* first = anchors ? anchors->GetAnchorData(1) : nullptr;
        if (first && !first->isUnlock) {
            _branch = FirstStateBranch::AnchorLocked;
            GameStateManager::ChangeGameState<GameState_Anchor>([] {
                CloseLaunchPage();
                GuideDrawCard();
            });
            return;
        }
        _branch = FirstStateBranch::Home;
        GameStateManager::ChangeGameState<GameState_Home>([] {
            CloseLaunchPage();
            // Tested when the callback runs, so a hook installed after the change was started
            // still counts.
            if (StartUpPopupHook) StartUpPopupHook();
        });
    }

    if (ProxyManager* proxies = ProxyManager::InstanceIfAlive()) proxies->EnterGameSuccess();
    BGMManager::Instance().Init();
}

void ProcedureMainGame::GuideDrawCard() {
    // Holding 2 tickets gives 5 and holding none gives 3, while 3 or more are left untouched.
    if (GameItemManager::GetItemCount(GameItemType::CardTicket) <= GuideTicketThreshold) {
        GameItemManager::AddItem(GameItemType::CardTicket, GuideTicketGift);
        GameItemManager::NotifyItem(GameItemType::CardTicket);
    }
    if (AnchorProxy* anchors = ProxyManager::AnchorProxy()) anchors->IsGuiding = true;
    GameStateServices::Guide(DrawCardGuideKey);
}

void ProcedureMainGame::CloseLaunchPage() {
    LaunchPage::SetProcess_Static(1.0f, 0.1f, [] {
        // The UI component is looked up again here, since the bar finishes later than the call.
        if (GameEntry::UI) UIComponentExtend::CloseUIForm(*GameEntry::UI, UIFormType::LaunchUI);
    });
}

}  // namespace QXGame
