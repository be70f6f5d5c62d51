#include "platform/kernel/Timers.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel/Log.h"
#include "platform/kernel/Time.h"

namespace QXGame::Platform {

Timers::Timers(const GameTime& time) : _time(time) {}

TimerId Timers::After(double realSeconds, std::function<void()> callback, GameObjectRef owner) {
    return Add(realSeconds, std::move(callback), owner, false);
}

TimerId Timers::Every(double realSeconds, std::function<void()> callback, GameObjectRef owner) {
    return Add(realSeconds, std::move(callback), owner, true);
}

TimerId Timers::Add(double seconds, std::function<void()> callback, GameObjectRef owner, bool looped) {
    if (!callback) return {};
    if (!(seconds > 0.0)) seconds = 0.0;  // NaN too
    Timer t;
    t.id = _nextId++;
    t.due = _time.realtimeSinceStartup + seconds;
    t.interval = seconds;
    t.looped = looped;
    t.hasOwner = !owner.IsEmpty();
    t.owner = owner;
    t.callback = std::move(callback);
    _timers.push_back(std::move(t));
    return {_timers.back().id};
}

Timers::Timer* Timers::FindPending(uint64_t id) {
    for (auto& t : _timers)
        if (t.id == id) return t.cancelled ? nullptr : &t;
    return nullptr;
}

const Timers::Timer* Timers::FindPending(uint64_t id) const {
    for (const auto& t : _timers)
        if (t.id == id) return t.cancelled ? nullptr : &t;
    return nullptr;
}

bool Timers::Cancel(TimerId id) {
    Timer* t = FindPending(id.id);
    if (!t) return false;
    t->cancelled = true;
    if (_ticking == 0) std::erase_if(_timers, [](const Timer& x) { return x.cancelled; });
    return true;
}

bool Timers::IsPending(TimerId id) const { return FindPending(id.id) != nullptr; }

double Timers::RemainingSeconds(TimerId id) const {
    const Timer* t = FindPending(id.id);
    if (!t) return -1.0;
    return std::max(0.0, t->due - _time.realtimeSinceStartup);
}

void Timers::CancelAll() {
    for (auto& t : _timers) t.cancelled = true;
    if (_ticking == 0) _timers.clear();
}

int Timers::Count() const {
    int n = 0;
    for (const auto& t : _timers) n += t.cancelled ? 0 : 1;
    return n;
}

void Timers::Tick() {
    if (_ticking > 0) return;
    const double now = _time.realtimeSinceStartup;
    struct Due {
        double due;
        uint64_t id;
    };
    std::vector<Due> due;
    for (const auto& t : _timers)
        if (!t.cancelled && t.due <= now + GameTime::kEpsilon) due.push_back({t.due, t.id});
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });

    ++_ticking;
    for (const Due& d : due) {
        Timer* t = FindPending(d.id);  // an earlier callback may have cancelled it
        if (!t) continue;
        if (t->hasOwner && !t->owner.IsAlive()) {
            t->cancelled = true;
            continue;
        }
        std::function<void()> callback;
        if (t->looped) {
            callback = t->callback;  // the timer keeps its own copy; it may cancel itself
            if (t->interval > 0.0) {
                t->due += t->interval;
                if (t->due <= now + GameTime::kEpsilon) {
                    // Away for longer than an interval: fire once, keep the rhythm.
                    const double missed = std::floor((now + GameTime::kEpsilon - t->due) / t->interval) + 1.0;
                    t->due += missed * t->interval;
                }
            } else {
                t->due = now;  // every frame
            }
        } else {
            callback = std::move(t->callback);
            t->cancelled = true;
        }
        // `t` may dangle from here on: the callback can add timers.
        try {
            callback();
        } catch (...) {
            LogUncaughtException("real-time timer");
        }
    }
    --_ticking;
    std::erase_if(_timers, [](const Timer& x) { return x.cancelled; });
}

}  // namespace QXGame::Platform
