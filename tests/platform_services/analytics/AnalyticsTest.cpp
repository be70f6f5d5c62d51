// The analytics hub: property-action chains, provider ids, super properties, the
// app-analytics value rules, and the JSON-lines event file (owner-only, rotated at its cap).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform_services/SdkFixture.h"
#include "platform_services/analytics/AnalyticsManager.h"
#include "platform_services/analytics/Usage.h"

namespace QXGame::Testing {
namespace {

// Looks at analytics from two sides: how properties are collected and converted on the way to a
// provider, and how events end up on disk. The first group works with the recorders in memory. The
// second rebuilds the SDK doubles on a temporary directory, so that the written file can be read
// back and compared with what the layer recorded.
class AnalyticsTest : public SdkFixture {};

// Uses a handler of its own, without the layer. Removal goes by the object that MakePropAction
// returned, so whoever registers an action has to keep it in order to take out just that one.
TEST_F(AnalyticsTest, ActionsUnderOneNameAllRunAndRemovingOneLeavesTheOther) {
    AnalyticsPropHandler handler;
    auto a = MakePropAction([](PropertyMap& p) { p.Set("a", 1); });
    auto b = MakePropAction([](PropertyMap& p) { p.Set("b", 2); });
    handler.AddPropHandler("common", a);
    handler.AddPropHandler("common", b);
    PropertyMap both;
    handler.Handle(both);
    EXPECT_TRUE(both.Contains("a") && both.Contains("b"));
    handler.RemovePropHandler("common", a);
    PropertyMap one;
    handler.Handle(one);
    EXPECT_FALSE(one.Contains("a"));
    EXPECT_TRUE(one.Contains("b"));
    // Removing under an unknown name must do nothing, even though the action itself is registered
    // under another.
    handler.RemovePropHandler("missing", b);
    handler.RemovePropHandler("common", b);
    // Taking out the last action also drops its name, so no empty entries pile up.
    EXPECT_EQ(handler.KeyCount(), 0u);
}

// Providers other than the event one answer with an empty id. A common action can add properties
// but cannot replace a super property: app_name keeps the real identifier while chapter gets
// through.
TEST_F(AnalyticsTest, IdsAndSuperPropertiesComeOnlyFromTheEventProvider) {
    StartLayer();
    EXPECT_EQ(AnalyticsManager::GetDistinctId(AnalyticsProvider::ProgressAnalytics), "");
    EXPECT_EQ(AnalyticsManager::GetDeviceId(AnalyticsProvider::NoltAnalytics), "");
    EXPECT_EQ(QXSDKManager::GetDistinctId(), sdks->eventAnalytics.DistinctId());
    EXPECT_FALSE(QXSDKManager::GetDistinctId().empty());
    AnalyticsManager::AddCommonPropAction("game", MakePropAction([](PropertyMap& p) {
        p.Set("app_name", std::string("not this"));
        p.Set("chapter", 3);
    }));
    QXSDKManager::GetUsage().record("probe");
    const auto props = LastEvent("probe")["properties"];
    EXPECT_EQ(props["app_name"], GetHost().Device().applicationIdentifier);
    EXPECT_EQ(props["client_version"], GetHost().Device().applicationVersion);
    EXPECT_EQ(props["chapter"], 3);
}

// Float and double values arrive as numbers; int and bool arrive as text, with true written as
// "True". The entries are read by index, so they must arrive in the order in which they were set.
TEST_F(AnalyticsTest, AppAnalyticsSendNumbersForFloatingValuesAndTextForTheRest) {
    StartLayer();
    PropertyMap p;
    p.Set("count", 7);
    // 0.5 and 0.25 are exact in binary, which is why plain equality works after widening to
    // double.
    p.Set("ratio", 0.5f);
    p.Set("value", 0.25);
    p.Set("flag", true);
    GLog::SendAppAnalyticsEvent("probe", &p);
    const auto& e = sdks->appAnalytics.events.back();
    ASSERT_EQ(e.parameters.size(), 4u);
    EXPECT_EQ(std::get<std::string>(e.parameters[0].second), "7");
    EXPECT_EQ(std::get<double>(e.parameters[1].second), 0.5);
    EXPECT_EQ(std::get<double>(e.parameters[2].second), 0.25);
    EXPECT_EQ(std::get<std::string>(e.parameters[3].second), "True");
    // One entry without a value holds back the whole event, not just that entry.
    p.Set("empty", std::monostate{});
    const std::size_t before = sdks->appAnalytics.events.size();
    GLog::SendAppAnalyticsEvent("probe", &p);
    EXPECT_EQ(sdks->appAnalytics.events.size(), before) << "an entry without a value sends nothing";
}

// Gives the SDK doubles a real directory, named after the process id so that test processes
// running side by side do not share files.
class EventFileTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("agency-analytics-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dataDir = dir.string();
        // Destroyed first on purpose: assigning straight from make_unique would build the new
        // object while the old one was still alive.
        sdks.reset();
        sdks = std::make_unique<Platform::StandInSdks>(GetHost(), dataDir);
    }
    void TearDown() override {
        // The base goes first, so the directory is removed only after the fixture's own teardown.
        SdkFixture::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Yields an empty list for a file that cannot be opened, which callers catch through their
    // size or emptiness assertions.
    std::vector<std::string> ReadLines(const std::filesystem::path& file) {
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::filesystem::path dir;
};

// The file is read while the layer is still running, so each line must already have reached the
// disk when its event was recorded.
TEST_F(EventFileTest, ASessionsEventsReadBackAsJsonLinesWithTheSuperProperties) {
    StartLayer();
    for (int i = 0; i < 2; ++i) {
        SDKManager::ShowRewardVideo("ad_cash", nullptr);
        StepFrames(7);
    }
    const std::filesystem::path file = dir / Platform::StandInSdks::kEventsFile;
    const std::vector<std::string> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), LineCount());
    ASSERT_GT(lines.size(), 10u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // With exceptions turned off, a broken line gives a discarded value, which is no object
        // and fails the next assertion with the line in the trace.
        const auto doc = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_TRUE(doc["#event_name"].is_string());
        EXPECT_EQ(doc["#distinct_id"], sdks->eventAnalytics.DistinctId());
        for (const char* super : {"app_name", "client_version", "total_ad_num_rewarded", "total_ad_num_inters", "total_ad_num"})
            EXPECT_TRUE(doc["properties"].contains(super)) << super;
    }
    EXPECT_EQ(nlohmann::json::parse(lines.back())["properties"]["total_ad_num_rewarded"], 2);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the player's alone";
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    // SetUp left the directory's mode to the umask, whereas the owner-only mode is expected once
    // events have been written.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Writes twelve short events with a cap of 400 bytes, which forces a rotation into the file ending
// in .1. Neither file may exceed the cap, so the size has to be tested before a line is written,
// not after.
TEST_F(EventFileTest, TheFileIsRotatedBeforeALinePassesTheCap) {
    const std::filesystem::path file = dir / "small.jsonl";
    Platform::JsonLinesEventAnalytics sink(GetHost(), file.string(), 400);
    for (int i = 0; i < 12; ++i) sink.Track("e" + std::to_string(i), {{"n", i}});
    ASSERT_TRUE(std::filesystem::exists(file.string() + ".1"));
    EXPECT_LE(std::filesystem::file_size(file), 400u);
    EXPECT_LE(std::filesystem::file_size(file.string() + ".1"), 400u);
    const auto current = ReadLines(file);
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(nlohmann::json::parse(current.back())["#event_name"], "e11") << "the newest lines are kept";
    const auto old = ReadLines(file.string() + ".1");
    // The last number in the rotated file and the first in the current one must be neighbours,
    // which shows that the line that triggered the rotation was written to the new file.
    EXPECT_EQ(nlohmann::json::parse(old.back())["properties"]["n"].get<int>() + 1,
              nlohmann::json::parse(current.front())["properties"]["n"].get<int>())
        << "no line lost at the rotation";
    EXPECT_TRUE(sink.FileHealthy());
}

}  // namespace
}  // namespace QXGame::Testing
