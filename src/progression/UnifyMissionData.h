#pragma once
// The mission record shared by the main, daily and seven-day missions. The first four members
// are saved; the families add their own rows and saving.
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "core/framework/JsonModel.h"
#include "progression/UnifyMissionType.h"

namespace QXGame {

struct UnifyMissionData {
    std::int32_t id = 0;
    std::int64_t currentValue = 0;
    bool isClaimed = false;
    std::int32_t targetValue = 0;

    virtual ~UnifyMissionData() = default;

    std::int64_t CurrentValue() const { return currentValue; }
    std::int32_t TargetValue() const { return targetValue; }
    bool IsClaimed() const { return isClaimed; }
    // Target reached, claimed or not.
    bool IsFinish() const { return CurrentValue() >= TargetValue(); }
    bool CanClaim() const { return !isClaimed && IsFinish(); }

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(UnifyMissionData, id), JSON_FIELD(UnifyMissionData, currentValue),
                               JSON_FIELD(UnifyMissionData, isClaimed), JSON_FIELD(UnifyMissionData, targetValue));
    }
};

}  // namespace QXGame
