// The ad manager: load back-off, the rewarded flow (watched, closed early, failed to show, no
// fill with the wait behind the loading form), one request at a time, one reward per video,
// and interstitial pacing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/kernel/Log.h"
#include "platform_services/SdkFixture.h"
#include "platform_services/ads/AdUtility.h"

namespace QXGame::Testing {
namespace {

using Load = Platform::StandInAdSdk::LoadOutcome;
using Show = Platform::StandInAdSdk::ShowOutcome;

// Scripts the ad network's answers, sends requests and moves the clock in steps, then compares how
// often each callback ran. Request reaches the manager directly and counts into seen, whereas
// SDKManager::ShowRewardVideo takes the game's route with plain callbacks. WatchWait is called
// after StartLayer, because the start-up enables the wait as well. Outcomes have to be scripted
// before the load or show they are meant for. Delays run on game time, so waits of many minutes
// pass without real waiting.
class AdManagerTest : public SdkFixture {
protected:
    // Counts of one rewarded request's callbacks and of the wait's form and toast.
    struct Seen {
        // The order of these fields matters: the case table fills them by position, so a new
        // counter belongs at the end.
        int rewarded = 0, failed = 0, closed = 0, loadingOpened = 0, loadingClosed = 0, toasts = 0;
    };
    // Enables the wait with a limit of 8 seconds and counting callbacks. They are kept beyond this
    // call and write to the fixture's seen, so assigning an empty Seen restarts the count without
    // registering them again.
    void WatchWait() {
        Ads().EnableWaitForRetry(
            true, 8.0f, [this] { ++seen.loadingOpened; }, [this] { ++seen.loadingClosed; }, [this] { ++seen.toasts; });
    }
    void Request() {
        Ads().showRewardedAD(
            "ad_cash", nullptr, nullptr, [this](const std::string&, const Platform::AdInfo*) { ++seen.closed; },
            [this](const std::string&, const Platform::AdReward*, const Platform::AdInfo*) { ++seen.rewarded; },
            [this](const std::string&, const Platform::AdErrorInfo*, const Platform::AdInfo*) { ++seen.failed; });
    }
    // Counts from the start of the run, preload and retries included, so callers compare it with
    // an earlier value instead of a fixed number.
    int LoadsOf(const std::string& unit) const {
        int n = 0;
        for (const std::string& c : sdks->ads.Calls()) n += c == "load rewarded " + unit;
        return n;
    }
    Seen seen;
};

// Walks through the whole back-off: failure n is followed by a wait of 2 to the power n seconds up
// to n = 9, and the tenth ends the series until a show request asks again.
TEST_F(AdManagerTest, LoadFailuresRetryAfterDoublingDelaysUntilTheTenth) {
    StartLayer(1);  // the ad SDK starts; its ready event and the preload come next frame
    // Ten failures cover the preload and its nine retries. Limiting them to rewarded loads keeps
    // interstitials from using up the script.
    Net().ScriptLoads(Load::Fail, 10, Platform::StandInAdSdk::Kind::Rewarded);
    StepFrames(2);  // ready, preload, the first failure
    ASSERT_EQ(Ads().rewardedRetryAttempt, 1);
    // Consecutive failures 1 to 9 wait 2, 4, ... 512 s of scaled time; the tenth schedules none.
    const double expected[] = {2, 4, 8, 16, 32, 64, 128, 256, 512};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i + 1);
        // Failed means that a retry is pending; once the series has ended, the status goes back to
        // Default.
        EXPECT_EQ(Ads().GetAdsItemStatus(kRewarded), AdsStatus::Failed);
        const int loads = LoadsOf(kRewarded);
        const double start = GetTime().time;
        // At 60 frames a second the longest wait, 512 s, takes 30720 frames, so the limit of 40000
        // leaves room without letting a lost retry run on forever.
        ASSERT_TRUE(StepUntil([&] { return LoadsOf(kRewarded) > loads; }, 40000));
        EXPECT_NEAR(GetTime().time - start, expected[i], 2.5 / 60);
        StepFrames(1);  // the retried load fails again
    }
    EXPECT_EQ(Ads().rewardedRetryAttempt, 10);
    EXPECT_EQ(Ads().GetAdsItemStatus(kRewarded), AdsStatus::Default) << "no retry scheduled";
    const int loads = LoadsOf(kRewarded);
    // Longer than 1024 s, the delay that an eleventh step of the doubling would have brought.
    StepSeconds(1100);
    EXPECT_EQ(LoadsOf(kRewarded), loads);
    // A show request still asks for its unit, and the next success resets the counter.
    Request();
    EXPECT_EQ(LoadsOf(kRewarded), loads + 1);
    // The ten scripted failures are used up, so this load succeeds and sets the counter back to 0.
    StepFrames(1);
    EXPECT_EQ(Ads().rewardedRetryAttempt, 0);
}

