#include "core/audio/VibrateManager.h"

#include <limits>

#include "core/audio/NativeSample.h"
#include "platform/framework/GameEntry.h"
#include "platform/storage/SettingsStore.h"
#include "tables/Constant.h"

namespace QXGame {

bool VibrateManager::IsVibrationMute() {
    // Absent means muted: vibration is off until the player switches it on in the settings.
    return !GameEntry::Setting || GameEntry::Setting->GetBool(Constant::Setting::VibrationMuted, true);
}

void VibrateManager::PlayOnce() {
    if (IsVibrationMute()) return;
    isPlaying = true;
    timer = 0.0f;
    totalTime = VibrateOnceTime;
    VibrateInterval = 0.0f;
    androidAmplitude = 80;
    iOSAmplitude = 0;
}

void VibrateManager::PlayOnceMerge() { PlayOnce(); }

void VibrateManager::PlayOnceStrength() {
    if (IsVibrationMute()) return;
    PlayOnce();
    androidAmplitude = 140;
    iOSAmplitude = 1;
}

void VibrateManager::PlayOnceIfNotPlaying() {
    if (!isPlaying) PlayOnce();
}

void VibrateManager::PlayVibrateLoop() {
    if (IsVibrationMute()) return;
    isPlaying = true;
    timer = 0.0f;
    totalTime = std::numeric_limits<float>::max();
    VibrateInterval = 0.1f;
}

void VibrateManager::StopVibrate() {
    isPlaying = false;
    timer = 0.0f;
    totalTime = 0.0f;
    VibrateInterval = 0.0f;
}

void VibrateManager::Update(float deltaTime) {
    if (!isPlaying) return;
    if (timer > 0.0f) {
        timer -= deltaTime;
        return;
    }
    timer = VibrateOnceTime + VibrateInterval;
    totalTime -= timer;
    // Switched off while a loop was running: the loop ends at its next pulse.
    if (totalTime < 0.0f || IsVibrationMute()) {
        isPlaying = false;
        return;
    }
    // Single-precision product, truncated: 0.015 s gives 15 ms.
    const float ms = VibrateOnceTime * 1000.0f;
    NativeSample::Instance().Vibrate(static_cast<int64_t>(ms), androidAmplitude);
}

}  // namespace QXGame
