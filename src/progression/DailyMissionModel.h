#pragma once
// Saved state of the daily missions: today's missions and the progress nodes asked for so far.
// {"DailyMissionDatas":[mission records],"DailyMissionProgressNodes":[{"Id","IsClaim"}]}
#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "core/data/BaseModel.h"
#include "progression/UnifyMissionData.h"

namespace QXGame {

struct DailyMissionData : UnifyMissionData {
    const QXGame::UnifyTableMissionData* UnifyTableMissionData() const override;
    void Save() override;
    // Marks it claimed, saves and refreshes the daily entry's badge (the caller has granted).
    void SetClaimed() override;
    // Its table row; nullptr once the row is gone (the record stays until the next new day).
    const DRDailyMission* GetDRDailyMission() const;
};

// One node of the day's points track: reached when the day's points (item DailyMissionPoint)
// are at least its row's Point, and claimable once a day.
struct DailyMissionProgressNodeData {
    std::int32_t Id = 0;
    bool IsClaim = false;

    const DRDailyMissionProgressReward* GetDRDailyMissionProgressReward() const;
    bool IsArrive() const;
    bool CanClaim() const { return IsArrive() && !IsClaim; }
    // Marks it claimed, saves and refreshes the track's badge (the node widget grants).
    void SetClaim();
    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(DailyMissionProgressNodeData, Id),
                               JSON_FIELD(DailyMissionProgressNodeData, IsClaim));
    }
};

struct DailyMissionModel : BaseModel {
    std::vector<DailyMissionData> DailyMissionDatas;
    // A deque: node widgets keep their record while later nodes are appended.
    std::deque<DailyMissionProgressNodeData> DailyMissionProgressNodes;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(DailyMissionModel, DailyMissionDatas),
                               JSON_FIELD(DailyMissionModel, DailyMissionProgressNodes));
    }
};

}  // namespace QXGame
