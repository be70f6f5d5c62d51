#pragma once
// The mission record shared by the main, daily and seven-day missions, and its one progress
// rule. The first four members are saved ({"id","currentValue","isClaimed","targetValue"}); each
// family says where its definition comes from and how it saves.
//
// Progress: kinds whose UnifyMission row has UseHistoryData read the game's state on every read
// (a building's level, the highest anchor level, ...) and keep it in currentValue; the others
// count reports. Reads never go above the target; a stored value may.
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "core/framework/JsonModel.h"
#include "progression/UnifyMissionType.h"
#include "tables/DataRows.h"

namespace QXGame {

// Sorted ascending by the mission lists: claimable first, claimed last.
enum class MissionState : std::int32_t { None = 0, Finishing = 1, UnFinish = 2, AlreadyClaimReward = 3 };

struct UnifyMissionData {
    std::int32_t id = 0;
    std::int64_t currentValue = 0;
    bool isClaimed = false;
    // Copied from the definition when the record is made; never refreshed.
    std::int32_t targetValue = 0;

    UnifyMissionData() = default;
    UnifyMissionData(const UnifyMissionData&) = default;
    UnifyMissionData& operator=(const UnifyMissionData&) = default;
    virtual ~UnifyMissionData() = default;

    // The progress, clamped to the target; a history kind first stores the game's state.
    virtual std::int64_t CurrentValue();
    // Stores the counted value (no save).
    virtual void CurrentValue(std::int64_t value) { currentValue = value; }
    virtual bool IsUseHistoryData() const { return false; }
    virtual std::int32_t TargetValue() const { return targetValue; }
    virtual UnifyMissionType MissionType() const;
    // The definition from the family's table row; nullptr without a row.
    virtual const QXGame::UnifyTableMissionData* UnifyTableMissionData() const { return nullptr; }
    // One report: counts it when the kind and data fit and the record is not finished.
    virtual void DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas);
    // The caller has granted the rewards; the families add their badges and events.
    virtual void SetClaimed();
    virtual bool IsClaimed() const { return isClaimed; }
    // Schedules the family's save.
    virtual void Save() {}

    // A family's walk over its records: the report, then whether the record waits to be claimed
    // (also when it was complete before the report).
    bool DoMissionAndCheckClaimable(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas) {
        DoMission(type, num, datas);
        return !isClaimed && CurrentValue() >= TargetValue();
    }

    // The definition's parameters; nullptr without a definition.
    const std::vector<std::int32_t>* MissionDatas_Int() const;
    const DRUnifyMission* GetDRUnifyMission() const;
    MissionState CurrentMissionState();
    bool CanClaim() { return !isClaimed && IsFinish(); }
    // Target reached, claimed or not.
    bool IsFinish() { return CurrentValue() >= TargetValue(); }

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(UnifyMissionData, id), JSON_FIELD(UnifyMissionData, currentValue),
                               JSON_FIELD(UnifyMissionData, isClaimed), JSON_FIELD(UnifyMissionData, targetValue));
    }
};

}  // namespace QXGame
