#pragma once
// Particle stand-ins: a particle system only keeps time. Play starts it from 0; a system that
// does not loop stops by itself once its duration has passed; Stop stops it at once. Either
// way `stopped` fires in the per-frame update that notices (a later frame than Stop), so a
// listener never runs inside the call that stopped it. Systems run only while their object is
// active, on game time unless set to real time.
#include "platform/kernel/SceneObject.h"
#include "platform/ui/UIEvent.h"

namespace QXGame::Platform {

class ParticleSystem : public Component {
public:
    UIEvent<ParticleSystem&> stopped;

    float duration = 1.0f;
    bool loop = false;
    // Plays when the system first updates (a template may switch it off before then).
    bool playOnAwake = true;
    bool useUnscaledTime = false;

    void Play();
    void Stop();
    // Back to time 0 (keeps playing if it was).
    void Clear() { _time = 0.0f; }
    bool IsPlaying() const { return _playing; }
    bool IsStopped() const { return !_playing; }
    // Seconds since Play.
    float Time() const { return _time; }
    // Times Play was called (tests and presenters count bursts).
    int PlayCount() const { return _playCount; }

protected:
    void Start() override;
    void Update() override;

private:
    bool _playing = false;
    bool _stopPending = false;
    float _time = 0.0f;
    int _playCount = 0;
};

// The UI variant sits on a canvas; it plays the system on the same object.
class UIParticle : public Component {
public:
    ParticleSystem* System() const { return GetComponent<ParticleSystem>(); }
    void Play() {
        if (auto* s = System()) s->Play();
    }
    void Stop() {
        if (auto* s = System()) s->Stop();
    }
};

}  // namespace QXGame::Platform
