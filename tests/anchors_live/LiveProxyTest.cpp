// The live proxy: free live power on the game clock (regeneration, the spending hook, the
// new-day top-up across a real roll-over), scene records with their missions, platform counts,
// perfect broadcasts and the saved document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anchors_live/LiveFixture.h"
#include "core/time/TimeHelper.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using T = GameItemType;
constexpr std::int64_t kHour = 3600;

class LiveProxyTest : public LiveTest::LiveFixture {
protected:
    std::int64_t Now() { return TimeManager::NowTimeStampSeconds(); }
    // Moves the game clock to that many seconds after the test's start (a roll-over that the
    // move passes runs at once).
    void ClockAt(std::int64_t secondsAfterStart) {
        TimeManager::RefreshNowTimeStamp((Testing::kTestStartUnixMs / 1000 + secondsAfterStart) * 1000);
    }
    std::int64_t Start() { return Testing::kTestStartUnixMs / 1000; }
    std::int64_t& Stamp() { return Live().Data.FreeLivePowerRecoveryTimeStamp_Seconds; }
    std::int64_t Free() { return Count(T::FreeLivePower); }
    // Steps to the next frame whose number is a multiple of 3600, where the proxy looks.
    void StepToRecoveryCheck() {
        StepFrames(1);
        while (Frame() % LiveProxy::RecoveryCheckFrames != 0) StepFrames(1);
    }
};

TEST_F(LiveProxyTest, ANewPlayerGetsThreePowerTheDefaultSceneAndItsMissions) {
    // Registered at the test's start (a whole number of intervals after 1970): 3 power, and the
    // stamp is 0 + 3 intervals.
    EXPECT_EQ(Free(), 3);
    EXPECT_EQ(Stamp(), 3 * LiveProxy::FreeLivePowerRecoverySeconds);
    EXPECT_TRUE(Live().GetLiveSceneUnlockData(101).IsUnlock());
    EXPECT_FALSE(Live().GetLiveSceneUnlockData(102).IsUnlock());

    // A later run: the default scene is unlocked already and reports nothing.
    RecordMissions();
    Restart();
    EXPECT_TRUE(missions.empty()) << log.Joined();
    EXPECT_EQ(Live().GetLiveSceneUnlockData(101).GetLevel(), 1);
}

TEST_F(LiveProxyTest, RegenerationAddsWholeIntervalsUpToThreeAndCarriesThePartOver) {
    struct Case {
        std::int64_t held;
        std::int64_t stampAge;  // seconds
        std::int64_t after;
        std::int64_t stampMoves;
        const char* rule;
    };
    const std::vector<Case> cases = {
        {0, 13 * kHour, 2, 12 * kHour, "13 h: two intervals; the hour left over carries"},
        {1, 13 * kHour, 3, 12 * kHour, "two intervals fill 1 to 3"},
        {2, 13 * kHour, 3, 6 * kHour, "only one is missing"},
        {0, 5 * kHour, 0, 0, "no whole interval yet"},
        {0, 30 * kHour, 3, 18 * kHour, "five intervals, but three fill the store"},
        {3, 30 * kHour, 3, 0, "a full store regenerates nothing"},
        {5, 30 * kHour, 5, 0, "power above 3 (a reward) is left alone"},
    };
    for (const Case& c : cases) {
        SetCount(T::FreeLivePower, c.held);
        const std::int64_t stamp = Now() - c.stampAge;
        Stamp() = stamp;
        Live().CheckCanRecoveryLivePower();
        EXPECT_EQ(Free(), c.after) << c.rule;
        EXPECT_EQ(Stamp(), stamp + c.stampMoves) << c.rule;
    }
    // What is left until the next one: 0 from 3 held, else stamp + 6 h - now.
    SetCount(T::FreeLivePower, 3);
    EXPECT_EQ(Live().GetFreeLivePowerLeftTimeStamp(), 0);
    SetCount(T::FreeLivePower, 1);
    Stamp() = Now() - 2 * kHour;
    EXPECT_EQ(Live().GetFreeLivePowerLeftTimeStamp(), 4 * kHour);
    Stamp() = Now() - 7 * kHour;
    EXPECT_EQ(Live().GetFreeLivePowerLeftTimeStamp(), -kHour) << "due, not yet run";
}

TEST_F(LiveProxyTest, SpendingFromAFullStoreStartsAFreshInterval) {
    ClockAt(2 * kHour);
    const std::int64_t old = Stamp();
    SetCount(T::FreeLivePower, 4);
    GameItemManager::ReduceItem(T::FreeLivePower, 1);  // from 4: the stamp stays
    EXPECT_EQ(Stamp(), old);
    GameItemManager::ReduceItem(T::FreeLivePower, 1);  // from 3: counted from now
    EXPECT_EQ(Stamp(), Now());
    ClockAt(3 * kHour);
    GameItemManager::ReduceItem(T::FreeLivePower, 1);  // from 2: the running interval goes on
    EXPECT_EQ(Stamp(), Start() + 2 * kHour);
    // The stamp is saved with the power it counts for: a restart does not give that power again.
    Restart();
    EXPECT_EQ(Free(), 1);
    EXPECT_EQ(Stamp(), Start() + 2 * kHour);
}

