// The app shell: the Android back key in its cases, the logout time at pause and quit, the
// re-armed day timer and today's notification a frame after a resume.
#include <gtest/gtest.h>

#include "core/states/GameStateTestFixture.h"
#include "core/time/TimeHelper.h"
#include "core/time/TimeManager.h"
#include "platform_services/MobileNotificationManager.h"

namespace QXGame::Testing {
namespace {

class AppShellTest : public GameStateTestFixture {
protected:
    void SetUp() override {
        GameStateTestFixture::SetUp();
        ASSERT_TRUE(SwitchTo<GameState_Business>());
        ASSERT_TRUE(GameStateManager::IsState<GameState_Business>());
        StepSeconds(2.5);  // past the first back-key interval
        events.Clear();
    }
    void TearDown() override {
        TimeManager::Init = false;
        MobileNotificationManager::Dispose();
        GameStateTestFixture::TearDown();
    }
    // One frame with the back key down.
    void Back() {
        GetHost().Input().InjectKeyDown(Platform::KeyCode::Escape);
        StepFrames(1);
    }
    int Opens(int32_t formId) const {
        return static_cast<int>(std::count(events.events.begin(), events.events.end(), "open:" + std::to_string(formId)));
    }
};

TEST_F(AppShellTest, TheShellIsThereWithoutTheAssetPackageManager) {
    // The fixture's resource manager is a template server: the game-state machine made the shell.
    EXPECT_NE(MainController::InstanceIfAlive(), nullptr);
}

TEST_F(AppShellTest, TheBackKeyInItsCases) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool exitDialog;          // the exit dialog opens
        int32_t closes;           // the form that closes (0: none expected)
        bool shipped = false;     // on the shipped UIForm rows
    };
    const std::vector<Case> cases = {
        {"business, bare main screen", nullptr, true, 0},
        {"another game state", [this] { ASSERT_TRUE(SwitchTo<GameState_Home>()); }, false, 0},
        {"a guide is running", [] { GameStateServices::IsGuiding = [] { return true; }; }, false, 0},
        {"the guide form is open", [this] { Open(10014); }, false, 0},
        {"not Android", [this] { GetHost().Device().platformName = "iOS"; }, false, 0},
        {"a dialog is open: the first Dialog-0 form closes",
         [this] {
             Open(10001);
             Open(kBackClosableDialog);
         },
         false, kBackClosableDialog},
        {"a form is still loading: no exit dialog",
         [this] {
             Open(kBackClosableDialog);
             // Asked for in the back key's own frame, before the shell's turn: still on its way.
             auto asked = std::make_shared<bool>(false);
             GetHost().AddPhaseHandler(Platform::FramePhase::Procedures, [this, asked] {
                 if (*asked) return;
                 *asked = true;
                 UIComponentExtend::OpenUIForm(*ui, 10404);
             });
         },
         false, kBackClosableDialog},
        {"shipped forms, bare main screen", nullptr, true, 0, true},
        {"shipped forms: the anchor picker over the building dialog closes",
         [this] {
             Open(10501);
             Open(10504);
         },
         false, 10504, true},
        {"shipped forms: a press with the exit dialog up dismisses it", [this] { Open(11000); }, false, 11000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        shippedFormRows = c.shipped;
        SetUp();
        if (c.arrange) c.arrange();
        events.Clear();
        Back();
        StepSeconds(0.5);  // past a dialog's closing animation
        EXPECT_EQ(IsOpen(11000), c.exitDialog);
        if (c.closes) {
            EXPECT_FALSE(IsOpen(c.closes));
        }
        if (c.shipped) {
            EXPECT_TRUE(IsOpen(10000));  // the business map stays
        }
    }
    shippedFormRows = false;
}

TEST_F(AppShellTest, HoldingTheKeyOpensTheExitDialogOnceEveryTwoSeconds) {
    // Held for 3 s; the dialog is shut at once each time so that only the interval holds it back.
    for (int frame = 0; frame < 180; ++frame) {
        Back();
        if (IsOpen(11000)) UIComponentExtend::CloseUIForm(*ui, UIFormType::AndroidExitUI);
    }
    EXPECT_EQ(Opens(11000), 2);
}

TEST_F(AppShellTest, ABackKeyRefusedByTheDialogsDataStillStartsTheWait) {
    Open(10001);
    Open(kBackBlockedDialog);
    MainController* shell = MainController::InstanceIfAlive();
    ASSERT_NE(shell, nullptr);
    Back();
    EXPECT_TRUE(IsOpen(kBackBlockedDialog));
    EXPECT_FLOAT_EQ(shell->currentClick, shell->nextClick);
    const float handled = shell->currentClick;

    // A closable one in front of it a second later: still inside the wait.
    UIComponentExtend::CloseUIForm(*ui, kBackBlockedDialog);
    Open(kBackClosableDialog);
    StepSeconds(1.0);
    Back();
    EXPECT_TRUE(IsOpen(kBackClosableDialog));
    EXPECT_FLOAT_EQ(shell->currentClick, handled);
    StepSeconds(1.1);
    Back();
    EXPECT_FALSE(IsOpen(kBackClosableDialog));
}

TEST_F(AppShellTest, PauseStoresTheLogoutTimeAndResumeAsksForTodaysNotificationAFrameLater) {
    settings->RemoveSetting(Constant::Setting::KEY_LOING_OUT_TIME);
    TimeManager::Instance()->Initial_Async();
    ASSERT_TRUE(TimeManager::Init);
    TimeHelper::Login();  // a logout is stored once the run has logged in
    GetHost().Lifecycle().InjectPause(30.0);
    StepFrames(1);
    EXPECT_TRUE(settings->HasSetting(Constant::Setting::KEY_LOING_OUT_TIME));

    const int32_t before = MobileNotificationManager::Instance().ScheduleRequests();
    GetHost().Lifecycle().InjectResume();
    StepFrames(1);
    EXPECT_EQ(MobileNotificationManager::Instance().ScheduleRequests(), before);
    StepFrames(1);
    EXPECT_EQ(MobileNotificationManager::Instance().ScheduleRequests(), before + 1);

    settings->RemoveSetting(Constant::Setting::KEY_LOING_OUT_TIME);
    GetHost().Lifecycle().InjectQuit();
    StepFrames(1);
    EXPECT_TRUE(settings->HasSetting(Constant::Setting::KEY_LOING_OUT_TIME));
}

TEST_F(AppShellTest, BeforeTheClockRunsAResumeReArmsNothingAndNoLogoutIsStored) {
    TimeManager::Init = false;
    settings->RemoveSetting(Constant::Setting::KEY_LOING_OUT_TIME);
    const int32_t before = MobileNotificationManager::Instance().ScheduleRequests();
    GetHost().Lifecycle().InjectPause(5.0);
    StepFrames(1);
    GetHost().Lifecycle().InjectResume();
    StepFrames(3);
    EXPECT_EQ(MobileNotificationManager::Instance().ScheduleRequests(), before);
    // The clock reads 0 until it starts: a logout of 0 would give the next start a new day.
    GetHost().Lifecycle().InjectQuit();
    StepFrames(1);
    EXPECT_FALSE(settings->HasSetting(Constant::Setting::KEY_LOING_OUT_TIME));
}

}  // namespace
}  // namespace QXGame::Testing
