#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/kernel/Host.h"
#include "platform/kernel/HostLocal.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {

namespace TweenDetail {

namespace {
// Sums of float frame times land a hair off whole values; this much slack still counts as there.
constexpr double kSlack = 1e-6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

void Fire(const std::function<void()>& fn) {
    if (!fn) return;
    std::function<void()> copy = fn;  // the callback may replace itself
    try {
        copy();
    } catch (...) {
        LogUncaughtException("tween callback");
    }
}

// A timeline's own callback: nothing can replace it once the timeline runs, so no copy.
void FireItem(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (...) {
        LogUncaughtException("tween callback");
    }
}
}  // namespace

struct SequenceNode;

struct Node {
    virtual ~Node() = default;

    // What a move reads and writes comes first, together, so a frame that moves many tweens
    // touches few cache lines per tween; the rest is read at starts, loop ends and calls.
    // The top of its tree (itself at the top level): set when it joins a timeline, which is
    // fixed from then on, so asking whether the tree was killed is one look.
    Node* root = this;
    double time = 0.0;      // delay included
    double position = 0.0;  // after the delay, all loops
    // One loop's length (a timeline's grows as things are added, until it starts).
    double duration = 0.0;
    double delay = 0.0;
    // Once started, when timing can no longer change: all loops' length, and where the current
    // loop ends (kept as loops complete), so a move needs no products of them.
    double full = 0.0;
    double loopEnd = 0.0;
    int completedLoops = 0;
    int loops = 1;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool killed = false;
    bool playing = true;
    bool startedUp = false;
    bool complete = false;
    // It or a tween on its timeline has had an OnUpdate (such tweens are shown at every stop).
    bool updateHooks = false;
    bool hasTarget = false;
    // Set by timelines, so that building their lists needs no type lookups.
    bool isTimeline = false;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    GameObjectRef target;
    std::function<void()> onUpdate;
    float overshoot = kDefaultEaseOvershoot;
    float period = 0.0f;
    SequenceNode* parent = nullptr;
    TweenManager* manager = nullptr;
    std::string id;
    std::function<void()> onStart, onStepComplete, onComplete, onKill;

    double LoopDuration() const { return duration; }
    bool Infinite() const { return loops < 0; }
    double FullDuration() const { return Infinite() ? kInfinity : LoopDuration() * loops; }
    double TotalDuration() const { return delay + FullDuration(); }

    Node* Root() const { return root; }
    Node* Parent() const;
    bool Dead() const { return root->killed; }
    bool TargetGone() const { return hasTarget && !target.IsAlive(); }
    // Timing may change only before a tween runs or joins a timeline.
    bool TimingLocked() const { return startedUp || parent != nullptr || time > 0.0; }

    // Reads start values (value tweens).
    virtual void Startup() {}
    // Shows the state at `pos` within one loop (0..LoopDuration), `loopIndex` counting loops.
    virtual void Render(double pos, int loopIndex, bool callbacks) = 0;
    // Back to the start of a loop without calls (timelines reset what they hold).
    virtual void RewindContent() {}
    // Event times of this tween (delay included), offset by `offset`, within (from, to].
    virtual void Breakpoints(double offset, double from, double to, std::vector<double>& out) const {
        AddPoint(offset + delay, from, to, out);
        if (Infinite()) return;
        const double d = LoopDuration();
        for (int k = 1; k <= loops && k <= 256; ++k) AddPoint(offset + delay + d * k, from, to, out);
    }
    static void AddPoint(double t, double from, double to, std::vector<double>& out) {
        if (t > from && t <= to) out.push_back(t);
    }
    // How many times Breakpoints gives over all time (so a timeline's lists are sized once).
    virtual size_t BreakpointCount() const { return 1 + (Infinite() ? 0 : static_cast<size_t>(std::min(loops, 256))); }
    // The position within loop `idx` for the absolute position `p` after the delay, with Yoyo.
    double LoopPos(double p, int idx) const {
        const double d = LoopDuration();
        double pos = std::clamp(p - d * idx, 0.0, d);
        if (loopType == LoopType::Yoyo && idx % 2 == 1) pos = d - pos;
        return pos;
    }

    // Moves to time `t` (delay included).
    void GotoTime(double t, bool callbacks) {
        t = std::clamp(t, 0.0, startedUp ? delay + full : TotalDuration());
        if (startedUp && t == time) return;
        time = t;
        double p = t - delay;
        if (p < 0.0) {
            if (!startedUp) return;
            p = 0.0;
        }
        if (!startedUp) {
            startedUp = true;
            if (LoopDuration() <= 0.0 && Infinite()) loops = 1;
            full = FullDuration();
            NoteLoop();
            Startup();
            if (callbacks) Fire(onStart);
            if (Dead()) return;
        }
        // Most moves of a frame stay within the loop they are in: those skip the walk below.
        p = std::min(p, full);
        if (WithinLoop(p)) {
            ShowWithinLoop(p, callbacks);
            return;
        }
        GotoPosition(p, callbacks);
    }

    // `p` lies ahead in the current loop, short of its end.
    bool WithinLoop(double p) const {
        return !complete && p >= position && p + kSlack < loopEnd;
    }
    void NoteLoop() { loopEnd = LoopDuration() * (completedLoops + 1); }
    void ShowWithinLoop(double p, bool callbacks) {
        Render(LoopPos(p, completedLoops), completedLoops, callbacks);
        if (Dead()) return;
        position = p;
        if (callbacks && onUpdate) Fire(onUpdate);
    }

