#pragma once
// The counted actions that missions wait for. Mission cells of the tables hold one as an int32.
#include <cstdint>
#include <string>

#include "tables/TableTypes.h"

namespace QXGame {

enum class UnifyMissionType : std::int32_t {
    None = 0,
    UnlockTargetBuilding = 1,
    HireStaffInTargetBuilding = 2,
    ClickCompany = 3,
    UpgradeAnchorToTargetLevel = 4,
    FinishLive = 5,
    SendingAnchorToTargetBuilding = 6,
    UpgradeCompanyToTargetLevel = 7,
    UpgradeTargetBuildingToTargetLevel = 8,
    UpgradePlayerToTargetLevel = 9,
    UpgradeTargetAnchorToTargetLevel = 10,
    TotalProfit = 11,
    FinishLevelLive = 12,
    ProcessInvestLevel = 13,
    UnlockLiveScene = 14,
    UpgradeLiveScene = 15,
    OwnLiveSceneNum = 16,
    OwnLiveSceneLevel = 17,
    DrawCard = 18,
    UpgradeTargetQualityAnchorToTargetLevel = 19,
    ProcessInvestLevelTimes = 20,
    UpgradeAnchorTimes = 21,
    SendGift = 22,
    HireStaffTimes = 23,
    PurchaseIAPTimes = 24,
    UpgradeAnchorToTargetIntimacyLevel = 25,
    DrawCardTotal = 26,
    DailyLogin = 1001,
};

// The enumerator's name; the number for a value without one.
std::string UnifyMissionTypeName(UnifyMissionType type);

}  // namespace QXGame
