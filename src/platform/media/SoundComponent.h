#pragma once
// The framework's sound component, headless: named sound groups with a mute flag and a volume,
// plays by asset name that return a serial id, stops by serial id with an optional fade-out,
// and a record of every play. There is no audio device, so "playing" is bookkeeping on the
// Host's unscaled frame time: a play starts at the moment it is asked for, fades in over its
// fade-in time, and after a stop with a fade-out keeps sounding (fading) until the fade ends.
// Tests and presenters read what sounds through Playing() and CurrentVolume().
//
//   sound.AddSoundGroup("Music");
//   PlaySoundParams p; p.loop = true; p.fadeInSeconds = 1.0f;
//   int32_t id = sound.PlaySound("Assets/GameAsset/Sounds/Music/BGM83010.ogg", "Music", 20, p);
//   sound.StopSound(id, 1.0f);
//
// Not modelled: agent counts and replacement by priority (a group plays any number of sounds),
// spatial placement, and asset loading (a play does not check that its asset exists).
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame::Platform {

class Host;

struct PlaySoundParams {
    float time = 0.0f;  // start position in the clip, seconds
    bool muteInSoundGroup = false;
    bool loop = false;
    int32_t priority = 0;  // play priority (not the load priority)
    float volumeInSoundGroup = 1.0f;
    float fadeInSeconds = 0.0f;
    float pitch = 1.0f;
    float panStereo = 0.0f;
    float spatialBlend = 0.0f;
    float maxDistance = 100.0f;
    float dopplerLevel = 1.0f;
};

// The engine's audio output settings; what a stop can save and a play can restore.
struct AudioConfiguration {
    int32_t sampleRate = 48000;
    int32_t dspBufferSize = 1024;
    std::string speakerMode = "Stereo";
    friend bool operator==(const AudioConfiguration&, const AudioConfiguration&) = default;
};

struct SoundGroupState {
    std::string name;
    bool mute = false;
    float volume = 1.0f;
};

struct SoundPlayRecord {
    int32_t serialId = 0;
    std::string assetName;
    std::string soundGroup;
    int32_t loadPriority = 0;
    PlaySoundParams params;
    std::any userData;
    double startTime = 0.0;            // unscaled seconds of the Host
    std::optional<double> stopTime;    // when the stop was asked for
    float fadeOutSeconds = 0.0f;
    std::string failure;               // why the play never started (e.g. no such group)
};

class SoundComponent {
public:
    // Time comes from `host` (Host::Current() when null, or 0 without one).
    explicit SoundComponent(Host* host = nullptr);

    // False (and an error line) for an empty name or a group that exists.
    bool AddSoundGroup(const std::string& name, float volume = 1.0f, bool mute = false);
    bool HasSoundGroup(std::string_view name) const;
    // nullptr for an unknown group.
    SoundGroupState* GetSoundGroup(std::string_view name);
    const SoundGroupState* GetSoundGroup(std::string_view name) const;
    std::vector<std::string> SoundGroupNames() const;

    // Starts a play and returns its serial id (from 1 upwards). A play into an unknown group is
    // recorded as failed with an error line and never sounds; its serial id is still returned.
    int32_t PlaySound(const std::string& assetName, const std::string& soundGroupName, int32_t loadPriority = 0,
                      const PlaySoundParams& params = {}, std::any userData = {});
    // Stops a play (with a fade-out it sounds until the fade ends). False when that serial id
    // is not sounding or was already stopped.
    bool StopSound(int32_t serialId, float fadeOutSeconds = 0.0f);
    void StopAllSounds(float fadeOutSeconds = 0.0f);

    // Still sounding now: started, not failed, and not stopped or still fading out.
    bool IsPlaying(int32_t serialId) const;
    std::vector<const SoundPlayRecord*> Playing() const;
    // Every play so far, in the order asked for.
    const std::vector<SoundPlayRecord>& History() const { return _history; }
    const SoundPlayRecord* Find(int32_t serialId) const;

    // What the listener hears from this play now: 0 when it is not sounding or its group or the
    // play is muted; else group volume x volume in group x fade factor (linear fades).
    float CurrentVolume(int32_t serialId) const;

    // A clip of known length ends on its own when it does not loop; unknown lengths never do.
    void SetClipLength(const std::string& assetName, float seconds);

    AudioConfiguration GetAudioConfiguration() const { return _configuration; }
    void ResetAudioConfiguration(const AudioConfiguration& configuration);
    int32_t AudioConfigurationResets() const { return _configurationResets; }

private:
    double Now() const;
    bool Sounding(const SoundPlayRecord& r, double now) const;

    Host* _host;
    std::vector<SoundGroupState> _groups;
    std::vector<SoundPlayRecord> _history;
    std::map<std::string, float, std::less<>> _clipLengths;
    AudioConfiguration _configuration;
    int32_t _configurationResets = 0;
    int32_t _nextSerialId = 1;
};

}  // namespace QXGame::Platform
