// Duration texts and the local-date operations of TimeUtils, with zones east and west of UTC
// and one with a summer-time change.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "platform/kernel/Clock.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

namespace Civil = Platform::Civil;

// Each text is produced while the table is being built, so every conversion has run before the
// loop compares the first one.
TEST(TimeUtilsDurationTest, Texts) {
    struct Case {
        const char* what;
        std::string actual;
        const char* expected;
    };
    // 90061 s, with one of each unit, so a text shows which units a format keeps and which it
    // folds: 90061 / 60 is 1501 min, which reads as 25 h 1 min, or as 1 min once the hours are
    // dropped.
    constexpr int64_t kDHMS = 86400 + 3600 + 60 + 1;  // 1 day, 1 hour, 1 minute, 1 second
    // A format cuts off what it does not show and never rounds up: 3700 s is 1 h 1 min 40 s and
    // gives "1H 1M". In the HMS rows -125 s splits into -2 min and -5 s, and -30 s into 0 min and
    // -30 s, so a minus sign shows only from a whole minute down.
    const Case cases[] = {
        {"DHMS from a day", TimeUtils::Seconds_To_DHMS(kDHMS), "1D 1H"},
        {"DHMS days only", TimeUtils::Seconds_To_DHMS(3 * 86400 + 59), "3D 0H"},
        {"DHMS from an hour", TimeUtils::Seconds_To_DHMS(3700), "1H 1M"},
        {"DHMS below an hour", TimeUtils::Seconds_To_DHMS(59), "0M 59S"},
        {"DHMS negative", TimeUtils::Seconds_To_DHMS(-5), "0M 0S"},
        {"DHM units", TimeUtils::Seconds_To_DHM(kDHMS, true), "1D 1H 1M"},
        {"DHM digits", TimeUtils::Seconds_To_DHM(kDHMS, false), "01:01:01"},
        {"DHM many days", TimeUtils::Seconds_To_DHM(123 * 86400 + 23 * 3600 + 59 * 60 + 59, false), "123:23:59"},
        {"DHM negative", TimeUtils::Seconds_To_DHM(-90, false), "00:00:00"},
        {"HM units, hours past a day", TimeUtils::Seconds_To_HM(kDHMS, true), "25h 1m"},
        {"HM digits", TimeUtils::Seconds_To_HM(kDHMS, false), "25:01"},
        {"HM seconds dropped", TimeUtils::Seconds_To_HM(59, false), "00:00"},
        {"HM negative", TimeUtils::Seconds_To_HM(-3600, true), "0h 0m"},
        {"HMS hour, units", TimeUtils::Seconds_To_HMS(3725, true, true), "1h 2m 5s"},
        {"HMS hour, digits", TimeUtils::Seconds_To_HMS(3725, true, false), "01:02:05"},
        {"HMS no hour, units", TimeUtils::Seconds_To_HMS(3725, false, true), "2m 5s"},
        {"HMS no hour drops the hours", TimeUtils::Seconds_To_HMS(kDHMS, false, false), "01:01"},
        {"HMS total hours", TimeUtils::Seconds_To_HMS(kDHMS, true, false), "25:01:01"},
        // Only the seconds remainder is held at 0; the minutes keep their sign.
        {"HMS negative", TimeUtils::Seconds_To_HMS(-125, true, false), "00:-02:00"},
        {"HMS negative under a minute", TimeUtils::Seconds_To_HMS(-30, false, true), "0m 0s"},
        {"FollowNum from an hour", TimeUtils::Seconds_FollowNum(kDHMS), "25h 1m 1s"},
        {"FollowNum from a minute", TimeUtils::Seconds_FollowNum(125), "2m 5s"},
        {"FollowNum seconds", TimeUtils::Seconds_FollowNum(59), "59s"},
        {"FollowNum whole hour", TimeUtils::Seconds_FollowNum(3600), "1h 0m 0s"},
        {"FollowNum negative", TimeUtils::Seconds_FollowNum(-3), "0s"},
    };
    // The actual side is a std::string, so the comparison is of characters and not of pointers.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// The results stop at the int32 limits and do not wrap: 1,000,000 hours are 3,600,000,000 s, above
// 2,147,483,647, and -1,000,000 days are -86,400,000,000 s, far below the minimum.
TEST(TimeUtilsDurationTest, SecondsOfHoursAndDaysHoldAtTheInt32Limits) {
    EXPECT_EQ(TimeUtils::GetSecondsByHours(2), 7200);
    EXPECT_EQ(TimeUtils::GetSecondsByDay(3), 259200);
    EXPECT_EQ(TimeUtils::GetSecondsByDay(-1), -86400);
    EXPECT_EQ(TimeUtils::GetSecondsByHours(1'000'000), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TimeUtils::GetSecondsByDay(-1'000'000), std::numeric_limits<int32_t>::min());
}

// ---- dates ----

int64_t UtcS(const char* text) {
    Platform::CivilDateTime t;
    // All six fields must be read. EXPECT only reports a malformed text and lets the conversion go
    // on, because this function returns a value and ASSERT needs a void one.
    EXPECT_EQ(std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second), 6);
    // Offset 0 reads the fields as UTC whatever zone the host has, so the expected instants do not
    // depend on the zone under test.
    return Civil::ToUnixMs(t, 0) / 1000;
}

