#pragma once
// The SDK layer's running ad counters in the preference store (not the settings store); event
// analytics attaches them to every event. Also the device clock in Unix seconds that ad pacing
// uses (not the game clock).
#include <cstdint>

namespace QXGame {

class Utility {
public:
    static constexpr const char* kRewarded = "QX_TOTAL_AD_NUM_REWARDED";
    static constexpr const char* kInters = "QX_TOTAL_AD_NUM_INTERS";
    static constexpr const char* kTotal = "QX_TOTAL_AD_NUM";
    static constexpr const char* kRevenueCache = "TaichiTroasCache";

    static void AddRewardAdCount();
    static void AddIntersAdCount();
    static std::int32_t GetRewardAdCount();
    static std::int32_t GetIntersAdCount();
    static std::int32_t GetTotalAdCount();
    static std::int64_t getUnixTimestamp();
    // A time stamp kept as int32: computed in int64 and narrowed with a check (a value out of
    // range is clamped and logged rather than wrapped).
    static std::int32_t NarrowTimeStamp(std::int64_t seconds);
};

}  // namespace QXGame
