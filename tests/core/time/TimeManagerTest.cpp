// The game clock itself: its start from the device clock, its step by frame time, and the
// catch-up when the app comes back from the background.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/time/TimeHelper.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "platform/kernel/Clock.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

class TimeManagerTest : public Testing::HostFixture {};

TEST_F(TimeManagerTest, StartsFromTheDeviceClockInTheSameFrame) {
    StepFrames(30);
    EXPECT_FALSE(TimeManager::Init);
    EXPECT_EQ(TimeManager::NowTimeStampMillis(), 0);

    TimeManager::Instance()->Initial_Async();
    EXPECT_TRUE(TimeManager::Init);
    EXPECT_TRUE(TimeManager::IsServer);
    EXPECT_EQ(TimeManager::NowTimeStampMillis(), GetHost().NowUnixMs());
    EXPECT_EQ(TimeManager::NowTimeStampSeconds(), GetHost().NowUnixMs() / 1000);
}

TEST_F(TimeManagerTest, FollowsUnscaledFrameTimeWithoutDrift) {
    TimeManager::Instance()->Initial_Async();
    const int64_t start = TimeManager::NowTimeStampMillis();
    GetTime().timeScale = 3.0f;
    StepFrames(3600);  // one minute of 1/60 s frames, whose 0.67 ms remainders must add up
    GetTime().timeScale = 0.0f;
    StepFrames(3600);
    EXPECT_NEAR(static_cast<double>(TimeManager::NowTimeStampMillis() - start), 120000.0, 1.0);
    EXPECT_NEAR(static_cast<double>(TimeManager::NowTimeStampMillis()), static_cast<double>(GetHost().NowUnixMs()),
                1.0);
}

// A device clock that reads 0 or less at first: read again every 0.1 s of real time.
TEST_F(TimeManagerTest, RetriesABadDeviceReadingThenTakesWhatItGets) {
    struct Case {
        const char* name;
        std::optional<double> goodAfter;  // real seconds after which the device reads well
        bool isServer;
        double notInitBefore;  // real seconds
        double initBy;
    };
    const Case cases[] = {
        {"good at the third retry", 0.25, true, 0.3, 0.45},
        {"never good", std::nullopt, false, 1.0, 1.3},
    };
    constexpr int64_t kGood = 1735689600000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = std::make_shared<Platform::ManualWallClock>(0);
        Platform::HostOptions options = Testing::TestHostOptions();
        options.clock = device;
        Recreate(options);

        TimeManager::Instance()->Initial_Async();
        TimeManager::Instance()->Initial_Async();  // a second call while starting changes nothing
        while (GetTime().realtimeSinceStartup < c.initBy) {
            if (GetTime().realtimeSinceStartup < c.notInitBefore - 1e-6) {
                EXPECT_FALSE(TimeManager::Init);
            }
            if (c.goodAfter && GetTime().realtimeSinceStartup >= *c.goodAfter) device->Set(kGood);
            StepFrames(1);
        }
        EXPECT_TRUE(TimeManager::Init);
        EXPECT_EQ(TimeManager::IsServer, c.isServer);
        // The reading taken, moved on by the frames since.
        const int64_t base = c.goodAfter ? kGood : 0;
        EXPECT_GE(TimeManager::NowTimeStampMillis(), base);
        EXPECT_LE(TimeManager::NowTimeStampMillis(), base + 300);
    }
}

TEST_F(TimeManagerTest, ResumeCatchesUpWithTheDeviceButNeverGoesBack) {
    struct Case {
        const char* name;
        int64_t deviceShiftMs;  // the user moves the device clock while away
        int64_t expectedGainMs;  // clock gain over the pause and resume frames
    };
    const Case cases[] = {
        {"time away counts", 0, 600000},
        {"device moved forward", 3600000, 4200000},
        {"device set back", -3600000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recreate(Testing::TestHostOptions());
        TimeManager::Instance()->Initial_Async();
        GetHost().Step(0.25f);
        const int64_t before = TimeManager::NowTimeStampMillis();
        GetHost().DefaultClock()->Shift(c.deviceShiftMs);
        GetHost().Lifecycle().InjectPause(600.0);
        GetHost().Step(0.25f);
        GetHost().Lifecycle().InjectResume();
        GetHost().Step(0.25f);
        EXPECT_EQ(TimeManager::NowTimeStampMillis() - before, c.expectedGainMs + 500);
    }
}

TEST_F(TimeManagerTest, RefreshSetsOnlyAPositiveTimeAndRearmsTheMidnightTimer) {
    TimeManager::Instance()->Initial_Async();
    TimeHelper::LoggedIn = true;  // the midnight timer is a logged-in run's
    const int64_t start = TimeManager::NowTimeStampMillis();  // 2025-01-01 00:00 UTC
    TimeManager::RefreshNowTimeStamp(-1);
    EXPECT_EQ(TimeManager::NowTimeStampMillis(), start);
    EXPECT_EQ(TimeUtils::NextDayTimeStamp, start / 1000 + 86400);
    ASSERT_TRUE(GetTimers().IsPending(TimeHelper::NextDayTimer));
    const Platform::TimerId first = TimeHelper::NextDayTimer;

    TimeManager::RefreshNowTimeStamp(start + 3600000);
    EXPECT_EQ(TimeManager::NowTimeStampMillis(), start + 3600000);
    EXPECT_FALSE(GetTimers().IsPending(first));  // one midnight timer at a time
    EXPECT_NEAR(GetTimers().RemainingSeconds(TimeHelper::NextDayTimer), 23 * 3600 + 2, 0.01);

    // Set between frames: the next frame's time is added on top.
    GetHost().Step(0.25f);
    EXPECT_EQ(TimeManager::NowTimeStampMillis(), start + 3600000 + 250);
}

}  // namespace
}  // namespace QXGame
