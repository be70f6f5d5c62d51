#pragma once
// The video player stand-in. There is no decoder: clips are known by their address in the clip
// catalogue (length in seconds, picture size, how many frames preparing takes, or that the
// clip is broken), and a player only keeps time.
//
// Nothing is reported inside a call. Prepare, Play and the clip's end are answered by the
// player's per-frame update, in a later frame:
//   prepareCompleted   the clip is ready (at least one frame after Prepare; a catalogue entry
//                      may ask for more), or errorReceived for an address the catalogue does not
//                      know or marks broken (the player is then not prepared);
//   started            in the frame after Play (a Play before the clip is ready prepares it and
//                      starts once it is); time counts from that frame on;
//   loopPointReached   the clip reached its end: a looping player goes on from the start, the
//                      others stop there once the event has been heard (IsPlaying is still
//                      true inside it);
//   errorReceived      also while playing: at the catalogue entry's failAt second, or at the
//                      next update after InjectError; the player then stops and forgets the
//                      prepared clip.
// Players run only while their object is active (a hidden form's player waits). Time is real
// frame time unless set to game time.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/RawImage.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIEvent.h"

namespace QXGame::Platform {

struct VideoClipInfo {
    double length = 0.0;
    int32_t width = 1920;
    int32_t height = 1080;
    // Frames from Prepare to prepareCompleted (at least 1).
    int32_t prepareFrames = 1;
    // Preparing it ends in errorReceived.
    bool broken = false;
    // Seconds into playing at which it fails (errorReceived); negative: never.
    double failAt = -1.0;
};

// Clips by address; process-wide like the template registry, so tests remove what they add.
class VideoClipCatalog {
public:
    // `address` is a full address or a bare file name ("LaunchVideo.mp4"), which then stands for
    // that file in any folder.
    static void Register(std::string address, VideoClipInfo info);
    static bool Unregister(std::string_view address);
    static void Clear();
    // The entry of that exact address, else of its file name; nullptr when unknown.
    static const VideoClipInfo* Find(std::string_view address);
};

class VideoPlayer : public Component {
public:
    enum class TimeSource { RealTime, GameTime };

    UIEvent<VideoPlayer&> prepareCompleted;
    UIEvent<VideoPlayer&> started;
    UIEvent<VideoPlayer&> loopPointReached;
    UIEvent<VideoPlayer&, const std::string&> errorReceived;

    bool isLooping = false;
    bool playOnAwake = false;
    TimeSource timeSource = TimeSource::RealTime;
    // Where the picture goes; the game makes one per clip.
    std::shared_ptr<RenderTexture> targetTexture;

    const std::string& Url() const { return _url; }
    // A new address stops the player and forgets what was prepared.
    void SetUrl(std::string url);

    void Prepare();
    void Play();
    void Pause();
    // Stops, rewinds and forgets the prepared clip.
    void Stop();

    bool IsPrepared() const { return _prepared; }
    bool IsPreparing() const { return _preparing; }
    bool IsPlaying() const { return _playing; }
    bool IsPaused() const { return _paused; }
    // Seconds into the clip.
    double Time() const { return _time; }
    // Jumps (clamped to the clip); a jump to the end ends the clip at the next update.
    void SetTime(double seconds);
    // A decoder failure: reported by errorReceived at the next update (tests and tools).
    void InjectError(std::string message) { _injectedError = std::move(message); }
    // The prepared clip's length and picture size (0 before it is prepared).
    double Length() const { return _prepared ? _clip.length : 0.0; }
    int32_t Width() const { return _prepared ? _clip.width : 0; }
    int32_t Height() const { return _prepared ? _clip.height : 0; }

protected:
    void Start() override;
    void Update() override;

private:
    int64_t Frame() const;
    std::string _url;
    VideoClipInfo _clip;
    bool _preparing = false;
    bool _prepared = false;
    int64_t _prepareDueFrame = 0;
    bool _playRequested = false;
    int64_t _playRequestFrame = 0;
    bool _playing = false;
    bool _paused = false;
    double _time = 0.0;
    std::optional<std::string> _injectedError;
};

}  // namespace QXGame::Platform
