// The forms that frame the game: the launch page's click flow and bar, the splash page, the
// video form (clip events, skip), the loading overlay's icon and the exit dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "core/states/GameStateTestFixture.h"
#include "core/launch/AndroidExitUI.h"
#include "core/launch/LoadingUI.h"
#include "core/launch/VideoPlayerUI.h"
#include "platform/kernel/Log.h"
#include "platform/ui/UIText.h"
#include "ui/ProgressLiner.h"

namespace QXGame::Testing {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;

class LaunchPageTest : public GameStateTestFixture {
protected:
    // Opens the launch page as the boot does, its click delegate counting calls and their frame.
    void OpenLaunchPage() {
        // The delegate is stored in the parameter bag under the page's tag, and the page calls it
        // when it moves on. It records the frame as well, so that tests can tell "in the same
        // frame" from "one frame later".
        auto bag = UGUIParams::Create();
        bag->AddDelegage(LaunchPage::LaunchPageClickActionTag, [this](const std::vector<std::any>&) {
            ++clicks;
            clickFrame = Frame();
        });
        UIComponentExtend::OpenUI(*ui, UIFormType::LaunchUI, LaunchPage::AssetPath, "Loading", 50, false, bag);
        // The form is not there at once, so frames are stepped until it can be found. openFrame is
        // therefore the first frame in which the test sees the page.
        ASSERT_TRUE(StepUntil([&] { return page() != nullptr; }, 10));
        openFrame = Frame();
    }
    // Looked up afresh on each call and null while the page is not open. Bar() and PercentText()
    // use the result unchecked, so call them only while it is open.
    LaunchPage* page() const { return dynamic_cast<LaunchPage*>(Form(10003)); }
    float Bar() const { return page()->progressLiner->Percent(); }
    std::string PercentText() const { return page()->percentText->GetText(); }
    // IsAlive comes first, as a destroyed node must not be asked for its state.
    bool Shown(Platform::GameObjectRef node) const { return node.IsAlive() && node->ActiveInHierarchy(); }

    int clicks = 0;
    int64_t clickFrame = -1;
    int64_t openFrame = -1;
};

TEST_F(LaunchPageTest, FirstRunThePressStoresTheClickRunsTheBarAndMovesOnAFrameLater) {
    OpenLaunchPage();
    EXPECT_TRUE(Shown(page()->buttonPanel));
    EXPECT_FALSE(Shown(page()->progressLiner.Object()));
    StepFrames(5);
    EXPECT_EQ(clicks, 0);  // the first run waits for the button

    ASSERT_TRUE(driver->Click(10003, "button"));
    const int64_t pressFrame = Frame();
    EXPECT_TRUE(LaunchPage::IsClickStartButton);
    EXPECT_FALSE(Shown(page()->buttonPanel));
    EXPECT_TRUE(Shown(page()->progressLiner.Object()));
    // The store is written in the background, so the test waits for the writer before a second
    // store reads the same path from disk.
    GameEntry::Preferences->WaitForWriter();
    Platform::PreferenceStore onDisk(fs, "/data");  // flushed, not only set
    EXPECT_EQ(onDisk.GetInt(std::string(Constant::Setting::ClickLaunchButton), 0), 1);
    // Still zero in the frame of the press; the delegate runs in the next one.
    EXPECT_EQ(clicks, 0);

    StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickFrame, pressFrame + 1);

    // The frame stepped above already counts towards the first half second, so it is taken off
    // here at 60 frames a second.
    StepSeconds(0.5 - 1.0 / 60.0);
    // The bar first runs from 0 to 0.8 in one second, so half a second gives 0.4. From there it
    // takes three seconds to reach 0.95.
    EXPECT_NEAR(Bar(), 0.4f, 0.02f);
    StepSeconds(0.5);
    EXPECT_NEAR(Bar(), 0.8f, 0.01f);
    StepSeconds(1.5);
    EXPECT_NEAR(Bar(), 0.875f, 0.01f);  // half way from 0.8 to 0.95
    // Brings the second stretch to 3.1 seconds, just past its end.
    StepSeconds(1.6);
    EXPECT_FLOAT_EQ(Bar(), 0.95f);
    EXPECT_EQ(PercentText(), "95%");
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(Bar(), 0.95f);  // and stays there until the game closes the page
    EXPECT_EQ(clicks, 1);
}

TEST_F(LaunchPageTest, PressedInAnEarlierRunThePageStartsByItself) {
    // Has to be stored before the page opens, since this is what makes it show the bar in place of
    // the button.
    settings->SetBool(Constant::Setting::ClickLaunchButton, true);
    OpenLaunchPage();
    EXPECT_FALSE(Shown(page()->buttonPanel));
    EXPECT_TRUE(Shown(page()->progressLiner.Object()));
    EXPECT_EQ(clicks, 0);
    StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickFrame, openFrame + 1);
    EXPECT_FALSE(LaunchPage::IsClickStartButton);  // only a press in this run counts
    StepSeconds(1.0);
    EXPECT_NEAR(Bar(), 0.8f, 0.01f);
}

