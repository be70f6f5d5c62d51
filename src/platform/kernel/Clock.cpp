/*
 * Derives a wall clock from frame time, answers zone offsets in minutes, and converts between UTC
 * milliseconds and calendar fields with integer arithmetic. The conversions meet in a day count
 * from 1970-01-01: an instant is shifted by its offset, floor-divided into day and time of day,
 * and the day becomes a date. The way back from local time has to find the offset first, so
 * LocalToUnixMs tries several, and the midnight functions build on it.
 */
#include "platform/kernel/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/kernel/Time.h"

namespace QXGame::Platform {

// Worked out afresh from the start time on each call, so rounding does not pile up. _shift is
// added after the floor and moves the reading by whole milliseconds.
int64_t HostWallClock::NowUnixMs() const {
    // The small bias keeps a sum of frame times that lands a hair under a whole millisecond
    // from reading one millisecond early.
    return _start + static_cast<int64_t>(std::floor(_time->realtimeSinceStartup * 1000.0 + 1e-6)) + _shift;
}

std::string FixedZone::Name() const {
    // The sign is printed apart from the digits, so the division works on the magnitude: -330
    // becomes 330 and prints as UTC-05:30.
    int32_t m = _offset < 0 ? -_offset : _offset;
    char buf[32];
    std::snprintf(buf, sizeof buf, "UTC%c%02d:%02d", _offset < 0 ? '-' : '+', m / 60, m % 60);
    return buf;
}

ScheduledZone::ScheduledZone(int32_t baseOffsetMinutes, std::vector<ZoneTransition> transitions)
    : _base(baseOffsetMinutes), _transitions(std::move(transitions)) {
    // The lookups use binary search and need this order. Being stable, the sort leaves transitions
    // of the same instant as given, and the last of them wins.
    std::stable_sort(_transitions.begin(), _transitions.end(),
                     [](const ZoneTransition& a, const ZoneTransition& b) { return a.fromUtcMs < b.fromUtcMs; });
}

void ScheduledZone::Add(int64_t fromUtcMs, int32_t offsetMinutes) {
    ZoneTransition t{fromUtcMs, offsetMinutes};
    // Lands after entries with the same instant, so the one added last wins here too.
    auto at = std::upper_bound(_transitions.begin(), _transitions.end(), t,
                               [](const ZoneTransition& a, const ZoneTransition& b) { return a.fromUtcMs < b.fromUtcMs; });
    _transitions.insert(at, t);
}

int32_t ScheduledZone::OffsetMinutesAt(int64_t utcMs) const {
    // The last transition at or before the instant wins.
    auto it = std::upper_bound(_transitions.begin(), _transitions.end(), utcMs,
                               [](int64_t t, const ZoneTransition& z) { return t < z.fromUtcMs; });
    // With transitions at 100 and 200, an instant of 99 finds the first entry and gets the base
    // offset, while 200 finds the end and steps back to the second.
    if (it == _transitions.begin()) return _base;
    return std::prev(it)->offsetMinutes;
}

namespace Civil {

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // C++ division rounds towards zero, so an inexact quotient of operands with unlike signs is
    // one too high: -1 / 1000 gives 0 and is lowered to -1.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// For a positive b the result lies in 0..b-1: -1 modulo 7 is -1 + 7 = 6.
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

bool IsLeapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Also keeps the table index below in range.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days-from-civil and back after H. Hinnant's public-domain algorithms (eras of 400 years).
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day) {
    // The year is counted from March, which puts the leap day at its very end; January and
    // February belong to the year before.
    int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;                                     // [0, 399]
    const int64_t mp = month > 2 ? month - 3 : month + 9;                  // March = 0
    // The fraction gives the days before month mp: 0 for March, 31 for April, 61 for May.
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;                      // [0, 365]
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;             // [0, 146096]
    // For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080; 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before the division by 365. On the last day of an era,
    // 146096 - 100 + 4 - 1 = 145999 gives year 399; without the final term it would give 400,
    // outside the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

// Day 0 is a Thursday, hence the 4. Day -5 gives -1, which FloorMod turns into 6, a Saturday.
int32_t WeekdayFromDays(int64_t days) { return static_cast<int32_t>(FloorMod(days + 4, 7)); }

CivilDateTime FromUnixMs(int64_t utcMs, int32_t offsetMinutes) {
    const int64_t local = utcMs + static_cast<int64_t>(offsetMinutes) * kMsPerMinute;
    // Flooring keeps msOfDay from going negative before 1970: -1 ms is day -1 with 86399999 ms, so
    // 23:59:59.999.
    const int64_t days = FloorDiv(local, kMsPerDay);
    const int64_t msOfDay = local - days * kMsPerDay;
    const CivilDate date = CivilFromDays(days);
    CivilDateTime out;
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    out.hour = static_cast<int32_t>(msOfDay / kMsPerHour);
    out.minute = static_cast<int32_t>(msOfDay / kMsPerMinute % 60);
    out.second = static_cast<int32_t>(msOfDay / kMsPerSecond % 60);
    out.millisecond = static_cast<int32_t>(msOfDay % kMsPerSecond);
    out.weekday = WeekdayFromDays(days);
    out.dayOfYear = static_cast<int32_t>(days - DaysFromCivil(date.year, 1, 1) + 1);
    out.offsetMinutes = offsetMinutes;
    return out;
}

int64_t ToUnixMs(const CivilDateTime& local, int32_t offsetMinutes) {
    const int64_t monthIndex = static_cast<int64_t>(local.month) - 1;
    // Month 0 of 2024 has index -1, which becomes month 12 of 2023.
    const int64_t year = local.year + FloorDiv(monthIndex, 12);
    const int32_t month = static_cast<int32_t>(FloorMod(monthIndex, 12) + 1);
    // The day is added as a plain count, so day 0 is the last day of the month before.
    const int64_t days = DaysFromCivil(static_cast<int32_t>(year), month, 1) + (local.day - 1);
    const int64_t wall = days * kMsPerDay + local.hour * kMsPerHour + local.minute * kMsPerMinute +
                         local.second * kMsPerSecond + local.millisecond;
    return wall - static_cast<int64_t>(offsetMinutes) * kMsPerMinute;
}

CivilDateTime ToLocal(int64_t utcMs, const IZoneProvider& zone) {
    return FromUnixMs(utcMs, zone.OffsetMinutesAt(utcMs));
}

int64_t LocalToUnixMs(const CivilDateTime& local, const IZoneProvider& zone) {
    // The wall time read as if it were UTC; the true instant lies within a day of it. Try the
    // offsets in force around it and keep those that map back onto this wall time.
    const int64_t wall = ToUnixMs(local, 0);
    const int32_t before = zone.OffsetMinutesAt(wall - 2 * kMsPerDay);
    const int32_t candidates[3] = {before, zone.OffsetMinutesAt(wall), zone.OffsetMinutesAt(wall + 2 * kMsPerDay)};
    bool found = false;
    int64_t best = 0;
    for (int32_t offset : candidates) {
        const int64_t utc = wall - static_cast<int64_t>(offset) * kMsPerMinute;
        // Say the offset goes from 60 to 120 at 01:00 UTC and the wall time is 02:30. Offset 60
        // gives 01:30 UTC, where 120 applies, and 120 gives 00:30 UTC, where 60 applies, so both
        // are dropped. The fallback then gives 01:30 UTC, shown locally as 03:30.
        if (zone.OffsetMinutesAt(utc) != offset) continue;
        if (!found || utc < best) best = utc;  // a repeated wall time: the earlier instant
        found = true;
    }
    if (found) return best;
    // A wall time skipped by the zone: read it with the offset from before the change.
    return wall - static_cast<int64_t>(before) * kMsPerMinute;
}

int64_t LocalDayNumber(int64_t utcMs, const IZoneProvider& zone) {
    // In a zone at +60, 23:30 UTC on day 0 already counts as day 1.
    return FloorDiv(utcMs + static_cast<int64_t>(zone.OffsetMinutesAt(utcMs)) * kMsPerMinute, kMsPerDay);
}

static int64_t MidnightOfDay(int64_t dayNumber, const IZoneProvider& zone) {
    const CivilDate d = CivilFromDays(dayNumber);
    CivilDateTime midnight;
    midnight.year = d.year;
    midnight.month = d.month;
    midnight.day = d.day;
    return LocalToUnixMs(midnight, zone);
}

int64_t LocalMidnightOf(int64_t utcMs, const IZoneProvider& zone) {
    return MidnightOfDay(LocalDayNumber(utcMs, zone), zone);
}

int64_t LocalMidnightPlusDays(int64_t utcMs, int64_t days, const IZoneProvider& zone) {
    // Counts calendar days instead of adding 24 hours, as a local day can be shorter or longer
    // when the offset changes.
    return MidnightOfDay(LocalDayNumber(utcMs, zone) + days, zone);
}

int64_t NextLocalMidnight(int64_t utcMs, const IZoneProvider& zone) {
    const int64_t day = LocalDayNumber(utcMs, zone);
    // An instant exactly on a local midnight belongs to the day it starts, so the search begins at
    // the next day.
    for (int64_t k = 1; k <= 3; ++k) {
        const int64_t m = MidnightOfDay(day + k, zone);
        if (m > utcMs) return m;
    }
    return utcMs + kMsPerDay;  // unreachable for any sane zone
}

bool SameLocalDay(int64_t utcMsA, int64_t utcMsB, const IZoneProvider& zone) {
    return LocalDayNumber(utcMsA, zone) == LocalDayNumber(utcMsB, zone);
}

}  // namespace Civil

}  // namespace QXGame::Platform