    void GotoPosition(double p, bool callbacks) {
        const double d = LoopDuration();
        const double full = FullDuration();
        p = std::min(p, full);
        if (complete && p >= position) return;
        if (p >= position) {
            // Forward, loop by loop, so every loop end is shown and reported in turn.
            while (!complete) {
                const double boundary = d * (completedLoops + 1);
                if (p + kSlack < boundary) break;
                Render(LoopPos(boundary, completedLoops), completedLoops, callbacks);
                if (Dead()) return;
                position = boundary;
                ++completedLoops;
                NoteLoop();
                const bool last = !Infinite() && completedLoops >= loops;
                if (last) complete = true;
                if (callbacks) {
                    if (last) Fire(onUpdate);
                    if (Dead()) return;
                    Fire(onStepComplete);
                    if (Dead()) return;
                    if (last) Fire(onComplete);
                    if (Dead()) return;
                }
                if (last) return;
                if (loopType != LoopType::Yoyo) RewindContent();
            }
            if (!complete) ShowWithinLoop(p, callbacks);
            return;
        }
        // Backward (a timeline playing back over this tween): no loop ends are reported.
        int idx = d > 0.0 ? static_cast<int>(std::floor(p / d)) : 0;
        if (!Infinite()) idx = std::min(idx, loops - 1);
        completedLoops = std::max(idx, 0);
        NoteLoop();
        complete = false;
        Render(LoopPos(p, completedLoops), completedLoops, callbacks);
        if (Dead()) return;
        position = p;
        if (callbacks && onUpdate) Fire(onUpdate);
    }

    // Back to the very start without calls; start values are kept.
    void Rewind() {
        if (startedUp) Render(LoopPos(0.0, 0), 0, false);
        RewindContent();
        time = 0.0;
        position = 0.0;
        completedLoops = 0;
        NoteLoop();
        complete = false;
    }

    // Ends it: OnKill of what it holds, then its own.
    virtual void KillTree() {
        killed = true;
        Fire(onKill);
    }
};

// ---- value tweens ----

template <class T>
T Lerp(const T& a, const T& b, float e) {
    if constexpr (std::is_same_v<T, float>) {
        return a + (b - a) * e;
    } else if constexpr (std::is_integral_v<T>) {
        const double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * e;
        return static_cast<T>(std::nearbyint(v));
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return {Lerp(a.x, b.x, e), Lerp(a.y, b.y, e)};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return {Lerp(a.x, b.x, e), Lerp(a.y, b.y, e), Lerp(a.z, b.z, e)};
    } else {
        return {Lerp(a.r, b.r, e), Lerp(a.g, b.g, e), Lerp(a.b, b.b, e), Lerp(a.a, b.a, e)};
    }
}

template <class T>
T Add(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Color>) {
        return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    } else {
        return a + b;
    }
}

template <class T>
T Sub(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Color>) {
        return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
    } else {
        return a - b;
    }
}

template <class T>
T Times(const T& a, int k) {
    if constexpr (std::is_same_v<T, Color>) {
        const float f = static_cast<float>(k);
        return {a.r * f, a.g * f, a.b * f, a.a * f};
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(a * k);
    } else {
        return a * static_cast<float>(k);
    }
}

template <class T>
struct Tweener final : Node {
    // What a move reads first (see Node).
    T start{};
    T end{};
    std::function<void(T)> setter;
    std::function<T()> getter;
    T given{};  // the end value as asked (or the amount, when relative)
    bool hasFrom = false;
    T from{};
    // Rotations: turn the short way round on each axis, ending exactly on the asked angles.
    bool shortestAngles = false;

    void Startup() override {
        if (hasFrom) {
            start = from;
        } else if (getter) {
            try {
                start = getter();
            } catch (...) {
                LogUncaughtException("tween callback");
            }
        }
        end = relative ? Add(start, given) : given;
        if constexpr (std::is_same_v<T, Vec3>) {
            if (shortestAngles && !relative) {
                auto wrap = [](float d) {
                    d = std::fmod(d, 360.0f);
                    if (d > 180.0f) d -= 360.0f;
                    if (d < -180.0f) d += 360.0f;
                    return d;
                };
                end = {start.x + wrap(given.x - start.x), start.y + wrap(given.y - start.y),
                       start.z + wrap(given.z - start.z)};
            }
        }
    }

    void Render(double pos, int loopIndex, bool) override {
        if (TargetGone() || !setter) return;
        const float t = duration > 0.0 ? static_cast<float>(pos / duration) : 1.0f;
        const float e = EaseValue(ease, t, overshoot, period);
        T v = Lerp(start, end, e);
        if (loopType == LoopType::Incremental && loopIndex > 0) v = Add(v, Times(Sub(end, start), loopIndex));
        if constexpr (std::is_same_v<T, Vec3>) {
            if (shortestAngles && !relative && e == 1.0f && loopType != LoopType::Incremental) v = given;
        }
        try {
            setter(v);
        } catch (...) {
            LogUncaughtException("tween callback");
        }
    }
};

struct IntervalNode final : Node {
    void Render(double, int, bool) override {}
};

// ---- timelines ----

struct SequenceNode final : Node {
    struct Item {
        double start = 0.0;
        std::shared_ptr<Node> tween;  // or a callback
        std::function<void()> callback;
    };
    SequenceNode() {
        ease = Ease::Linear;
        isTimeline = true;
    }
    // A handle may outlive the timeline that held its tween: that tween is then gone too, and
    // must not look up a timeline that is no more.
    ~SequenceNode() override {
        for (Item& item : items)
            if (item.tween) {
                item.tween->parent = nullptr;
                SetRoot(*item.tween, item.tween.get());
                item.tween->killed = true;
            }
    }
    static void SetRoot(Node& node, Node* root);