// The offset is printed in minutes with its sign, as in +480 or +0, so two date-times with equal
// fields but different offsets give different texts.
std::string Text(const Platform::CivilDateTime& t) {
    return fmt::format("{}-{:02}-{:02} {:02}:{:02}:{:02}{:+}", t.year, t.month, t.day, t.hour, t.minute, t.second,
                       t.offsetMinutes);
}

// Local 02:00 becomes 03:00, which makes 30 March 23 hours long.
constexpr int64_t kSpringForwardUtcMs = 1743296400000;  // 2025-03-30 01:00 UTC: +60 -> +120
// Local 03:00 becomes 02:00, so 26 October lasts 25 hours and the local times from 02:00 to 02:59
// come twice.
constexpr int64_t kFallBackUtcMs = 1761440400000;       // 2025-10-26 01:00 UTC: +120 -> +60

// With summerTime set, fixedMinutes is ignored: the zone starts at +60 and follows the two changes
// above. The summer-time rows pass 60 all the same, so that their table reads correctly.
std::shared_ptr<Platform::IZoneProvider> MakeZone(int32_t fixedMinutes, bool summerTime) {
    if (!summerTime) return std::make_shared<Platform::FixedZone>(fixedMinutes);
    return std::make_shared<Platform::ScheduledZone>(
        60, std::vector<Platform::ZoneTransition>{{kSpringForwardUtcMs, 120}, {kFallBackUtcMs, 60}});
}

// Every date test sets its own instant and zone through ClockAt, since the TimeUtils calls take
// "now" and the local zone from the running host and not from arguments.
class TimeUtilsDateTest : public Testing::HostFixture {
protected:
    // A run whose game clock reads this UTC time in this zone.
    void ClockAt(const char* utc, int32_t zoneMinutes, bool summerTime = false) {
        // UtcS gives seconds while the host's start time is in milliseconds.
        Platform::HostOptions options = Testing::TestHostOptions(1, UtcS(utc) * 1000);
        // The zone has to be in the options before Recreate, which builds the host from them.
        options.zone = MakeZone(zoneMinutes, summerTime);
        Recreate(options);
        // The game clock reads 0 until it is started, so this must follow Recreate and come before
        // any use of TimeUtils.
        TimeManager::Instance()->Initial_Async();
        // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
        // checks still run.
        ASSERT_EQ(TimeManager::NowTimeStampSeconds(), UtcS(utc));
    }
};

