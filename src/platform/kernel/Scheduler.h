#pragma once
// The routine scheduler: frame-stepped routines written as C++20 coroutines.
//
//     Routine Blink(GameObjectRef light) {
//         co_yield Wait::Seconds(0.5f);      // scaled game time
//         co_yield Wait::NextFrame();        // the next frame step
//         co_yield OtherRoutine();           // runs it to its end, then goes on
//     }
//     host.Scheduler().Start(Blink(light));
//
// Rules:
// - Start runs the routine's first step (up to its first co_yield) inside the call; nothing
//   else does. Later steps run in the Host's Routines phase, at most one step per routine per
//   frame; routines are visited in start order. A routine started during another routine's
//   step takes its next step in a later frame.
// - Every wait, a zero-second one included, resumes at a later frame step, never inside the
//   step that yielded it. A yielded nested routine runs its first step at once, as part of
//   the same step; when it ends, its parent goes on in that same step.
// - A routine body that throws is ended and the exception is written to the engine log
//   ("Uncaught exception in routine: ...").
// - Lambdas with captures: pass the lambda itself (Start([=]() -> Routine {...})), not the
//   result of calling it; the scheduler keeps the closure alive as long as the routine runs.
//   Arguments of a coroutine function are copied into its frame and are always safe.
// - Routines still running when they are stopped, or when the scheduler goes, are destroyed
//   (their locals' destructors run).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

struct GameTime;

// ---- cancellation (chains of tasks share one token) ----

