#pragma once
// Shared test helpers for anything that runs on the platform kernel: a Host with a fixed
// clock, zone and seed, frame-stepping shortcuts, and a watch that turns every uncaught
// exception the kernel logs (from a component, routine, timer or phase handler) into a test
// failure, so that a ScriptedRandom miss inside a routine cannot pass unseen.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame::Testing {

// 2025-01-01 00:00:00 UTC, a Wednesday.
constexpr int64_t kTestStartUnixMs = 1735689600000;

// Options of a test Host: this seed, this start time, a fixed zone of this many minutes.
Platform::HostOptions TestHostOptions(uint64_t seed = 1, int64_t startUnixMs = kTestStartUnixMs,
                                      int32_t zoneOffsetMinutes = 0);

// Reports each "Uncaught exception in ..." engine-log line as a gtest failure while it lives.
class UncaughtExceptionWatch {
public:
    UncaughtExceptionWatch();
    ~UncaughtExceptionWatch();
    UncaughtExceptionWatch(const UncaughtExceptionWatch&) = delete;
    UncaughtExceptionWatch& operator=(const UncaughtExceptionWatch&) = delete;
    // For tests that provoke such exceptions on purpose (and check the lines themselves).
    void Allow(bool allowed = true) { _allowed = allowed; }
    int Seen() const { return _seen; }

private:
    int _token;
    bool _allowed = false;
    int _seen = 0;
};

// A gtest fixture owning one Host. Override MakeOptions() for other options, or call
// Recreate() inside a test.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual Platform::HostOptions MakeOptions() { return TestHostOptions(); }
    void Recreate(Platform::HostOptions options);

    // Named Get* so that the kernel's type names stay usable inside tests.
    Platform::Host& GetHost() { return *_host; }
    Platform::Scene& GetScene() { return _host->Scene(); }
    Platform::Scheduler& GetScheduler() { return _host->Scheduler(); }
    Platform::Timers& GetTimers() { return _host->Timers(); }
    Platform::GameTime& GetTime() { return _host->Time(); }

    // Frames of fixedDeltaTime.
    void StepFrames(int64_t frames = 1) { _host->StepFrames(frames); }
    void StepSeconds(double seconds) { _host->StepFor(seconds); }
    bool StepUntil(const std::function<bool()>& pred, int maxFrames) { return _host->RunUntil(pred, maxFrames); }
    // The app goes to the background for `seconds` and comes back: one frame delivers the
    // pause, the next the resume (after which real time and the wall clock have moved on).
    void BackgroundFor(double seconds);
    int64_t Frame() const { return _host->Time().frameCount; }

    void AllowUncaughtExceptions() { _watch.Allow(); }

private:
    UncaughtExceptionWatch _watch;
    std::unique_ptr<Platform::Host> _host;
};

// Records named events in order; tests compare the whole sequence.
struct EventLog {
    std::vector<std::string> events;
    void Add(std::string e) { events.push_back(std::move(e)); }
    void Clear() { events.clear(); }
    // The events, space-separated (readable in failure messages).
    std::string Joined() const;
};

}  // namespace QXGame::Testing
