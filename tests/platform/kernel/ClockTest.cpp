// Wall clock, zones and civil dates: integer conversions checked against dates worked out
// independently, fixed and daylight-saving zones, and the Host's clock across a pause.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Host.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

// A 64-bit count of milliseconds, so products such as 7 * 24 * H are worked out in 64 bits.
constexpr int64_t H = kMsPerHour;
// 2025 in a Central-European-like zone: +60, +120 from 30 March 01:00 UTC, back on 26 October.
constexpr int64_t kSpringForward = 1743296400000;  // 2025-03-30T01:00:00Z
constexpr int64_t kFallBack = 1761440400000;       // 2025-10-26T01:00:00Z

// The first argument is the offset before any transition, in minutes. Each transition gives the
// offset that holds from its instant on: +60 one millisecond before kSpringForward, +120 at it.
std::shared_ptr<ScheduledZone> EuropeLike() {
    return std::make_shared<ScheduledZone>(60, std::vector<ZoneTransition>{{kSpringForward, 120}, {kFallBack, 60}});
}

// Fields are passed on unchecked. The roll-over tests rely on this to hand in month 13, day 32 or
// hour 24.
CivilDateTime Local(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0) {
    CivilDateTime c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    return c;
}

TEST(CivilTest, UtcFieldsOfKnownInstants) {
    struct Case {
        int64_t ms;
        // Weekdays count Monday as 1, so Thursday, 1 January 1970, is 4. The day of the year
        // starts at 1: 1 March 2100 is 31 + 28 + 1 = 60.
        int32_t y, mo, d, h, mi, s, msec, weekday, doy;
    };
    // The instant -1 must floor towards the past, to 23:59:59.999 on the day before. Division that
    // truncates towards zero would put it in 1970.
    const std::vector<Case> cases = {
        {0, 1970, 1, 1, 0, 0, 0, 0, 4, 1},
        {-1, 1969, 12, 31, 23, 59, 59, 999, 3, 365},
        {951782400000, 2000, 2, 29, 0, 0, 0, 0, 2, 60},  // leap day of a year divisible by 400
        {1735689600000, 2025, 1, 1, 0, 0, 0, 0, 3, 1},
        {4107542400000, 2100, 3, 1, 0, 0, 0, 0, 1, 60},  // 2100 is not a leap year
        {-2208988799999, 1900, 1, 1, 0, 0, 0, 1, 1, 1},
        {253402300799999, 9999, 12, 31, 23, 59, 59, 999, 5, 365},
        {-62135596800000, 1, 1, 1, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        const CivilDateTime t = Civil::FromUnixMs(c.ms);
        EXPECT_EQ(t.year, c.y);
        EXPECT_EQ(t.month, c.mo);
        EXPECT_EQ(t.day, c.d);
        EXPECT_EQ(t.hour, c.h);
        EXPECT_EQ(t.minute, c.mi);
        EXPECT_EQ(t.second, c.s);
        EXPECT_EQ(t.millisecond, c.msec);
        EXPECT_EQ(t.weekday, c.weekday);
        EXPECT_EQ(t.dayOfYear, c.doy);
        EXPECT_EQ(Civil::ToUnixMs(t), c.ms);
    }
}

TEST(CivilTest, RoundTripsAndRollsOver) {
    // Every 37 hours and a bit from 1900 to 2200, both directions agree.
    for (int64_t ms = -2208988800000; ms < 7258118400000; ms += 37 * H + 12345) {
        // The offset of 330 minutes is not a whole number of hours, so minutes as well as hours
        // take part in the conversion.
        const CivilDateTime t = Civil::FromUnixMs(ms, 330);
        // Fatal, so a broken conversion stops at the first bad instant and does not report up to
        // some 71,000 of them.
        ASSERT_EQ(Civil::ToUnixMs(t, 330), ms);
        ASSERT_GE(t.day, 1);
        ASSERT_LE(t.day, Civil::DaysInMonth(t.year, t.month));
    }
    // Fields outside their range carry into the next larger one: month 13 is January of the
    // following year, and month 0 is December of the year before.
    EXPECT_EQ(Civil::ToUnixMs(Local(2024, 13, 1)), Civil::ToUnixMs(Local(2025, 1, 1)));
    EXPECT_EQ(Civil::ToUnixMs(Local(2025, 0, 1)), Civil::ToUnixMs(Local(2024, 12, 1)));
    EXPECT_EQ(Civil::ToUnixMs(Local(2025, 1, 32)), Civil::ToUnixMs(Local(2025, 2, 1)));
    EXPECT_EQ(Civil::ToUnixMs(Local(2025, 1, 1, 24)), Civil::ToUnixMs(Local(2025, 1, 2)));
    EXPECT_EQ(Civil::DaysInMonth(2024, 2), 29);
    // 1900 divides by 100 but not by 400, so it has no leap day.
    EXPECT_EQ(Civil::DaysInMonth(1900, 2), 28);
}

TEST(CivilTest, FixedZonesShiftTheLocalDay) {
    const FixedZone china(480), newYork(-300);
    // 16:00 UTC plus 480 minutes is exactly midnight in the first zone, so `t` itself begins 2
    // January there and `t - 1` still belongs to the 1st.
    const int64_t t = 1735689600000 + 16 * H;  // 2025-01-01T16:00Z
    const CivilDateTime c = Civil::ToLocal(t, china);
    EXPECT_EQ(c.Date(), (CivilDate{2025, 1, 2}));
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.weekday, 4);
    EXPECT_EQ(c.offsetMinutes, 480);
    EXPECT_EQ(Civil::NextLocalMidnight(t - 1, china), t) << "a millisecond before local midnight";
    EXPECT_EQ(Civil::NextLocalMidnight(t, china), t + 24 * H) << "strictly later";
    // 05:00 local time goes back to the midnight that began the day, not to the nearest one.
    EXPECT_EQ(Civil::LocalMidnightOf(t + 5 * H, china), t);
    EXPECT_EQ(Civil::LocalMidnightPlusDays(t + 5 * H, 7, china), t + 7 * 24 * H);
    EXPECT_EQ(Civil::ToLocal(t, newYork).hour, 11);
    EXPECT_TRUE(Civil::SameLocalDay(t, t + 23 * H, china));
    EXPECT_FALSE(Civil::SameLocalDay(t - 1, t, china));
    // The name is made from the minutes: 480 gives +08:00 and -300 gives -05:00, with the sign
    // first and two digits for the hours.
    EXPECT_EQ(china.Name(), "UTC+08:00");
    EXPECT_EQ(newYork.Name(), "UTC-05:00");
    // Before 1970 the local day still floors towards the past.
    EXPECT_EQ(Civil::LocalDayNumber(-1, FixedZone(0)), -1);
}