    void RewindContent() override {
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->tween) it->tween->Rewind();
        timeline = 0.0;
        fresh = true;
        _pending = false;
    }

    void Breakpoints(double offset, double from, double to, std::vector<double>& out) const override {
        Node::Breakpoints(offset, from, to, out);
        if (Infinite()) return;
        // Inner times of each loop, mirrored on the way back of a yoyo loop.
        const std::vector<double>& inner = Inner();
        const double d = LoopDuration();
        for (int k = 0; k < loops && k < 256; ++k)
            for (double t : inner) {
                const double local = (loopType == LoopType::Yoyo && k % 2 == 1) ? d - t : t;
                AddPoint(offset + delay + d * k + local, from, to, out);
            }
    }

    size_t BreakpointCount() const override {
        const size_t own = Node::BreakpointCount();
        return Infinite() ? own : own + static_cast<size_t>(std::min(loops, 256)) * Inner().size();
    }

    struct Slot {
        double start;
        double end;
        Node* tween;  // owned by its item
        // Its own event times on this timeline, sorted: _events[eventsBegin, eventsEnd).
        size_t eventsBegin;
        size_t eventsEnd;
        mutable size_t cursor;
        bool lazy;  // may skip stops that are not its own
    };

    // The event times of one loop of the timeline (eased timelines map them back, see Render),
    // sorted, each once. Asked for only once the sequence has started or sits in another one,
    // when nothing on the timeline can change any more, so they are gathered once: a frame then
    // looks up the few times it passes instead of walking the whole tree.
    // The tweens' windows on the timeline, and the start times of all items, are fixed then too.
    const std::vector<double>& Inner() const {
        if (!_innerMade) MakeInner();
        return _inner;
    }
    // Kept out of Inner, which every frame of a running timeline asks.
    void MakeInner() const {
        size_t events = 0;
        size_t tweens = 0;
        for (const Item& item : items)
            if (item.tween) {
                events += item.tween->BreakpointCount();
                ++tweens;
            }
        _starts.reserve(items.size());
        _slots.reserve(tweens);
        _events.reserve(events);
        for (const Item& item : items) {
            _starts.push_back(item.start);
            if (!item.tween) continue;
            Slot slot{item.start, item.start + item.tween->TotalDuration(), item.tween.get(), 0, 0, 0, true};
            slot.eventsBegin = slot.cursor = _events.size();
            item.tween->Breakpoints(item.start, -kInfinity, kInfinity, _events);
            slot.eventsEnd = _events.size();
            const auto begin = _events.begin() + static_cast<std::ptrdiff_t>(slot.eventsBegin);
            if (!std::is_sorted(begin, _events.end())) std::sort(begin, _events.end());
            // An eased timeline's own times do not map straight onto this one's.
            if (item.tween->isTimeline) slot.lazy = item.tween->ease == Ease::Linear;
            _slots.push_back(slot);
        }
        _inner.reserve(_events.size() + _starts.size());
        _inner.assign(_events.begin(), _events.end());
        _inner.insert(_inner.end(), _starts.begin(), _starts.end());
        std::sort(_inner.begin(), _inner.end());
        _inner.erase(std::unique(_inner.begin(), _inner.end()), _inner.end());
        std::sort(_starts.begin(), _starts.end());
        _starts.erase(std::unique(_starts.begin(), _starts.end()), _starts.end());
        _byStart.reserve(_slots.size());
        for (uint32_t i = 0; i < _slots.size(); ++i) _byStart.push_back(i);
        std::sort(_byStart.begin(), _byStart.end(), [this](uint32_t a, uint32_t b) {
            return _slots[a].start < _slots[b].start || (_slots[a].start == _slots[b].start && a < b);
        });
        _innerMade = true;
    }

    void Render(double pos, int, bool callbacks) override {
        const double d = duration;
        double target = pos;
        if (ease != Ease::Linear && d > 0.0) {
            target = d * EaseValue(ease, static_cast<float>(pos / d), overshoot, period);
            target = std::clamp(target, 0.0, d);
        }
        RenderTimeline(target, callbacks);
    }

    // Shows the timeline at `bp`, the next event time after `from`; false when that ended it.
    // `settled`: tweens whose window ended there were shown at their end already. `last`: the
    // frame's last stop, where everything is shown. `listed`: `bp` is one of the timeline's
    // own times (only those can have items due).
    // False as well when a call on the way played this timeline on (completed or restarted
    // it): that call has made what was left of this walk.
    bool ShowAt(double bp, double from, double settled, bool last, bool listed, bool callbacks) {
        const uint64_t walk = _walks;
        // What runs already moves first (so what ends here ends before what starts here),
        // then what is due at this very time, each group in the order it was added. Indexes
        // stay valid: a call that changes the set begins a walk of its own, which ends this one.
        const std::vector<uint32_t>& open = OpenAt(bp, settled);
        for (size_t k = 0; k < open.size(); ++k) {
            const Slot& slot = _slots[open[k]];
            if (PassesBy(slot, bp, last)) continue;
            if (!Move(slot, bp, callbacks) || _walks != walk) return false;
        }
        const bool due = listed && (bp > from || fresh) && std::binary_search(_starts.begin(), _starts.end(), bp);
        // The timeline stands at `bp` before its calls there: one that plays it on goes on
        // from here, with the rest of this stop's items first, and makes none of them twice.
        timeline = bp;
        fresh = false;
        return !due || FireDue(0, walk, callbacks);
    }

    // The items due at the stop `timeline`, from the item `begin` on, in the order added.
    bool FireDue(size_t begin, uint64_t walk, bool callbacks) {
        const double at = timeline;
        for (size_t i = begin; i < items.size(); ++i) {
            Item& item = items[i];
            if (item.start != at) continue;
            _pendingAt = at;
            _pendingItem = i + 1;
            _pending = true;
            if (item.tween) {
                item.tween->GotoTime(0.0, callbacks);
            } else if (callbacks) {
                FireItem(item.callback);
            }
            if (Dead() || _walks != walk) return false;
        }
        _pending = false;
        return true;
    }

    // A running tween that need not move at the stop `bp` (most of them at most stops: this
    // check is kept apart from the move, so passing one by costs no call).
    bool PassesBy(const Slot& slot, double bp, bool last) const {
        // A running tween with nothing of its own by this stop (no start, loop end, end,
        // callback or OnUpdate) would only be drawn here and drawn over at a later stop of
        // this frame: it moves once, at its next own time or at the frame's last stop.
        if (!last && slot.lazy && !slot.tween->updateHooks && slot.tween->startedUp) {
            // Its next own time after where it was last shown (a cursor: times only go
            // forward here, and a timeline played back looks it up again).
            const double now = slot.start + slot.tween->time;
            size_t c = slot.cursor;
            if (c > slot.eventsBegin && _events[c - 1] > now)
                c = static_cast<size_t>(std::upper_bound(_events.begin() + static_cast<std::ptrdiff_t>(slot.eventsBegin),
                                                         _events.begin() + static_cast<std::ptrdiff_t>(slot.eventsEnd), now) -
                                        _events.begin());
            while (c < slot.eventsEnd && _events[c] <= now) ++c;
            slot.cursor = c;
            if (c == slot.eventsEnd || _events[c] > bp) return true;
        }
        // Tweens that are already where this time puts them (finished ones) are passed by.
        return slot.tween->startedUp && std::min(bp - slot.start, slot.end - slot.start) == slot.tween->time;
    }

    // Moves one running tween to the stop `bp`; false when that ended the timeline.
    bool Move(const Slot& slot, double bp, bool callbacks) {
        slot.tween->GotoTime(std::min(bp - slot.start, slot.end - slot.start), callbacks);
        return !Dead();
    }

    // The slots whose window holds a stop at `bp` with tweens ended by `settled` passed by
    // (started before `bp`, not ended by `settled`), in the order added. The set follows the
    // timeline forward: the slots starting by the new stop join, those ended by the new
    // settled time leave; a stop behind the last one (a rewind, a loop, playing back) gathers
    // it again. A stop then visits what runs there, not every tween on the timeline.
    const std::vector<uint32_t>& OpenAt(double bp, double settled) {
        // Most stops move on with the same set (no tween starts or ends in between): kept
        // inline, apart from the walk that changes the set.
        if (bp >= _openTo && settled >= _openFrom && settled < _openEnds && _nextStart >= bp) {
            _openFrom = settled;
            _openTo = bp;
            return _open;
        }
        return Reopen(bp, settled);
    }
    const std::vector<uint32_t>& Reopen(double bp, double settled) {
        if (bp < _openTo || settled < _openFrom) {
            _open.clear();
            _openEnds = kInfinity;
            for (uint32_t i = 0; i < _slots.size(); ++i)
                if (_slots[i].start < bp && _slots[i].end > settled) {
                    _open.push_back(i);
                    _openEnds = std::min(_openEnds, _slots[i].end);
                }
            _nextToOpen = static_cast<size_t>(
                std::partition_point(_byStart.begin(), _byStart.end(), [&](uint32_t i) { return _slots[i].start < bp; }) -
                _byStart.begin());
            _openTo = bp;
            _openFrom = settled;
            NoteNextStart();
            return _open;
        }
        if (settled >= _openEnds) {
            std::erase_if(_open, [&](uint32_t i) { return _slots[i].end <= settled; });
            _openEnds = kInfinity;
            for (uint32_t i : _open) _openEnds = std::min(_openEnds, _slots[i].end);
        }
        _openFrom = settled;
        for (; _nextToOpen < _byStart.size() && _slots[_byStart[_nextToOpen]].start < bp; ++_nextToOpen) {
            const uint32_t i = _byStart[_nextToOpen];
            if (_slots[i].end <= settled) continue;
            _open.insert(std::upper_bound(_open.begin(), _open.end(), i), i);
            _openEnds = std::min(_openEnds, _slots[i].end);
        }
        _openTo = bp;
        NoteNextStart();
        return _open;
    }
    // The start of the next slot to join the set, kept beside the set so the check above
    // reads no list.
    void NoteNextStart() {
        _nextStart = _nextToOpen < _byStart.size() ? _slots[_byStart[_nextToOpen]].start : kInfinity;
    }

    // Inline in Render, its one caller: a timeline inside another is shown at every move of it.
    [[gnu::always_inline]] void RenderTimeline(double to, bool callbacks) {
        const uint64_t walk = ++_walks;
        const double from = timeline;
        if (to >= from) {
            // A call at the last stop played this timeline on: the items left at that stop come first.
            if (_pending && _pendingAt == from && !FireDue(_pendingItem, walk, callbacks)) return;
            // The event times in (from, to], and a point a hair past `to` counts as reached, as
            // loop ends do; then `to` itself. Walked by index: the list never changes, even when
            // a callback on the way plays this timeline again.
            const std::vector<double>& inner = Inner();
            size_t first = _cursor;  // a hint: where the last forward move stopped
            bool hinted = false;
            if (fresh) {
                first = static_cast<size_t>(std::upper_bound(inner.begin(), inner.end(), from - 1.0) - inner.begin());
            } else if (_beforeCursor <= from && _atCursor > from) {
                hinted = true;
            } else {
                first = static_cast<size_t>(std::upper_bound(inner.begin(), inner.end(), from) - inner.begin());
            }
            size_t last = first;
            // Most frames pass no time of the timeline: that is seen without reading the list.
            if (!hinted || _atCursor <= to + kSlack)
                while (last < inner.size() && inner[last] <= to + kSlack) ++last;
            if (last > first) to = std::max(to, inner[last - 1]);
            // Once the timeline has shown `from`, every tween that ended by then sits at its end.
            const double settled = fresh ? -kInfinity : from;
            const bool toListed = last > first && inner[last - 1] == to;
            if (last != _cursor) {
                _cursor = last;
                _beforeCursor = last > 0 ? inner[last - 1] : -kInfinity;
                _atCursor = last < inner.size() ? inner[last] : kInfinity;
            }
            for (size_t k = first; k < last; ++k) {
                const double bp = inner[k];
                if (bp < from) continue;
                if (!ShowAt(bp, from, settled, toListed && k + 1 == last, true, callbacks)) return;
            }
            if (!toListed) ShowAt(to, from, settled, true, false, callbacks);
            return;
        }
        _pending = false;
        std::vector<double> points;
        // Backward: the same points from the other side, items in reverse order.
        for (const Item& item : items) {
            if (item.start >= to - kSlack && item.start < from) points.push_back(item.start);
            if (item.tween) item.tween->Breakpoints(item.start, to - kSlack - 1e-12, from - 1e-12, points);
        }
        for (double p : points) to = std::min(to, p);
        points.push_back(to);
        std::sort(points.begin(), points.end(), std::greater<>());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        for (double bp : points) {
            if (bp >= from) continue;
            for (size_t i = items.size(); i-- > 0;) {
                Item& item = items[i];
                if (item.tween) {
                    if (item.tween->startedUp)
                        item.tween->GotoTime(std::clamp(bp - item.start, 0.0, item.tween->TotalDuration()), callbacks);
                } else if (item.start == bp && callbacks) {
                    FireItem(item.callback);
                }
                if (Dead()) return;
            }
            timeline = bp;
        }
    }

    // What every frame of a running timeline reads comes first (see Node).
    double timeline = 0.0;  // where the timeline was last shown
    bool fresh = true;      // nothing shown since the (re)start: items at the start time are due
    // A stop whose items were being called when a call played the timeline on: the item to go on from.
    bool _pending = false;
    mutable bool _innerMade = false;
    uint64_t _walks = 0;  // walks of the timeline begun: a walk sees when a call began another
    size_t _cursor = 0;   // see RenderTimeline
    // The times on either side of _cursor (none before it is set, so the hint is not taken).
    double _beforeCursor = kInfinity;
    double _atCursor = kInfinity;
    // See OpenAt: the slots that started before _openTo and had not ended by _openFrom.
    double _openTo = kInfinity;
    double _openFrom = kInfinity;
    double _openEnds = kInfinity;  // the earliest end in _open: nothing leaves before it
    size_t _nextToOpen = 0;        // _byStart[_nextToOpen...] start at or after _openTo
    double _nextStart = kInfinity;  // see NoteNextStart
    std::vector<uint32_t> _open;
    mutable std::vector<double> _inner;
    mutable std::vector<Slot> _slots;
    mutable std::vector<double> _starts;
    mutable std::vector<uint32_t> _byStart;  // slot indexes by start time
    mutable std::vector<double> _events;
    double _pendingAt = 0.0;
    size_t _pendingItem = 0;
    std::vector<Item> items;
    double lastInsert = 0.0;

    void KillTree() override {
        killed = true;
        for (Item& item : items)
            if (item.tween && !item.tween->killed) item.tween->KillTree();
        Fire(onKill);
    }
};

