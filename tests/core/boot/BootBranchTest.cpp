// Headless boots from the boot fixture into each of the three first game states.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/boot/BootFixture.h"
#include "anchors_live/AnchorProxy.h"
#include "core/states/GameStates.h"
#include "core/boot/ProcedureMainGame.h"
#include "core/time/TimeManager.h"
#include "core/launch/VideoPlayerUI.h"
#include "platform/media/SoundComponent.h"
#include "ui/GameItemManager.h"
#include "ui/GameItemProxy.h"
#include "ui/UGuiForm.h"

namespace QXGame::Testing {
namespace {

using Branch = ProcedureMainGame::FirstStateBranch;

constexpr int32_t kLaunchPage = static_cast<int32_t>(UIFormType::LaunchUI);

int64_t CardTickets() { return GameItemManager::GetItemCount(GameItemType::CardTicket); }

// Searches the whole play history, so music counts even if it is no longer playing when the test
// asks.
bool MusicStarted() {
    for (const auto& play : GameEntry::Sound->History())
        if (play.soundGroup == "Music") return true;
    return false;
}

class BootBranchTest : public BootFixture {
protected:
    ProcedureMainGame* MainGame() { return Procedures().GetProcedure<ProcedureMainGame>(); }
    AnchorData& FirstAnchor() { return *ProxyManager::AnchorProxy()->GetAnchorData(1); }

    // A first run that is quit while the launch video plays, with `tickets` card tickets and
    // anchor 1 owned or not: what a second start finds.
    void FirstRunQuitDuringTheVideo(int64_t tickets, bool ownFirstAnchor) {
        StartRun();
        BootToMainGame(true);
        ASSERT_TRUE(StepUntilState("GameState_Video"));
        // AddItem takes a change, not a total. Subtracting the current count makes the result
        // exactly `tickets`, whatever the first run has already given.
        GameItemManager::AddItem(GameItemType::CardTicket, tickets - CardTickets());
        if (ownFirstAnchor) ProxyManager::AnchorProxy()->AddGirlCharacterData(1);
        // NextRun quits the first run and makes a new Host but keeps the disk, so the second run
        // loads what the first one saved. It also sets EnterGameCalls back to zero, while `guides`
        // and `popups` keep counting across both runs.
        NextRun();
        // The second run is only started here, not stepped. The caller steps it and so can watch
        // the whole boot.
        StartRun();
    }
};

TEST_F(BootBranchTest, FirstStartPlaysTheVideoThenPlotOneThenTheAnchorsWithTheGuide) {
    StartRun();
    ASSERT_TRUE(Driver().UntilForm(kLaunchPage, 5.0));
    EXPECT_EQ(Procedures().CurrentProcedureName(), "ProcedureLaunch");
    // Thirty frames without a press tell a launch that waits from one that is merely slow to move
    // on.
    StepFrames(30);
    EXPECT_EQ(Procedures().CurrentProcedureName(), "ProcedureLaunch") << "the first start waits for the button";
    EXPECT_FALSE(FormOpen(UIFormType::UIFloatForm));

    BootToMainGame(true);
    EXPECT_EQ(MainGame()->Branch(), Branch::LaunchVideo);
    EXPECT_TRUE(LaunchPage::IsClickStartButton);
    ASSERT_TRUE(StepUntilState("GameState_Video"));
    StepFrames(10);
    EXPECT_TRUE(FormOpen(UIFormType::UIFloatForm));
    EXPECT_TRUE(FormOpen(UIFormType::BottomFunctionTabUI));
    EXPECT_FALSE(FormOpen(UIFormType::LaunchUI)) << "the switch's completion closes the launch page";
    EXPECT_EQ(BootProbeProxy::EnterGameCalls, 1);
    // The cast gives null both when the form is not open and when it is of another type, so the
    // ASSERT covers both.
    auto* video = dynamic_cast<VideoPlayerUI*>(Driver().FindForm(static_cast<int32_t>(UIFormType::VideoPlayerUI)));
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->VideoData(), nullptr);
    EXPECT_EQ(video->VideoData()->URL, "LaunchVideo");
    EXPECT_TRUE(guides.empty());

    // The skip button shows after 5 s; two presses end the video.
    StepSeconds(6.0);
    for (int press = 0; press < 2; ++press) {
        const DriverResult skipped = Driver().Click(static_cast<int32_t>(UIFormType::VideoPlayerUI), "skipBtn");
        ASSERT_TRUE(skipped.ok) << skipped.reason;
        // One frame after each press lets the form handle it before the next press or the wait for
        // the plot.
        StepFrames(1);
    }
    ASSERT_TRUE(StepUntilState("GameState_Plot"));
    UGuiForm* plot = Driver().FindForm(static_cast<int32_t>(UIFormType::PlotUI));
    ASSERT_NE(plot, nullptr);
    // The state change hands its payload to the form through the form's parameters. Fetching it
    // there checks that the plot id and the finish action really arrived.
    auto payload = std::dynamic_pointer_cast<ChangeGameStateData_Plot>(
        plot->Params()->GetEnumParams<ChangeGameStateDataPtr>(GameState_Plot::ChangeGameStateDataPlotTag));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->PlotID, 1);
    ASSERT_TRUE(payload->StateFinishAction);