TEST(CivilTest, DaylightSavingZone) {
    auto zone = EuropeLike();
    // One second before the change it is 00:59:59 UTC, which is 01:59:59 local at +60. At the
    // change, 01:00 UTC is read at +120 and gives 03:00, so hour 2 is missing.
    EXPECT_EQ(Civil::ToLocal(kSpringForward - 1000, *zone).hour, 1);
    const CivilDateTime after = Civil::ToLocal(kSpringForward, *zone);
    EXPECT_EQ(after.hour, 3);
    EXPECT_EQ(after.offsetMinutes, 120);

    // 02:30 on the spring day does not exist: read with the old offset it lands after the gap.
    const int64_t gap = Civil::LocalToUnixMs(Local(2025, 3, 30, 2, 30), *zone);
    // 02:30 at the old +60 is 01:30 UTC, half an hour after the change; read back at +120 it shows
    // as 03:30.
    EXPECT_EQ(gap, kSpringForward + H / 2);
    EXPECT_EQ(Civil::ToLocal(gap, *zone).hour, 3);
    // 02:30 on the autumn day happens twice: the earlier one.
    EXPECT_EQ(Civil::LocalToUnixMs(Local(2025, 10, 26, 2, 30), *zone), kFallBack - H / 2);

    // The spring day is 23 hours long, the autumn day 25.
    const int64_t springMidnight = Civil::LocalMidnightOf(kSpringForward, *zone);
    EXPECT_EQ(springMidnight, kSpringForward - 2 * H);  // 00:00 at +60
    // The day starts at +60, at 23:00 UTC, and ends at +120, at 22:00 UTC, hence 23 hours. In
    // autumn the offsets swap and the day gains an hour.
    EXPECT_EQ(Civil::NextLocalMidnight(springMidnight, *zone) - springMidnight, 23 * H);
    const int64_t autumnMidnight = Civil::LocalMidnightOf(kFallBack, *zone);
    EXPECT_EQ(Civil::NextLocalMidnight(autumnMidnight, *zone) - autumnMidnight, 25 * H);
    EXPECT_TRUE(Civil::SameLocalDay(springMidnight, springMidnight + 22 * H, *zone));
    // 23 hours after midnight is already the next midnight on this day, so a fixed 24-hour day
    // would give the wrong answer.
    EXPECT_FALSE(Civil::SameLocalDay(springMidnight, springMidnight + 23 * H, *zone));

    // Transitions may be added later and out of order.
    ScheduledZone built(0);
    built.Add(2000, 60);
    built.Add(1000, 30);
    EXPECT_EQ(built.OffsetMinutesAt(999), 0);
    EXPECT_EQ(built.OffsetMinutesAt(1000), 30);
    EXPECT_EQ(built.OffsetMinutesAt(5000), 60);
}

