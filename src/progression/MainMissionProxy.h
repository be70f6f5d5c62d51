#pragma once
// The main missions' data proxy (save key "MainMissionProxy_Key", created third). Holds the
// groups reached so far; the group and mission rules fill in DoMission and the group choice.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/BaseProxy.h"
#include "core/framework/EventAction.h"
#include "progression/MainMissionModel.h"
#include "progression/UnifyMissionType.h"

namespace QXGame {

class MainMissionProxy : public BaseProxy<MainMissionModel> {
public:
    explicit MainMissionProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override;

    // The current group: the first saved group whose reward is not claimed; nullptr when none.
    MainMissionGroupData* GetLatestMissionGroupData();
    // The first unclaimed mission of the current group, or nullptr.
    MainMissionData* GetLatestMainMissionData();
    // The saved group with that id, or nullptr; never creates one.
    MainMissionGroupData* GetMainMissionGroupData(std::int32_t groupID);

    // A counted action (from UnifyMissionManager). Main missions do not count yet.
    void DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas);

    bool IsTrainingPlansShowAnchor(std::int32_t anchorID) const;
    void SetTrainingPlansShowAnchor(std::int32_t anchorID);

    // Raised when the current main mission or its progress may have changed.
    EventAction<> RefreshMainMissionEvent;
};

}  // namespace QXGame
