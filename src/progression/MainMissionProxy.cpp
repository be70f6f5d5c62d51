#include "progression/MainMissionProxy.h"

#include <algorithm>

namespace QXGame {

MainMissionData* MainMissionGroupData::GetLatestMainMissionData() {
    for (MainMissionData& mission : MainMissionDatas)
        if (!mission.isClaimed) return &mission;
    return nullptr;
}

void MainMissionProxy::OnRegister() { GetLatestMainMissionData(); }

MainMissionGroupData* MainMissionProxy::GetLatestMissionGroupData() {
    for (MainMissionGroupData& group : Data.MainMissionGroupDatas)
        if (!group.isClaimed) return &group;
    return nullptr;
}

MainMissionData* MainMissionProxy::GetLatestMainMissionData() {
    MainMissionGroupData* group = GetLatestMissionGroupData();
    return group ? group->GetLatestMainMissionData() : nullptr;
}

MainMissionGroupData* MainMissionProxy::GetMainMissionGroupData(std::int32_t groupID) {
    for (MainMissionGroupData& group : Data.MainMissionGroupDatas)
        if (group.groupID == groupID) return &group;
    return nullptr;
}

void MainMissionProxy::DoMission(UnifyMissionType, std::int32_t, const std::vector<std::int32_t>*) {}

bool MainMissionProxy::IsTrainingPlansShowAnchor(std::int32_t anchorID) const {
    const auto& ids = Data.TrainingPlansAlreadyShowAnchorIDs;
    return std::find(ids.begin(), ids.end(), anchorID) != ids.end();
}

void MainMissionProxy::SetTrainingPlansShowAnchor(std::int32_t anchorID) {
    if (IsTrainingPlansShowAnchor(anchorID)) return;
    Data.TrainingPlansAlreadyShowAnchorIDs.push_back(anchorID);
    Save();
}

}  // namespace QXGame
