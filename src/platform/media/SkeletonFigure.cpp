/*
 * Plays named animations as pure timing: no bones, just durations read from JSON and a clock for
 * each entry. Each track holds a current entry and a queue; SetAnimation replaces both,
 * AddAnimation appends, and Update advances the clocks, raises completes and hands over to queued
 * entries. Listeners run in the middle of these steps and may change the tracks or destroy the
 * figure. State is therefore settled before an event is raised, and looked up again afterwards.
 */
#include "platform/media/SkeletonFigure.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {

std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text, std::string name, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<SkeletonData> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // line turns into an ordinary failure.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("skeleton data is not a JSON object");
    auto data = std::make_shared<SkeletonData>();
    data->name = std::move(name);
    if (auto it = doc.find("animations"); it != doc.end()) {
        if (!it->is_object()) return fail("\"animations\" is not an object");
        for (const auto& [anim, length] : it->items()) {
            if (!length.is_number() || length.get<double>() < 0.0 || !std::isfinite(length.get<double>()))
                return fail("the length of animation '" + anim + "' is not a number of seconds");
            data->animations[anim] = length.get<float>();
        }
    }
    // Width and height are optional: a missing or non-numeric one reads as 0 instead of failing
    // the parse.
    auto number = [&](const char* key) {
        auto it = doc.find(key);
        return it != doc.end() && it->is_number() ? it->get<float>() : 0.0f;
    };
    data->size = {number("width"), number("height")};
    return data;
}

// The old tracks end while the old data is still in place, so their end listeners see the skeleton
// they played on.
void SkeletonFigure::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    ClearTracks();
    _data = std::move(data);
}

void SkeletonFigure::Initialize() { ClearTracks(); }

bool SkeletonFigure::HasAnimation(std::string_view name) const {
    return _data && _data->animations.find(name) != _data->animations.end();
}

// Checks the name before any track is touched, so a failed SetAnimation or AddAnimation leaves
// playback as it was. The duration is copied into the entry, which then no longer needs the
// skeleton data.
std::shared_ptr<SkeletonTrackEntry> SkeletonFigure::MakeEntry(int32_t track, const std::string& animation, bool loop) {
    if (!HasAnimation(animation)) {
        EngineLog::Error("Animation not found: " + animation +
                         (_data ? " (skeleton '" + _data->name + "')" : std::string(" (no skeleton data)")));
        return nullptr;
    }
    auto entry = std::make_shared<SkeletonTrackEntry>();
    entry->_animation = animation;
    entry->_track = track;
    entry->_loop = loop;
    entry->_duration = _data->animations.find(animation)->second;
    return entry;
}

// The entry becomes current before the events, so a start listener calling GetCurrent already
// finds it.
void SkeletonFigure::Begin(const std::shared_ptr<SkeletonTrackEntry>& entry) {
    entry->_current = true;
    _tracks[entry->_track].current = entry;
    entry->start.Invoke(*entry);
    onStart.Invoke(*entry);
}

// The `_ended` flag lets the end events go out once per entry. Null is accepted because a track
// may have had nothing playing.
void SkeletonFigure::Finish(const std::shared_ptr<SkeletonTrackEntry>& entry) {
    if (!entry || entry->_ended) return;
    entry->_current = false;
    entry->_ended = true;
    entry->end.Invoke(*entry);
    onEnd.Invoke(*entry);
}

// The track time at which the entry next completes. A 2 s loop at 5 s gives 2 * (1 + 2) = 6; a
// one-shot of 2 s gives 2 while it plays, and its current time once past that.
float SkeletonFigure::CompletePoint(const SkeletonTrackEntry& e) {
    if (e._duration <= 0.0f) return e._trackTime;
    if (e._loop) return e._duration * static_cast<float>(1 + static_cast<int>(e._trackTime / e._duration));
    return e._trackTime < e._duration ? e._duration : e._trackTime;
}

std::shared_ptr<SkeletonTrackEntry> SkeletonFigure::SetAnimation(int32_t track, const std::string& animation,
                                                                 bool loop) {
    auto entry = MakeEntry(track, animation, loop);
    if (!entry) return nullptr;
    Track& t = _tracks[track];
    auto old = t.current;
    // The track is emptied before Finish, so end listeners see neither the old entry nor its
    // queue. Queued entries never started, so they are marked ended without an end event.
    auto queued = std::move(t.queue);
    t.queue.clear();
    t.current = nullptr;
    for (auto& q : queued) q->_ended = true;
    Finish(old);
    Begin(entry);
    return entry;
}

std::shared_ptr<SkeletonTrackEntry> SkeletonFigure::AddAnimation(int32_t track, const std::string& animation,
                                                                 bool loop, float delay) {
    auto entry = MakeEntry(track, animation, loop);
    if (!entry) return nullptr;
    Track& t = _tracks[track];
    if (!t.current) {
        Begin(entry);
        return entry;
    }
    const SkeletonTrackEntry& last = t.queue.empty() ? *t.current : *t.queue.back();
    // Relative to the end of what plays before it (for a queued one: its own length).
    float at = delay;
    // A positive delay counts from the start of the preceding entry, zero or less from its end.
    // Behind a 2 s loop now at 5 s, a delay of -0.5 gives 6 - 0.5 = 5.5 on that loop's clock. A
    // queued predecessor has not started, so its plain length is used.
    if (delay <= 0.0f) at += t.queue.empty() ? CompletePoint(last) : last._duration;
    entry->_delay = std::max(0.0f, at);
    t.queue.push_back(entry);
    return entry;
}

