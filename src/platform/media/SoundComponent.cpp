/*
 * Keeps a log of sound plays and works out from it, by arithmetic on the host's unscaled clock,
 * what sounds now and how loud. PlaySound appends a record stamped with the current time and
 * StopSound stamps a stop time and fade onto it; nothing is updated per frame. Sounding derives
 * the state from those stamps, and CurrentVolume adds the fades and the group's settings. Groups
 * are looked up at each volume query, so changing one is heard in plays already running, but a
 * group must exist before a play names it.
 */
#include "platform/media/SoundComponent.h"

#include <algorithm>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame::Platform {

// The host is picked once, here, and kept as a plain pointer, so it has to outlive the component.
SoundComponent::SoundComponent(Host* host) : _host(host ? host : Host::Current()) {}

double SoundComponent::Now() const { return _host ? _host->Time().unscaledTime : 0.0; }

bool SoundComponent::AddSoundGroup(const std::string& name, float volume, bool mute) {
    if (name.empty()) {
        EngineLog::Error("Sound group name is invalid.");
        return false;
    }
    if (HasSoundGroup(name)) {
        EngineLog::Error("Sound group '" + name + "' is already exist.");
        return false;
    }
    _groups.push_back({name, mute, volume});
    return true;
}

bool SoundComponent::HasSoundGroup(std::string_view name) const { return GetSoundGroup(name) != nullptr; }

SoundGroupState* SoundComponent::GetSoundGroup(std::string_view name) {
    for (auto& g : _groups)
        if (g.name == name) return &g;
    return nullptr;
}

const SoundGroupState* SoundComponent::GetSoundGroup(std::string_view name) const {
    for (const auto& g : _groups)
        if (g.name == name) return &g;
    return nullptr;
}

std::vector<std::string> SoundComponent::SoundGroupNames() const {
    std::vector<std::string> names;
    for (const auto& g : _groups) names.push_back(g.name);
    return names;
}

int32_t SoundComponent::PlaySound(const std::string& assetName, const std::string& soundGroupName,
                                  int32_t loadPriority, const PlaySoundParams& params, std::any userData) {
    SoundPlayRecord record;
    record.serialId = _nextSerialId++;
    record.assetName = assetName;
    record.soundGroup = soundGroupName;
    record.loadPriority = loadPriority;
    record.params = params;
    record.userData = std::move(userData);
    record.startTime = Now();
    if (!HasSoundGroup(soundGroupName)) {
        record.failure = "Sound group '" + soundGroupName + "' is not exist.";
        EngineLog::Error("Play sound '" + assetName + "' failure: " + record.failure);
    }
    // Appended even when the play failed: Find and StopSound read serial id n at index n - 1, so
    // no record may be skipped, removed or reordered. Growing the vector can invalidate pointers
    // returned earlier by Find or Playing.
    _history.push_back(std::move(record));
    return _history.back().serialId;
}

const SoundPlayRecord* SoundComponent::Find(int32_t serialId) const {
    // Serial ids are handed out in order, one per play.
    if (serialId < 1 || serialId > static_cast<int32_t>(_history.size())) return nullptr;
    return &_history[static_cast<size_t>(serialId - 1)];
}

// A play from position 4 in a 10 second clip, started at 100, ends at 106. Stopped at 103 with a 2
// second fade, it ends at 105. The epsilon counts a time a hair short of the end as reached.
bool SoundComponent::Sounding(const SoundPlayRecord& r, double now) const {
    if (!r.failure.empty()) return false;
    if (r.stopTime && now + GameTime::kEpsilon >= *r.stopTime + r.fadeOutSeconds) return false;
    if (!r.params.loop) {
        auto len = _clipLengths.find(r.assetName);
        if (len != _clipLengths.end() && now + GameTime::kEpsilon >= r.startTime + (len->second - r.params.time))
            return false;
    }
    return true;
}

bool SoundComponent::StopSound(int32_t serialId, float fadeOutSeconds) {
    const double now = Now();
    if (serialId < 1 || serialId > static_cast<int32_t>(_history.size())) return false;
    SoundPlayRecord& r = _history[static_cast<size_t>(serialId - 1)];
    // A second stop is refused, so it cannot restart or lengthen a fade already running.
    if (r.stopTime || !Sounding(r, now)) return false;
    r.stopTime = now;
    r.fadeOutSeconds = std::max(0.0f, fadeOutSeconds);
    return true;
}

void SoundComponent::StopAllSounds(float fadeOutSeconds) {
    for (auto& r : _history)
        if (!r.stopTime) StopSound(r.serialId, fadeOutSeconds);
}

bool SoundComponent::IsPlaying(int32_t serialId) const {
    const SoundPlayRecord* r = Find(serialId);
    return r && Sounding(*r, Now());
}

std::vector<const SoundPlayRecord*> SoundComponent::Playing() const {
    std::vector<const SoundPlayRecord*> out;
    const double now = Now();
    for (const auto& r : _history)
        if (Sounding(r, now)) out.push_back(&r);
    return out;
}

// Example: a 2 second fade-in begun at 10 and stopped at 11 had reached 0.5. With a 4 second
// fade-out, the fade at 13 is also 0.5, so the factor is 0.25. A muted play gives 0 here yet still
// counts as playing.
float SoundComponent::CurrentVolume(int32_t serialId) const {
    const SoundPlayRecord* r = Find(serialId);
    const double now = Now();
    if (!r || !Sounding(*r, now) || r->params.muteInSoundGroup) return 0.0f;
    const SoundGroupState* group = GetSoundGroup(r->soundGroup);
    if (!group || group->mute) return 0.0f;
    double factor = 1.0;
    if (r->params.fadeInSeconds > 0.0f) factor = std::min(1.0, (now - r->startTime) / r->params.fadeInSeconds);
    if (r->stopTime) {
        // Fading out from wherever the fade-in had got to.
        const double atStop =
            r->params.fadeInSeconds > 0.0f ? std::min(1.0, (*r->stopTime - r->startTime) / r->params.fadeInSeconds) : 1.0;
        const double out = r->fadeOutSeconds > 0.0f ? 1.0 - (now - *r->stopTime) / r->fadeOutSeconds : 0.0;
        factor = atStop * std::clamp(out, 0.0, 1.0);
    }
    return static_cast<float>(group->volume * r->params.volumeInSoundGroup * std::clamp(factor, 0.0, 1.0));
}

// Lengths are read at every query, so setting one also affects plays already started.
void SoundComponent::SetClipLength(const std::string& assetName, float seconds) { _clipLengths[assetName] = seconds; }

void SoundComponent::ResetAudioConfiguration(const AudioConfiguration& configuration) {
    _configuration = configuration;
    ++_configurationResets;
}

}  // namespace QXGame::Platform