Node* Node::Parent() const { return parent; }

void SequenceNode::SetRoot(Node& node, Node* root) {
    node.root = root;
    if (auto* sequence = dynamic_cast<SequenceNode*>(&node))
        for (Item& item : sequence->items)
            if (item.tween) SetRoot(*item.tween, root);
}

}  // namespace TweenDetail

using TweenDetail::Node;
using TweenDetail::SequenceNode;

namespace {

bool Usable(const std::shared_ptr<Node>& node) { return node && !node->killed; }

bool TopLevel(const std::shared_ptr<Node>& node, const char* what) {
    if (!Usable(node)) return false;
    if (node->parent) {
        EngineLog::Warning(std::string("Tween: ") + what + " is refused for a tween inside a sequence");
        return false;
    }
    return true;
}

void KillNode(const std::shared_ptr<Node>& node) {
    if (!Usable(node)) return;
    node->KillTree();
    if (node->manager) node->manager->Remove(node.get());
}

// Plays to the end; returns false for infinite loops.
bool CompleteNode(const std::shared_ptr<Node>& node, bool withCallbacks) {
    if (node->Infinite()) return false;
    std::shared_ptr<Node> keep = node;
    node->GotoTime(node->TotalDuration(), withCallbacks);
    if (node->killed) return true;
    if (node->autoKill) {
        KillNode(node);
    } else {
        node->playing = false;
    }
    return true;
}

}  // namespace

