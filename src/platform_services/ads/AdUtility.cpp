/*
 * Keeps the ad counters in the preference store and turns the host clock into Unix seconds. Each
 * add raises its own format's counter and the shared total, then asks the store for a flush.
 */
#include "platform_services/ads/AdUtility.h"

#include <limits>
#include <string>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame {

namespace {
std::int32_t Read(const char* key) {
    return GameEntry::Preferences ? GameEntry::Preferences->GetInt(key, 0) : 0;
}
// The counter stops at the int32 maximum instead of overflowing, and without a store the count is
// dropped.
void Bump(const char* key) {
    if (!GameEntry::Preferences) return;
    const std::int32_t v = Read(key);
    if (v < std::numeric_limits<std::int32_t>::max()) GameEntry::Preferences->SetInt(key, v + 1);
}
}  // namespace

void Utility::AddRewardAdCount() {
    Bump(kRewarded);
    Bump(kTotal);
    if (GameEntry::Preferences) GameEntry::Preferences->FlushSoon();
}

void Utility::AddIntersAdCount() {
    Bump(kInters);
    Bump(kTotal);
    if (GameEntry::Preferences) GameEntry::Preferences->FlushSoon();
}

std::int32_t Utility::GetRewardAdCount() { return Read(kRewarded); }
std::int32_t Utility::GetIntersAdCount() { return Read(kInters); }
std::int32_t Utility::GetTotalAdCount() { return Read(kTotal); }

std::int64_t Utility::getUnixTimestamp() {
    Platform::Host* host = Platform::Host::Current();
    // Integer division drops the milliseconds, so 1999 ms gives 1; 0 stands for no host.
    return host ? host->NowUnixMs() / 1000 : 0;
}

std::int32_t Utility::NarrowTimeStamp(std::int64_t seconds) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // One past the top, 2147483648, comes back as 2147483647.
    if (seconds < lo || seconds > hi) {
        Platform::EngineLog::Error("Time stamp " + std::to_string(seconds) + " does not fit 32 bits; clamped");
        return static_cast<std::int32_t>(seconds < lo ? lo : hi);
    }
    return static_cast<std::int32_t>(seconds);
}

}  // namespace QXGame
