/*
 * Drives an application frame by frame. Step advances the times and then runs the phases in
 * numeric order; a phase does its built-in work, if it has some, and calls the handlers registered
 * for it. _phase is -1 between frames and holds the phase number within one, which blocks nested
 * steps and puts off erasing handlers while a list may be in use. Timers, scheduler and the
 * default clock are all built on the same _time.
 */
#include "platform/kernel/Host.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {
namespace {
// Holds plain pointers in order of construction, without owning the hosts; Current takes the last,
// the newest one alive.
std::vector<Host*>& LiveHosts() {
    static std::vector<Host*> hosts;
    return hosts;
}
}  // namespace

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input: return "Input";
        case FramePhase::FrameworkCompletions: return "FrameworkCompletions";
        case FramePhase::Procedures: return "Procedures";
        case FramePhase::Behaviours: return "Behaviours";
        case FramePhase::RealTimeTimers: return "RealTimeTimers";
        case FramePhase::Routines: return "Routines";
        case FramePhase::Tweens: return "Tweens";
        case FramePhase::Network: return "Network";
        case FramePhase::EndOfFrame: return "EndOfFrame";
    }
    return "?";
}

Host::Host(HostOptions options) : _options(std::move(options)) {
    // Zero, negative and NaN values fail the comparison and fall back to 1/60.
    _time.fixedDeltaTime = _options.fixedDeltaTime > 0.0f ? _options.fixedDeltaTime : 1.0f / 60.0f;
    _zone = _options.zone ? _options.zone : std::make_shared<FixedZone>(0);
    if (_options.clock) {
        _clock = _options.clock;
    } else {
        auto clock = std::make_shared<HostWallClock>(_options.startUnixMs, _time);
        // Taken before the move below, which leaves clock empty.
        _defaultClock = clock.get();
        _clock = std::move(clock);
    }
    _random = _options.random ? _options.random : std::make_shared<SeededRandom>(_options.seed);
    _device = _options.device;
    _device.ResetResolution();
    _dataDir = _options.dataDir;
    _scene = std::make_unique<::QXGame::Platform::Scene>();
    _timers = std::make_unique<::QXGame::Platform::Timers>(_time);
    _scheduler = std::make_unique<::QXGame::Platform::Scheduler>(_time);
    // Called by _lifecycle when it delivers its queue in the Input phase. They capture this, so
    // the Host must stay at its address.
    _delivery.addBackgroundTime = [this](double seconds) { AddBackgroundTime(seconds); };
    _delivery.toComponents = [this](bool paused) { _scene->BroadcastApplicationPause(paused); };
    _delivery.quitToComponents = [this] { _scene->BroadcastApplicationQuit(); };
    // Done last, so a constructor that throws earlier leaves no dangling pointer in the list.
    LiveHosts().push_back(this);
}

Host::~Host() {
    // The scene first, while routines and timers still exist for OnDestroy to talk to; then
    // the routines (their frames' destructors run) and the timers.
    _scene->DestroyAllNow();
    _scheduler->StopAll();
    _timers->CancelAll();
    // Frees whatever the handlers captured while the scheduler, timers and scene objects still
    // exist.
    for (auto& list : _handlers) list.clear();
    _scheduler.reset();
    _timers.reset();
    _scene.reset();
    std::erase(LiveHosts(), this);
}

Host* Host::Current() {
    auto& hosts = LiveHosts();
    return hosts.empty() ? nullptr : hosts.back();
}

void Host::AdvanceTime(float dt) {
    // Written as a negated test because NaN compares false with everything.
    if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;  // negative, NaN and infinity count as 0
    float scale = _time.timeScale;
    if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 0.0f;
    _time.frameCount += 1;
    _time.unscaledDeltaTime = dt;
    _time.deltaTime = dt * scale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += dt;
    _time.realtimeSinceStartup += dt;
    int32_t steps = 0;
    const double fixed = _time.fixedDeltaTime;
    if (fixed > 0.0) {
        // With a scaled delta of 0.05, a fixed step of 0.02 and nothing left over, this frame gets
        // 2 steps and 0.01 is carried to the next.
        _fixedAccumulator += _time.deltaTime;
        // kEpsilon lets a sum that falls a hair short count as a full step; the max below then
        // stops the remainder from going negative.
        const double whole = std::floor((_fixedAccumulator + GameTime::kEpsilon) / fixed);
        if (whole > 0.0) {
            // The cap keeps the cast within int32_t. The accumulator still drops by the uncapped
            // number, so steps above the cap are not carried over.
            steps = static_cast<int32_t>(std::min(whole, 1e9));
            _fixedAccumulator = std::max(0.0, _fixedAccumulator - whole * fixed);
        }
    }
    _time.fixedStepsThisFrame = steps;
    _time.fixedStepCount += steps;
}

