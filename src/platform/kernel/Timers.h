#pragma once
// Delayed calls in real time (unaffected by the time scale), one-shot or looped, run in the
// Host's RealTimeTimers phase. A looped timer keeps its rhythm: one of 60 s fires at 60, 120,
// 180 s of real time. When the app was away longer than an interval (background time), a
// looped timer fires once on return and skips the intervals it missed.
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

struct GameTime;

struct TimerId {
    uint64_t id = 0;
    bool Valid() const { return id != 0; }
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const TimerId&, const TimerId&) = default;
};

class Timers {
public:
    explicit Timers(const GameTime& time);
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Fires once when `realSeconds` of real time have passed (0 or less: at the next
    // RealTimeTimers phase, which may be this frame's). With an owner, the call is dropped once
    // the owner has been destroyed.
    TimerId After(double realSeconds, std::function<void()> callback, GameObjectRef owner = {});
    // Fires every `realSeconds` (at most once per frame; intervals of 0 or less fire every frame).
    TimerId Every(double realSeconds, std::function<void()> callback, GameObjectRef owner = {});
    // Returns false when the timer had already fired (one-shot), was cancelled or never existed.
    // A timer may cancel itself from its own callback.
    bool Cancel(TimerId id);
    bool IsPending(TimerId id) const;
    // Real seconds until the timer next fires (0 when due); negative when it is not pending.
    double RemainingSeconds(TimerId id) const;
    void CancelAll();
    int Count() const;

    // The RealTimeTimers phase (called by the Host once per frame). Timers due are fired in
    // order of due time, then of creation; timers made by a callback wait for the next phase.
    void Tick();

private:
    struct Timer {
        uint64_t id = 0;
        double due = 0.0;
        double interval = 0.0;
        bool looped = false;
        bool hasOwner = false;
        GameObjectRef owner;
        std::function<void()> callback;
    };
    TimerId Add(double seconds, std::function<void()> callback, GameObjectRef owner, bool looped);

    const GameTime& _time;
    std::unordered_map<uint64_t, Timer> _timers;  // pending ones
    // By due time, then creation: a phase looks only at the front, so timers far off cost
    // nothing per frame.
    std::set<std::pair<double, uint64_t>> _queue;
    std::vector<std::pair<double, uint64_t>> _due;
    uint64_t _nextId = 1;
    int _ticking = 0;
};

}  // namespace QXGame::Platform