// A scale of 0 must hold the 2 s delay, not merely postpone its effect: after ten stopped seconds
// the retry still needs its full wait.
TEST_F(AdManagerTest, ARetryWaitsInScaledTime) {
    StartLayer(1);
    Net().ScriptLoads(Load::Fail, 1);
    StepFrames(2);
    const int loads = LoadsOf(kRewarded);
    GetTime().timeScale = 0.0f;  // the game hidden by the social SDK
    StepSeconds(10);
    EXPECT_EQ(LoadsOf(kRewarded), loads);
    GetTime().timeScale = 1.0f;
    // Slightly more than the first delay of 2 s, to allow for the frames around it.
    StepSeconds(2.1);
    EXPECT_EQ(LoadsOf(kRewarded), loads + 1);
}

// Gives each way a video can end its exact set of callbacks. A fill that arrives during the wait
// reports both a failure and a reward, because the request has already failed by the time the
// video turns up.
TEST_F(AdManagerTest, RewardedRequestsEndByHowTheVideoEnds) {
    struct Case {
        const char* name;
        std::function<void(AdManagerTest&)> arrange;
        Seen expected;
        int rewardCounter;
    };
    // No fill: the first load after the request finds nothing, the retry two seconds later
    // brings one, and the waiting request shows it. Nothing at all: every load fails, the
    // wait ends after 8 s with the toast.
    const Case cases[] = {
        {"watched", [](AdManagerTest& t) { t.Net().ScriptNextShow(Show::Watched); }, {1, 0, 1, 0, 0, 0}, 1},
        {"closed early", [](AdManagerTest& t) { t.Net().ScriptNextShow(Show::ClosedEarly); }, {0, 0, 1, 0, 0, 0}, 0},
        {"failed to show", [](AdManagerTest& t) { t.Net().ScriptNextShow(Show::Fail); }, {0, 1, 0, 0, 0, 0}, 0},
        {"no fill, then a fill while waiting", [](AdManagerTest& t) { t.Net().ScriptNextShow(Show::NoFill); },
         {1, 1, 1, 1, 1, 0}, 1},
        {"no fill at all",
         [](AdManagerTest& t) {
             t.Net().ScriptNextShow(Show::NoFill);
             // Failures come at about 0, 2 and 6 s, and the next retry would be due at 14 s, so
             // five are more than this row can use.
             t.Net().ScriptLoads(Load::Fail, 5, Platform::StandInAdSdk::Kind::Rewarded);
         },
         {0, 1, 0, 1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        // The counter is kept in prefs and compared as an absolute number, so it goes back to 0
        // ahead of the start-up.
        prefs->SetInt(Utility::kRewarded, 0);
        StartLayer();
        WatchWait();
        seen = {};
        c.arrange(*this);
        Request();
        // Outlasts the 8 s wait, so the toast and the closing of the form fall inside the step
        // even when nothing ever loads.
        StepSeconds(12);
        EXPECT_EQ(seen.rewarded, c.expected.rewarded);
        EXPECT_EQ(seen.failed, c.expected.failed);
        EXPECT_EQ(seen.closed, c.expected.closed);
        EXPECT_EQ(seen.loadingOpened, c.expected.loadingOpened);
        EXPECT_EQ(seen.loadingClosed, c.expected.loadingClosed);
        EXPECT_EQ(seen.toasts, c.expected.toasts);
        EXPECT_EQ(Utility::GetRewardAdCount(), c.rewardCounter);
        // However the request ended, it must leave neither the showing flag nor a waiting entry
        // behind, since either would block the next request.
        EXPECT_FALSE(Ads().IsAding());
        EXPECT_EQ(Ads().WaitingRequests(), 0);
    }
}

// Follows the wait step by step: the form opens within the request call, stays open over the 2 s
// retry delay, and closes in the frame in which the video goes to the network.
TEST_F(AdManagerTest, TheWaitShowsTheLoadingFormUntilTheVideoIsReady) {
    StartLayer();
    WatchWait();
    Net().ScriptNextShow(Show::NoFill);
    const double t0 = GetTime().time;
    Request();
    EXPECT_EQ(seen.failed, 1) << "the request fails at once, even when the wait shows the video later";
    EXPECT_EQ(seen.loadingOpened, 1);
    StepSeconds(1);
    EXPECT_EQ(seen.loadingClosed, 0) << "still waiting: the retry comes after 2 s";
    ASSERT_TRUE(StepUntil([&] { return seen.loadingClosed == 1; }, 120));
    EXPECT_NEAR(GetTime().time - t0, 2.05, 0.1) << "the retry 2 s after the no-fill answer brought a video";
    EXPECT_TRUE(Ads().IsAding()) << "handed to the network as the form closed";
    StepFrames(6);
    EXPECT_EQ(seen.rewarded, 1);
}

// Both kinds of busy state refuse a second request without disturbing the first, which still pays
// its reward once.
TEST_F(AdManagerTest, ASecondRequestWhileOneWaitsOrShowsFailsAtOnce) {
    struct Case {
        const char* name;
        Show first;
        int framesBefore;  // frames between the two requests
    };
    // Two frames in, the watched video is still on screen; five frames after a no-fill answer, the
    // 2 s retry is still far off, so the request is waiting.
    const Case cases[] = {{"while on screen", Show::Watched, 2}, {"while waiting", Show::NoFill, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        StartLayer();
        WatchWait();
        Net().ScriptNextShow(c.first);
        int firstRewards = 0, secondRewards = 0, secondFails = 0;
        SDKManager::ShowRewardVideo("ad_cash", [&] { ++firstRewards; });
        StepFrames(c.framesBefore);
        // Remembers the length of the call list, so the search below covers just the calls made
        // after the second request.
        const std::size_t shows = Net().Calls().size();
        SDKManager::ShowRewardVideo("ad_coin", [&] { ++secondRewards; }, [&] { ++secondFails; });
        EXPECT_EQ(secondFails, 1) << "at once, through its failed callback";
        // Long enough for the first request to finish, even by way of the retry.
        StepSeconds(12);
        EXPECT_EQ(firstRewards, 1);
        EXPECT_EQ(secondRewards, 0);
        for (std::size_t i = shows; i < Net().Calls().size(); ++i)
            EXPECT_EQ(Net().Calls()[i].find("ad_coin"), std::string::npos) << "the refused request never reaches the network";
    }
}

// Plays two videos in a row: the first reports its reward twice and pays once, and the second must
// pay again, so the guard has to work per video and not per session.
TEST_F(AdManagerTest, OneRewardPerWatchedVideoAndTheShowingFlagEndsWhenHidden) {
    StartLayer();
    Net().SetPaysImpressions(false);  // no revenue event to end the flag early
    Net().ScriptDuplicateReward();
    int rewards = 0;
    SDKManager::ShowRewardVideo("ad_cash", [&] { ++rewards; });
    StepFrames(1);
    EXPECT_TRUE(Ads().IsAding());
    StepFrames(5);
    EXPECT_EQ(rewards, 1) << "the network reported the reward twice";
    EXPECT_EQ(Utility::GetRewardAdCount(), 1);
    EXPECT_FALSE(Ads().IsAding()) << "cleared when the video was hidden";
    // The next request is not refused.
    SDKManager::ShowRewardVideo("ad_cash", [&] { ++rewards; });
    StepFrames(6);
    EXPECT_EQ(rewards, 2);
}

// An interstitial is due when the seconds since preTime exceed the interval, and equality is not
// enough: at 45 s it is refused, at 46 s it is due.
TEST_F(AdManagerTest, InterstitialsAreDueOnlyWhenMoreThanTheIntervalPassed) {
    StartLayer();
    Ads().interstitialSpace = 0;
    Ads().preTime = 0;
    EXPECT_TRUE(Ads().IsInterstitialReady()) << "before pacing is applied every interstitial is due";
    // Applying the pacing also stamps preTime, so the first interval counts from this call.
    Ads().setInterstitialSpace(45, 45);  // preTime = now
    const std::int64_t now = Utility::getUnixTimestamp();
    EXPECT_EQ(Ads().preTime, now);
    struct Case {
        std::int64_t elapsed;
        bool due;
    };
    for (const Case& c : {Case{44, false}, Case{45, false}, Case{46, true}}) {
        Ads().preTime = now - c.elapsed;
        EXPECT_EQ(Ads().IsInterstitialReady(), c.due) << c.elapsed;
    }
    int closes = 0;
    Ads().preTime = now;
    // A refusal still runs the close callback, within the call, so a game that continues from
    // there is not left hanging.
    EXPECT_FALSE(Ads().showInterstitialAD("p", false, [&](const std::string&) { ++closes; }));
    EXPECT_EQ(closes, 1) << "not due: closed at once";
    // Passing true overrides the interval, although preTime was set to the present just above.
    EXPECT_TRUE(Ads().showInterstitialAD("p", true, [&](const std::string&) { ++closes; }));
    StepFrames(4);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(Utility::GetIntersAdCount(), 1);
    // Showing an interstitial stamps preTime anew, so a forced one also restarts the interval.
    EXPECT_EQ(Ads().preTime, Utility::getUnixTimestamp());
}

// Needs no fixture, as the conversion works without a running layer. Values at the limit pass
// unchanged and without a log line; one step beyond either end gives the nearest limit and one
// error.
TEST(AdUtilityTest, TimeStampsKeptIn32BitsAreNarrowedWithACheck) {
    Platform::ScopedLogCapture log;
    struct Case {
        std::int64_t seconds;
        std::int32_t kept;
        bool logged;
    };
    // The lowest value is written as a subtraction because 2147483648 does not fit in an int, so a
    // plain negated literal would have a wider type.
    const Case cases[] = {{1735689600, 1735689600, false},
                          {2147483647, 2147483647, false},
                          {2147483648LL, 2147483647, true},   // 2038-01-19 03:14:08: clamped, not wrapped
                          {-2147483649LL, -2147483647 - 1, true}};
    for (const Case& c : cases) {
        // Emptied for each row, so that the error count concerns this value alone.
        log.Clear();
        EXPECT_EQ(Utility::NarrowTimeStamp(c.seconds), c.kept) << c.seconds;
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), c.logged ? 1 : 0) << c.seconds;
    }
}

}  // namespace
}  // namespace QXGame::Testing
