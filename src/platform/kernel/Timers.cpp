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
    const TimerId id{t.id};
    _queue.insert({t.due, t.id});
    _timers.emplace(t.id, std::move(t));
    return id;
}

bool Timers::Cancel(TimerId id) {
    auto it = _timers.find(id.id);
    if (it == _timers.end()) return false;
    _queue.erase({it->second.due, it->first});
    _timers.erase(it);
    return true;
}

bool Timers::IsPending(TimerId id) const { return _timers.count(id.id) != 0; }

double Timers::RemainingSeconds(TimerId id) const {
    auto it = _timers.find(id.id);
    if (it == _timers.end()) return -1.0;
    return std::max(0.0, it->second.due - _time.realtimeSinceStartup);
}

void Timers::CancelAll() {
    // Callbacks of a phase in progress look each timer up again and find none.
    _timers.clear();
    _queue.clear();
}

int Timers::Count() const { return static_cast<int>(_timers.size()); }

void Timers::Tick() {
    if (_ticking > 0) return;
    const double now = _time.realtimeSinceStartup;
    // Take this phase's due timers first: those made or moved by a callback wait for the next.
    _due.clear();
    for (auto it = _queue.begin(); it != _queue.end() && it->first <= now + GameTime::kEpsilon; ++it) _due.push_back(*it);
    if (_due.empty()) return;

    ++_ticking;
    std::vector<std::pair<double, uint64_t>> due = std::move(_due);
    _due.clear();
    for (const auto& [at, id] : due) {
        auto it = _timers.find(id);  // an earlier callback may have cancelled it
        if (it == _timers.end()) continue;
        Timer& t = it->second;
        _queue.erase({at, id});
        if (t.hasOwner && !t.owner.IsAlive()) {
            _timers.erase(it);
            continue;
        }
        std::function<void()> callback;
        if (t.looped) {
            callback = t.callback;  // the timer keeps its own copy; it may cancel itself
            if (t.interval > 0.0) {
                t.due += t.interval;
                if (t.due <= now + GameTime::kEpsilon) {
                    // Away for longer than an interval: fire once, keep the rhythm.
                    const double missed = std::floor((now + GameTime::kEpsilon - t.due) / t.interval) + 1.0;
                    t.due += missed * t.interval;
                }
            } else {
                t.due = now;  // every frame
            }
            _queue.insert({t.due, id});
        } else {
            callback = std::move(t.callback);
            _timers.erase(it);
        }
        // `t` may dangle from here on: the callback can add and cancel timers.
        try {
            callback();
        } catch (...) {
            LogUncaughtException("real-time timer");
        }
    }
    --_ticking;
    _due = std::move(due);  // keeps its room for the next phase
    _due.clear();
}

}  // namespace QXGame::Platform
