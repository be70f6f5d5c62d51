#pragma once
// The 2D skeletal figure stand-in. There are no bones: a skeleton's data names its animations
// and their lengths, and a figure keeps, per track, the animation playing and the ones queued
// after it, advancing them with host time in its per-frame update.
//
// Events (on the figure for every entry, and on each entry for itself):
//   start     an entry becomes current: inside SetAnimation, or in the update in which a queued
//             entry takes over;
//   complete  in the update in which an entry reaches the end of its animation, and again at
//             every end of a looping one;
//   end       an entry stops being current (replaced, cleared, or followed by a queued one),
//             after its complete when both happen at once.
// A queued entry (AddAnimation) with a delay of 0 or less starts when the entry before it
// completes (its current loop, for a looping one), plus the (negative) delay; a positive delay
// counts from the start of the entry before it instead, and may cut that one short.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIEvent.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

struct SkeletonData {
    std::string name;
    // Animation name -> length in seconds.
    std::map<std::string, float, std::less<>> animations;
    // The figure's bounds, for fitting its rectangle.
    Vec2 size;

    // Reads {"animations": {"Idle": 2.0, "Touch": 1.2}, "width": 420, "height": 860}; nullptr
    // with `error` set when the text is not such an object or a length is not a number >= 0.
    static std::shared_ptr<SkeletonData> Parse(std::string_view text, std::string name, std::string* error = nullptr);
};

class SkeletonTrackEntry {
public:
    UIEvent<SkeletonTrackEntry&> start;
    UIEvent<SkeletonTrackEntry&> complete;
    UIEvent<SkeletonTrackEntry&> end;

    const std::string& Animation() const { return _animation; }
    int32_t TrackIndex() const { return _track; }
    bool Loop() const { return _loop; }
    // Seconds since it became current.
    float TrackTime() const { return _trackTime; }
    float AnimationDuration() const { return _duration; }
    int32_t CompletedLoops() const { return _completed; }
    bool IsCurrent() const { return _current; }
    // It is no longer current and will not be (replaced, cleared, ended).
    bool IsEnded() const { return _ended; }

private:
    friend class SkeletonFigure;
    std::string _animation;
    int32_t _track = 0;
    bool _loop = false;
    float _duration = 0.0f;
    float _delay = 0.0f;  // queued: when to take over, in the previous entry's track time
    float _trackTime = 0.0f;
    int32_t _completed = 0;
    bool _current = false;
    bool _ended = false;
};

class SkeletonFigure : public Component {
public:
    UIEvent<SkeletonTrackEntry&> onStart;
    UIEvent<SkeletonTrackEntry&> onComplete;
    UIEvent<SkeletonTrackEntry&> onEnd;

    float timeScale = 1.0f;
    bool unscaledTime = false;

    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* Data() const { return _data.get(); }
    // Starts over with the data: every track cleared (their end events).
    void Initialize();
    bool HasAnimation(std::string_view name) const;

    // Replaces the track's current and queued entries. nullptr (with an error line) for an
    // animation the data does not have.
    std::shared_ptr<SkeletonTrackEntry> SetAnimation(int32_t track, const std::string& animation, bool loop);
    // Queues after the track's last entry (starts at once on an empty track).
    std::shared_ptr<SkeletonTrackEntry> AddAnimation(int32_t track, const std::string& animation, bool loop,
                                                     float delay);
    void ClearTracks();
    void ClearTrack(int32_t track);
    std::shared_ptr<SkeletonTrackEntry> GetCurrent(int32_t track) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Track {
        std::shared_ptr<SkeletonTrackEntry> current;
        std::vector<std::shared_ptr<SkeletonTrackEntry>> queue;
    };
    std::shared_ptr<SkeletonTrackEntry> MakeEntry(int32_t track, const std::string& animation, bool loop);
    void Begin(const std::shared_ptr<SkeletonTrackEntry>& entry);
    void Finish(const std::shared_ptr<SkeletonTrackEntry>& entry);
    // The previous entry's track time at which `next` takes over.
    static float CompletePoint(const SkeletonTrackEntry& entry);

    std::shared_ptr<const SkeletonData> _data;
    std::map<int32_t, Track> _tracks;
};

}  // namespace QXGame::Platform
