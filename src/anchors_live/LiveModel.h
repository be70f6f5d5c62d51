#pragma once
// Saved state of the live broadcasts: records, the free-power clock, scenes and platforms.
// Stored under "LiveProxy_Key" as
// {"heatRecord":0,"PerfectTimes":2,"FreeLivePowerRecoveryTimeStamp_Seconds":1735711200,
//  "LiveSceneUnlockDatas":[{"Id":101,"Level":1}],"LivePlatformDataList":[{"Level":1,"LiveTimes":3}]}.
#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "core/data/BaseModel.h"
#include "core/framework/EventAction.h"
#include "tables/DataRows.h"

namespace QXGame {

// One broadcast scene: locked, unlocked, upgraded. Levels never go down.
struct LiveSceneUnlockData {
    std::int32_t Id = 0;
    // 0 = locked; 1 and up = unlocked at that level.
    std::int32_t Level = 0;
    EventAction<> OnLevelChangeEvent;  // not saved; after every level change

    bool IsUnlock() const { return Level > 0; }
    std::int32_t GetLevel() const { return Level; }
    // Level 1, saved, announced, then the unlock and owned-scene missions.
    void Unlock();
    // A locked scene unlocks (and nothing more); else one level up, saved, announced, the
    // upgrade mission. The caller has taken the roller brushes already.
    void UpgradeLevel();
    const DRLiveScene* GetDRLiveScene() const;
    // The shared level row of the scene's current level (level 0's row is the unlock price).
    const DRLiveSceneUnlock* GetDRLiveSceneUnlock() const;
    // Roller brushes to the next level; 0 without a row.
    std::int32_t GetNeedResourceCount() const;
    // No further level: the row asks for nothing (or there is no row).
    bool IsLevelMax() const;
    std::int32_t GetAssistanceCount() const;
    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(LiveSceneUnlockData, Id), JSON_FIELD(LiveSceneUnlockData, Level));
    }
};

// Broadcasts finished on one streaming platform (id = the platform's level).
struct LivePlatformData {
    std::int32_t Level = 0;
    std::int32_t LiveTimes = 0;

    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(LivePlatformData, Level), JSON_FIELD(LivePlatformData, LiveTimes));
    }
};

struct LiveModel : BaseModel {
    // Shown on the scene cards; nothing raises it yet.
    std::int32_t heatRecord = 0;
    // Broadcasts whose heat reached the platform's target.
    std::int32_t PerfectTimes = 0;
    // The next free power is counted from here (Unix seconds).
    std::int64_t FreeLivePowerRecoveryTimeStamp_Seconds = 0;
    // Deques, so records keep their address while new ones are appended (forms hold them).
    std::deque<LiveSceneUnlockData> LiveSceneUnlockDatas;
    std::deque<LivePlatformData> LivePlatformDataList;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(LiveModel, heatRecord), JSON_FIELD(LiveModel, PerfectTimes),
                               JSON_FIELD(LiveModel, FreeLivePowerRecoveryTimeStamp_Seconds),
                               JSON_FIELD(LiveModel, LiveSceneUnlockDatas), JSON_FIELD(LiveModel, LivePlatformDataList));
    }
};

}  // namespace QXGame
