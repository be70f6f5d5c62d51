#include "platform/kernel/Scheduler.h"

#include <algorithm>

#include "platform/kernel/Log.h"
#include "platform/kernel/Time.h"

namespace QXGame::Platform {

// ---- cancellation ----

int CancellationToken::Register(std::function<void()> callback) const {
    if (!_state || !callback) return 0;
    if (_state->cancelled) {
        callback();
        return 0;
    }
    const int id = _state->nextId++;
    _state->callbacks.emplace_back(id, std::move(callback));
    return id;
}

void CancellationToken::Unregister(int id) const {
    if (!_state) return;
    std::erase_if(_state->callbacks, [id](const auto& c) { return c.first == id; });
}

CancellationSource::CancellationSource() : _state(std::make_shared<CancellationToken::State>()) {}

CancellationSource CancellationSource::LinkedTo(const CancellationToken& parent) {
    CancellationSource child;
    // The parent holds the child's state weakly: a child dropped early costs nothing.
    std::weak_ptr<CancellationToken::State> weak = child._state;
    parent.Register([weak] {
        if (auto s = weak.lock()) {
            CancellationSource relay;
            relay._state = s;
            relay.Cancel();
        }
    });
    return child;
}

namespace {
uint64_t& Cancellations() {
    static uint64_t count = 0;
    return count;
}
}  // namespace

uint64_t CancellationToken::CancelCount() { return Cancellations(); }

void CancellationSource::Cancel() {
    if (_state->cancelled) return;
    _state->cancelled = true;
    ++Cancellations();
    auto callbacks = std::move(_state->callbacks);
    _state->callbacks.clear();
    for (auto& [id, cb] : callbacks) {
        try {
            cb();
        } catch (...) {
            LogUncaughtException("cancellation callback");
        }
    }
}

// ---- scheduler ----

struct Scheduler::Entry {
    uint64_t id = 0;
    std::vector<Routine::Handle> stack;  // root first, innermost nested routine last
    std::shared_ptr<void> keep;          // the closure that made the routine, if any
    std::string tag;
    bool tagged = false;
    bool hasOwner = false;
    GameObjectRef owner;
    CancellationToken token;
    WaitRequest wait;
    double resumeAt = 0.0;
    int64_t targetFrame = 0;
    int64_t fixedAtYield = 0;
    int64_t lastStepFrame = -1;
    int64_t visitFrame = -1;
    SleepSet* sleepingIn = nullptr;
    SleepSet::iterator sleepAt;
    bool queued = false;
    bool finished = false;
    bool executing = false;

