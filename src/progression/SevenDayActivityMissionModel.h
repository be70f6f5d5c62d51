#pragma once
// Saved state of the seven-day activity: the mission lists built so far per day, the progress
// nodes asked for, and when the activity started.
#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "core/data/BaseModel.h"
#include "core/framework/OrderedMap.h"
#include "progression/UnifyMissionData.h"

namespace QXGame {

struct SevenDayActivityMissionData : UnifyMissionData {
    std::int32_t Day = 0;

    const QXGame::UnifyTableMissionData* UnifyTableMissionData() const override;
    void Save() override;
    // Marks it claimed, saves and refreshes its day tab's badge (the caller has granted).
    void SetClaimed() override;
    const DRSevenDayActivityMission* GetDRSevenDayActivityMission() const;

    static auto JsonFields() {
        return std::tuple_cat(UnifyMissionData::JsonFields(),
                              std::make_tuple(JSON_FIELD(SevenDayActivityMissionData, Day)));
    }
};

// One node of the activity's points track (item SevenDayOpenServerPoint, never reset): claimable
// once for the whole activity.
struct SevenDayActivityProgressNodeData {
    std::int32_t Id = 0;
    bool IsClaim = false;

    const DRSevenDayActivityProgressReward* GetDRSevenDayActivityProgressReward() const;
    bool IsArrive() const;
    bool CanClaim() const { return IsArrive() && !IsClaim; }
    void SetClaim();
    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(SevenDayActivityProgressNodeData, Id),
                               JSON_FIELD(SevenDayActivityProgressNodeData, IsClaim));
    }
};

struct SevenDayActivityMissionModel : BaseModel {
    OrderedMap<std::int32_t, std::vector<SevenDayActivityMissionData>> SevenDayActivityMissionDatas;
    // A deque: node widgets keep their record while later nodes are appended.
    std::deque<SevenDayActivityProgressNodeData> SevenDayActivityProgressNodes;
    // 0 while the activity has not started.
    std::int64_t StartTimeStampSeconds = 0;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(SevenDayActivityMissionModel, SevenDayActivityMissionDatas),
                               JSON_FIELD(SevenDayActivityMissionModel, SevenDayActivityProgressNodes),
                               JSON_FIELD(SevenDayActivityMissionModel, StartTimeStampSeconds));
    }
};

}  // namespace QXGame
