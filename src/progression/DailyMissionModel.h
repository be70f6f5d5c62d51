#pragma once
// Saved state of the daily missions: today's missions and the progress nodes asked for so far.
#include <cstdint>
#include <tuple>
#include <vector>

#include "core/data/BaseModel.h"
#include "progression/UnifyMissionData.h"

namespace QXGame {

struct DailyMissionData : UnifyMissionData {
    const QXGame::UnifyTableMissionData* UnifyTableMissionData() const override;
    void Save() override;
};

struct DailyMissionProgressNodeData {
    std::int32_t Id = 0;
    bool IsClaim = false;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(DailyMissionProgressNodeData, Id),
                               JSON_FIELD(DailyMissionProgressNodeData, IsClaim));
    }
};

struct DailyMissionModel : BaseModel {
    std::vector<DailyMissionData> DailyMissionDatas;
    std::vector<DailyMissionProgressNodeData> DailyMissionProgressNodes;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(DailyMissionModel, DailyMissionDatas),
                               JSON_FIELD(DailyMissionModel, DailyMissionProgressNodes));
    }
};

}  // namespace QXGame
