#pragma once
// The main missions' data proxy (save key "MainMissionProxy_Key", created third). Groups are
// played one after another in the order of the MainMissionGroupReward table: a group's record is
// made when every group before it is claimed, its missions are claimed one by one, and then its
// own reward. Training plans tie consecutive groups to an anchor; the plan's form is shown once
// per anchor.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data/BaseProxy.h"
#include "core/framework/EventAction.h"
#include "progression/MainMissionModel.h"
#include "progression/UnifyMissionType.h"

namespace QXGame {

class MainMissionProxy : public BaseProxy<MainMissionModel> {
public:
    static constexpr std::int32_t kDefaultPlotID = 3;
    static constexpr std::int32_t kClaimSoundId = 82000;

    explicit MainMissionProxy(std::string key) : BaseProxy(std::move(key)) {}

    // Makes (and saves) the current group from the first start on, and answers the home
    // screen's and the home state's training-plan questions from now on.
    void OnRegister() override;

    // The current group: the first reward row's group not claimed yet, made when it has no
    // record; nullptr when the main line is finished.
    MainMissionGroupData* GetLatestMissionGroupData();
    // The first unclaimed mission of the current group, or nullptr.
    MainMissionData* GetLatestMainMissionData();
    // The saved group with that id, or nullptr; never creates one.
    MainMissionGroupData* GetMainMissionGroupData(std::int32_t groupID);

    // A counted action (from UnifyMissionManager), for every unclaimed group's missions.
    void DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas);

    // Badge "MainMission": claimable missions of the current group, plus 1 for its reward.
    std::int32_t GetRedPoint();
    // Opens the main-mission form when the current group's reward can be claimed.
    void CheckAndOpenMainMissionUI();
    // "(<color=#ffe953>claimed</color>/total)" of the current group.
    std::string GetProgressText();

    // The anchor of the first plan not complete (and its form in uiFromID), or -1; lastAnchorID
    // is the anchor of the plan completed before it (0 when none).
    std::int32_t GetTrainingPlansShowAnchor(std::int32_t& lastAnchorID, std::int32_t& uiFromID);
    bool IsTrainingPlansShowAnchor(std::int32_t anchorID) const;
    void SetTrainingPlansShowAnchor(std::int32_t anchorID);
    // Every group has a record and is claimed (true for none).
    bool IsAllMissionGroupClaimed(const std::vector<std::int32_t>& missionGroupIDs);
    // The same for the first plan naming the anchor; false when no plan names it.
    bool IsAllMissionGroupClaimed(std::int32_t anchorID);
    // Whether the current plan's form is still to be shown; unless onlyCheck, also opens it.
    bool CheckAndShowTrainingPlansUI(std::function<void()> openSuccessAction, std::function<void()> closeSuccessAction,
                                     bool onlyCheck);

    // Raised when the current main mission or its progress may have changed.
    EventAction<> RefreshMainMissionEvent;
};

}  // namespace QXGame
