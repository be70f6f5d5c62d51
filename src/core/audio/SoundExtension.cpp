/*
 * Turns sound ids into play calls on the sound component passed in: a table row gives group,
 * volume and loop, and the asset-id table gives the path. The serial id of the music, its sound id
 * and the saved audio configuration are static, so all callers share one music state. PlayMusic
 * stops the old track before it looks up the new one. The stored mute settings hold back PlaySound
 * and PlayDubbing, while PlayMusic does not consult them.
 */
#include "core/audio/SoundExtension.h"

#include "core/data/DataTableAccess.h"
#include "platform/framework/GameEntry.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "platform/storage/SettingsStore.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

// A key that was never stored reads as false, so music and sound count as unmuted by default.
bool SettingOn(std::string_view key) { return GameEntry::Setting && GameEntry::Setting->GetBool(key, false); }

std::string AssetPathOf(int32_t id) { return ResourceIdentificationTool::Instance().GetAssetPathById(id); }

}  // namespace

bool SoundExtension::IsMusicMute() { return SettingOn(Constant::Setting::MusicMuted); }
bool SoundExtension::IsSoundMute() { return SettingOn(Constant::Setting::SoundMuted); }

std::optional<int32_t> SoundExtension::PlayMusic(Platform::SoundComponent& soundComponent, int32_t musicId,
                                                 std::any userData, bool resetAudioSettings) {
    // Must come before StopMusic, so that an id of 0 leaves the current track playing.
    if (musicId <= 0) return std::nullopt;
    // Has an effect only if an earlier StopMusic saved a configuration; the saved copy is kept and
    // can be applied again.
    if (resetAudioSettings && _audioConfiguration) soundComponent.ResetAudioConfiguration(*_audioConfiguration);
    StopMusic(soundComponent, false);
    const DRSound* row = GameTableRow<DRSound>(musicId);
    if (!row) return std::nullopt;
    const std::string path = AssetPathOf(musicId);
    // A track without an asset would be remembered as playing and never be replaced.
    if (path.empty()) return std::nullopt;
    CurrentMusicID = musicId;
    Platform::PlaySoundParams params;
    params.priority = MusicPriority;
    params.loop = row->Loop;
    params.volumeInSoundGroup = row->Volume;
    params.fadeInSeconds = FadeVolumeDuration;
    s_MusicSerialId = soundComponent.PlaySound(path, row->SoundGroup, Constant::AssetPriority::MusicAsset, params,
                                               std::move(userData));
    return s_MusicSerialId;
}

void SoundExtension::StopMusic(Platform::SoundComponent& soundComponent, bool saveAudioConfiguration) {
    if (saveAudioConfiguration) _audioConfiguration = soundComponent.GetAudioConfiguration();
    if (!s_MusicSerialId) return;
    soundComponent.StopSound(*s_MusicSerialId, FadeVolumeDuration);
    // Cleared at once although the fade-out still runs, so a second stop returns early instead of
    // stopping the same serial id again.
    s_MusicSerialId.reset();
}

std::optional<int32_t> SoundExtension::PlaySound(Platform::SoundComponent& soundComponent, int32_t soundId) {
    // Checked only when a sound starts; switching the setting later does not stop one already
    // playing through this call.
    if (IsSoundMute()) return std::nullopt;
    const DRSound* row = GameTableRow<DRSound>(soundId);
    if (!row) return std::nullopt;
    const std::string path = AssetPathOf(soundId);
    // The optional holds a value here, so a caller must also compare with -1 before treating the
    // result as a serial id.
    if (path.empty()) return -1;
    Platform::PlaySoundParams params;
    params.loop = row->Loop;
    params.volumeInSoundGroup = row->Volume;
    return soundComponent.PlaySound(path, row->SoundGroup, Constant::AssetPriority::SoundAsset, params);
}

int32_t SoundExtension::PlayDubbing(Platform::SoundComponent& soundComponent, int32_t assetID) {
    if (IsSoundMute()) return -1;
    // No Sound row is read, so the values are fixed: spatial blend 0, start time 0, volume 1,
    // priority 0, maximum distance 100, Doppler level and pitch 1, no loop.
    return PlaySoundByAssetID(soundComponent, assetID, "Dubbing", 0.0f, 0.0f, 1.0f, 0, 100.0f, 1.0f, 1.0f, false);
}

// Does not check the mute setting; a caller that must respect it tests first, as PlayDubbing does.
// Spatial blend comes before time and both are floats, so swapped arguments still compile.
int32_t SoundExtension::PlaySoundByAssetID(Platform::SoundComponent& soundComponent, int32_t assetID,
                                           const std::string& soundGroup, float spatialBlend, float time,
                                           float volume, int32_t priority, float maxDistance, float dopplerLevel,
                                           float pitch, bool loop) {
    const std::string path = AssetPathOf(assetID);
    if (path.empty()) return -1;
    Platform::PlaySoundParams params;
    params.time = time;
    params.volumeInSoundGroup = volume;
    params.priority = priority;
    params.spatialBlend = spatialBlend;
    params.maxDistance = maxDistance;
    params.dopplerLevel = dopplerLevel;
    params.pitch = pitch;
    params.loop = loop;
    return soundComponent.PlaySound(path, soundGroup, Constant::AssetPriority::SoundAsset, params);
}

void SoundExtension::Mute(Platform::SoundComponent& soundComponent, std::string_view soundGroupName, bool mute) {
    if (soundGroupName.empty()) return;
    // Switches the group only. The stored settings stay as they are, and PlaySound tests those,
    // not this flag.
    if (auto* group = soundComponent.GetSoundGroup(soundGroupName)) group->mute = mute;
}

bool SoundExtension::IsMuted(const Platform::SoundComponent& soundComponent, std::string_view soundGroupName) {
    if (soundGroupName.empty()) return true;
    const auto* group = soundComponent.GetSoundGroup(soundGroupName);
    // An unknown group reads as muted, which a caller cannot tell from a group that really is
    // muted.
    return group ? group->mute : true;
}

float SoundExtension::GetVolume(const Platform::SoundComponent& soundComponent, std::string_view soundGroupName) {
    if (soundGroupName.empty()) return 0.0f;
    const auto* group = soundComponent.GetSoundGroup(soundGroupName);
    return group ? group->volume : 0.0f;
}

void SoundExtension::SetVolume(Platform::SoundComponent& soundComponent, std::string_view soundGroupName,
                               float volume) {
    if (soundGroupName.empty()) return;
    auto* group = soundComponent.GetSoundGroup(soundGroupName);
    if (!group) return;
    // Set as given, with no clamping here, so the caller keeps the volume in range.
    group->volume = volume;
    if (GameEntry::Setting) GameEntry::Setting->Save();
}

// Stops nothing: a track still playing loses its serial id here and StopMusic can no longer reach
// it, so stop the music first.
void SoundExtension::ResetRunState() {
    s_MusicSerialId.reset();
    CurrentMusicID = 0;
    _audioConfiguration.reset();
}

}  // namespace QXGame
