#pragma once
// The bridge to the host Android activity. Only vibration reaches the activity (the device's
// vibrator, recorded by the headless device: Host::Device().vibrations); the other calls are
// there for the callers of another platform and do nothing.
#include <cstdint>

#include "core/framework/Singleton.h"

namespace QXGame {

class NativeSample : public Singleton<NativeSample> {
public:
    // The activity's vibration method, handed the duration and amplitude; nothing without a Host.
    void Vibrate(int64_t milliseconds, int32_t amplitude);

    void CheckNotificationPermission() {}
    void TrackPurchase() {}
    void RecordPurchase() {}
    // The store rating dialog of another platform: never shown here.
    bool ShowRatingDialog() { return false; }
};

}  // namespace QXGame