// ---- handle ----

bool TweenHandleBase::IsActive() const { return Usable(_node) && !_node->Dead(); }
bool TweenHandleBase::IsPlaying() const { return IsActive() && _node->playing && !_node->complete; }
bool TweenHandleBase::IsComplete() const { return _node && _node->complete; }
bool TweenHandleBase::IsNested() const { return _node && _node->parent; }
float TweenHandleBase::Duration(bool includeLoops) const {
    if (!_node) return 0.0f;
    return static_cast<float>(includeLoops ? _node->FullDuration() : _node->LoopDuration());
}
float TweenHandleBase::Elapsed(bool includeLoops) const {
    if (!_node) return 0.0f;
    if (includeLoops) return static_cast<float>(_node->position);
    const double d = _node->LoopDuration();
    if (_node->complete) return static_cast<float>(d);
    return static_cast<float>(_node->position - d * _node->completedLoops);
}
int TweenHandleBase::CompletedLoops() const { return _node ? _node->completedLoops : 0; }
int TweenHandleBase::Loops() const { return _node ? _node->loops : 0; }
float TweenHandleBase::Delay() const { return _node ? static_cast<float>(_node->delay) : 0.0f; }
const std::string& TweenHandleBase::Id() const {
    static const std::string kNone;
    return _node ? _node->id : kNone;
}
GameObjectRef TweenHandleBase::Target() const { return _node ? _node->target : GameObjectRef{}; }