TEST_F(LaunchPageTest, TheGameClosesThePageByFillingTheBar) {
    bool ran = false;
    LaunchPage::SetProcess_Static(1.0f, 0.1f, [&] { ran = true; });  // not open: nothing
    StepFrames(10);
    EXPECT_FALSE(ran);

    settings->SetBool(Constant::Setting::ClickLaunchButton, true);
    OpenLaunchPage();
    // One second for the first stretch and one of three for the second put the bar near 0.85.
    StepSeconds(2.0);  // on its way to 0.95
    LaunchPage::SetProcess_Static(1.0f, 0.1f, [this] { UIComponentExtend::CloseUIForm(*ui, UIFormType::LaunchUI); });
    // Half of the 0.1 seconds, so the bar is about half way from 0.85 to 1, near 0.925. The
    // callback that closes the page must not have run yet.
    StepSeconds(0.05);
    EXPECT_GT(Bar(), 0.9f);
    EXPECT_LT(Bar(), 1.0f);
    StepSeconds(0.1);
    EXPECT_FALSE(IsOpen(10003));
    EXPECT_EQ(events.events.back(), "close:10003");
}

TEST_F(LaunchPageTest, TheSplashPageRunsItsCallbackAsItOpens) {
    int ran = 0;
    UGuiForm* splash = UIComponentExtend::OpenUIInResources(*ui, SplashPage::AssetPath, "Loading",
                                                            std::function<void()>([&] { ++ran; }));
    ASSERT_NE(dynamic_cast<SplashPage*>(splash), nullptr);
    // No frame is stepped after the open call, so the callback must have run inside it.
    EXPECT_EQ(ran, 1);
    GetScene().Destroy(splash->gameObjectRef());
}

class VideoFormTest : public GameStateTestFixture {
protected:
    // The base SetUp builds the game that SwitchTo needs, so it runs first. Home is entered so
    // that the video has a state to go back to, and the clip is registered as 30 seconds long.
    void SetUp() override {
        GameStateTestFixture::SetUp();
        ASSERT_TRUE(SwitchTo<GameState_Home>());
        Platform::VideoClipCatalog::Register("LaunchVideo.mp4", {30.0});
    }
    // Enters the video state with a payload whose finish action is counted.
    void PlayLaunchVideo(bool withFinishAction = true) {
        // Each call makes a new payload and fetches the form again, so a test can play the video
        // twice. Player() and SkipShown() use form unchecked and need this to have succeeded.
        payload = ChangeGameStateData_Video::Create("LaunchVideo");
        if (withFinishAction) payload->StateFinishAction = [this] { ++finished; };
        ASSERT_TRUE(SwitchTo<GameState_Video>({}, payload));
        ASSERT_TRUE(GameStateManager::IsState<GameState_Video>());
        form = dynamic_cast<VideoPlayerUI*>(Form(10011));
        ASSERT_NE(form, nullptr);
    }
    Platform::VideoPlayer& Player() { return *form->videoPlayer.Get(); }
    bool SkipShown() { return form->skipBtn->ActiveInHierarchy(); }

    std::shared_ptr<ChangeGameStateData_Video> payload;
    VideoPlayerUI* form = nullptr;
    int finished = 0;
};

TEST_F(VideoFormTest, PlaysThePayloadsClipAndSkipsTo22ThenToTheEnd) {
    PlayLaunchVideo();
    // The payload carries only the bare name; the folder and the .mp4 ending are added on the way
    // to the player.
    EXPECT_EQ(Player().Url(), "Assets/StreamingAssets/Video/LaunchVideo.mp4");
    EXPECT_EQ(form->VideoData(), payload);
    StepSeconds(2.0);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(SkipShown());
    EXPECT_FALSE(driver->Click(10011, "skipBtn"));  // not there to press yet

    // Now 5.5 seconds in. The button was hidden at 2 seconds and has to be there by now.
    StepSeconds(3.5);
    ASSERT_TRUE(SkipShown());
    ASSERT_TRUE(driver->Click(10011, "skipBtn"));
    // The first press jumps to second 22 and does not finish the video; the second press does.
    EXPECT_DOUBLE_EQ(Player().Time(), 22.0);
    EXPECT_EQ(finished, 0);
    StepFrames(2);
    ASSERT_TRUE(driver->Click(10011, "skipBtn"));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Player().IsPaused());
    EXPECT_FALSE(SkipShown());
    EXPECT_EQ(form->SkipTimes(), 2);
    // Ten more seconds from 22 would pass the clip's 30, so a clip left running would call the
    // finish action a second time.
    StepSeconds(10.0);  // the paused clip never reaches its end
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoFormTest, TheClipsEndRunsTheFinishActionOnce) {
    PlayLaunchVideo();
    // One second short of the end; the next step goes one second past it.
    StepSeconds(29.0);
    EXPECT_EQ(finished, 0);
    StepSeconds(2.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(SkipShown());
    // Long enough to show that reaching the end is reported once and not again in later frames.
    StepSeconds(5.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoFormTest, WithoutItsOwnFinishActionTheVideoGoesBackToTheStateItStartedFrom) {
    PlayLaunchVideo(false);
    StepSeconds(31.0);
    // The switch back to Home takes several frames, so the state is checked only after it has
    // settled.
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    EXPECT_TRUE(GameStateManager::IsState<GameState_Home>());
    EXPECT_FALSE(IsOpen(10011));
}

TEST_F(VideoFormTest, AClipThatCannotPlayEndsTheVideoInsteadOfHoldingTheGame) {
    // Registered under the same name as in SetUp, so this entry replaces the good clip. It must
    // happen before the video state opens the form.
    Platform::VideoClipCatalog::Register("LaunchVideo.mp4", {30.0, 1920, 1080, 1, true});
    ScopedLogCapture log;
    PlayLaunchVideo();
    StepFrames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "VideoPlayerUI: the video cannot be played"));
}

