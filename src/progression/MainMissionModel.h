#pragma once
// Saved state of the main missions: the groups reached so far, each with its missions, and the
// anchors whose training-plan form was shown.
#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "core/data/BaseModel.h"
#include "progression/UnifyMissionData.h"

namespace QXGame {

struct MainMissionData : UnifyMissionData {};

struct MainMissionGroupData {
    std::int32_t groupID = 0;
    bool isClaimed = false;
    std::deque<MainMissionData> MainMissionDatas;

    // The first mission not claimed, or nullptr.
    MainMissionData* GetLatestMainMissionData();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(MainMissionGroupData, groupID), JSON_FIELD(MainMissionGroupData, isClaimed),
                               JSON_FIELD(MainMissionGroupData, MainMissionDatas));
    }
};

struct MainMissionModel : BaseModel {
    // Deques: groups and missions are handed out by address and must stay put as more are added.
    std::deque<MainMissionGroupData> MainMissionGroupDatas;
    std::vector<std::int32_t> TrainingPlansAlreadyShowAnchorIDs;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(MainMissionModel, MainMissionGroupDatas),
                               JSON_FIELD(MainMissionModel, TrainingPlansAlreadyShowAnchorIDs));
    }
};

}  // namespace QXGame
