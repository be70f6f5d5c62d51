#pragma once
// A small vibration player: one short pulse, a stronger pulse, or pulses in a loop until
// stopped. Its per-frame step sends each pulse to the host activity (NativeSample). Nothing in
// the game plays it or steps it yet; whoever starts using it steps it with the frame time. It
// honours "Setting.VibrationMuted" (absent counts as muted, as the settings dialog shows it):
// muted, nothing starts, and a running loop ends at its next pulse.
#include <cstdint>

#include "core/framework/Singleton.h"

namespace QXGame {

class VibrateManager : public Singleton<VibrateManager> {
public:
    float VibrateOnceTime = 0.015f;
    int32_t androidAmplitude = 80;
    int32_t iOSAmplitude = 0;
    bool isPlaying = false;
    float timer = 0.0f;      // seconds to the next pulse
    float totalTime = 0.0f;  // seconds left
    float VibrateInterval = 0.0f;

    // "Setting.VibrationMuted", true when absent or without a settings store.
    static bool IsVibrationMute();

    void PlayVibrateLoop();
    void PlayOnce();
    void PlayOnceMerge();
    void PlayOnceStrength();
    void PlayOnceIfNotPlaying();
    void StopVibrate();
    // One frame of `deltaTime` seconds.
    void Update(float deltaTime);
};

}  // namespace QXGame
