#pragma once
// The game clock: true UTC Unix milliseconds. It is read once from the device's wall clock
// (Host::Clock()) when the launch starts it, then moves on by each frame's unscaled time, so
// game speed never changes it. Every timed feature reads it here.
//
//   TimeManager::Instance()->Initial_Async();   // the launch, once resources are ready
//   if (TimeManager::Init) ...                  // the preload waits for this
//   int64_t now = TimeManager::NowTimeStampSeconds();
//
// Coming back from the background, the clock takes the device time when that is later (it
// never goes back), before any timer of that frame runs: frame times do not include the time
// away, and a midnight passed meanwhile must be seen as passed by the day roll-over.
#include <cstdint>

#include "core/framework/MonoSingleton.h"
#include "platform/kernel/Scheduler.h"

namespace QXGame {

class TimeManager : public MonoSingleton<TimeManager> {
public:
    // The launch reads the device clock this many more times, 0.1 s apart, while it reads 0
    // or less, and then takes whatever it reads.
    static constexpr int32_t kStartRetries = 10;
    static constexpr float kStartRetryInterval = 0.1f;

    // The clock has its start value (set once per run).
    static inline bool Init = false;
    // The start value came from a good first reading (true) or after the retries ran out.
    static inline bool IsServer = false;

    // Starts the clock; returns at once. A second call, or one while starting, does nothing.
    void Initial_Async();

    // The clock in milliseconds and whole seconds (0 before the start).
    static int64_t NowTimeStampMillis();
    static int64_t NowTimeStampSeconds();
    // Seconds between the stored logout and this run's login (TimeHelper::OfflineSecond).
    static int64_t OfflineSeconds();
    // A value above 0 becomes the clock; in every case the next-day timer is armed again,
    // which runs a day roll-over at once when a midnight has passed unseen. The app shell
    // calls it with -1 on resume; the developer tools with shifted times.
    static void RefreshNowTimeStamp(int64_t timeStampMills);

protected:
    void OnCreated() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void SetClock(int64_t unixMs);
    static int64_t ReadDeviceClock();
    Platform::Routine StartClock();

    int64_t _nowTimeStampMillis = 0;
    // Sub-millisecond frame time not yet on the clock: dropping it every frame would make the
    // clock lose 4% at 60 frames a second and drift off the real-time midnight timer.
    double _pendingMillis = 0.0;
    // The frame in which the clock was last set: that value already includes the frame.
    int64_t _setFrame = -1;
    bool _starting = false;
    bool _ownsClock = false;
};

}  // namespace QXGame