// The count is the difference of two local dates, not the elapsed seconds divided by 86400. In the
// first row only 31 minutes passed, yet local midnight lies between them and the answer is 1. A
// start time of 0 or less gives -1.
TEST_F(TimeUtilsDateTest, GetDayFromXToNowCountsLocalCalendarDays) {
    struct Case {
        const char* now;  // UTC
        int32_t zone;
        bool summerTime;
        const char* from;  // UTC
        int32_t days;
    };
    const Case cases[] = {
        // UTC+8: now is local 2025-01-02 00:30.
        {"2025-01-01 16:30:00", 480, false, "2025-01-01 15:59:00", 1},  // local 01-01 23:59, same UTC day
        {"2025-01-01 16:30:00", 480, false, "2025-01-01 16:00:01", 0},  // local 01-02 00:00:01
        {"2025-01-01 16:30:00", 480, false, "2024-12-25 04:00:00", 8},
        {"2025-01-01 16:30:00", 480, false, "2025-01-04 20:00:00", -3},  // a later local date
        // UTC-5: now is local 2024-12-31 22:00; the UTC date is already 2025.
        {"2025-01-01 03:00:00", -300, false, "2024-12-31 04:59:59", 1},  // local 12-30 23:59:59
        {"2025-01-01 03:00:00", -300, false, "2024-12-31 05:00:00", 0},
        // Over the 23-hour day: 22 h 40 min elapsed, yet a calendar day.
        {"2025-03-30 22:10:00", 60, true, "2025-03-29 23:30:00", 1},
        {"2025-01-01 16:30:00", 480, false, "0", -1},
        {"2025-01-01 16:30:00", 480, false, "-5", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("now {} zone {} from {}", c.now, c.zone, c.from));
        ClockAt(c.now, c.zone, c.summerTime);
        // A leading minus or a single character marks a plain number of seconds; anything else is
        // read as a date. A positive number of two or more digits would therefore go to UtcS and
        // fail there.
        const int64_t from = c.from[0] == '-' || c.from[1] == '\0' ? std::stoll(c.from) : UtcS(c.from);
        EXPECT_EQ(TimeUtils::GetDayFromXToNow(from), c.days);
    }
}

// The day offset counts from the local date of the given instant, and 0 is the midnight that began
// that date. In the first rows 16:30 UTC is already 00:30 on 2 January in UTC+8, so offset 1 gives
// 3 January 00:00 local, which is 2 January 16:00 UTC.
TEST_F(TimeUtilsDateTest, GetNextXDayIsALocalMidnight) {
    struct Case {
        int32_t zone;
        bool summerTime;
        const char* at;  // UTC
        int32_t day;
        const char* local;     // the midnight, local, with its offset
        const char* utc;       // the same instant
    };
    const Case cases[] = {
        {480, false, "2025-01-01 16:30:00", 0, "2025-01-02 00:00:00+480", "2025-01-01 16:00:00"},
        {480, false, "2025-01-01 16:30:00", 1, "2025-01-03 00:00:00+480", "2025-01-02 16:00:00"},
        {480, false, "2025-01-01 16:30:00", -1, "2025-01-01 00:00:00+480", "2024-12-31 16:00:00"},
        {-300, false, "2025-01-01 03:00:00", 1, "2025-01-01 00:00:00-300", "2025-01-01 05:00:00"},
        {0, false, "2024-02-28 12:00:00", 2, "2024-03-01 00:00:00+0", "2024-03-01 00:00:00"},  // leap day
        // Midnight after the 23-hour day comes one hour before a 24-hour step would land.
        {60, true, "2025-03-29 23:30:00", 1, "2025-03-31 00:00:00+120", "2025-03-30 22:00:00"},
        // And after the 25-hour day one hour later.
        {60, true, "2025-10-25 23:30:00", 1, "2025-10-27 00:00:00+60", "2025-10-26 23:00:00"},
        {60, true, "2025-03-29 23:30:00", 7, "2025-04-06 00:00:00+120", "2025-04-05 22:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {:+} zone {}", c.at, c.day, c.zone));
        ClockAt(c.at, c.zone, c.summerTime);
        EXPECT_EQ(Text(TimeUtils::GetNextXDay(UtcS(c.at), c.day)), c.local);
        // The last argument picks the unit: true for seconds, false for milliseconds.
        EXPECT_EQ(TimeUtils::GetNextXDayTimeStamp(UtcS(c.at), c.day, true), UtcS(c.utc));
        EXPECT_EQ(TimeUtils::GetNextXDayTimeStamp(UtcS(c.at), c.day, false), UtcS(c.utc) * 1000);
        // These two calls take no instant and start from the game clock, which ClockAt has set to
        // the row's own time, so they must agree with the row for one day ahead.
        if (c.day == 1) {
            EXPECT_EQ(Text(TimeUtils::GetNextDay()), c.local);
            EXPECT_EQ(TimeUtils::GetTodayEndTimeStampSeconds(), UtcS(c.utc));
        }
    }
}

