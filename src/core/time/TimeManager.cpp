#include "core/time/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "core/time/TimeHelper.h"
#include "platform/kernel/Host.h"

namespace QXGame {

void TimeManager::OnCreated() {
    MonoSingleton::OnCreated();
    _ownsClock = InstanceIfAlive() == this;
}

void TimeManager::OnDestroy() {
    // The clock and the day timers belong to this run; a new run (a new Host) starts clean.
    if (!_ownsClock) return;
    Init = false;
    IsServer = false;
    TimeHelper::ResetRunState();
}

int64_t TimeManager::ReadDeviceClock() {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Clock().NowUnixMs() : 0;
}

void TimeManager::SetClock(int64_t unixMs) {
    _nowTimeStampMillis = unixMs;
    _pendingMillis = 0.0;
    Platform::Host* host = Platform::Host::Current();
    _setFrame = host ? host->Time().frameCount : -1;
}

void TimeManager::Initial_Async() {
    if (Init || _starting) return;
    const int64_t first = ReadDeviceClock();
    if (first > 0) {
        IsServer = true;
        SetClock(first);
        Init = true;
        return;
    }
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    _starting = true;
    host->Scheduler().StartWithOwner(gameObjectRef(), [this]() { return StartClock(); });
}

Platform::Routine TimeManager::StartClock() {
    for (int32_t attempt = 0; attempt < kStartRetries; ++attempt) {
        co_yield Platform::Wait::RealSeconds(kStartRetryInterval);
        const int64_t reading = ReadDeviceClock();
        if (reading > 0) {
            IsServer = true;
            SetClock(reading);
            Init = true;
            _starting = false;
            co_return;
        }
    }
    IsServer = false;
    SetClock(ReadDeviceClock());
    Init = true;
    _starting = false;
}

void TimeManager::Update() {
    if (!Init) return;
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    const Platform::GameTime& time = host->Time();
    if (time.frameCount == _setFrame) return;
    _pendingMillis += static_cast<double>(time.unscaledDeltaTime) * 1000.0;
    // The bias keeps a sum that lands a hair under a whole millisecond from losing it.
    const double whole = std::floor(_pendingMillis + 1e-6);
    if (whole >= 1.0) {
        _nowTimeStampMillis += static_cast<int64_t>(whole);
        _pendingMillis = std::max(0.0, _pendingMillis - whole);
    }
}

void TimeManager::OnApplicationPause(bool paused) {
    if (paused || !Init) return;
    // Delivered in the Input phase, so the real-time timers of this frame see the caught-up
    // clock. A device clock set back while away leaves the game clock where it was.
    const int64_t device = ReadDeviceClock();
    if (device > _nowTimeStampMillis) SetClock(device);
}

int64_t TimeManager::NowTimeStampMillis() {
    TimeManager* manager = Instance();
    return manager ? manager->_nowTimeStampMillis : 0;
}

int64_t TimeManager::NowTimeStampSeconds() { return NowTimeStampMillis() / Platform::kMsPerSecond; }

int64_t TimeManager::OfflineSeconds() { return TimeHelper::OfflineSecond; }

void TimeManager::RefreshNowTimeStamp(int64_t timeStampMills) {
    if (timeStampMills > 0)
        if (TimeManager* manager = Instance()) manager->SetClock(timeStampMills);
    TimeHelper::SetNextDayTimer();
}

}  // namespace QXGame
