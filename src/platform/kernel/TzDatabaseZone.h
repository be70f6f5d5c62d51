#pragma once
// A zone of the system's time-zone database (the tz data under /usr/share/zoneinfo, read through
// the cctz library): its offset at any instant, daylight-saving changes and historical rules
// included. Only the app makes one, from a zone name (`--tz Europe/Paris`) or the machine's own
// zone; the game sees an IZoneProvider like any other.
#include <memory>
#include <string>

#include "platform/kernel/Clock.h"

namespace QXGame::Platform {

class TzDatabaseZone : public IZoneProvider {
public:
    // The zone of an IANA name ("Europe/Paris", "UTC"); nullptr, with `error` set, when the
    // database has no such zone.
    static std::shared_ptr<TzDatabaseZone> Load(const std::string& name, std::string& error);

    // The offset in force at the instant, rounded down to whole minutes (only local mean times
    // before the 20th century have seconds in them).
    int32_t OffsetMinutesAt(int64_t utcMs) const override;
    // The name it was loaded by.
    std::string Name() const override { return _name; }

    struct Impl;
    TzDatabaseZone(std::string name, std::shared_ptr<const Impl> impl);

private:
    std::string _name;
    std::shared_ptr<const Impl> _impl;
};

}  // namespace QXGame::Platform