TEST_F(TimeUtilsDateTest, ClockDatesAndTheirConversions) {
    ClockAt("2025-01-01 16:30:00", 480);  // local 2025-01-02 00:30
    EXPECT_EQ(TimeUtils::NowTimeStamp(), UtcS("2025-01-01 16:30:00"));
    EXPECT_EQ(TimeUtils::GetTimeStamp(false), UtcS("2025-01-01 16:30:00") * 1000);
    EXPECT_EQ(Text(TimeUtils::GetNowDateTime()), "2025-01-02 00:30:00+480");
    // 16:00:00 UTC is local midnight, the first second of 2 January; the second before it still
    // belongs to 1 January, although the UTC date is the same.
    EXPECT_TRUE(TimeUtils::IsSameDay(TimeUtils::GetDateTime(UtcS("2025-01-01 16:00:00"))));
    EXPECT_FALSE(TimeUtils::IsSameDay(TimeUtils::GetDateTime(UtcS("2025-01-01 15:59:59"))));
    EXPECT_EQ(Text(TimeUtils::ConvertTimeStampSecondsToDateTime(0)), "1970-01-01 08:00:00+480");

    // Local fields made by hand are read in the device zone.
    Platform::CivilDateTime handMade;
    // No offset is filled in: 08:00 has to be taken as UTC+8 and so becomes 00:00 UTC.
    handMade.year = 2025;
    handMade.month = 1;
    handMade.day = 2;
    handMade.hour = 8;
    EXPECT_EQ(TimeUtils::ConvertDateTimeLong(handMade, true), UtcS("2025-01-02 00:00:00"));
    // The time of day is dropped: from 08:00 on the 2nd the result is midnight on the 9th, not
    // 08:00.
    EXPECT_EQ(Text(TimeUtils::GetNextWeek(handMade)), "2025-01-09 00:00:00+480");
    // Milliseconds are kept, seconds truncated.
    const Platform::CivilDateTime withMs = Civil::ToLocal(UtcS("2025-01-01 16:30:00") * 1000 + 999, Platform::FixedZone(480));
    EXPECT_EQ(TimeUtils::ConvertDateTimeLong(withMs, false), UtcS("2025-01-01 16:30:00") * 1000 + 999);
    EXPECT_EQ(TimeUtils::ConvertDateTimeLong(withMs, true), UtcS("2025-01-01 16:30:00"));
}

// When the clocks go back, local 02:30 happens twice; each date-time converts back to its own instant.
TEST_F(TimeUtilsDateTest, TheRepeatedHourConvertsBackToTheRightInstant) {
    // 00:30 UTC at +120 and 01:30 UTC at +60 both read 02:30 on the same date. With equal fields,
    // the offset is what sets the two apart on the way back.
    ClockAt("2025-10-26 00:30:00", 60, true);
    for (const char* utc : {"2025-10-26 00:30:00", "2025-10-26 01:30:00"}) {
        SCOPED_TRACE(utc);
        const Platform::CivilDateTime local = TimeUtils::GetDateTime(UtcS(utc));
        EXPECT_EQ(local.hour, 2);
        EXPECT_EQ(local.minute, 30);
        EXPECT_EQ(TimeUtils::ConvertDateTimeLong(local, true), UtcS(utc));
    }
}

// A stored time that is garbage but parses (a huge number) gives a far date, not an overflow.
TEST_F(TimeUtilsDateTest, AbsurdTimeStampsStayInRange) {
    ClockAt("2025-01-01 00:00:00", 480);
    // As seconds this is about 9.2e18; multiplied by 1000 for milliseconds it would no longer fit
    // in 64 bits. Its negation does fit, so the same size is tried on both sides of zero.
    constexpr int64_t kHuge = std::numeric_limits<int64_t>::max();
    EXPECT_GT(TimeUtils::GetDateTime(kHuge).year, 100000);
    EXPECT_LT(TimeUtils::GetDateTime(-kHuge).year, -100000);
    EXPECT_LT(TimeUtils::GetDayFromXToNow(kHuge), 0);
    // Only a lower bound is checked here, as with the years above: the exact far date is left
    // open, and a wrapped value would most likely show as a past one.
    EXPECT_GT(TimeUtils::GetNextXDayTimeStamp(kHuge, 7, true), UtcS("3000-01-01 00:00:00"));
}

}  // namespace
}  // namespace QXGame
