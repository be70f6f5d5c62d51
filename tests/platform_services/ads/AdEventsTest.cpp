// What the ad manager reports: the funnel events with their properties, the load logs, the
// fan-out of a paid impression with the revenue rate for attribution only, the revenue
// accumulator and the counters that every event carries.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform_services/SdkFixture.h"
#include "platform_services/ads/AdUtility.h"

namespace QXGame::Testing {
namespace {

using Show = Platform::StandInAdSdk::ShowOutcome;

// Plays scripted ads through the manager and compares what three recorders received: event
// analytics, app analytics and attribution. A test usually requests a video, steps enough frames
// for it to close and its unit to reload, then reads the newest records or those after a
// remembered line count. The layer is started once per test, so counters, cached revenue and
// recorded events build up across the requests within it.
class AdEventsTest : public SdkFixture {
protected:
    // Searches from the newest event backwards, so a repeated name yields its latest occurrence,
    // and nullptr when there is none. The pointer refers into the recorder's own list, so use it
    // before further events are recorded.
    const Platform::RecordingAppAnalytics::Event* AppEvent(const std::string& name) const {
        for (auto it = sdks->appAnalytics.events.rbegin(); it != sdks->appAnalytics.events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    // Also verifies the type: std::get throws if the parameter was sent as text instead of a
    // double. For an absent key it records a failure and returns -1, which lets the rest of the
    // test go on.
    static double Number(const Platform::RecordingAppAnalytics::Event& e, const std::string& key) {
        for (const auto& [k, v] : e.parameters)
            if (k == key) return std::get<double>(v);
        ADD_FAILURE() << "no " << key;
        return -1;
    }
};

// Compares the whole sequence of funnel events by position, so an extra, absent or reordered event
// fails, not only a wrong property.
TEST_F(AdEventsTest, EveryFunnelEventCarriesItsUnitTypeAndPlacement) {
    StartLayer();
    // Taken after StartLayer, which leaves the load events of the preload out of the comparison.
    const std::size_t from = LineCount();
    Net().ScriptNextShow(Show::Watched);
    SDKManager::ShowRewardVideo("ad_cash", nullptr);
    // One frame brings the video on screen, so the click below belongs to a showing ad and carries
    // its placement.
    StepFrames(1);
    Net().Click(kRewarded);
    StepFrames(6);
    Ads().showInterstitialAD("inter_place", true, nullptr);
    StepFrames(6);
    struct Row {
        const char* event;
        const char* unit;
        const char* type;
        const char* placement;  // nullptr: the event has none
    };
    // Each loaded row comes last in its group because it stems from the reload after the close. A
    // load serves no particular request, hence no placement.
    const Row rows[] = {
        {"qx_ad_should_show", kRewarded, "rewarded", "ad_cash"},
        {"qx_ad_show", kRewarded, "rewarded", "ad_cash"},
        {"qx_ad_click", kRewarded, "rewarded", "ad_cash"},
        {"qx_ad_loaded", kRewarded, "rewarded", nullptr},
        {"qx_ad_should_show", kInters, "interstitial", "inter_place"},
        {"qx_ad_show", kInters, "interstitial", "inter_place"},
        {"qx_ad_loaded", kInters, "interstitial", nullptr},
    };
    std::vector<nlohmann::ordered_json> funnel;
    for (std::size_t i = from; i < LineCount(); ++i) {
        const auto& line = sdks->eventAnalytics.Lines()[i];
        // A result of 0 from rfind with start position 0 means that the name begins with the
        // prefix.
        if (line["#event_name"].get<std::string>().rfind("qx_ad_", 0) == 0) funnel.push_back(line);
    }
    // Must be an ASSERT: the loop below indexes rows by the funnel's length and would read past
    // the table if there were more events than rows.
    ASSERT_EQ(funnel.size(), std::size(rows));
    for (std::size_t i = 0; i < funnel.size(); ++i) {
        SCOPED_TRACE(rows[i].event);
        const auto& p = funnel[i]["properties"];
        EXPECT_EQ(funnel[i]["#event_name"], rows[i].event);
        EXPECT_EQ(p["ad_unit"], rows[i].unit);
        EXPECT_EQ(p["ad_type"], rows[i].type);
        // Tested in both directions: a load event must lack the key, not merely hold an empty
        // value.
        EXPECT_EQ(p.contains("placement"), rows[i].placement != nullptr);
        if (rows[i].placement) {
            EXPECT_EQ(p["placement"], rows[i].placement);
        }
    }
    // A failed load has its own event; a banner's paid impression only counts as shown.
    Net().ScriptLoads(Platform::StandInAdSdk::LoadOutcome::Fail);
    Net().ScriptNextShow(Show::NoFill);
    SDKManager::ShowRewardVideo("ad_cash", nullptr);
    StepFrames(2);
    EXPECT_EQ(LastEvent("qx_ad_loadFailed")["properties"]["ad_unit"], kRewarded);
    const std::size_t revenueBefore = sdks->attribution.adRevenues.size();
    Net().PayBanner("standin-banner");
    StepFrames(1);
    EXPECT_EQ(LastEvent("qx_ad_show")["properties"]["ad_type"], "banner");
    EXPECT_EQ(sdks->attribution.adRevenues.size(), revenueBefore) << "no revenue fan-out for banners";
}

// Uses the counts to tell the two events apart: the first-load event stays at 2, one per unit,
// while the general one grows to 3 with the reload after a video.
TEST_F(AdEventsTest, TheFirstFinishedLoadOfAUnitIsReportedOnceAndEveryLoadAlways) {
    StartLayer();
    // The preload was each unit's first finished load.
    EXPECT_EQ(CountEvents("first_load_m_ad_event"), 2);
    EXPECT_EQ(CountEvents("load_max_ad_event"), 2);
    const auto first = LastEvent("first_load_m_ad_event")["properties"];
    const char* keys[] = {"m_Id", "m_PlacementId", "m_countryCode", "m_workName", "m_adUnitIdentifier", "m_placement",
                          "m_networkPlacement", "m_revenuePrecision", "m_revenue", "m_listInfo"};
    std::size_t k = 0;
    for (const auto& [key, value] : first.items()) {
        // Passes over the super properties, such as app_name, which share the object with the
        // event's own fields.
        if (std::string(key).rfind("m_", 0) != 0) continue;
        // Keeps the index below from running past the table if the event gains another m_ field.
        ASSERT_LT(k, std::size(keys));
        EXPECT_EQ(key, keys[k++]) << "in this order";
    }
    // Catches fields absent from the end of the event, which the loop alone would not notice.
    EXPECT_EQ(k, std::size(keys));
    // The waterfall travels as JSON text inside a string property, so it has to be parsed a second
    // time.
    const auto list = nlohmann::json::parse(first["m_listInfo"].get<std::string>());
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(list[0]["NetworkName"], "StandInNetwork");
    EXPECT_EQ(first["m_listInfo"].get<std::string>().find(' '), std::string::npos) << "compact";

    SDKManager::ShowRewardVideo("ad_cash", nullptr);
    StepFrames(8);  // the close reloads the unit
    EXPECT_EQ(CountEvents("first_load_m_ad_event"), 2);
    EXPECT_EQ(CountEvents("load_max_ad_event"), 3);
    // An empty waterfall reports nothing.
    Net().ScriptEmptyLoadInfo();
    // This video was loaded before the empty answer was scripted; it is the reload after its close
    // that meets the empty waterfall, so the count stays at 3.
    SDKManager::ShowRewardVideo("ad_cash", nullptr);
    StepFrames(8);
    EXPECT_EQ(CountEvents("load_max_ad_event"), 3);
}

// Follows one paid impression to all its receivers. Only attribution gets the amount multiplied by
// the rate, a whole percentage: 55 turns 0.01 into about 0.0055, and 0 still sends a record, with
// revenue 0.
TEST_F(AdEventsTest, PaidImpressionsFanOutWithTheRateForAttributionOnly) {
    struct Case {
        const char* name;
        std::int32_t rate;
        const char* network;
        double revenue;
        double attributed;
    };
    // The expected amount divides in float before widening, as 0.55f and 0.55 differ by more than
    // EXPECT_DOUBLE_EQ tolerates.
    const Case cases[] = {
        {"before pacing", 0, "StandInNetwork", 0.01, 0.0},
        {"default remote rate", 55, "StandInNetwork", 0.01, 0.01 * static_cast<double>(55 / 100.0f)},
        {"Mintegral is never scaled", 55, "Mintegral", 0.02, 0.02},
    };
    StartLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ads().adrevenue_rate = c.rate;
        Net().SetImpression(c.revenue, c.network);
        StepFrames(1);  // the reload after the last close
        SDKManager::ShowRewardVideo("ad_cash", nullptr);
        StepFrames(6);
        const auto ta = LastEvent("mediation_sdk_ad_revenue")["properties"];
        EXPECT_DOUBLE_EQ(ta["revenue"].get<double>(), c.revenue) << "event analytics get it unscaled";
        EXPECT_EQ(ta["networkName"], c.network);
        EXPECT_EQ(ta["countryCode"], "US");
        EXPECT_EQ(ta["placement"], "ad_cash");
        const Platform::AdRevenueRecord& ar = sdks->attribution.adRevenues.back();
        EXPECT_DOUBLE_EQ(ar.revenue, c.attributed);
        EXPECT_EQ(ar.currency, "USD");
        const auto& ev = sdks->attribution.events.back();
        EXPECT_EQ(ev.name, "mediation_sdk_ad_revenue");
        // Wrapping the literal in std::string compares the text; two const char pointers would
        // compare addresses.
        const float rate = c.network == std::string("Mintegral") ? 1.0f : c.rate / 100.0f;
        // Without this flag the loop would pass silently if af_revenue were not sent at all.
        bool sawAmount = false;
        for (const auto& [k, v] : ev.values)
            if (k == "af_revenue") {
                sawAmount = true;
                // The amount is compared as text, so the product has to be formed in float here
                // too; a double product could print other digits.
                EXPECT_EQ(v, Platform::PropertyText(rate * static_cast<float>(c.revenue)));
            }
        EXPECT_TRUE(sawAmount);
        ASSERT_NE(AppEvent("ad_impression"), nullptr);
        EXPECT_DOUBLE_EQ(Number(*AppEvent("ad_impression"), "value"), c.revenue) << "app analytics get it unscaled";
        EXPECT_DOUBLE_EQ(Number(*AppEvent("Ad_Impression_Revenue"), "value"), c.revenue);
        EXPECT_DOUBLE_EQ(LastEvent("mediation_ad_show")["properties"]["m_revenue"].get<double>(), c.revenue);
    }
    // Each of the three videos produced several revenue records, yet the counters rise by one per
    // video.
    EXPECT_EQ(Utility::GetRewardAdCount(), 3) << "rewards count, revenue events do not";
    EXPECT_EQ(Utility::GetTotalAdCount(), 3);
}

// With 0.004 per video the sum is 0.004, then 0.008, and passes 0.01 only at 0.012, so the event
// appears in the third round.
TEST_F(AdEventsTest, SmallRevenuesAccumulateUntilACent) {
    StartLayer();
    Net().SetImpression(0.004, "StandInNetwork");
    int totals = 0;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        SDKManager::ShowRewardVideo("ad_cash", nullptr);
        StepFrames(7);
        // Reset because the loop below recounts all events since the start; otherwise earlier
        // rounds would be added again.
        totals = 0;
        for (const auto& e : sdks->appAnalytics.events) totals += e.name == "Total_Ads_Revenue_001";
        EXPECT_EQ(totals, i == 3 ? 1 : 0);
    }
    EXPECT_NEAR(Number(*AppEvent("Total_Ads_Revenue_001"), "value"), 0.012, 1e-6);
    // The default of -1 tells a stored 0 from an absent key: after sending, the cache must have
    // been written back as 0.
    EXPECT_EQ(prefs->GetFloat(Utility::kRevenueCache, -1.0f), 0.0f);
}

// The counters are read at the moment an event is sent: the first line still shows 0, while the
// last one, after one video and one interstitial, shows 1, 1 and 2.
TEST_F(AdEventsTest, EveryEventCarriesTheAdCountersAsSuperProperties) {
    StartLayer();
    SDKManager::ShowRewardVideo("ad_cash", nullptr);
    StepFrames(7);
    // Passing true shows the interstitial whatever the pacing says, so the test need not wait for
    // the interval.
    Ads().showInterstitialAD("p", true, nullptr);
    StepFrames(6);
    const auto last = sdks->eventAnalytics.Lines().back()["properties"];
    EXPECT_EQ(last["total_ad_num_rewarded"], 1);
    EXPECT_EQ(last["total_ad_num_inters"], 1);
    EXPECT_EQ(last["total_ad_num"], 2);
    EXPECT_EQ(sdks->eventAnalytics.Lines().front()["properties"]["total_ad_num"], 0);
    EXPECT_EQ(last["app_name"], GetHost().Device().applicationIdentifier);
}

}  // namespace
}  // namespace QXGame::Testing
