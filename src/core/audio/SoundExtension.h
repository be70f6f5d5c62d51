#pragma once
// Music, sound effects and voice lines through the framework's sound component, by sound id.
// A sound id is both the row id of the Sound table (group, volume, loop) and the asset id whose
// path the asset-id table gives. Music is one track at a time: every PlayMusic fades the previous
// track out over FadeVolumeDuration while the new one fades in. Effects and voice lines are
// skipped while the player has muted sound; music is silenced by muting the "Music" group.
//
//   SoundExtension::PlaySound(*GameEntry::Sound, 82000);          // the common button sound
//   SoundExtension::PlayMusic(*GameEntry::Sound, 83010);
#include <any>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/media/SoundComponent.h"

namespace QXGame {

class SoundExtension {
public:
    static constexpr float FadeVolumeDuration = 1.0f;
    // Play priority of music tracks.
    static constexpr int32_t MusicPriority = 64;

    // Serial id of the music track playing; none when stopped.
    static inline std::optional<int32_t> s_MusicSerialId;
    // Sound id of the last music started.
    static inline int32_t CurrentMusicID = 0;

    // "Setting.MusicMuted" and "Setting.SoundMuted" (false without a settings store).
    static bool IsMusicMute();
    static bool IsSoundMute();

    // The serial id of the new track, or none: for an id of 0 or less (the current music goes
    // on), an id without a Sound row or without an asset path (the current music has stopped).
    static std::optional<int32_t> PlayMusic(Platform::SoundComponent& soundComponent, int32_t musicId,
                                            std::any userData = {}, bool resetAudioSettings = false);
    static void StopMusic(Platform::SoundComponent& soundComponent, bool saveAudioConfiguration = false);

    // The serial id; -1 when the sound has no asset path; none when sound is muted or the id has
    // no Sound row.
    static std::optional<int32_t> PlaySound(Platform::SoundComponent& soundComponent, int32_t soundId);
    // A voice line in group "Dubbing"; -1 when sound is muted or the id has no asset path.
    static int32_t PlayDubbing(Platform::SoundComponent& soundComponent, int32_t assetID);
    // The serial id, or -1 when the id has no asset path.
    static int32_t PlaySoundByAssetID(Platform::SoundComponent& soundComponent, int32_t assetID,
                                      const std::string& soundGroup, float spatialBlend, float time, float volume,
                                      int32_t priority, float maxDistance, float dopplerLevel, float pitch,
                                      bool loop);

    // Group switches; an empty name or a name without a group does nothing (IsMuted: true,
    // GetVolume: 0). SetVolume flushes the settings store after setting the volume.
    static void Mute(Platform::SoundComponent& soundComponent, std::string_view soundGroupName, bool mute);
    static bool IsMuted(const Platform::SoundComponent& soundComponent, std::string_view soundGroupName);
    static float GetVolume(const Platform::SoundComponent& soundComponent, std::string_view soundGroupName);
    static void SetVolume(Platform::SoundComponent& soundComponent, std::string_view soundGroupName, float volume);

    // Forgets the music state and any saved audio configuration (a new run, a new test).
    static void ResetRunState();

private:
    static inline std::optional<Platform::AudioConfiguration> _audioConfiguration;
};

}  // namespace QXGame