    bool Guarded() const { return hasOwner || token.CanBeCancelled(); }
    bool TimeWait() const { return wait.kind == WaitRequest::Kind::Seconds || wait.kind == WaitRequest::Kind::RealSeconds; }
};

Scheduler::Scheduler(const GameTime& time) : _time(time), _seenGuardEpoch(GuardEpoch()) {}

Scheduler::~Scheduler() {
    _destroying = true;
    StopAll();
    _entries.clear();
}

uint64_t Scheduler::GuardEpoch() { return Scene::DeactivationCount() + CancellationToken::CancelCount(); }

RoutineHandle Scheduler::Start(Routine routine) {
    return Launch(std::move(routine), {}, TagMode::DropIfBusy, {}, {}, {});
}

RoutineHandle Scheduler::StartTagged(std::string tag, TagMode mode, Routine routine) {
    return Launch(std::move(routine), std::move(tag), mode, {}, {}, {});
}

RoutineHandle Scheduler::StartWithOwner(GameObjectRef owner, Routine routine) {
    return Launch(std::move(routine), {}, TagMode::DropIfBusy, owner, {}, {}, true);
}

RoutineHandle Scheduler::StartWithToken(CancellationToken token, Routine routine) {
    return Launch(std::move(routine), {}, TagMode::DropIfBusy, {}, std::move(token), {});
}

RoutineHandle Scheduler::Launch(Routine routine, std::string tag, TagMode mode, GameObjectRef owner,
                                CancellationToken token, std::shared_ptr<void> keep, bool hasOwner) {
    if (!routine.Valid() || _destroying) return {};
    const bool tagged = !tag.empty();
    const bool busy = tagged && IsTagBusy(tag);
    if (busy && mode == TagMode::DropIfBusy) return {};  // the routine is destroyed unrun

    auto entry = std::make_unique<Entry>();
    Entry& e = *entry;
    e.id = _nextId++;
    e.stack.push_back(routine.Release());
    e.keep = std::move(keep);
    e.tag = std::move(tag);
    e.tagged = tagged;
    e.hasOwner = hasOwner;
    e.owner = owner;
    e.token = std::move(token);
    e.queued = busy;
    _entries.push_back(std::move(entry));
    _byId[e.id] = &e;
    if (tagged) _tags[e.tag].push_back(e.id);
    const RoutineHandle handle{e.id};
    if (!e.queued) {
        if (!Guards(e)) {
            Finish(e);
            return handle;
        }
        RunStep(e);
    }
    if (e.finished) return handle;
    if (_walking > 0)
        PushVisit(&e);  // this frame's visit places it (a queued one may even start)
    else
        Place(e);
    return handle;
}

bool Scheduler::Guards(const Entry& e) const {
    if (e.hasOwner) {
        const GameObject* o = e.owner.Get();
        if (!o || !o->ActiveInHierarchy()) return false;
    }
    return !e.token.IsCancelled();
}

void Scheduler::RunStep(Entry& e) {
    e.lastStepFrame = _time.frameCount;
    e.executing = true;
    while (!e.finished && !e.stack.empty()) {
        Routine::Handle h = e.stack.back();
        h.resume();
        auto& p = h.promise();
        if (p.error) {
            std::exception_ptr error = std::exchange(p.error, nullptr);
            try {
                std::rethrow_exception(error);
            } catch (...) {
                LogUncaughtException("routine");
            }
            break;
        }
        if (h.done()) {
            e.stack.pop_back();
            h.destroy();
            continue;  // the parent, if any, goes on in this same step
        }
        if (p.yieldedChild) {
            p.yieldedChild = false;
            if (Routine::Handle child = std::exchange(p.child, {})) e.stack.push_back(child);
            continue;  // an empty nested routine is already over: the parent goes on
        }
        // A wait: set it up against the time of the step that yielded it.
        e.wait = std::move(p.wait);
        switch (e.wait.kind) {
            case WaitRequest::Kind::Seconds:
                e.resumeAt = _time.time + std::max(0.0, e.wait.seconds);
                break;
            case WaitRequest::Kind::RealSeconds:
                e.resumeAt = _time.realtimeSinceStartup + std::max(0.0, e.wait.seconds);
                break;
            case WaitRequest::Kind::FixedStep:
                e.fixedAtYield = _time.fixedStepCount;
                break;
            case WaitRequest::Kind::Frames:
                e.targetFrame = _time.frameCount + std::max<int64_t>(1, e.wait.frames);
                break;
            case WaitRequest::Kind::NextFrame:
            case WaitRequest::Kind::Until:
                break;
        }
        e.executing = false;
        if (e.finished) DestroyFrames(e);  // stopped from inside its own step
        return;
    }
    e.executing = false;
    Finish(e);
}

void Scheduler::Finish(Entry& e) {
    if (!e.finished) {
        e.finished = true;
        _needsCompact = true;
        _byId.erase(e.id);
        Wake(e);
        if (e.tagged) {
            auto it = _tags.find(e.tag);
            if (it != _tags.end()) {
                std::erase(it->second, e.id);
                if (it->second.empty()) _tags.erase(it);
            }
        }
    }
    if (!e.executing) DestroyFrames(e);
}

void Scheduler::DestroyFrames(Entry& e) {
    // Destructors of the routines' locals may call back into the scheduler; take the frames
    // out first so that nothing sees them half destroyed.
    auto stack = std::move(e.stack);
    e.stack.clear();
    auto keep = std::move(e.keep);
    e.keep.reset();
    e.wait = {};
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
}

bool Scheduler::TagBusyBefore(const std::string& tag, const Entry* before) const {
    auto it = _tags.find(tag);
    if (it == _tags.end() || it->second.empty()) return false;
    return !before || it->second.front() < before->id;  // ids grow in start order
}

bool Scheduler::IsTagBusy(const std::string& tag) const {
    if (tag.empty()) return false;
    return TagBusyBefore(tag, nullptr);
}

bool Scheduler::WaitSatisfied(Entry& e) {
    switch (e.wait.kind) {
        case WaitRequest::Kind::NextFrame:
            return true;
        case WaitRequest::Kind::Seconds:
            return _time.time + GameTime::kEpsilon >= e.resumeAt;
        case WaitRequest::Kind::RealSeconds:
            return _time.realtimeSinceStartup + GameTime::kEpsilon >= e.resumeAt;
        case WaitRequest::Kind::FixedStep:
            return _time.fixedStepCount > e.fixedAtYield;
        case WaitRequest::Kind::Frames:
            return _time.frameCount >= e.targetFrame;
        case WaitRequest::Kind::Until:
            if (e.wait.token.IsCancelled() || !e.wait.predicate) return true;
            return e.wait.predicate();
    }
    return true;
}

void Scheduler::Sleep(Entry& e) {
    if (e.sleepingIn) return;
    SleepSet& set = e.wait.kind == WaitRequest::Kind::Seconds ? _sleepScaled : _sleepReal;
    e.sleepAt = set.insert({e.resumeAt, e.id, &e}).first;
    e.sleepingIn = &set;
    if (e.Guarded()) ++_guardedSleepers;
}

void Scheduler::Wake(Entry& e) {
    if (!e.sleepingIn) return;
    e.sleepingIn->erase(e.sleepAt);
    e.sleepingIn = nullptr;
    if (e.Guarded()) --_guardedSleepers;
}

void Scheduler::Place(Entry& e) {
    if (e.finished) return;
    if (e.TimeWait())
        Sleep(e);
    else if (_walking > 0)
        _nextAwake.push_back(&e);  // visited in start order, so this list stays in start order
    else if (!e.sleepingIn)
        _awake.push_back(&e);  // started outside the phase: the newest routine, the last id
}

namespace {
struct LaterStart {
    template <class E>
    bool operator()(const E* a, const E* b) const { return a->id > b->id; }
};
}  // namespace

void Scheduler::PushVisit(Entry* e) {
    _visit.push_back(e);
    std::push_heap(_visit.begin(), _visit.end(), LaterStart{});
}

void Scheduler::PushGuardedSleepers(uint64_t afterId) {
    if (_guardedSleepers == 0) return;
    for (SleepSet* set : {&_sleepScaled, &_sleepReal})
        for (const SleepKey& k : *set)
            if (k.id > afterId && k.entry->Guarded()) PushVisit(k.entry);
}

void Scheduler::Visit(Entry& e, int64_t frame) {
    if (e.finished) return;
    if (e.queued) {
        if (TagBusyBefore(e.tag, &e)) return;
        e.queued = false;
        if (!Guards(e)) {
            Finish(e);
            return;
        }
        RunStep(e);
        return;
    }
    if (e.lastStepFrame == frame) return;  // at most one step per frame
    if (!Guards(e)) {
        Finish(e);
        return;
    }
    bool ready = false;
    try {
        ready = WaitSatisfied(e);
    } catch (...) {
        LogUncaughtException("routine wait predicate");
        Finish(e);
        return;
    }
    if (ready && !e.finished) {
        Wake(e);
        RunStep(e);
    }
}

bool Scheduler::NothingToVisit() const {
    if (!_awake.empty()) return false;
    if (!_sleepScaled.empty() && _sleepScaled.begin()->at <= _time.time + GameTime::kEpsilon) return false;
    if (!_sleepReal.empty() && _sleepReal.begin()->at <= _time.realtimeSinceStartup + GameTime::kEpsilon) return false;
    return _guardedSleepers == 0 || GuardEpoch() == _seenGuardEpoch;
}

void Scheduler::Tick() {
    if (_walking > 0) return;  // not reentrant
    if (NothingToVisit()) {
        // Every routine sleeps and none is due: the usual frame.
        _seenGuardEpoch = GuardEpoch();
        Compact();
        return;
    }
    ++_walking;
    const int64_t frame = _time.frameCount;
    // This frame's visit: every awake routine, the sleepers whose time has come and, when an
    // object has gone inactive or a token was cancelled since the last look, the sleepers with
    // an owner or a token (their guard is checked every frame, as for any routine). All in
    // start order, as if every routine were looked at.
    _visit.clear();
    for (Entry* e : _awake)
        if (!e->finished) _visit.push_back(e);
    _awake.clear();
    for (SleepSet* set : {&_sleepScaled, &_sleepReal}) {
        const double now = (set == &_sleepScaled ? _time.time : _time.realtimeSinceStartup) + GameTime::kEpsilon;
        while (!set->empty() && set->begin()->at <= now) {
            Entry* e = set->begin()->entry;
            Wake(*e);
            _visit.push_back(e);
        }
    }
    uint64_t epoch = GuardEpoch();
    const uint64_t epochAtStart = epoch;
    if (epoch != _seenGuardEpoch) PushGuardedSleepers(0);
    std::make_heap(_visit.begin(), _visit.end(), LaterStart{});
    _nextAwake.clear();
    while (!_visit.empty()) {
        std::pop_heap(_visit.begin(), _visit.end(), LaterStart{});
        Entry* e = _visit.back();
        _visit.pop_back();
        if (e->visitFrame == frame) continue;  // pushed twice
        e->visitFrame = frame;
        Visit(*e, frame);
        Place(*e);
        // This step deactivated an object or cancelled a token: the sleepers after it in
        // start order must see that in this frame already.
        if (const uint64_t now = GuardEpoch(); now != epoch) {
            epoch = now;
            PushGuardedSleepers(e->id);
        }
    }
    _awake.swap(_nextAwake);
    _nextAwake.clear();
    // Changes made during the walk were seen only by the sleepers after the step that made
    // them: the next frame looks at every guarded sleeper again.
    _seenGuardEpoch = epochAtStart;
    --_walking;
    Compact();
}

void Scheduler::Compact() {
    if (_walking > 0 || !_needsCompact) return;
    std::erase_if(_awake, [](const Entry* e) { return e->finished; });
    bool executing = false;
    std::erase_if(_entries, [&executing](const std::unique_ptr<Entry>& e) {
        if (e->finished && e->executing) executing = true;
        return e->finished && !e->executing;
    });
    _needsCompact = executing;
}

void Scheduler::Stop(RoutineHandle handle) {
    auto it = _byId.find(handle.id);
    if (it == _byId.end()) return;
    Finish(*it->second);
}

bool Scheduler::IsRunning(RoutineHandle handle) const { return _byId.count(handle.id) != 0; }

void Scheduler::StopAll() {
    // Destroying one routine may start or stop others; repeat until none is left.
    for (int pass = 0; pass < 16 && !_byId.empty(); ++pass) {
        std::vector<Entry*> live;
        for (auto& [id, e] : _byId) live.push_back(e);
        std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
        for (Entry* e : live)
            if (!e->finished) Finish(*e);
    }
    if (!_byId.empty()) EngineLog::Error("Scheduler: routines kept starting others while being stopped");
    Compact();
}

void Scheduler::StopTagged(const std::string& tag) {
    auto it = _tags.find(tag);
    if (it == _tags.end()) return;
    const std::vector<uint64_t> ids = it->second;
    for (uint64_t id : ids) Stop(RoutineHandle{id});
}

int Scheduler::Count() const { return static_cast<int>(_byId.size()); }

}  // namespace QXGame::Platform
