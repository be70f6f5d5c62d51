#pragma once
// The Host: one headless game loop. It owns the frame time, the wall clock and zone, the one
// random source, the routine scheduler, the real-time timers, the scene and the device
// stand-ins, and runs each frame in a fixed order (FramePhase). Later subsystems plug their
// per-frame work into a phase with AddPhaseHandler. Game code reaches the kernel through
// Host::Current().
//
// One frame, Step(dt):
//   0. time advances (frame count, scaled/unscaled delta, time, real time, fixed steps)
//   1. Input                 lifecycle events (pause/resume/quit), injected keys
//   2. FrameworkCompletions  loads that finished (assets, forms, scenes)
//   3. Procedures            the boot procedure machine
//   4. Behaviours            component Start, Update, LateUpdate in creation order
//   5. RealTimeTimers        delayed calls in real time
//   6. Routines              the routine scheduler
//   7. Tweens
//   8. Network               HTTP polling
//   9. EndOfFrame            handlers, then the deferred destroys
// In every phase the kernel's own work runs first and the phase handlers after it, in
// registration order; EndOfFrame runs its handlers first so that what they destroy goes in
// the same frame. A handler added during a frame first runs in the next pass of its phase.
// Exceptions escaping a handler, component call, timer or routine are written to the engine
// log ("Uncaught exception in ...") and the frame goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Clipboard.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Device.h"
#include "platform/kernel/Input.h"
#include "platform/kernel/Lifecycle.h"
#include "platform/kernel/Random.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Scheduler.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Timers.h"

namespace QXGame::Platform {

enum class FramePhase : int {
    Input = 0,
    FrameworkCompletions,
    Procedures,
    Behaviours,
    RealTimeTimers,
    Routines,
    Tweens,
    Network,
    EndOfFrame,
};
constexpr int kFramePhaseCount = 9;
const char* FramePhaseName(FramePhase phase);

struct HostOptions {
    float fixedDeltaTime = 1.0f / 60.0f;
    uint64_t seed = 1;
    // Wall clock at start: 2025-01-01 00:00:00 UTC unless told otherwise.
    int64_t startUnixMs = 1735689600000;
    // The device's zone; UTC when not given.
    std::shared_ptr<IZoneProvider> zone;
    // Replaces the default wall clock (start + real time) when given.
    std::shared_ptr<IWallClock> clock;
    // Replaces the seeded random source when given (e.g. a ScriptedRandom).
    std::shared_ptr<IRandom> random;
    DeviceInfo device;
    // Where saved data lives (the stores use it); the kernel itself writes nothing.
    std::string dataDir;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    // Destroys the scene (OnDisable/OnDestroy run), then every routine and timer.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The most recently constructed Host still alive, or nullptr.
    static Host* Current();

    // One frame of `dt` seconds (negative counts as 0). Not reentrant: calling it from inside
    // a frame throws std::logic_error.
    void Step(float dt);
    void Step() { Step(_time.fixedDeltaTime); }
    void StepFrames(int64_t count);
    // Whole steps of fixedDeltaTime until at least `seconds` of unscaled frame time have
    // passed (so the last step may overshoot by less than one step).
    void StepFor(double seconds);
    // Steps of fixedDeltaTime until pred() is true (checked before each frame); at most
    // maxFrames frames. Returns whether pred() became true.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);

    int AddPhaseHandler(FramePhase phase, std::function<void()> handler);
    bool RemovePhaseHandler(int id);

    // The phase being run, or -1 between frames.
    int CurrentPhase() const { return _phase; }
    bool InFrame() const { return _phase >= 0; }

    GameTime& Time() { return _time; }
    const GameTime& Time() const { return _time; }
    ::QXGame::Platform::Scheduler& Scheduler() { return *_scheduler; }
    ::QXGame::Platform::Timers& Timers() { return *_timers; }
    ::QXGame::Platform::Scene& Scene() { return *_scene; }
    IRandom& Random() { return *_random; }
    // Swaps the random source (tests script draws mid-run).
    void SetRandom(std::shared_ptr<IRandom> random);
    IWallClock& Clock() { return *_clock; }
    // The default clock, or nullptr when HostOptions::clock replaced it.
    HostWallClock* DefaultClock() { return _defaultClock; }
    IZoneProvider& Zone() { return *_zone; }
    void SetZone(std::shared_ptr<IZoneProvider> zone);
    DeviceInfo& Device() { return _device; }
    InputSystem& Input() { return _input; }
    ::QXGame::Platform::Lifecycle& Lifecycle() { return _lifecycle; }
    ::QXGame::Platform::Clipboard& Clipboard() { return _clipboard; }
    const std::string& DataDir() const { return _dataDir; }
    const HostOptions& Options() const { return _options; }

    // The wall clock now, and its local civil time in the device zone.
    int64_t NowUnixMs() const { return _clock->NowUnixMs(); }
    CivilDateTime LocalNow() const { return Civil::ToLocal(_clock->NowUnixMs(), *_zone); }

private:
    struct Handler {
        int id;
        std::function<void()> fn;
        bool removed = false;
    };
    void RunPhase(FramePhase phase);
    void RunHandlers(FramePhase phase);
    void AdvanceTime(float dt);
    void AddBackgroundTime(double seconds);
    void CompactHandlers();

    HostOptions _options;
    GameTime _time;
    std::shared_ptr<IZoneProvider> _zone;
    std::shared_ptr<IWallClock> _clock;
    HostWallClock* _defaultClock = nullptr;
    std::shared_ptr<IRandom> _random;
    DeviceInfo _device;
    InputSystem _input;
    ::QXGame::Platform::Lifecycle _lifecycle;
    ::QXGame::Platform::Clipboard _clipboard;
    std::string _dataDir;
    std::unique_ptr<::QXGame::Platform::Scene> _scene;
    std::unique_ptr<::QXGame::Platform::Timers> _timers;
    std::unique_ptr<::QXGame::Platform::Scheduler> _scheduler;
    std::vector<std::unique_ptr<Handler>> _handlers[kFramePhaseCount];  // stable while called
    int _nextHandlerId = 1;
    bool _handlersRemoved = false;
    int _phase = -1;
    double _fixedAccumulator = 0.0;
    ::QXGame::Platform::Lifecycle::Delivery _delivery;
};

}  // namespace QXGame::Platform