TEST_F(LiveProxyTest, PowerComesBackEveryThirtySixHundredFramesAndTheNewDayTopsUp) {
    TimeHelper::Login();  // the first login of the day: a new day, the store is full already
    ASSERT_EQ(Free(), 3);
    // Day 1, 18:00: two broadcasts; the first starts the interval.
    ClockAt(18 * kHour);
    GameItemManager::ReduceItem(T::FreeLivePower, 1);
    GameItemManager::ReduceItem(T::FreeLivePower, 1);
    ASSERT_EQ(Free(), 1);
    ASSERT_EQ(Stamp(), Start() + 18 * kHour);

    // 23:55: under 6 h since 18:00, the frame check finds nothing due.
    ClockAt(24 * kHour - 300);
    StepToRecoveryCheck();
    EXPECT_EQ(Free(), 1);

    // Midnight passes: the new day tops up to 3 and leaves the stamp alone.
    ClockAt(24 * kHour + 5);
    EXPECT_EQ(Free(), 3);
    EXPECT_EQ(Stamp(), Start() + 18 * kHour);

    // Day 2, 01:00: a broadcast from 3 starts a new interval; 07:00 brings it back at the next
    // frame check, not before.
    ClockAt(25 * kHour);
    GameItemManager::ReduceItem(T::FreeLivePower, 1);
    EXPECT_EQ(Stamp(), Start() + 25 * kHour);
    ClockAt(31 * kHour);
    EXPECT_EQ(Free(), 2);
    StepToRecoveryCheck();
    EXPECT_EQ(Free(), 3);
    EXPECT_EQ(Stamp(), Start() + 31 * kHour);

    // A new day with 5 held adds nothing.
    SetCount(T::FreeLivePower, 5);
    ClockAt(48 * kHour + 5);
    EXPECT_EQ(Free(), 5);
}

TEST_F(LiveProxyTest, ScenesUnlockAndUpgradeWithTheirMissions) {
    RecordMissions();
    LiveSceneUnlockData& scene = Live().GetLiveSceneUnlockData(102);
    int changes = 0;
    scene.OnLevelChangeEvent.AddListener(
        EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "level", [&] { ++changes; }));
    // Level 0's row is the unlock price; level 2 is the last.
    EXPECT_EQ(scene.GetNeedResourceCount(), 20);
    EXPECT_EQ(scene.GetAssistanceCount(), 0);
    scene.UpgradeLevel();  // a locked scene only unlocks
    EXPECT_EQ(log.Joined(), "mission:14x1 mission:16x1");
    EXPECT_EQ(scene.GetLevel(), 1);
    EXPECT_EQ(scene.GetAssistanceCount(), 1);
    EXPECT_FALSE(scene.IsLevelMax());
    scene.UpgradeLevel();
    EXPECT_EQ(log.Joined(), "mission:14x1 mission:16x1 mission:15x1");
    EXPECT_EQ(scene.GetLevel(), 2);
    EXPECT_TRUE(scene.IsLevelMax());
    EXPECT_EQ(changes, 2);

    std::vector<std::int32_t> summer;
    for (LiveSceneUnlockData* s : Live().GetLiveSceneUnlockDataList(2)) summer.push_back(s->Id);
    EXPECT_EQ(summer, (std::vector<std::int32_t>{102, 201}));
    std::vector<std::int32_t> unlocked;
    for (LiveSceneUnlockData* s : Live().GetAllUnlockLiveSceneUnlockDataList()) unlocked.push_back(s->Id);
    EXPECT_EQ(unlocked, (std::vector<std::int32_t>{101, 102}));
}

TEST_F(LiveProxyTest, PlatformCountsAndPerfectBroadcastsAreSavedAndReported) {
    ProxyManager::Instance()->FlushPendingSaves();
    EXPECT_EQ(Live().GetLiveTimes(4), 0);
    EXPECT_TRUE(Live().HasPendingSave()) << "the new record is saved";
    RecordMissions();
    Live().AddLiveTimes(1, 1);
    Live().AddLiveTimes(1, 2);
    EXPECT_EQ(log.Joined(), "mission:5x1 mission:12x1[1] mission:5x2 mission:12x2[1]");
    EXPECT_EQ(Live().GetLiveTimes(1), 3);
    EXPECT_EQ(Live().GetLiveTimes(-1), 3) << "0 or less sums every platform";
    Live().AddPerfectTimes(1);
    Restart();
    EXPECT_EQ(Live().GetPerfectTimes(), 1);
    EXPECT_EQ(Live().GetLiveTimes(0), 3);
    const std::string json = Stored(Constant::Setting::LiveProxy);
    EXPECT_NE(json.find(R"("LivePlatformDataList":[{"Level":4,"LiveTimes":0},{"Level":1,"LiveTimes":3}])"), std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("PerfectTimes":1)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"({"Id":101,"Level":1})"), std::string::npos) << json;
}

}  // namespace
}  // namespace QXGame
