#pragma once
// The bridge to the host Android activity. Only vibration reaches the activity; the other calls
// are there for the callers of another platform and do nothing. There is no activity in the
// headless build: each vibration call goes to the installed vibrator (tests, presenters) and is
// kept in a record.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/framework/Singleton.h"

namespace QXGame {

class NativeSample : public Singleton<NativeSample> {
public:
    struct Pulse {
        int64_t milliseconds = 0;
        int32_t amplitude = 0;
    };
    // The activity's vibration method: (duration in milliseconds, amplitude).
    using Vibrator = std::function<void(int64_t milliseconds, int32_t amplitude)>;

    // Hands the call to the activity (on its UI thread there; here, at once) and records it.
    void Vibrate(int64_t milliseconds, int32_t amplitude);
    void SetVibrator(Vibrator vibrator) { _vibrator = std::move(vibrator); }
    const std::vector<Pulse>& Pulses() const { return _pulses; }

    void CheckNotificationPermission() {}
    void TrackPurchase() {}
    void RecordPurchase() {}
    // The store rating dialog of another platform: never shown here.
    bool ShowRatingDialog() { return false; }

private:
    Vibrator _vibrator;
    std::vector<Pulse> _pulses;
};

}  // namespace QXGame
