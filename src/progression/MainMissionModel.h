#pragma once
// Saved state of the main missions: the groups reached so far, each with its missions, and the
// anchors whose training-plan form was shown.
//
// {"MainMissionGroupDatas":[{"groupID":1,"isClaimed":false,"MainMissionDatas":[{"id":1,
//   "currentValue":2,"isClaimed":false,"targetValue":5}]}],"TrainingPlansAlreadyShowAnchorIDs":[1]}
#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "core/data/BaseModel.h"
#include "progression/UnifyMissionData.h"

namespace QXGame {

// A group's reward: a training plan dresses an anchor and plays a story, a normal group shows
// its rewards.
enum class MissionGroupType : std::int32_t { None = 0, TrainingPlan = 1, NormalReward = 2 };

struct MainMissionData : UnifyMissionData {
    // The MainMission row (looked up once).
    const DRMainMission* GetDRMainMisson() const;
    const QXGame::UnifyTableMissionData* UnifyTableMissionData() const override;
    // Marks the mission claimed, saves, refreshes the tracker and the badge; the caller granted
    // the rewards.
    void SetClaimed() override;
    void Save() override;

private:
    mutable const DRMainMission* _row = nullptr;
};

struct MainMissionGroupData {
    std::int32_t groupID = 0;
    bool isClaimed = false;
    std::deque<MainMissionData> MainMissionDatas;

    const DRMainMissionGroupReward* GetDRMainMissionGroupReward() const;
    // The group's MainMission rows, in table order.
    std::vector<const DRMainMission*> GetAllDrMainMissions() const;
    // One new record per mission row of the group.
    void InitMainMissionDatas();
    // The first mission not claimed, or nullptr.
    MainMissionData* GetLatestMainMissionData();
    std::int32_t GetCanClaimMissionCount();
    std::int32_t GetClaimedMissionCount() const;
    std::int32_t GetTotalMissionCount() const { return static_cast<std::int32_t>(MainMissionDatas.size()); }
    // The story scene after a training-plan group: the row's PlotID, or 3 when it is 0 or less.
    std::int32_t GetPlotID() const;
    // Not claimed, and every mission claimed.
    bool CanClaimReward() const;
    // The group widget's claim: the sound, the rewards, then the story or the reward popup.
    // Nothing unless CanClaimReward.
    void TryClaimGroupReward();
    // Adds the reward row's items to the item store; clothes rewards are worn at once.
    void ClaimReward();
    // Marks the group claimed, saves, refreshes the badge and the unlocks waiting for it.
    void SetClaim();
    void Save();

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