void TweenHandleBase::Play() {
    if (TopLevel(_node, "Play")) _node->playing = true;
}
void TweenHandleBase::Pause() {
    if (TopLevel(_node, "Pause")) _node->playing = false;
}
void TweenHandleBase::Restart() {
    if (!TopLevel(_node, "Restart")) return;
    std::shared_ptr<Node> keep = _node;
    _node->Rewind();
    _node->playing = true;
}
void TweenHandleBase::Kill(bool complete) {
    if (!TopLevel(_node, "Kill")) return;
    std::shared_ptr<Node> keep = _node;
    if (complete && CompleteNode(_node, true)) {
        KillNode(_node);
        return;
    }
    KillNode(_node);
}
void TweenHandleBase::Complete(bool withCallbacks) {
    if (!TopLevel(_node, "Complete")) return;
    CompleteNode(_node, withCallbacks);
}

void TweenHandleBase::DoSetEase(Ease ease, float overshoot, float period) {
    if (!Usable(_node)) return;
    _node->ease = ease;
    _node->overshoot = overshoot;
    _node->period = period;
}
void TweenHandleBase::DoSetLoops(int loops, LoopType type) {
    if (!Usable(_node)) return;
    if (_node->TimingLocked()) {
        EngineLog::Warning("Tween: loops cannot change once a tween has started or is in a sequence");
        return;
    }
    _node->loops = loops < 0 ? -1 : std::max(loops, 1);
    _node->loopType = type;
}
void TweenHandleBase::DoSetDelay(float seconds) {
    if (!Usable(_node)) return;
    if (_node->TimingLocked()) {
        EngineLog::Warning("Tween: the delay cannot change once a tween has started or is in a sequence");
        return;
    }
    _node->delay = std::max(0.0, static_cast<double>(seconds));
}
void TweenHandleBase::DoSetUpdate(bool unscaled) {
    if (Usable(_node)) _node->unscaled = unscaled;
}
void TweenHandleBase::DoSetId(std::string id) {
    if (Usable(_node)) _node->id = std::move(id);
}
void TweenHandleBase::DoSetTarget(GameObjectRef target) {
    if (!Usable(_node)) return;
    _node->target = target;
    _node->hasTarget = !target.IsEmpty();
}
void TweenHandleBase::DoSetAutoKill(bool autoKill) {
    if (Usable(_node)) _node->autoKill = autoKill;
}
void TweenHandleBase::DoSetRelative(bool relative) {
    if (Usable(_node) && !_node->startedUp) _node->relative = relative;
}
void TweenHandleBase::DoSetHook(Hook hook, std::function<void()> callback) {
    if (!Usable(_node)) return;
    switch (hook) {
        case Hook::Start:
            _node->onStart = std::move(callback);
            break;
        case Hook::Update:
            _node->onUpdate = std::move(callback);
            for (Node* n = _node.get(); n; n = n->Parent()) n->updateHooks = true;
            break;
        case Hook::StepComplete:
            _node->onStepComplete = std::move(callback);
            break;
        case Hook::Complete:
            _node->onComplete = std::move(callback);
            break;
        case Hook::Kill:
            _node->onKill = std::move(callback);
            break;
    }
}

Tween::Tween(const Sequence& sequence) : TweenOptions(sequence.Core()) {}

// ---- sequence ----

Sequence::Sequence(std::shared_ptr<TweenDetail::Node> node) : TweenOptions(std::move(node)) {}