class CancellationToken {
public:
    CancellationToken() = default;  // can never be cancelled
    bool IsCancelled() const { return _state && _state->cancelled; }
    bool CanBeCancelled() const { return _state != nullptr; }
    // Called once at cancellation (at once when already cancelled). Returns an id for Unregister.
    int Register(std::function<void()> callback) const;
    void Unregister(int id) const;
    // Cancellations so far over the whole run (every source); see Scene::DeactivationCount.
    static uint64_t CancelCount();

private:
    friend class CancellationSource;
    struct State {
        bool cancelled = false;
        int nextId = 1;
        std::vector<std::pair<int, std::function<void()>>> callbacks;
    };
    explicit CancellationToken(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

class CancellationSource {
public:
    CancellationSource();
    // A source that is also cancelled when `parent` is.
    static CancellationSource LinkedTo(const CancellationToken& parent);
    void Cancel();
    bool IsCancelled() const { return _state->cancelled; }
    CancellationToken Token() const { return CancellationToken(_state); }

private:
    std::shared_ptr<CancellationToken::State> _state;
};

// ---- waits ----

struct WaitRequest {
    enum class Kind { NextFrame, Seconds, RealSeconds, Until, FixedStep, Frames };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    int64_t frames = 0;
    std::function<bool()> predicate;
    CancellationToken token;
};

namespace Wait {
// The next frame step (what `yield null` and a zero-second wait are).
inline WaitRequest NextFrame() { return {}; }
// Scaled game time; stops while the time scale is 0. Zero or less: the next frame step.
inline WaitRequest Seconds(float seconds) {
    WaitRequest w;
    w.kind = WaitRequest::Kind::Seconds;
    w.seconds = seconds;
    return w;
}
// Real time, unaffected by the time scale.
inline WaitRequest RealSeconds(float seconds) {
    WaitRequest w;
    w.kind = WaitRequest::Kind::RealSeconds;
    w.seconds = seconds;
    return w;
}
// Checked once per frame step from the next one on; resumes in the step at which it is true.
// A null predicate counts as true.
// g++ 12 destroys a capturing lambda twice when it is built inside the co_yield operand
// (`co_yield Wait::Until([p] { ... })`). Build the wait first, then yield it:
//     auto wait = Wait::Until([p] { return p->Ready(); });
//     co_yield std::move(wait);
inline WaitRequest Until(std::function<bool()> predicate) {
    WaitRequest w;
    w.kind = WaitRequest::Kind::Until;
    w.predicate = std::move(predicate);
    return w;
}
// As Until, but also resumes once the token is cancelled; the routine then checks the token.
inline WaitRequest Until(std::function<bool()> predicate, CancellationToken token) {
    WaitRequest w = Until(std::move(predicate));
    w.token = std::move(token);
    return w;
}
// The first frame step after at least one more fixed step has completed.
inline WaitRequest FixedStep() {
    WaitRequest w;
    w.kind = WaitRequest::Kind::FixedStep;
    return w;
}
// `count` frame steps later (1 is NextFrame; 0 or less counts as 1).
inline WaitRequest Frames(int64_t count) {
    WaitRequest w;
    w.kind = WaitRequest::Kind::Frames;
    w.frames = count;
    return w;
}
}  // namespace Wait

// ---- the coroutine type ----

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitRequest wait;
        Handle child;  // a nested routine yielded by this one, taken over by the scheduler
        bool yieldedChild = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        std::suspend_always yield_value(WaitRequest w) {
            wait = std::move(w);
            yieldedChild = false;
            return {};
        }
        std::suspend_always yield_value(std::nullptr_t) { return yield_value(Wait::NextFrame()); }
        std::suspend_always yield_value(Routine nested) {
            child = nested.Release();
            yieldedChild = true;
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine over; the caller now owns (and must destroy) it.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Identifies a started routine; empty for a dropped one. Handles are never reused.
struct RoutineHandle {
    uint64_t id = 0;
    bool Valid() const { return id != 0; }
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

enum class TagMode {
    DropIfBusy,  // while a routine of that tag is running or queued, drop the new one
    Queue,       // start it once every earlier routine of that tag has ended
};

class Scheduler {
public:
    explicit Scheduler(const GameTime& time);
    ~Scheduler();  // destroys every routine still held
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Routine routine);
    // Tagged: see TagMode. A dropped routine is destroyed unrun and the handle is empty. A
    // queued one starts in the Routines phase of the frame in which the one ahead of it ends
    // (its first step then runs there), and counts as running meanwhile.
    RoutineHandle StartTagged(std::string tag, TagMode mode, Routine routine);
    // Ends (without running further) at the first frame step at which the owner is destroyed
    // or not active in the hierarchy; checked before the first step too, and every frame
    // while the routine waits.
    RoutineHandle StartWithOwner(GameObjectRef owner, Routine routine);
    // Ends at the first frame step at which the token is cancelled (checked like the owner).
    RoutineHandle StartWithToken(CancellationToken token, Routine routine);

    // The same for callables returning a Routine (the closure lives as long as the routine).
    template <class F>
        requires std::is_invocable_r_v<Routine, F&>
    RoutineHandle Start(F&& make) {
        auto [routine, keep] = Make(std::forward<F>(make));
        return Launch(std::move(routine), {}, TagMode::DropIfBusy, {}, {}, std::move(keep));
    }
    template <class F>
        requires std::is_invocable_r_v<Routine, F&>
    RoutineHandle StartTagged(std::string tag, TagMode mode, F&& make) {
        auto [routine, keep] = Make(std::forward<F>(make));
        return Launch(std::move(routine), std::move(tag), mode, {}, {}, std::move(keep));
    }
    template <class F>
        requires std::is_invocable_r_v<Routine, F&>
    RoutineHandle StartWithOwner(GameObjectRef owner, F&& make) {
        auto [routine, keep] = Make(std::forward<F>(make));
        return Launch(std::move(routine), {}, TagMode::DropIfBusy, owner, {}, std::move(keep), true);
    }

    // Stopping the routine that is running right now takes effect at its next co_yield.
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;  // running or queued
    void StopAll();
    void StopTagged(const std::string& tag);
    bool IsTagBusy(const std::string& tag) const;
    int Count() const;  // running and queued

    // The Routines phase (called by the Host once per frame).
    void Tick();

private:
    struct Entry;
    // A routine asleep on a time wait, by wake time, then start order.
    struct SleepKey {
        double at;
        uint64_t id;
        Entry* entry;
        bool operator<(const SleepKey& o) const { return at != o.at ? at < o.at : id < o.id; }
    };
    using SleepSet = std::set<SleepKey>;
    template <class F>
    static std::pair<Routine, std::shared_ptr<void>> Make(F&& make) {
        auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(make));
        Routine routine = (*holder)();
        return {std::move(routine), std::shared_ptr<void>(std::move(holder))};
    }
    RoutineHandle Launch(Routine routine, std::string tag, TagMode mode, GameObjectRef owner,
                         CancellationToken token, std::shared_ptr<void> keep, bool hasOwner = false);
    bool Guards(const Entry& e) const;
    bool WaitSatisfied(Entry& e);
    void RunStep(Entry& e);
    void Finish(Entry& e);
    void DestroyFrames(Entry& e);
    bool TagBusyBefore(const std::string& tag, const Entry* before) const;
    void Compact();
    // Where a live routine waits after a step: asleep by wake time, or among those looked at
    // every frame (or, inside the Routines phase, in this frame's visit).
    void Place(Entry& e);
    void Sleep(Entry& e);
    void Wake(Entry& e);
    void Visit(Entry& e, int64_t frame);
    void PushVisit(Entry* e);
    void PushGuardedSleepers(uint64_t afterId);
    bool NothingToVisit() const;
    static uint64_t GuardEpoch();

    const GameTime& _time;
    std::vector<std::unique_ptr<Entry>> _entries;  // start order
    std::unordered_map<uint64_t, Entry*> _byId;
    // Live tagged routines' ids by tag, in start order.
    std::unordered_map<std::string, std::vector<uint64_t>> _tags;
    // Looked at every frame (frame, fixed-step and predicate waits, queued ones), start order.
    std::vector<Entry*> _awake;
    std::vector<Entry*> _nextAwake;
    // Time waits sleep here and cost nothing until their time comes.
    SleepSet _sleepScaled;
    SleepSet _sleepReal;
    int _guardedSleepers = 0;  // asleep with an owner or a token
    uint64_t _seenGuardEpoch = 0;
    std::vector<Entry*> _visit;  // this frame's Routines phase: a min-heap by start order
    uint64_t _nextId = 1;
    int _walking = 0;
    bool _destroying = false;
    bool _needsCompact = false;
};

}  // namespace QXGame::Platform
