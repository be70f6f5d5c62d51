// The SDK layer's start-up: its order over the first frames, what a failing service leaves
// off, push tokens and messages, and the build-type and secrecy rules of its settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/kernel/Log.h"
#include "platform_services/QXLog.h"
#include "platform_services/TestConfig.h"
#include "platform_services/analytics/AnalyticsManager.h"
#include "platform_services/SdkFixture.h"

namespace QXGame::Testing {
namespace {

// Runs the start-up against recording SDK doubles and steps frames by hand, so an effect can be
// pinned to the frame in which it appears. Tests that care about single frames call InitQXSDK and
// StepFrames themselves; the others use StartLayer and begin with a running layer. Anything the
// start-up reads, such as scripted failures, deployment settings and log level, has to be in place
// first, while results are read back from the recorders afterwards. The last test needs no layer,
// as it only parses settings text.
class SdkStartupTest : public SdkFixture {};

// Pairs a table of predicates with a table of first frames and tests each pair on frames 0 to 3. A
// fact that holds too early fails just like one that comes too late: waiting, due from frame 2,
// must still be off after frames 0 and 1.
TEST_F(SdkStartupTest, ServicesStartInTheirOrderOverTheFirstFrames) {
    SDKManager::InitQXSDK();
    struct Fact {
        const char* what;
        std::function<bool()> holds;
    };
    // Evaluated again on each frame, so the entries are lambdas rather than values. The one that
    // reads Calls()[0] tests the size first, because on frame 0 the ad network has received no
    // call yet.
    const Fact facts[] = {
        {"analytics started", [&] { return sdks->eventAnalytics.Started(); }},
        {"attribution knows the analytics id",
         [&] { return sdks->attribution.started && sdks->attribution.customerUserId == sdks->eventAnalytics.DistinctId(); }},
        {"social SDK asked to start", [&] { return sdks->social.inits == 1; }},
        {"app services checked", [&] { return sdks->appServices.checks == 1; }},
        {"social start events sent", [&] { return sdks->social.appEvents.size() == 2; }},
        {"ad SDK started", [&] { return Net().Calls().size() > 0 && Net().Calls()[0] == "initialize "; }},
        {"push subscribed", [&] { return sdks->appServices.subscriptions == 1 && QXBehaviour::IsAppServicesReady; }},
        {"pacing applied", [&] { return QXAdManager::Instance()->InterstitialSpace() == 45; }},
        {"waiting enabled", [&] { return QXAdManager::Instance()->waitForRetry; }},
        {"units preloaded", [&] { return Net().IsRewardedReady(kRewarded) && Net().IsInterstitialReady(kInters); }},
    };
    // The frame after the start-up call from which each fact holds (0: at once).
    const int from[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 3};
    // Frame 0 is tested before any step, so it sees only what InitQXSDK did within the call
    // itself.
    for (int frame = 0; frame <= 3; ++frame) {
        // The bound comes from facts alone, so from must keep one entry per fact in the same
        // order; a fact added without its frame would read past the end of from.
        for (std::size_t i = 0; i < std::size(facts); ++i)
            EXPECT_EQ(facts[i].holds(), frame >= from[i]) << facts[i].what << " after frame " << frame;
        StepFrames(1);
    }
    EXPECT_EQ(EventNames().front(), "device_active");
    EXPECT_EQ(sdks->social.appEvents[0].first, "fb_mobile_activate_app");
    EXPECT_FALSE(sdks->social.appEvents[0].second.has_value());
    EXPECT_EQ(sdks->social.appEvents[1].first, "wqsdk_start_event");
    EXPECT_EQ(sdks->social.appEvents[1].second, 8.0f);
}

// Breaks one service per row and then tests all the parts, not just the broken one, so a failure
// that spreads to a neighbour shows up as well.
TEST_F(SdkStartupTest, AFailingServiceLeavesOnlyItsOwnPartOff) {
    struct Case {
        const char* name;
        std::function<void(SdkStartupTest&)> arrange;
        bool pushAndRemote;
        bool socialEvents;
        bool adsStart;
        bool onTheMadeObject = false;  // a setting of the root object, made at the start-up call
    };
    const Case cases[] = {
        {"app services unavailable",
         [](SdkStartupTest& t) { t.sdks->appServices.ScriptNextCheck(Platform::AppServicesStatus::UnavailableMissing); },
         false, true, true},
        {"social SDK fails", [](SdkStartupTest& t) { t.sdks->social.ScriptInitFailure(); }, true, false, true},
        {"ads switched off", [](SdkStartupTest&) { QXBehaviour::Instance()->EnableAd = false; },
         true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts are compared as absolute numbers, so each row needs a fresh run: the second and
        // third rows both expect exactly one subscription, and a carried-over count would make the
        // third see two.
        NewRun();
        // Opened ahead of the start-up call so that errors logged during that call are captured
        // too.
        Platform::ScopedLogCapture log;
        // A setting of the root object applies before the first frame, as the scene's would.
        if (!c.onTheMadeObject) c.arrange(*this);
        SDKManager::InitQXSDK();
        // The root object exists only once InitQXSDK has returned, yet the ad SDK starts on the
        // first frame, so this is the one point where EnableAd can still take effect.
        if (c.onTheMadeObject) c.arrange(*this);
        // Four frames pass the last start-up step, which the previous test places at frame 3;
        // fewer could mistake a late part for one that is off.
        StepFrames(4);
        EXPECT_EQ(QXBehaviour::IsAppServicesReady, c.pushAndRemote);
        EXPECT_EQ(sdks->appServices.subscriptions, c.pushAndRemote ? 1 : 0);
        EXPECT_EQ(Ads().InterstitialSpace(), c.pushAndRemote ? 45 : 0) << "pacing keeps its start values";
        EXPECT_EQ(sdks->social.appEvents.size(), c.socialEvents ? 2u : 0u);
        EXPECT_EQ(Ads().isInitAdManager, c.adsStart);
        EXPECT_EQ(Ads().waitForRetry, c.adsStart);
        if (!c.pushAndRemote) {
            EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "UnavailableMissing"));
        }
        // A request with ads off must still answer its caller: the failed callback runs once and
        // the reward callback does not. The empty call list also proves that the network was not
        // initialized.
        if (!c.adsStart) {
            int failed = 0, rewarded = 0;
            SDKManager::ShowRewardVideo("ad_cash", [&] { ++rewarded; }, [&] { ++failed; });
            StepFrames(10);
            EXPECT_EQ(failed, 1);
            EXPECT_EQ(rewarded, 0);
            EXPECT_EQ(Net().Calls().size(), 0u) << "no video, not even a load";
        }
    }
}

// Covers two paths into analytics: push tokens, which may appear in the log only in redacted form,
// and push messages, whose optional te_extras decide whether an ops event goes out as well.
TEST_F(SdkStartupTest, PushTokensAndMessagesReachAnalyticsAndTokensStayOutOfTheLog) {
    // Debug logging is switched on so that the search for the token covers debug lines too.
    QXLog::Initialize(true, WQLogLevel::DEBUG);
    Platform::ScopedLogCapture log;
    int handled = 0;
    StartLayer();
    // The game's handler only logs notifications; count the messages reaching the behaviour.
    const std::string token = "tok-5f2a9c77e1d04b8a9e3b";
    sdks->appServices.DeliverToken(token);
    sdks->appServices.DeliverToken(token);
    StepFrames(2);
    EXPECT_EQ(sdks->eventAnalytics.UserSets().size(), 2u) << "a token arriving twice is sent twice";
    EXPECT_EQ(sdks->eventAnalytics.UserSets()[1]["fcm_id"], token);
    EXPECT_EQ(CountEvents("qx_firebase_receive_token"), 2);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    // Requires the redacted form to be present, since the search above would also pass if nothing
    // had been logged about the token.
    EXPECT_TRUE(log.Contains(RedactId(token)));
    (void)handled;

    // An extras value of nullopt leaves the te_extras key out of the message altogether, which is
    // a different input from a key holding unusable text.
    struct Case {
        const char* name;
        std::optional<std::string> extras;
        bool opened;
        const char* tracked;  // nullptr: neither ops event
        const char* receipt;  // the receipt property's value
    };
    // The opened flag picks between ops_click and ops_view. Text cut off in the middle and valid
    // JSON that is no object both lose only the ops event; the receive event still goes out.
    const Case cases[] = {
        {"no te_extras", std::nullopt, true, nullptr, nullptr},
        {"opened", R"({"#ops_receipt_properties":{"task":"t1"}})", true, "ops_click", "t1"},
        {"seen", R"({"#ops_receipt_properties":{"task":"t2"}})", false, "ops_view", "t2"},
        {"malformed", R"({"#ops_receipt_properties":)", true, nullptr, nullptr},
        {"not an object", "[1,2]", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks where this row's events begin, so that those of earlier rows stay out of the
        // comparison.
        const std::size_t before = LineCount();
        Platform::PushMessage m;
        m.from = "sender";
        m.messageId = std::string("m-") + c.name;
        m.notificationOpened = c.opened;
        if (c.extras) m.data["te_extras"] = *c.extras;
        sdks->appServices.DeliverMessage(m);
        StepFrames(2);
        const std::vector<std::string> names = EventNames(before);
        std::vector<std::string> expected;
        if (c.tracked) expected.push_back(c.tracked);
        // Added last because order counts: the vectors are compared whole, so the ops event has to
        // precede the receive event and no third event may appear.
        expected.push_back("qx_firebase_receive_msg");
        EXPECT_EQ(names, expected) << "a message without a notification still reaches analytics";
        EXPECT_EQ(LastEvent("qx_firebase_receive_msg")["properties"]["firebase_msg_id"], m.messageId);
        if (c.tracked) {
            EXPECT_EQ(LastEvent(c.tracked)["properties"]["task"], c.receipt);
        }
    }
}

// Expects one build flag to drive all the debug switches, so the same test body states the rules
// for both build types.
TEST_F(SdkStartupTest, DebugSwitchesFollowTheBuildType) {
#ifdef NDEBUG
    constexpr bool debugBuild = false;
#else
    constexpr bool debugBuild = true;
#endif
    // A mismatch between the setting and NDEBUG stops the compilation, before any test runs.
    static_assert(TestConfig::EnableDebug == debugBuild);
    StartLayer();
    EXPECT_EQ(sdks->eventAnalytics.Config().debug, debugBuild);
    EXPECT_EQ(sdks->attribution.debug, debugBuild);
    EXPECT_EQ(sdks->attribution.adRevenueDebug, debugBuild);
    EXPECT_EQ(Net().Verbose(), debugBuild);
    // The return value tells whether the switch took effect: true in debug builds, false in
    // release builds, where SkipAd stays false.
    EXPECT_EQ(Ads().SetSkipAd(true), debugBuild);
    EXPECT_EQ(Ads().SkipAd(), debugBuild) << "release builds cannot switch ads off";
    int rewarded = 0;
    const std::size_t before = LineCount();
    SDKManager::ShowRewardVideo("ad_cash", [&] { ++rewarded; });
    // No frame is stepped after the request, so a debug build must grant the reward inside the
    // call.
    EXPECT_EQ(rewarded, debugBuild ? 1 : 0) << "skipping grants at once";
    if (debugBuild) {
        EXPECT_EQ(LineCount(), before) << "a skipped ad records no funnel event";
    }
}

TEST_F(SdkStartupTest, DeploymentSecretsAreUsedButNeverLoggedOrRecorded) {
    // Both keys contain the word SECRET, so one search finds either of them in a log line or a
    // network call.
    DeploymentSettings d = DeploymentSettings::StandIn();
    d.attributionDevKey = "devkey-SECRET-1";
    d.adAppIdAndroid = "A0123456789abcde";
    d.adAppKeyAndroid = "appkey-SECRET-2";
    d.taAppId = "ta-app";
    // Installed and reset before StartLayer, because the start-up is what hands these values to
    // the SDKs.
    DeploymentSettings::Install(d);
    QXSettings::Reset();
    QXLog::Initialize(true, WQLogLevel::DEBUG);
    Platform::ScopedLogCapture log;
    StartLayer();
    EXPECT_TRUE(sdks->attribution.DevKeySet());
    EXPECT_EQ(Net().Calls()[0], "initialize A0123456789abcde");
    EXPECT_EQ(sdks->eventAnalytics.Config().appId, "ta-app");
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(sdks->eventAnalytics.DistinctId()), std::string::npos) << "ids are redacted: " << line.text;
    }
    // The recorded initialize call may show the app id, as expected above, but not the app key.
    for (const std::string& call : Net().Calls()) EXPECT_EQ(call.find("SECRET"), std::string::npos);
}

// Separates text that cannot be used at all, where Parse returns false, from a usable object with
// bad entries, which are skipped with a warning. In the first row u1 is kept and u2, with adsType
// 7, is dropped: one unit, one warning.
TEST_F(SdkStartupTest, DeploymentFilesAreReadWithoutExceptions) {
    struct Case {
        const char* text;
        bool parses;
        std::size_t units;
        std::size_t warnings;
    };
    const Case cases[] = {
        {R"({"taAppId":"x","adsItems":[{"androidAdUnitId":"u1","adsType":2},{"androidAdUnitId":"u2","adsType":7}]})", true, 1, 1},
        {R"({"taAppId":5})", true, 0, 1},
        {R"({"adsItems":"none"})", true, 0, 1},
        {"not json", false, 0, 0},
        {"[]", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DeploymentSettings out;
        // A marker value: a failed Parse must leave the caller's settings as they were.
        out.taAppId = "kept";
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_EQ(DeploymentSettings::Parse(c.text, out, &error, &warnings), c.parses);
        if (!c.parses) {
            EXPECT_EQ(out.taAppId, "kept");
            continue;
        }
        EXPECT_EQ(out.adsItems.size(), c.units);
        EXPECT_EQ(warnings.size(), c.warnings);
    }
}

}  // namespace
}  // namespace QXGame::Testing
