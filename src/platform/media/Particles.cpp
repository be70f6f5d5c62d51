/*
 * Keeps a particle system's clock: Play and Stop only set state, and Update advances the time and
 * reports the stop.
 */
#include "platform/media/Particles.h"

#include "platform/kernel/Host.h"

namespace QXGame::Platform {

// Also drops a stop not yet reported, so `stopped` stays silent for it.
void ParticleSystem::Play() {
    _playing = true;
    _stopPending = false;
    _time = 0.0f;
    ++_playCount;
}

void ParticleSystem::Stop() {
    if (!_playing) return;
    _playing = false;
    _stopPending = true;
}

void ParticleSystem::Start() {
    if (playOnAwake && !_playing && _playCount == 0) Play();
}

void ParticleSystem::Update() {
    Host* host = Host::Current();
    if (!host) return;
    if (_playing) {
        _time += useUnscaledTime ? host->Time().unscaledDeltaTime : host->Time().deltaTime;
        if (!loop && _time + static_cast<float>(GameTime::kEpsilon) >= duration) {
            _playing = false;
            _stopPending = true;
        }
    }
    if (_stopPending) {
        // Cleared before the call, so a Stop made by a listener after replaying is kept for the
        // next update.
        _stopPending = false;
        stopped.Invoke(*this);
    }
}

}  // namespace QXGame::Platform