namespace {

SequenceNode* Editable(const std::shared_ptr<Node>& node) {
    auto* seq = dynamic_cast<SequenceNode*>(node.get());
    if (!seq || seq->killed) return nullptr;
    if (seq->startedUp || seq->time > 0.0 || seq->parent) {
        EngineLog::Error("Sequence: cannot be changed once it has started or is inside another sequence");
        return nullptr;
    }
    return seq;
}

bool Adoptable(SequenceNode& seq, const std::shared_ptr<Node>& tween) {
    if (!tween || tween->killed) {
        EngineLog::Error("Sequence: a missing or killed tween cannot be added");
        return false;
    }
    if (tween->parent || tween->startedUp || tween->time > 0.0) {
        EngineLog::Error("Sequence: a tween that has started or is in a sequence already cannot be added");
        return false;
    }
    for (Node* n = &seq; n; n = n->Parent())
        if (n == tween.get()) {
            EngineLog::Error("Sequence: a sequence cannot contain itself");
            return false;
        }
    return true;
}

void Adopt(SequenceNode& seq, const std::shared_ptr<Node>& tween, double at, bool first = false) {
    if (tween->Infinite()) {
        EngineLog::Warning("Sequence: infinite loops are for top-level tweens; the nested tween plays one loop");
        tween->loops = 1;
    }
    if (tween->manager) tween->manager->Remove(tween.get());
    tween->manager = seq.manager;
    tween->parent = &seq;
    SequenceNode::SetRoot(*tween, seq.root);
    tween->playing = true;
    if (tween->updateHooks) seq.updateHooks = true;
    SequenceNode::Item item{at, tween, {}};
    if (first) {
        seq.items.insert(seq.items.begin(), std::move(item));
    } else {
        seq.items.push_back(std::move(item));
    }
    seq.duration = std::max(seq.duration, at + tween->TotalDuration());
}

void Shift(SequenceNode& seq, double by) {
    for (auto& item : seq.items) item.start += by;
    seq.duration += by;
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    if (SequenceNode* seq = Editable(_node); seq && Adoptable(*seq, tween.Core())) {
        const double at = seq->duration;
        Adopt(*seq, tween.Core(), at);
        seq->lastInsert = at;
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (SequenceNode* seq = Editable(_node); seq && Adoptable(*seq, tween.Core()))
        Adopt(*seq, tween.Core(), seq->lastInsert);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (SequenceNode* seq = Editable(_node); seq && Adoptable(*seq, tween.Core())) {
        const double at = std::max(0.0, static_cast<double>(atSeconds));
        Adopt(*seq, tween.Core(), at);
        seq->lastInsert = at;
    }
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (SequenceNode* seq = Editable(_node); seq && Adoptable(*seq, tween.Core())) {
        Shift(*seq, tween.Core()->TotalDuration());
        Adopt(*seq, tween.Core(), 0.0, true);
        seq->lastInsert = 0.0;
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceNode* seq = Editable(_node)) {
        seq->lastInsert = seq->duration;
        seq->duration += std::max(0.0, static_cast<double>(seconds));
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (SequenceNode* seq = Editable(_node)) {
        Shift(*seq, std::max(0.0, static_cast<double>(seconds)));
        seq->lastInsert = 0.0;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (SequenceNode* seq = Editable(_node)) {
        seq->items.push_back({seq->duration, nullptr, std::move(callback)});
        seq->lastInsert = seq->duration;
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (SequenceNode* seq = Editable(_node)) {
        const double at = std::max(0.0, static_cast<double>(atSeconds));
        seq->items.push_back({at, nullptr, std::move(callback)});
        seq->duration = std::max(seq->duration, at);
        seq->lastInsert = at;
    }
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    if (SequenceNode* seq = Editable(_node)) seq->items.insert(seq->items.begin(), {0.0, nullptr, std::move(callback)});
    return *this;
}

// ---- manager ----

TweenManager::TweenManager(Host& host) : _host(host) {
    host.AddPhaseHandler(FramePhase::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
    // The Host is going: tweens end without calls (their targets have gone with the scene).
    for (auto& node : _active) node->killed = true;
}

TweenManager* TweenManager::Current() {
    Host* host = Host::Current();
    return host ? &HostLocal<TweenManager>::Of(*host) : nullptr;
}

void TweenManager::Add(std::shared_ptr<Node> node) {
    node->manager = this;
    node->playing = autoPlay;
    _active.push_back(node);
    if (_updating) _addedDuringUpdate.push_back(std::move(node));
}

void TweenManager::Remove(const Node* node) {
    // During an update the list is compacted at its end; between frames at once.
    if (_updating) return;
    std::erase_if(_active, [node](const std::shared_ptr<Node>& n) { return n.get() == node; });
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (const auto& node : _active)
        if (!node->killed && !node->parent) ++n;
    return n;
}

std::vector<Tween> TweenManager::ActiveTweens() const {
    std::vector<Tween> out;
    for (const auto& node : _active)
        if (!node->killed && !node->parent) out.emplace_back(node);
    return out;
}

void TweenManager::StepOne(const std::shared_ptr<Node>& node, bool advance) {
    if (node->killed || node->parent || !node->playing || node->complete) return;
    if (node->TargetGone()) {
        KillNode(node);
        return;
    }
    if (instantComplete && !node->Infinite()) {
        CompleteNode(node, true);
        return;
    }
    if (!advance) return;
    const GameTime& t = _host.Time();
    node->GotoTime(node->time + (node->unscaled ? t.unscaledDeltaTime : t.deltaTime), true);
    if (node->killed || !node->complete) return;
    if (node->autoKill) {
        KillNode(node);
    } else {
        node->playing = false;
    }
}

void TweenManager::Update() {
    _updating = true;
    _addedDuringUpdate.clear();
    std::vector<std::shared_ptr<Node>> batch = _active;
    for (const auto& node : batch) StepOne(node, true);
    // Instant completion also finishes, in this same phase, what those completions started.
    for (int pass = 0; instantComplete && !_addedDuringUpdate.empty() && pass < 64; ++pass) {
        batch.swap(_addedDuringUpdate);
        _addedDuringUpdate.clear();
        for (const auto& node : batch) StepOne(node, false);
    }
    _updating = false;
    _addedDuringUpdate.clear();
    std::erase_if(_active, [](const std::shared_ptr<Node>& n) { return n->killed || n->parent; });
}

// ---- entry points ----

namespace Tweens {

namespace {

TweenManager* Manager() {
    TweenManager* m = TweenManager::Current();
    if (!m) EngineLog::Error("Tween: there is no Host to run tweens");
    return m;
}

template <class T>
Tween Make(std::function<T()> getter, std::function<void(T)> setter, bool hasFrom, T from, T end, float duration) {
    TweenManager* m = Manager();
    if (!m) return {};
    auto node = std::make_shared<TweenDetail::Tweener<T>>();
    node->getter = std::move(getter);
    node->setter = std::move(setter);
    node->hasFrom = hasFrom;
    node->from = from;
    node->given = end;
    node->duration = std::max(0.0, static_cast<double>(duration));
    node->ease = m->defaultEase;
    m->Add(node);
    return Tween(node);
}

int KillWhere(const std::function<bool(const Node&)>& match, bool complete) {
    TweenManager* m = TweenManager::Current();
    if (!m) return 0;
    int n = 0;
    for (Tween& t : m->ActiveTweens()) {
        if (!match(*t.Core())) continue;
        t.Kill(complete);
        ++n;
    }
    return n;
}

}  // namespace

Tween To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return Make<float>(std::move(g), std::move(s), false, {}, end, d);
}
Tween To(std::function<int32_t()> g, std::function<void(int32_t)> s, int32_t end, float d) {
    return Make<int32_t>(std::move(g), std::move(s), false, {}, end, d);
}
Tween To(std::function<int64_t()> g, std::function<void(int64_t)> s, int64_t end, float d) {
    return Make<int64_t>(std::move(g), std::move(s), false, {}, end, d);
}
Tween To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, float d) {
    return Make<Vec2>(std::move(g), std::move(s), false, {}, end, d);
}
Tween To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, float d) {
    return Make<Vec3>(std::move(g), std::move(s), false, {}, end, d);
}
Tween To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
    return Make<Color>(std::move(g), std::move(s), false, {}, end, d);
}

Tween FromTo(std::function<void(float)> s, float a, float b, float d) {
    return Make<float>({}, std::move(s), true, a, b, d);
}
Tween FromTo(std::function<void(int32_t)> s, int32_t a, int32_t b, float d) {
    return Make<int32_t>({}, std::move(s), true, a, b, d);
}
Tween FromTo(std::function<void(int64_t)> s, int64_t a, int64_t b, float d) {
    return Make<int64_t>({}, std::move(s), true, a, b, d);
}
Tween FromTo(std::function<void(Vec2)> s, Vec2 a, Vec2 b, float d) {
    return Make<Vec2>({}, std::move(s), true, a, b, d);
}
Tween FromTo(std::function<void(Vec3)> s, Vec3 a, Vec3 b, float d) {
    return Make<Vec3>({}, std::move(s), true, a, b, d);
}
Tween FromTo(std::function<void(Color)> s, Color a, Color b, float d) {
    return Make<Color>({}, std::move(s), true, a, b, d);
}

Tween RotateTo(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
    Tween t = Make<Vec3>(std::move(getter), std::move(setter), false, {}, end, duration);
    if (auto* node = dynamic_cast<TweenDetail::Tweener<Vec3>*>(t.Core().get())) node->shortestAngles = true;
    return t;
}

Tween Interval(float duration) {
    TweenManager* m = Manager();
    if (!m) return {};
    auto node = std::make_shared<TweenDetail::IntervalNode>();
    node->duration = std::max(0.0, static_cast<double>(duration));
    node->ease = Ease::Linear;
    m->Add(node);
    return Tween(node);
}

Sequence NewSequence() {
    TweenManager* m = Manager();
    if (!m) return {};
    auto node = std::make_shared<SequenceNode>();
    m->Add(node);
    return Sequence(node);
}

int Kill(const GameObjectRef& target, bool complete) {
    if (target.IsEmpty()) return 0;
    return KillWhere([&](const Node& n) { return n.hasTarget && n.target == target; }, complete);
}

namespace {

// The node, or a tween on its timeline, moves `root` or an object under it.
bool MovesUnder(const Node& n, const GameObject& root) {
    if (n.hasTarget) {
        const GameObject* target = n.target.Get();
        if (target && target->IsChildOf(&root)) return true;
    }
    if (const auto* sequence = dynamic_cast<const SequenceNode*>(&n))
        for (const SequenceNode::Item& item : sequence->items)
            if (item.tween && MovesUnder(*item.tween, root)) return true;
    return false;
}

}  // namespace

int KillUnder(const GameObject& root, bool complete) {
    return KillWhere([&](const Node& n) { return MovesUnder(n, root); }, complete);
}

int KillById(std::string_view id, bool complete) {
    return KillWhere([&](const Node& n) { return n.id == id; }, complete);
}

int KillAll(bool complete) {
    return KillWhere([](const Node&) { return true; }, complete);
}

int Complete(const GameObjectRef& target, bool withCallbacks) {
    TweenManager* m = TweenManager::Current();
    if (!m || target.IsEmpty()) return 0;
    int n = 0;
    for (Tween& t : m->ActiveTweens()) {
        const Node& node = *t.Core();
        if (!node.hasTarget || node.target != target || node.Infinite()) continue;
        t.Complete(withCallbacks);
        ++n;
    }
    return n;
}

bool IsTweening(const GameObjectRef& target) {
    TweenManager* m = TweenManager::Current();
    if (!m || target.IsEmpty()) return false;
    for (const Tween& t : m->ActiveTweens())
        if (t.Core()->hasTarget && t.Core()->target == target) return true;
    return false;
}

bool IsTweeningId(std::string_view id) {
    TweenManager* m = TweenManager::Current();
    if (!m) return false;
    for (const Tween& t : m->ActiveTweens())
        if (t.Core()->id == id) return true;
    return false;
}

void SetInstantComplete(bool on) {
    if (TweenManager* m = Manager()) m->instantComplete = on;
}
bool InstantComplete() {
    TweenManager* m = TweenManager::Current();
    return m && m->instantComplete;
}
void SetDefaultEase(Ease ease) {
    if (TweenManager* m = Manager()) m->defaultEase = ease;
}
void SetAutoPlay(bool on) {
    if (TweenManager* m = Manager()) m->autoPlay = on;
}
int ActiveCount() {
    TweenManager* m = TweenManager::Current();
    return m ? m->ActiveCount() : 0;
}

}  // namespace Tweens

}  // namespace QXGame::Platform
