// Remote ad pacing: the "InterstitialADConfig" text read into interval, cold start and revenue
// rate (good and bad texts), and the fetch that replaces the default.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/Log.h"
#include "platform_services/SdkFixture.h"
#include "platform_services/ads/AdUtility.h"
#include "platform_services/remote/RemoteConfigManager.h"

namespace QXGame::Testing {
namespace {

class RemotePacingTest : public SdkFixture {};

std::string Android(const std::string& block) { return R"({"android":{)" + block + "}}"; }

TEST_F(RemotePacingTest, TheTextSetsIntervalColdStartAndRateOrNothingWhenInvalid) {
    struct Case {
        std::string text;
        bool valid;
        std::int64_t interval;
        std::int64_t cold;
        std::int32_t rate;  // the rate before is 7
    };
    // The interval is the b of the first pair (in text order) whose a is at least 2; else the
    // b of the pair with the largest a, when positive; else 120. A cold start of 0 or less is
    // 120. A pair whose interval does not read is skipped; a pair with no interval at all, a
    // value of the wrong type or out of range, or a missing "normal" make the text invalid.
    const Case cases[] = {
        {RemoteConfigManager::default_InterstitialADConfig, true, 45, 60, 55},
        {Android(R"("cold":30,"normal":"1,30;5,60;20,90","adrevenue_rate":40)"), true, 60, 30, 40},
        {Android(R"("cold":30,"normal":"1,30","adrevenue_rate":40)"), true, 30, 30, 40},
        {Android(R"("cold":30,"normal":"0,30","adrevenue_rate":40)"), true, 120, 30, 40},
        {Android(R"("cold":30,"normal":"1,30;1,50","adrevenue_rate":40)"), true, 50, 30, 40},
        {Android(R"("cold":30,"normal":"5,45;x,7","adrevenue_rate":40)"), true, 45, 30, 40},
        {Android(R"("cold":30,"normal":"5,45;3,zz","adrevenue_rate":40)"), true, 45, 30, 40},
        {Android(R"("cold":0,"normal":"5,45","adrevenue_rate":40)"), true, 45, 120, 40},
        {Android(R"("cold":-5,"normal":"5,45","adrevenue_rate":40)"), true, 45, 120, 40},
        {R"({"ios":{"cold":10,"normal":"5,10"}})", true, 120, 120, 7},
        {Android(R"("cold":30,"normal":"5,45;7","adrevenue_rate":40)"), false, 0, 0, 7},
        {Android(R"("cold":30,"adrevenue_rate":40)"), false, 0, 0, 7},
        {Android(R"("cold":"30","normal":"5,45")"), false, 0, 0, 7},
        {Android(R"("cold":30,"normal":"5,45","adrevenue_rate":4294967296)"), false, 0, 0, 7},
        {Android(R"("cold":30,"normal":5)"), false, 0, 0, 7},
        {R"({"android":[1]})", false, 0, 0, 7},
        {"{not json", false, 0, 0, 7},
        {"", false, 0, 0, 7},
    };
    StartLayer(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ads().interstitialSpace = 999;
        Ads().preTime = 1;
        Ads().adrevenue_rate = 7;
        sdks->remoteConfig.SetServedValue(RemoteConfigManager::key_InterstitialADConfig, c.text);
        Platform::ScopedLogCapture log;
        RemoteConfigManager::Instance().FetchDataAsync();
        StepFrames(1);
        if (c.text.empty()) {
            EXPECT_EQ(Ads().interstitialSpace, 999) << "an empty value is ignored";
            continue;
        }
        EXPECT_EQ(Ads().preTime, 1) << "a fetched text leaves the cold start alone";
        if (c.valid) {
            EXPECT_EQ(Ads().interstitialSpace, c.interval);
        }
        // Read again the way the start-up does, cold start included.
        Ads().ChangeInterstitialInterval(true);
        if (!c.valid) {
            EXPECT_EQ(Ads().interstitialSpace, 999);
            EXPECT_EQ(Ads().preTime, 1);
            EXPECT_EQ(Ads().adrevenue_rate, 7);
            EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "DeserializeObject failed"));
            continue;
        }
        EXPECT_EQ(Ads().interstitialSpace, c.interval);
        EXPECT_EQ(Ads().preTime, Utility::getUnixTimestamp() + c.cold - c.interval);
        EXPECT_EQ(Ads().adrevenue_rate, c.rate);
    }
}

TEST_F(RemotePacingTest, StartUpAppliesTheDefaultThenAFetchedTextChangesOnlyIntervalAndRate) {
    dataDir = "/tmp/agency-remote-test-" + std::to_string(::getpid());
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + "/remote_config.json")
        << R"({"InterstitialADConfig":{"android":{"cold":5,"normal":"2,90","adrevenue_rate":30}}})";
    NewRun();
    SDKManager::InitQXSDK();
    StepFrames(1);  // app services ready: the default pacing
    EXPECT_EQ(Ads().interstitialSpace, 45);
    const std::int64_t coldPreTime = Ads().preTime;
    EXPECT_EQ(coldPreTime, Utility::getUnixTimestamp() + 15);
    StepFrames(1);  // the fetch completes and is activated
    EXPECT_EQ(sdks->remoteConfig.Fetches(), 1);
    EXPECT_EQ(Ads().interstitialSpace, 90);
    EXPECT_EQ(Ads().adrevenue_rate, 30);
    EXPECT_EQ(Ads().preTime, coldPreTime) << "the cold start applies once per launch";
    std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace QXGame::Testing