void Host::AddBackgroundTime(double seconds) {
    // Scaled time, unscaled time and the frame count stay put, so time away brings no catch-up
    // steps. HostWallClock follows this value, while ManualWallClock relies on the call below: 1.5
    // seconds adds 1500 ms.
    _time.realtimeSinceStartup += seconds;
    _clock->OnBackgroundTime(static_cast<int64_t>(std::llround(seconds * 1000.0)));
}

void Host::Step(float dt) {
    if (_phase >= 0) throw std::logic_error("Host::Step called from inside a frame");
    AdvanceTime(dt);
    // Restores _phase even when a phase throws; otherwise each later Step would be refused.
    struct PhaseReset {
        int& phase;
        ~PhaseReset() { phase = -1; }
    } reset{_phase};
    for (int p = 0; p < kFramePhaseCount; ++p) RunPhase(static_cast<FramePhase>(p));
    // The guard acts only when Step returns, so _phase is reset by hand for the compaction to run
    // outside the frame.
    _phase = -1;
    if (_handlersRemoved) CompactHandlers();
}

void Host::RunPhase(FramePhase phase) {
    _phase = static_cast<int>(phase);
    switch (phase) {
        case FramePhase::Input:
            _input.BeginFrame();
            if (_lifecycle.HasQueued()) _lifecycle.Deliver(_delivery);
            break;
        case FramePhase::Behaviours:
            _scene->RunBehaviours();
            break;
        case FramePhase::RealTimeTimers:
            _timers->Tick();
            break;
        case FramePhase::Routines:
            _scheduler->Tick();
            break;
        case FramePhase::EndOfFrame:
            // Here the handlers come before the built-in work, so they run ahead of the pending
            // destroys. The return keeps them from running twice.
            RunHandlers(phase);
            _scene->FlushDestroys();
            return;
        // These phases consist of their handlers alone.
        case FramePhase::FrameworkCompletions:
        case FramePhase::Procedures:
        case FramePhase::Tweens:
        case FramePhase::Network:
            break;
    }
    RunHandlers(phase);
}

void Host::RunHandlers(FramePhase phase) {
    auto& list = _handlers[static_cast<int>(phase)];
    const size_t n = list.size();  // handlers added meanwhile wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        // Stays valid even if the handler registers another for this phase: a growing vector moves
        // its unique_ptrs, not the Handler objects.
        Handler* h = list[i].get();
        // Removed earlier in this frame, but still in the list until the frame ends.
        if (h->removed) continue;
        try {
            h->fn();
        } catch (...) {
            // Caught per handler, so the remaining ones still run.
            LogUncaughtException(std::string("phase handler of ") + FramePhaseName(phase));
        }
    }
}

void Host::StepFrames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) Step();
}

void Host::StepFor(double seconds) {
    // Measured in unscaled time, so a paused or slowed game does not stretch the wait.
    const double target = _time.unscaledTime + seconds;
    while (_time.unscaledTime + GameTime::kEpsilon < target) Step();
}

bool Host::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    // Counts a condition met by the very last frame; with maxFrames 0 the predicate is tested once
    // and no frame runs.
    return pred();
}

int Host::AddPhaseHandler(FramePhase phase, std::function<void()> handler) {
    const int id = _nextHandlerId++;
    auto h = std::make_unique<Handler>();
    h->id = id;
    h->fn = std::move(handler);
    // Handlers run in the order added. One added mid-frame for a later phase still runs in this
    // frame.
    _handlers[static_cast<int>(phase)].push_back(std::move(h));
    return id;
}

bool Host::RemovePhaseHandler(int id) {
    for (auto& list : _handlers)
        for (auto& h : list)
            if (h->id == id && !h->removed) {
                h->removed = true;
                _handlersRemoved = true;
                // Within a frame the entry is only marked, since erasing it could destroy a
                // function that is still running.
                if (!InFrame()) CompactHandlers();
                return true;
            }
    return false;
}

void Host::CompactHandlers() {
    for (auto& list : _handlers) std::erase_if(list, [](const auto& h) { return h->removed; });
    _handlersRemoved = false;
}

void Host::SetRandom(std::shared_ptr<IRandom> random) {
    // A null is ignored and the current source kept, so the one set by the constructor is never
    // replaced by nothing.
    if (random) _random = std::move(random);
}

void Host::SetZone(std::shared_ptr<IZoneProvider> zone) {
    if (zone) _zone = std::move(zone);
}

}  // namespace QXGame::Platform
