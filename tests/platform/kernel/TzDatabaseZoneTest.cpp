// Zones of the system's zone data (tzdata, through cctz) at fixed instants: offsets on both sides
// of daylight-saving changes, half-hour rules, the civil-date helpers over them, unknown names.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/TzDatabaseZone.h"

namespace QXGame::Platform {
namespace {

// Loads named zones and checks their offsets and local dates at fixed UTC instants in
// milliseconds. The tests obtain a zone through one loader that records a failure with the load
// error, but still returns the null pointer. Callers therefore assert the pointer before using it.
// Offsets are read straight from the zone, while the date test passes the zone to the civil
// helpers, which ask it for the offset at each instant. Names that must not load bypass the loader
// and check the error text themselves.
std::shared_ptr<TzDatabaseZone> Zone(const std::string& name) {
    std::string error;
    auto zone = TzDatabaseZone::Load(name, error);
    EXPECT_TRUE(zone) << error << " (is the tzdata package installed?)";
    return zone;
}

TEST(TzDatabaseZoneTest, OffsetsFollowTheZonesRules) {
    struct Case {
        const char* zone;
        int64_t utcMs;
        int32_t offset;
        const char* what;
    };
    // Each change is probed twice, at its first millisecond and one millisecond earlier, so a
    // boundary that is off by one or inclusive on the wrong side fails. Offsets are whole minutes:
    // the 9 min 21 s of Paris mean time reads as 9.
    const Case cases[] = {
        {"Europe/Paris", 1736942400000, 60, "2025-01-15 12:00Z, winter"},
        {"Europe/Paris", 1752580800000, 120, "2025-07-15 12:00Z, summer"},
        {"Europe/Paris", 1743296400000 - 1, 60, "a millisecond before 2025-03-30 01:00Z"},
        {"Europe/Paris", 1743296400000, 120, "2025-03-30 01:00Z, clocks forward"},
        {"Europe/Paris", 1761440400000 - 1, 120, "a millisecond before 2025-10-26 01:00Z"},
        {"Europe/Paris", 1761440400000, 60, "2025-10-26 01:00Z, clocks back"},
        {"Europe/Paris", -2208988800000, 9, "1900-01-01, Paris mean time +0:09:21"},
        {"America/New_York", 1741503600000 - 1, -300, "before 2025-03-09 07:00Z"},
        {"America/New_York", 1741503600000, -240, "2025-03-09 07:00Z"},
        {"Asia/Kolkata", 1752580800000, 330, "half an hour, all year"},
        {"Australia/Lord_Howe", 1743865200000 - 1, 660, "before 2025-04-05 15:00Z"},
        {"Australia/Lord_Howe", 1743865200000, 630, "a change of half an hour"},
        {"Australia/Lord_Howe", 1759591800000, 660, "2025-10-04 15:30Z"},
        {"UTC", 1752580800000, 0, "UTC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ": " + c.what);
        auto zone = Zone(c.zone);
        // This assertion leaves the whole test, not just the iteration, so a zone that fails to
        // load is never dereferenced.
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->OffsetMinutesAt(c.utcMs), c.offset);
        EXPECT_EQ(zone->Name(), c.zone);
    }
}

TEST(TzDatabaseZoneTest, LocalDatesAcrossTheSpringChange) {
    auto paris = Zone("Europe/Paris");
    ASSERT_TRUE(paris);
    constexpr int64_t kSpringForward = 1743296400000;  // 2025-03-30T01:00:00Z, 02:00 local becomes 03:00
    const CivilDateTime before = Civil::ToLocal(kSpringForward - 1, *paris);
    EXPECT_EQ(before.hour, 1);
    EXPECT_EQ(before.minute, 59);
    const CivilDateTime after = Civil::ToLocal(kSpringForward, *paris);
    EXPECT_EQ(after.hour, 3);
    EXPECT_EQ(after.minute, 0);
    EXPECT_EQ(after.offsetMinutes, 120);
    // That local day has 23 hours: from midnight at +60 to midnight at +120.
    const int64_t midnight = Civil::LocalMidnightOf(kSpringForward, *paris);
    // The change falls at 01:00Z and local midnight at +60 is 23:00Z the evening before, hence two
    // hours back.
    EXPECT_EQ(midnight, kSpringForward - 2 * kMsPerHour);
    EXPECT_EQ(Civil::NextLocalMidnight(kSpringForward, *paris) - midnight, 23 * kMsPerHour);
    // 02:30 does not exist that day: it is read with the offset before the change.
    CivilDateTime gap;
    gap.year = 2025;
    gap.month = 3;
    gap.day = 30;
    gap.hour = 2;
    gap.minute = 30;
    // 02:30 read at +60 is 01:30Z, half an hour after the change.
    EXPECT_EQ(Civil::LocalToUnixMs(gap, *paris), kSpringForward + 30 * kMsPerMinute);
}

TEST(TzDatabaseZoneTest, NamesOutsideTheZoneDataAreRefused) {
    for (const char* name : {"Mars/Olympus", "", "/etc/passwd", "../../etc/passwd", "Europe/../../etc/passwd"}) {
        SCOPED_TRACE(name);
        // A fresh string for each name keeps an earlier message from satisfying the check below.
        std::string error;
        EXPECT_FALSE(TzDatabaseZone::Load(name, error));
        EXPECT_NE(error.find("unknown time zone"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace QXGame::Platform