void SkeletonFigure::ClearTrack(int32_t track) {
    auto found = _tracks.find(track);
    if (found == _tracks.end()) return;
    auto current = found->second.current;
    for (auto& q : found->second.queue) q->_ended = true;
    // Erased before Finish, so an end listener can start a new animation on this track without it
    // being wiped here.
    _tracks.erase(found);
    Finish(current);
}

void SkeletonFigure::ClearTracks() {
    // Indices are copied first because ClearTrack erases from the map being walked.
    std::vector<int32_t> tracks;
    for (const auto& [index, t] : _tracks) tracks.push_back(index);
    for (int32_t index : tracks) ClearTrack(index);
}

std::shared_ptr<SkeletonTrackEntry> SkeletonFigure::GetCurrent(int32_t track) const {
    auto found = _tracks.find(track);
    return found == _tracks.end() ? nullptr : found->second.current;
}

void SkeletonFigure::Update() {
    Host* host = Host::Current();
    if (!host || _tracks.empty()) return;
    const float dt = (unscaledTime ? host->Time().unscaledDeltaTime : host->Time().deltaTime) * timeScale;
    // A paused or negative clock changes nothing, so even zero-length entries do not complete.
    if (dt <= 0.0f) return;
    // A listener may destroy this figure, so liveness is tested after the events and before
    // members are touched again.
    const ComponentRef<SkeletonFigure> self(this);
    std::vector<int32_t> indices;
    for (const auto& [index, t] : _tracks) indices.push_back(index);
    for (int32_t index : indices) {
        auto found = _tracks.find(index);
        if (found == _tracks.end()) continue;
        std::shared_ptr<SkeletonTrackEntry> entry = found->second.current;
        if (!entry) continue;
        float remaining = dt;
        // One entry at a time: its completes, then a queued entry taking over with what is left.
        while (entry && self.IsAlive()) {
            const float before = entry->_trackTime;
            std::shared_ptr<SkeletonTrackEntry> next;
            if (auto t = _tracks.find(index); t != _tracks.end() && !t->second.queue.empty())
                next = t->second.queue.front();
            const float handOver = next ? next->_delay : std::numeric_limits<float>::infinity();
            // Stops at the hand-over point but never moves time back. From 1.9 with 0.3 left and a
            // hand-over at 2.0, the entry stops at 2.0 and 0.2 passes to the next one.
            const float after = std::min(before + remaining, std::max(before, handOver));
            entry->_trackTime = after;
            if (entry->_duration > 0.0f) {
                // Counts the completions due by now, so a long frame raises several: a 0.5 s loop
                // at 1.2 s has 2 due. The small slack absorbs float sums landing just short of the
                // end.
                const int32_t total = entry->_loop ? static_cast<int32_t>(std::floor(after / entry->_duration + 1e-6f))
                                                   : (after + 1e-6f >= entry->_duration ? 1 : 0);
                while (entry->_completed < total && !entry->_ended) {
                    ++entry->_completed;
                    entry->complete.Invoke(*entry);
                    if (!self.IsAlive()) return;
                    onComplete.Invoke(*entry);
                    if (!self.IsAlive()) return;
                }
            } else if (entry->_completed == 0) {
                // An entry of zero length completes once, on its first advance, even when looped;
                // dividing by its duration is avoided.
                ++entry->_completed;
                entry->complete.Invoke(*entry);
                if (!self.IsAlive()) return;
                onComplete.Invoke(*entry);
                if (!self.IsAlive()) return;
            }
            auto t = _tracks.find(index);
            // A listener may have replaced or cleared the track.
            if (t == _tracks.end() || t->second.current != entry || !next || t->second.queue.empty() ||
                t->second.queue.front() != next || after + 1e-6f < handOver)
                break;
            remaining -= after - before;
            t->second.queue.erase(t->second.queue.begin());
            // Left empty while the end events run, which lets the check below notice an animation
            // started by a listener. That one, or a cleared track, takes precedence over `next`.
            t->second.current = nullptr;
            Finish(entry);
            if (!self.IsAlive()) return;
            if (auto again = _tracks.find(index); again == _tracks.end() || again->second.current) break;
            Begin(next);
            if (!self.IsAlive()) return;
            entry = next;
            // With time left over, the loop runs again and advances the new entry within this same
            // frame.
            if (remaining <= 0.0f) break;
        }
    }
}

// Teardown raises no events: queued entries are marked ended and the tracks are simply dropped.
void SkeletonFigure::OnDestroy() {
    for (auto& [index, t] : _tracks)
        for (auto& q : t.queue) q->_ended = true;
    _tracks.clear();
}

}  // namespace QXGame::Platform
