#pragma once
// Saved state of the live broadcasts: records, the free-power clock, scenes and platforms.
#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "core/data/BaseModel.h"
#include "core/framework/EventAction.h"

namespace QXGame {

struct LiveSceneUnlockData {
    std::int32_t Id = 0;
    // 0 = locked; 1 and up = unlocked at that level.
    std::int32_t Level = 0;
    EventAction<> OnLevelChangeEvent;  // not saved

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(LiveSceneUnlockData, Id), JSON_FIELD(LiveSceneUnlockData, Level));
    }
};

struct LivePlatformData {
    std::int32_t Level = 0;
    std::int32_t LiveTimes = 0;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(LivePlatformData, Level), JSON_FIELD(LivePlatformData, LiveTimes));
    }
};

struct LiveModel : BaseModel {
    std::int32_t heatRecord = 0;
    std::int32_t PerfectTimes = 0;
    std::int64_t FreeLivePowerRecoveryTimeStamp_Seconds = 0;
    std::deque<LiveSceneUnlockData> LiveSceneUnlockDatas;
    std::deque<LivePlatformData> LivePlatformDataList;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(LiveModel, heatRecord), JSON_FIELD(LiveModel, PerfectTimes),
                               JSON_FIELD(LiveModel, FreeLivePowerRecoveryTimeStamp_Seconds),
                               JSON_FIELD(LiveModel, LiveSceneUnlockDatas), JSON_FIELD(LiveModel, LivePlatformDataList));
    }
};

}  // namespace QXGame
