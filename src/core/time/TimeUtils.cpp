/*
 * Converts between Unix time and local calendar dates, and formats durations as text. Calendar
 * calls widen seconds with SecondsToMillis, let the Civil helpers work in the zone that Zone()
 * returns, and come back as local date-times through LocalAt; InstantOf leads the other way, from
 * a date-time to its instant. "Now" is read from TimeManager on each call, so these results mean
 * something only once that clock has started. The duration texts all go through Split and depend
 * on neither clock nor zone.
 */
#include "core/time/TimeUtils.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/time/TimeManager.h"
#include "platform/kernel/Host.h"

namespace QXGame {

namespace Civil = Platform::Civil;

namespace {

constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kMinutesPerHour = 60;
constexpr int64_t kMinutesPerDay = 24 * 60;
// About 300,000 years either side of 1970: far beyond any real time stamp, well inside what
// the civil-date arithmetic (int32 years) and int64 milliseconds hold.
constexpr int64_t kMaxAbsSeconds = 10'000'000'000'000;

// Clamping comes before the cast, so a value past either limit keeps its sign instead of wrapping
// to an unrelated number.
int32_t SaturateInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The instant a local date-time stands for. Its own offset wins when the zone really has that
// offset there, which keeps the second pass through a repeated hour apart from the first.
int64_t InstantOf(const TimeUtils::DateTime& time) {
    const Platform::IZoneProvider& zone = TimeUtils::Zone();
    const int64_t asGiven = Civil::ToUnixMs(time, time.offsetMinutes);
    // Where a zone falls from +120 to +60 minutes at 01:00 UTC, 02:30 happens twice: with offset
    // 120 it is 00:30 UTC, with offset 60 it is 01:30 UTC. The zone confirms each, so each keeps
    // its own instant.
    if (zone.OffsetMinutesAt(asGiven) == time.offsetMinutes) return asGiven;
    // Reached when the carried offset does not hold in the device zone at that instant; the fields
    // are then read as plain local time.
    return Civil::LocalToUnixMs(time, zone);
}

TimeUtils::DateTime LocalAt(int64_t utcMs) { return Civil::ToLocal(utcMs, TimeUtils::Zone()); }

// Like the "00" number format: at least two digits, the sign in front of them.
std::string TwoDigits(int64_t value) {
    // The sign is written apart because a width of 2 would count it as a digit: -5 has to give
    // "-05", not "-5".
    return value < 0 ? fmt::format("-{:02}", -value) : fmt::format("{:02}", value);
}

// Days, hours of the day, minutes of the hour and seconds of the minute of a duration; the
// first three from its whole minutes.
struct Parts {
    int64_t totalMinutes;
    // Not reduced by whole days, unlike hoursOfDay: 90061 seconds have 25 total hours but hour 1
    // of the day.
    int64_t totalHours;
    int64_t days;
    int64_t hoursOfDay;
    int64_t minutesOfHour;
    int64_t seconds;
};

// 90061 splits into 1501 total minutes, 25 total hours, 1 day, 1 hour of the day, 1 minute and 1
// second.
Parts Split(int64_t totalTime) {
    Parts p{};
    p.totalMinutes = totalTime / kSecondsPerMinute;
    p.totalHours = p.totalMinutes / kMinutesPerHour;
    p.days = p.totalMinutes / kMinutesPerDay;
    p.hoursOfDay = p.totalHours % 24;
    p.minutesOfHour = p.totalMinutes % kMinutesPerHour;
    // Division truncates towards zero, so -61 has -1 whole minutes and a remainder of -1, which
    // becomes 0 here while the minutes stay negative.
    p.seconds = std::max<int64_t>(0, totalTime - p.totalMinutes * kSecondsPerMinute);
    return p;
}

}  // namespace

const Platform::IZoneProvider& TimeUtils::Zone() {
    // Static because a reference to it leaves the function.
    static const Platform::FixedZone utc(0);
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Zone() : static_cast<const Platform::IZoneProvider&>(utc);
}

int64_t TimeUtils::SecondsToMillis(int64_t seconds) {
    // The clamp must precede the multiplication: at the limit the product is 10^16, which int64
    // holds, while an unclamped stored value could overflow.
    return std::clamp(seconds, -kMaxAbsSeconds, kMaxAbsSeconds) * Platform::kMsPerSecond;
}

int64_t TimeUtils::NowTimeStamp() { return TimeManager::NowTimeStampSeconds(); }

int64_t TimeUtils::GetTimeStamp(bool second) {
    return second ? TimeManager::NowTimeStampSeconds() : TimeManager::NowTimeStampMillis();
}

TimeUtils::DateTime TimeUtils::GetNowDateTime() { return LocalAt(TimeManager::NowTimeStampMillis()); }

TimeUtils::DateTime TimeUtils::GetDateTime(int64_t totalSeconds) { return LocalAt(SecondsToMillis(totalSeconds)); }

TimeUtils::DateTime TimeUtils::ConvertTimeStampSecondsToDateTime(int64_t timeStampSeconds) {
    return GetDateTime(timeStampSeconds);
}

int64_t TimeUtils::ConvertDateTimeLong(const DateTime& time, bool isSeconds) {
    const int64_t ms = InstantOf(time);
    return isSeconds ? ms / Platform::kMsPerSecond : ms;
}

// The argument's date fields are compared as they stand, with no conversion to the device zone.
bool TimeUtils::IsSameDay(const DateTime& dateTime) { return dateTime.Date() == GetNowDateTime().Date(); }

TimeUtils::DateTime TimeUtils::GetNextDay() {
    return LocalAt(Civil::LocalMidnightPlusDays(TimeManager::NowTimeStampMillis(), 1, Zone()));
}

TimeUtils::DateTime TimeUtils::GetNextWeek(const DateTime& datetime) {
    // Going through InstantOf first means the seven days are counted from a real instant, with the
    // zone's date there.
    return LocalAt(Civil::LocalMidnightPlusDays(InstantOf(datetime), 7, Zone()));
}

TimeUtils::DateTime TimeUtils::GetNextXDay(int64_t timeStampSeconds, int32_t day) {
    return LocalAt(Civil::LocalMidnightPlusDays(SecondsToMillis(timeStampSeconds), day, Zone()));
}

int64_t TimeUtils::GetNextXDayTimeStamp(int64_t timeStampSeconds, int32_t day, bool isSeconds) {
    // The date-time from GetNextXDay carries its zone offset, so converting it back returns the
    // same midnight.
    return ConvertDateTimeLong(GetNextXDay(timeStampSeconds, day), isSeconds);
}

// Exactly at midnight the new day has already begun, so the result is the following midnight,
// never the current second.
int64_t TimeUtils::GetTodayEndTimeStampSeconds() { return GetNextXDayTimeStamp(NowTimeStamp(), 1, true); }

int32_t TimeUtils::GetDayFromXToNow(int64_t timeStampSeconds) {
    if (timeStampSeconds <= 0) return -1;
    // Calendar days, not elapsed time / 86400: a 23-hour day still counts as one.
    const Platform::IZoneProvider& zone = Zone();
    // Comparing day numbers makes 23:59 one day ago just two minutes later, at 00:01.
    const int64_t then = Civil::LocalDayNumber(SecondsToMillis(timeStampSeconds), zone);
    const int64_t now = Civil::LocalDayNumber(TimeManager::NowTimeStampMillis(), zone);
    return SaturateInt32(now - then);
}

int32_t TimeUtils::GetSecondsByHours(int32_t hours) { return SaturateInt32(int64_t{hours} * 3600); }

// Widened before multiplying: 24855 days give 2147472000, which still fits, while 24856 would give
// 2147558400 and are held at 2147483647.
int32_t TimeUtils::GetSecondsByDay(int32_t day) { return SaturateInt32(int64_t{day} * 86400); }

// Shows the two largest units and cuts the rest without rounding: 3659 gives "1H 0M".
std::string TimeUtils::Seconds_To_DHMS(int64_t totalTime) {
    const Parts p = Split(std::max<int64_t>(0, totalTime));
    if (p.days > 0) return fmt::format("{}D {}H", p.days, p.hoursOfDay);
    if (p.hoursOfDay > 0) return fmt::format("{}H {}M", p.hoursOfDay, p.minutesOfHour);
    return fmt::format("{}M {}S", p.minutesOfHour, p.seconds);
}

std::string TimeUtils::Seconds_To_DHM(int64_t totalTime, bool showUnit) {
    const Parts p = Split(std::max<int64_t>(0, totalTime));
    if (showUnit) return fmt::format("{}D {}H {}M", p.days, p.hoursOfDay, p.minutesOfHour);
    return fmt::format("{}:{}:{}", TwoDigits(p.days), TwoDigits(p.hoursOfDay), TwoDigits(p.minutesOfHour));
}

std::string TimeUtils::Seconds_To_HM(int64_t totalTime, bool showUnit) {
    const Parts p = Split(std::max<int64_t>(0, totalTime));
    if (showUnit) return fmt::format("{}h {}m", p.totalHours, p.minutesOfHour);
    // Hours run on past a day here: 90061 gives "25:01".
    return fmt::format("{}:{}", TwoDigits(p.totalHours), TwoDigits(p.minutesOfHour));
}

std::string TimeUtils::Seconds_To_HMS(int64_t totalTime, bool showHour, bool showUnit) {
    // Passed on unclamped, so -61 with the hour and no units gives "00:-01:00".
    const Parts p = Split(totalTime);
    if (showHour) {
        if (showUnit) return fmt::format("{}h {}m {}s", p.totalHours, p.minutesOfHour, p.seconds);
        return fmt::format("{}:{}:{}", TwoDigits(p.totalHours), TwoDigits(p.minutesOfHour), TwoDigits(p.seconds));
    }
    // Hours are not carried into the minutes: 3661 gives "1m 1s".
    if (showUnit) return fmt::format("{}m {}s", p.minutesOfHour, p.seconds);
    return fmt::format("{}:{}", TwoDigits(p.minutesOfHour), TwoDigits(p.seconds));
}

std::string TimeUtils::Seconds_FollowNum(int64_t totalTime) {
    const Parts p = Split(std::max<int64_t>(0, totalTime));
    // Only leading zero units are dropped; once hours show, the lower ones stay, so 3600 gives "1h
    // 0m 0s".
    if (p.totalHours > 0) return fmt::format("{}h {}m {}s", p.totalHours, p.minutesOfHour, p.seconds);
    if (p.minutesOfHour > 0) return fmt::format("{}m {}s", p.minutesOfHour, p.seconds);
    return fmt::format("{}s", p.seconds);
}

}  // namespace QXGame
