#pragma once
// Shared date and duration operations on the game clock (TimeManager). "Local" always means
// the device's zone as the kernel injects it (Host::Zone()); a local date-time is a
// Platform::CivilDateTime. Every conversion uses the zone's offset at the instant concerned,
// and day arithmetic counts local calendar days, so a 23- or 25-hour day around a
// daylight-saving change still ends at local midnight.
//
//   TimeUtils::GetTodayEndTimeStampSeconds();        // next local midnight, Unix seconds
//   TimeUtils::GetDayFromXToNow(firstLoginSeconds);  // whole local days since then
//   TimeUtils::Seconds_To_DHMS(90061);               // "1D 1H"
#include <cstdint>
#include <string>

#include "platform/kernel/Clock.h"

namespace QXGame {

class TimeUtils {
public:
    using DateTime = Platform::CivilDateTime;

    // The local midnight the armed next-day timer waits for, Unix seconds; 0 once a day
    // roll-over has cleared it.
    static inline int64_t NextDayTimeStamp = 0;

    // The game clock in Unix seconds.
    static int64_t NowTimeStamp();
    // The game clock in Unix seconds (true) or milliseconds (false).
    static int64_t GetTimeStamp(bool second);

    // Local date-time of the game clock.
    static DateTime GetNowDateTime();
    // Local date-time of a Unix second.
    static DateTime GetDateTime(int64_t totalSeconds);
    static DateTime ConvertTimeStampSecondsToDateTime(int64_t timeStampSeconds);
    // The Unix time of a local date-time, whole seconds or milliseconds (truncated towards
    // zero). A date-time made by this class keeps the instant it came from, also in the hour a
    // zone repeats when its clocks go back; other fields are read in the device zone.
    static int64_t ConvertDateTimeLong(const DateTime& time, bool isSeconds);

    // Same local year, month and day as the game clock.
    static bool IsSameDay(const DateTime& dateTime);
    // The local midnight that ends the game clock's local day.
    static DateTime GetNextDay();
    // The local midnight 7 local days after the date of `datetime`.
    static DateTime GetNextWeek(const DateTime& datetime);
    // The local midnight `day` local days after the local date of the Unix second (0: that
    // date's own midnight).
    static DateTime GetNextXDay(int64_t timeStampSeconds, int32_t day);
    static int64_t GetNextXDayTimeStamp(int64_t timeStampSeconds, int32_t day, bool isSeconds);
    // The next local midnight in Unix seconds.
    static int64_t GetTodayEndTimeStampSeconds();
    // Whole local days from the local date of the Unix second to the game clock's local date
    // (negative for a later date); -1 when the argument is 0 or less.
    static int32_t GetDayFromXToNow(int64_t timeStampSeconds);

    // hours x 3600 and day x 86400, held at the int32 limits instead of wrapping.
    static int32_t GetSecondsByHours(int32_t hours);
    static int32_t GetSecondsByDay(int32_t day);

    // ---- duration texts; the whole minutes of the total give days, hours and minutes ----
    // "{d}D {h}H" from a day, "{h}H {m}M" from an hour, else "{m}M {s}S"; negative counts as 0.
    static std::string Seconds_To_DHMS(int64_t totalTime);
    // "{d}D {h}H {m}M", or "dd:hh:mm" without units; negative counts as 0.
    static std::string Seconds_To_DHM(int64_t totalTime, bool showUnit);
    // Total hours and minutes of the hour: "{h}h {m}m" or "hh:mm"; negative counts as 0.
    static std::string Seconds_To_HM(int64_t totalTime, bool showUnit);
    // Total hours, minutes of the hour and seconds ("{h}h {m}m {s}s" / "hh:mm:ss"); without
    // the hour, minutes of the hour and seconds ("{m}m {s}s" / "mm:ss"). A negative total is
    // not clamped, only a negative seconds remainder counts as 0.
    static std::string Seconds_To_HMS(int64_t totalTime, bool showHour, bool showUnit);
    // "{h}h {m}m {s}s" from an hour, "{m}m {s}s" from a minute, else "{s}s"; negative counts as 0.
    static std::string Seconds_FollowNum(int64_t totalTime);

    // The device zone (UTC when there is no host).
    static const Platform::IZoneProvider& Zone();
    // Unix seconds to milliseconds, held inside the range the civil helpers handle, so a
    // corrupt stored time cannot overflow.
    static int64_t SecondsToMillis(int64_t seconds);
};

}  // namespace QXGame
