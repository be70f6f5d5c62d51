/*
 * Creates the test's host, with SetUp and mid-test replacement both going through Recreate, and
 * turns uncaught-exception log lines into counts and failures.
 */
#include "HostFixture.h"

namespace QXGame::Testing {

Platform::HostOptions TestHostOptions(uint64_t seed, int64_t startUnixMs, int32_t zoneOffsetMinutes) {
    Platform::HostOptions o;
    o.seed = seed;
    o.startUnixMs = startUnixMs;
    o.zone = std::make_shared<Platform::FixedZone>(zoneOffsetMinutes);
    return o;
}

UncaughtExceptionWatch::UncaughtExceptionWatch()
    : _token(Platform::EngineLog::Subscribe([this](Platform::LogLevel level, std::string_view text) {
          // Position 0 makes rfind a starts-with test; the prefix further along the line does not
          // count.
          if (level != Platform::LogLevel::Error || text.rfind(Platform::kUncaughtExceptionPrefix, 0) != 0) return;
          // Counted before _allowed is checked, so Seen() includes permitted lines.
          ++_seen;
          if (!_allowed) ADD_FAILURE() << "engine log: " << text;
      })) {}

UncaughtExceptionWatch::~UncaughtExceptionWatch() { Platform::EngineLog::Unsubscribe(_token); }

void HostFixture::SetUp() { Recreate(MakeOptions()); }

void HostFixture::TearDown() { _host.reset(); }

void HostFixture::Recreate(Platform::HostOptions options) {
    // The old host is destroyed before its successor is constructed, so the two never coexist.
    _host.reset();
    _host = std::make_unique<Platform::Host>(std::move(options));
}

void HostFixture::BackgroundFor(double seconds) {
    _host->Lifecycle().InjectPause(seconds);
    _host->Step();
    _host->Lifecycle().InjectResume();
    _host->Step();
}

std::string EventLog::Joined() const {
    std::string out;
    for (const auto& e : events) {
        // Events "a" and "b" give "a b", with no leading space.
        if (!out.empty()) out += ' ';
        out += e;
    }
    return out;
}

}  // namespace QXGame::Testing