TEST_F(VideoFormTest, AReopenedFormCountsItsSkipsAfresh) {
    PlayLaunchVideo();
    StepSeconds(5.5);
    ASSERT_TRUE(driver->Click(10011, "skipBtn"));
    ASSERT_TRUE(driver->Click(10011, "skipBtn"));
    ASSERT_EQ(finished, 1);
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    // The counter belongs to the test and not to the form, so it has to be cleared by hand before
    // the second round.
    finished = 0;
    PlayLaunchVideo();  // the pooled instance again
    // The first round left two skips on the form. If they were kept, the next press would end the
    // video and not jump to second 22.
    EXPECT_EQ(form->SkipTimes(), 0);
    StepSeconds(5.5);
    ASSERT_TRUE(driver->Click(10011, "skipBtn"));
    EXPECT_EQ(finished, 0);  // a first press again: a jump, not the end
    EXPECT_DOUBLE_EQ(Player().Time(), 22.0);
}

TEST_F(VideoFormTest, TheClipAddressFollowsTheResourceMode) {
    EXPECT_EQ(VideoPlayerUI::ClipAddress("LaunchVideo"), "Assets/StreamingAssets/Video/LaunchVideo.mp4");
    // Only the folder changes with the mode; the file name stays the same.
    resource->SetEditorResourceMode(true);
    EXPECT_EQ(VideoPlayerUI::ClipAddress("LaunchVideo"), "Assets/RawAsset/Video/LaunchVideo.mp4");
}

using FramingFormsTest = GameStateTestFixture;

TEST_F(FramingFormsTest, TheLoadingIconTurnsBackwardsOnceEveryFiveSecondsWhileShown) {
    LoadingUI::OpenLoading();
    ASSERT_TRUE(StepUntil([&] { return IsOpen(10015); }, 10));
    auto* overlay = dynamic_cast<LoadingUI*>(Form(10015));
    ASSERT_NE(overlay, nullptr);
    auto* turner = overlay->gameObject()->GetComponentInChildren<LoadingComponent>();
    ASSERT_NE(turner, nullptr);
    Platform::GameObject* icon = turner->loading.Get();
    const float start = icon->LocalEulerAngles().z;
    StepSeconds(2.5);
    // One turn in five seconds is 72 degrees a second, so 2.5 seconds give -180 and 7.5 seconds
    // give -540. The tolerance of 4 degrees covers about three frames of 1.2 degrees.
    EXPECT_NEAR(icon->LocalEulerAngles().z - start, -180.0f, 4.0f);
    StepSeconds(5.0);
    EXPECT_NEAR(icon->LocalEulerAngles().z - start, -540.0f, 4.0f);  // on past a full turn
    EXPECT_TRUE(turner->IsTurning());

    LoadingUI::CloseLoading();
    StepFrames(1);
    EXPECT_FALSE(IsOpen(10015));
    // Turner and icon are read after the close, so this relies on a closed overlay being kept and
    // not destroyed.
    EXPECT_FALSE(turner->IsTurning());
    const float stopped = icon->LocalEulerAngles().z;
    StepSeconds(1.0);
    // Compared exactly, because a stopped icon must not move at all.
    EXPECT_EQ(icon->LocalEulerAngles().z, stopped);
}

TEST_F(FramingFormsTest, TheExitDialogQuitsOnConfirmAndOnlyClosesOnCancel) {
    struct Case {
        const char* button;
        bool quits;
    };
    // Each round opens the dialog again, so the Confirm round also shows that it works after a
    // Cancel.
    for (const Case& c : {Case{"Cancel", false}, Case{"Confirm", true}}) {
        SCOPED_TRACE(c.button);
        Open(11000);
        StepSeconds(0.3);  // the slide-up has ended
        bool quit = false;
        const int id = GetHost().Lifecycle().AddQuitListener([&] { quit = true; });
        ASSERT_TRUE(driver->Click(11000, c.button));
        // Gives the dialog time to close before it is looked up.
        StepSeconds(0.3);
        EXPECT_FALSE(IsOpen(11000));
        EXPECT_EQ(quit, c.quits);
        // The listener refers to this round's quit variable, so it has to be removed before that
        // goes out of scope.
        GetHost().Lifecycle().RemoveListener(id);
    }
}

}  // namespace
}  // namespace QXGame::Testing
