/*
 * Loads a named zone through cctz once, then answers offset lookups from the loaded zone. A failed
 * load yields an error text and no object.
 */
#include "platform/kernel/TzDatabaseZone.h"

#include <cctz/time_zone.h>

#include <chrono>

namespace QXGame::Platform {

// Defined here so that the header needs no cctz include.
struct TzDatabaseZone::Impl {
    cctz::time_zone zone;
};

TzDatabaseZone::TzDatabaseZone(std::string name, std::shared_ptr<const Impl> impl)
    : _name(std::move(name)), _impl(std::move(impl)) {}

std::shared_ptr<TzDatabaseZone> TzDatabaseZone::Load(const std::string& name, std::string& error) {
    cctz::time_zone zone;
    // cctz reads a file under the zone folder by this name; a path of our own choosing is no zone.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos ||
        !cctz::load_time_zone(name, &zone)) {
        error = "unknown time zone '" + name + "' (the system's zone data has no such zone)";
        return nullptr;
    }
    return std::make_shared<TzDatabaseZone>(name, std::make_shared<const Impl>(Impl{zone}));
}

int32_t TzDatabaseZone::OffsetMinutesAt(int64_t utcMs) const {
    // Floors rather than truncates, so -1 ms falls in second -1, before the epoch, not in second
    // 0.
    const std::chrono::time_point<std::chrono::system_clock, cctz::seconds> at{
        cctz::seconds(Civil::FloorDiv(utcMs, kMsPerSecond))};
    const int offsetSeconds = _impl->zone.lookup(at).offset;
    // Flooring again: 561 s gives 9 minutes, -561 s gives -10.
    return static_cast<int32_t>(Civil::FloorDiv(offsetSeconds, 60));
}

}  // namespace QXGame::Platform