    // The plot form is not built yet: its end is what the finished plot would run.
    EXPECT_EQ(CardTickets(), 0);
    payload->StateFinishAction();
    ASSERT_TRUE(StepUntilState("GameState_Anchor"));
    EXPECT_EQ(guides, std::vector<int32_t>{6});
    // The count was 0 just before the finish action ran, so these three tickets come from the step
    // into the anchors. This is the {0, 3} case of the top-up test below.
    EXPECT_EQ(CardTickets(), 3);
    EXPECT_TRUE(ProxyManager::AnchorProxy()->IsGuiding);
    StepSeconds(0.5);
    EXPECT_TRUE(MusicStarted());
    EXPECT_EQ(popups, 0);
}

TEST_F(BootBranchTest, SecondStartWithTheFirstAnchorLockedGoesToTheAnchorsWithoutHooksOrMusic) {
    FirstRunQuitDuringTheVideo(5, false);
    // No button this time: the page moves on by itself.
    ASSERT_TRUE(StepUntilProcedure("ProcedureMainGame"));
    EXPECT_EQ(MainGame()->Branch(), Branch::AnchorLocked);
    EXPECT_FALSE(LaunchPage::IsClickStartButton);
    ASSERT_TRUE(StepUntilState("GameState_Anchor"));
    // The state name changes before all the forms have settled, so a few frames pass before the
    // open and closed forms are checked.
    StepFrames(20);
    EXPECT_FALSE(FormOpen(UIFormType::LaunchUI));
    EXPECT_FALSE(FormOpen(UIFormType::VideoPlayerUI));
    EXPECT_FALSE(FormOpen(UIFormType::PlotUI));
    EXPECT_TRUE(FormOpen(UIFormType::AnchorDataShowUI));
    // `guides` is not cleared between runs, so a single 6 also shows that the first run, quit
    // during the video, started no guide.
    EXPECT_EQ(guides, std::vector<int32_t>{6});
    EXPECT_TRUE(ProxyManager::AnchorProxy()->IsGuiding);
    // The first run did call the hook, but NextRun reset the counter, so this zero speaks for the
    // second run alone.
    EXPECT_EQ(BootProbeProxy::EnterGameCalls, 0);
    EXPECT_FALSE(MusicStarted());
    EXPECT_EQ(popups, 0);
}

TEST_F(BootBranchTest, TheDrawCardGuideTopsUpTwoOrFewerTickets) {
    const struct {
        int64_t before;
        int64_t after;
    } cases[] = {{5, 5}, {3, 3}, {2, 5}, {0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        FirstRunQuitDuringTheVideo(c.before, false);
        ASSERT_TRUE(StepUntilState("GameState_Anchor"));
        EXPECT_EQ(CardTickets(), c.after);
        NextRun();
        // Without a new disk the next case would load this one's save, and its first run would no
        // longer be a first start.
        ClearRunDisk();
    }
}

TEST_F(BootBranchTest, LaterStartsGoHomeAndThenThePopups) {
    FirstRunQuitDuringTheVideo(0, true);
    ASSERT_TRUE(StepUntilProcedure("ProcedureMainGame"));
    EXPECT_EQ(MainGame()->Branch(), Branch::Home);
    EXPECT_EQ(BootProbeProxy::EnterGameCalls, 1) << "right after the switch has started";
    EXPECT_EQ(popups, 0) << "the popups wait for the home screen";
    ASSERT_TRUE(StepUntilState("GameState_Home"));
    StepFrames(20);
    EXPECT_TRUE(FormOpen(UIFormType::UIMainForm));
    EXPECT_FALSE(FormOpen(UIFormType::LaunchUI));
    // The count covers both runs, so the one popup call belongs to this home screen and the first
    // run made none.
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(guides.empty());
    // Zero tickets stay zero here because the top-up belongs to the guide, and this branch starts
    // no guide.
    EXPECT_EQ(CardTickets(), 0);
    StepSeconds(0.5);
    EXPECT_TRUE(MusicStarted());
}

// What the disk holds after a pause, with the game still running (as if it were killed now).
TEST_F(BootBranchTest, APauseWritesThePendingSavesAndTheLogoutTimeToDisk) {
    StartRun();
    BootToMainGame(true);
    ASSERT_TRUE(StepUntilState("GameState_Video"));
    GameItemManager::AddItem(GameItemType::CardTicket, 7);
    // This makes sure the new count is still waiting to be saved. Otherwise the check after the
    // pause could pass thanks to an earlier save.
    ASSERT_TRUE(ProxyManager::GameItemProxy()->HasPendingSave());
    EXPECT_FALSE(OnDisk().HasKey("KEY_LOING_OUT_TIME"));

    // The pause is only queued here and takes effect in the next frame, so the disk is read after
    // one step.
    GetHost().Lifecycle().InjectPause(30.0);
    StepFrames(1);
    // A second store opened on the same memory disk sees only what was written, not the values the
    // running game holds in memory.
    Platform::PreferenceStore disk = OnDisk();
    EXPECT_TRUE(disk.HasKey("KEY_LOING_OUT_TIME"));
    const auto items = nlohmann::json::parse(disk.GetString("GameItemProxy_Key"));
    // Stays -1 if the saved list has no such entry, so a missing item is not mistaken for a count
    // of zero.
    int64_t tickets = -1;
    for (const auto& item : items["singleItemDataList"])
        if (item["gameItemType"] == 10) tickets = item["count"];
    EXPECT_EQ(tickets, 7);
}

}  // namespace
}  // namespace QXGame::Testing