TEST(CivilTest, ZoneThatSkipsMidnightStartsTheDayAtTheFirstInstant) {
    // Clocks jump from 00:00 to 01:00 local (-180 to -120) at 2018-11-04T03:00Z.
    constexpr int64_t kJump = 1541300400000;
    ScheduledZone zone(-180, {{kJump, -120}});
    // Starts from noon local time the day before. Midnight at -180 falls on kJump itself, where
    // the offset is already -120, so the first instant of the new day reads 01:00.
    const int64_t midnight = Civil::NextLocalMidnight(kJump - 12 * H, zone);
    EXPECT_EQ(midnight, kJump);
    const CivilDateTime first = Civil::ToLocal(midnight, zone);
    EXPECT_EQ(first.Date(), (CivilDate{2018, 11, 4}));
    EXPECT_EQ(first.hour, 1);
}

class HostClockTest : public Testing::HostFixture {};

TEST_F(HostClockTest, DefaultClockFollowsRealTimeIncludingTheBackground) {
    IWallClock& clock = GetHost().Clock();
    EXPECT_EQ(clock.NowUnixMs(), Testing::kTestStartUnixMs);
    StepFrames(60);
    EXPECT_EQ(clock.NowUnixMs(), Testing::kTestStartUnixMs + 1000);
    GetTime().timeScale = 0.0f;
    StepFrames(60);
    EXPECT_EQ(clock.NowUnixMs(), Testing::kTestStartUnixMs + 2000) << "game speed does not touch the wall clock";
    BackgroundFor(600.0);
    // Two frames last 33.3 ms, of which whole milliseconds count: 33. The 600 s pause reaches the
    // wall clock in full, though frame time leaves it out.
    EXPECT_EQ(clock.NowUnixMs(), Testing::kTestStartUnixMs + 2000 + 600000 + 33) << "two frames of 1/60 s plus the pause";
    EXPECT_NEAR(GetTime().unscaledTime, 2.0 + 2.0 / 60.0, 1e-6) << "frame time did not jump";
    ASSERT_NE(GetHost().DefaultClock(), nullptr);
    GetHost().DefaultClock()->Shift(-86400000);  // the user sets the device clock back a day
    EXPECT_EQ(GetHost().NowUnixMs(), Testing::kTestStartUnixMs + 2000 + 600000 + 33 - 86400000);
}

TEST_F(HostClockTest, InjectedManualClockMovesOnlyWhenToldAndOnBackgroundTime) {
    HostOptions options = Testing::TestHostOptions();
    auto manual = std::make_shared<ManualWallClock>(5000);
    options.clock = manual;
    Recreate(options);
    // With a clock handed in, the host has no default clock of its own, so DefaultClock gives
    // null.
    EXPECT_EQ(GetHost().DefaultClock(), nullptr);
    StepFrames(120);
    EXPECT_EQ(GetHost().NowUnixMs(), 5000);
    BackgroundFor(2.5);
    // 5000 + 2500: frames do not move this clock, so the 33 ms seen with the default clock are
    // absent.
    EXPECT_EQ(GetHost().NowUnixMs(), 7500);
    // The test and the host share one clock object, so an advance made here shows through the host
    // at once.
    manual->Advance(500);
    EXPECT_EQ(GetHost().Clock().NowUnixMs(), 8000);
}

TEST_F(HostClockTest, LocalNowUsesTheDeviceZone) {
    Recreate(Testing::TestHostOptions(1, kSpringForward - 1000, 0));
    // Set after Recreate, because the zone belongs to the host and a new host would not have it.
    GetHost().SetZone(EuropeLike());
    EXPECT_EQ(GetHost().LocalNow().hour, 1);
    // Sixty frames make the one second left before the change, so the local hour goes from 1
    // straight to 3.
    StepFrames(60);
    EXPECT_EQ(GetHost().LocalNow().hour, 3);
}

}  // namespace
}  // namespace QXGame::Platform
