#pragma once
// A Host with the stores the SDK layer writes (preferences and settings on an in-memory disk),
// one set of stand-in outside services and the stand-in deployment settings; everything of the
// layer is reset afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/ProxyTestFixture.h"
#include "platform/sdk/SdkServices.h"
#include "platform_services/DeploymentSettings.h"
#include "platform_services/QXBehaviour.h"
#include "platform_services/QXSDKManager.h"
#include "platform_services/SDKManager.h"
#include "platform_services/ads/QXAdManager.h"

namespace QXGame::Testing {

class SdkFixture : public ProxyTestFixture {
public:
    void SetUp() override {
        ProxyTestFixture::SetUp();
        DeploymentSettings::Install(DeploymentSettings::StandIn());
        sdks = std::make_unique<Platform::StandInSdks>(GetHost(), dataDir);
    }
    void TearDown() override {
        SDKManager::ResetForNewRun();
        StepFrames(1);
        sdks.reset();
        DeploymentSettings::Reset();
        ProxyTestFixture::TearDown();
    }

    // A new run on the same host: the layer starts over with fresh stand-in services.
    void NewRun() {
        SDKManager::ResetForNewRun();
        StepFrames(1);
        sdks.reset();
        sdks = std::make_unique<Platform::StandInSdks>(GetHost(), dataDir);
    }

    // The boot's start-up, then frames until the ad SDK is ready and the first loads answered.
    void StartLayer(int frames = 4) {
        SDKManager::InitQXSDK();
        StepFrames(frames);
    }
    QXAdManager& Ads() { return *QXAdManager::Instance(); }
    Platform::StandInAdSdk& Net() { return sdks->ads; }
    static constexpr const char* kRewarded = "standin-rewarded";
    static constexpr const char* kInters = "standin-interstitial";

    // The names of the events recorded on event analytics, in order, from `from` on.
    std::vector<std::string> EventNames(std::size_t from = 0) const {
        std::vector<std::string> out;
        const auto& lines = sdks->eventAnalytics.Lines();
        for (std::size_t i = from; i < lines.size(); ++i) out.push_back(lines[i]["#event_name"].get<std::string>());
        return out;
    }
    // The last recorded event of that name, or null.
    nlohmann::ordered_json LastEvent(const std::string& name) const {
        const auto& lines = sdks->eventAnalytics.Lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if ((*it)["#event_name"] == name) return *it;
        return nullptr;
    }
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& l : sdks->eventAnalytics.Lines()) n += l["#event_name"] == name;
        return n;
    }
    std::size_t LineCount() const { return sdks->eventAnalytics.Lines().size(); }

    std::string dataDir;  // empty: analytics in memory only
    std::unique_ptr<Platform::StandInSdks> sdks;
};

}  // namespace QXGame::Testing
