/*
 * Simulates video playback as flags and a clock moved forward by the host's frames. Prepare, Play
 * and Pause only change flags and due frames; Update acts on them in a fixed order: finish
 * preparing, report an injected error, advance the time and handle the clip's end, then start a
 * requested play. Any event may run a listener that stops or destroys the player, so Update checks
 * again, or returns, after each one.
 */
#include "platform/media/VideoPlayer.h"

#include <algorithm>
#include <map>

#include "platform/kernel/Host.h"

namespace QXGame::Platform {

namespace {

// A function-local static is built on first use, so registering from another static initializer
// works too.
std::map<std::string, VideoClipInfo, std::less<>>& Clips() {
    static std::map<std::string, VideoClipInfo, std::less<>> clips;
    return clips;
}

std::string_view FileName(std::string_view address) {
    const size_t slash = address.find_last_of("/\\");
    return slash == std::string_view::npos ? address : address.substr(slash + 1);
}

}  // namespace

// At least one frame of preparing keeps the answer out of the frame that asked. A length of 0 or
// more keeps the clamp in SetTime valid. Registering an address again overwrites its entry.
void VideoClipCatalog::Register(std::string address, VideoClipInfo info) {
    info.prepareFrames = std::max(1, info.prepareFrames);
    info.length = std::max(0.0, info.length);
    Clips()[std::move(address)] = info;
}

bool VideoClipCatalog::Unregister(std::string_view address) {
    auto& clips = Clips();
    auto found = clips.find(address);
    if (found == clips.end()) return false;
    clips.erase(found);
    return true;
}

void VideoClipCatalog::Clear() { Clips().clear(); }

// The fallback works one way: "Videos/A.mp4" finds an entry "A.mp4", but "A.mp4" does not find an
// entry "Videos/A.mp4". The pointer refers into the map and is good until that entry is
// unregistered or the catalogue cleared.
const VideoClipInfo* VideoClipCatalog::Find(std::string_view address) {
    if (address.empty()) return nullptr;
    const auto& clips = Clips();
    if (auto found = clips.find(address); found != clips.end()) return &found->second;
    if (auto found = clips.find(FileName(address)); found != clips.end()) return &found->second;
    return nullptr;
}

// ---- player ----

int64_t VideoPlayer::Frame() const {
    Host* host = Host::Current();
    return host ? host->Time().frameCount : 0;
}

void VideoPlayer::SetUrl(std::string url) {
    if (url == _url) return;
    Stop();
    _url = std::move(url);
}

void VideoPlayer::Prepare() {
    if (_prepared || _preparing) return;
    _preparing = true;
    const VideoClipInfo* clip = VideoClipCatalog::Find(_url);
    // With 3 prepare frames asked for in frame 10, the clip is due in frame 13. An unknown address
    // gets a due frame as well, so that Update reports its error.
    _prepareDueFrame = Frame() + (clip ? clip->prepareFrames : 1);
}

void VideoPlayer::Play() {
    if (_playing) return;
    _playRequested = true;
    _playRequestFrame = Frame();
    if (!_prepared) Prepare();
}

// Also withdraws a Play that has not started yet. The time and the prepared clip are kept, so a
// later Play resumes from here.
void VideoPlayer::Pause() {
    _playRequested = false;
    if (!_playing) return;
    _playing = false;
    _paused = true;
}

void VideoPlayer::Stop() {
    _playRequested = false;
    _playing = false;
    _paused = false;
    _preparing = false;
    _prepared = false;
    _time = 0.0;
}

// Before the clip is prepared the length counts as 0, so any jump lands on 0.
void VideoPlayer::SetTime(double seconds) {
    const double length = _prepared ? _clip.length : 0.0;
    _time = std::clamp(seconds, 0.0, length);
}

void VideoPlayer::Start() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    Host* host = Host::Current();
    if (!host) return;
    const int64_t frame = host->Time().frameCount;
    const GameObjectRef self = gameObject()->Ref();
    // Listeners may destroy the player's object or stop it; each step checks what is left.
    auto gone = [&] { return !self.IsAlive() || !IsActiveAndEnabled(); };

    if (_preparing && frame >= _prepareDueFrame) {
        _preparing = false;
        // Looked up afresh, so a clip registered or removed since Prepare counts as it is now. The
        // copy below then shields playback from later catalogue changes.
        const VideoClipInfo* clip = VideoClipCatalog::Find(_url);
        if (!clip || clip->broken) {
            _playRequested = false;
            errorReceived.Invoke(*this, _url.empty() ? std::string("The video player has no address.")
                                                     : "Cannot open the video '" + _url + "'.");
            return;
        }
        _clip = *clip;
        _prepared = true;
        prepareCompleted.Invoke(*this);
        if (gone()) return;
    }

    // Stops first, so listeners see a stopped player. Callers return right after it, because a
    // listener may have destroyed the object.
    auto fail = [&](std::string message) {
        Stop();
        errorReceived.Invoke(*this, message);
    };
    if (_injectedError) {
        std::string message = std::move(*_injectedError);
        _injectedError.reset();
        fail(std::move(message));
        return;
    }

    if (_playing) {
        const float dt = timeSource == TimeSource::RealTime ? host->Time().unscaledDeltaTime : host->Time().deltaTime;
        _time += dt;
        if (_clip.failAt >= 0.0 && _time + GameTime::kEpsilon >= _clip.failAt) {
            fail("The video '" + _url + "' failed while playing.");
            return;
        }
        // Each end reached is reported; a clip without length ends once per frame at most.
        while (_playing && _time + GameTime::kEpsilon >= _clip.length) {
            // Read before the event, since a listener may change isLooping. With a length of 2, a
            // time of 6.1 loops through 4.1 and 2.1 to 0.1 and reports three ends.
            const bool looping = isLooping;
            if (looping) {
                _time = std::max(0.0, _time - _clip.length);
            } else {
                _time = _clip.length;
            }
            // Still playing while its listeners hear of the end; a clip that does not loop
            // stops right after.
            loopPointReached.Invoke(*this);
            if (!self.IsAlive()) return;
            if (!looping) _playing = false;
            // Without the length test, a looping clip of length 0 would never leave this loop.
            if (gone() || _clip.length <= 0.0) return;
        }
    }

    // Placed after the time step, so the starting frame adds no time: Play in frame 10 on a
    // prepared clip starts in frame 11 and first advances in frame 12.
    if (_playRequested && _prepared && !_playing && frame > _playRequestFrame) {
        _playRequested = false;
        _playing = true;
        _paused = false;
        if (_time + GameTime::kEpsilon >= _clip.length) _time = 0.0;  // played to its end before
        started.Invoke(*this);
    }
}

}  // namespace QXGame::Platform
