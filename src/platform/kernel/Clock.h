#pragma once
// The device's wall clock and time zone, both injected: no game code reads the system clock or
// the TZ database. Civil-date helpers turn UTC milliseconds into a local date through a zone
// provider with plain integer arithmetic.
#include <cstdint>
#include <string>
#include <vector>

namespace QXGame::Platform {

struct GameTime;

// The device wall clock in UTC Unix milliseconds.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual int64_t NowUnixMs() const = 0;
    // Called when the app comes back from the background after `ms` milliseconds away. Clocks
    // that follow real time already moved on and ignore it.
    virtual void OnBackgroundTime(int64_t ms) { (void)ms; }
};

// A clock that only moves when told to (background time included).
class ManualWallClock : public IWallClock {
public:
    explicit ManualWallClock(int64_t nowUnixMs = 0) : _now(nowUnixMs) {}
    int64_t NowUnixMs() const override { return _now; }
    void OnBackgroundTime(int64_t ms) override { _now += ms; }
    void Set(int64_t nowUnixMs) { _now = nowUnixMs; }
    void Advance(int64_t ms) { _now += ms; }

private:
    int64_t _now;
};

// The Host's default clock: the start time plus real time since start (which includes time
// in the background), truncated to whole milliseconds, plus any shift (a device whose user
// sets the clock back or forward).
class HostWallClock : public IWallClock {
public:
    HostWallClock(int64_t startUnixMs, const GameTime& time) : _start(startUnixMs), _time(&time) {}
    int64_t NowUnixMs() const override;
    void Shift(int64_t ms) { _shift += ms; }
    int64_t StartUnixMs() const { return _start; }

private:
    int64_t _start;
    const GameTime* _time;
    int64_t _shift = 0;
};

// The device's time zone: its offset from UTC, in minutes, at a given instant.
class IZoneProvider {
public:
    virtual ~IZoneProvider() = default;
    virtual int32_t OffsetMinutesAt(int64_t utcMs) const = 0;
    virtual std::string Name() const { return "zone"; }
};

class FixedZone : public IZoneProvider {
public:
    explicit FixedZone(int32_t offsetMinutes) : _offset(offsetMinutes) {}
    int32_t OffsetMinutesAt(int64_t) const override { return _offset; }
    std::string Name() const override;

private:
    int32_t _offset;
};

// One change of a zone's offset: from this UTC instant on, the offset is offsetMinutes.
struct ZoneTransition {
    int64_t fromUtcMs = 0;
    int32_t offsetMinutes = 0;
};

// A zone whose offset changes at given instants (daylight-saving time in tests). Before the
// first transition the base offset applies.
class ScheduledZone : public IZoneProvider {
public:
    explicit ScheduledZone(int32_t baseOffsetMinutes, std::vector<ZoneTransition> transitions = {});
    int32_t OffsetMinutesAt(int64_t utcMs) const override;
    std::string Name() const override { return "scheduled"; }
    // Transitions may be added in any order; they are kept sorted.
    void Add(int64_t fromUtcMs, int32_t offsetMinutes);

private:
    int32_t _base;
    std::vector<ZoneTransition> _transitions;
};

// ---- Civil dates (proleptic Gregorian; pure integer arithmetic) ----

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr int64_t kMsPerDay = 24 * kMsPerHour;

struct CivilDate {
    int32_t year = 1970;
    int32_t month = 1;  // 1..12
    int32_t day = 1;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct CivilDateTime {
    int32_t year = 1970;
    int32_t month = 1;        // 1..12
    int32_t day = 1;          // 1..31
    int32_t hour = 0;         // 0..23
    int32_t minute = 0;       // 0..59
    int32_t second = 0;       // 0..59
    int32_t millisecond = 0;  // 0..999
    int32_t weekday = 4;      // 0 = Sunday .. 6 = Saturday (1970-01-01 was a Thursday)
    int32_t dayOfYear = 1;    // 1..366
    int32_t offsetMinutes = 0;  // zone offset the fields were computed with

    CivilDate Date() const { return {year, month, day}; }
    friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

namespace Civil {

// Days since 1970-01-01 of a civil date (negative before), and back.
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day);
CivilDate CivilFromDays(int64_t days);
bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);
// 0 = Sunday .. 6 = Saturday.
int32_t WeekdayFromDays(int64_t days);

// Floor division and modulo by a positive divisor (negative times round towards the past).
int64_t FloorDiv(int64_t a, int64_t b);
int64_t FloorMod(int64_t a, int64_t b);

// Fields of a UTC instant shifted by a fixed offset (minutes).
CivilDateTime FromUnixMs(int64_t utcMs, int32_t offsetMinutes = 0);
// The instant of civil fields read with a fixed offset (minutes); weekday, dayOfYear and
// offsetMinutes of `local` are ignored. Out-of-range fields roll over (month 13 = January next year).
int64_t ToUnixMs(const CivilDateTime& local, int32_t offsetMinutes = 0);

// Local fields of a UTC instant in a zone, with the offset the zone has at that instant.
CivilDateTime ToLocal(int64_t utcMs, const IZoneProvider& zone);
// The UTC instant of local civil fields in a zone. A local time that occurs twice (clocks set
// back) gives the earlier instant; one that does not occur (clocks set forward) is read with
// the offset in force before the change, which lands after the gap.
int64_t LocalToUnixMs(const CivilDateTime& local, const IZoneProvider& zone);

// Local day number (days since 1970-01-01 in local civil time) of an instant.
int64_t LocalDayNumber(int64_t utcMs, const IZoneProvider& zone);
// The instant of local midnight starting the local day of `utcMs`.
int64_t LocalMidnightOf(int64_t utcMs, const IZoneProvider& zone);
// The instant of the first local midnight after `utcMs` (strictly later).
int64_t NextLocalMidnight(int64_t utcMs, const IZoneProvider& zone);
// Local midnight `days` local days after the local day of `utcMs` (0 = that day's midnight).
int64_t LocalMidnightPlusDays(int64_t utcMs, int64_t days, const IZoneProvider& zone);
bool SameLocalDay(int64_t utcMsA, int64_t utcMsB, const IZoneProvider& zone);

}  // namespace Civil

}  // namespace QXGame::Platform
