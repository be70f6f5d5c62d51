#pragma once
// A function's unlock row read into conditions: what the unlock proxy walks on every state query
// and matches against every level trigger.
#include <cstdint>
#include <string>
#include <vector>

#include "tables/DataRows.h"

namespace QXGame {

// The kind of a condition; any other number is kept and is never met nor matched.
enum class UnifyFunctionUnlockType : std::int32_t {
    None = 0,
    BuildingLevelUnlock = 1,  // building type, level
    CompanyLevel = 2,         // level
    PlayerLevel = 3,          // level
    MainMissionRewardGroup = 4,  // group id
};

struct UnifyFunctionUnlockCondition {
    QXGame::UnifyFunctionUnlockType UnifyFunctionUnlockType = QXGame::UnifyFunctionUnlockType::None;
    std::vector<std::int32_t> UnlockElements;
    // Read from JsutShowCondition: met, it shows the function locked.
    bool JustShow = false;

    // Element 0 (element 1 for the building level); 0 when the cell did not give it.
    std::int32_t GetCompanyLevel() const { return Element(0); }
    std::int32_t GetBuildingType() const { return Element(0); }
    std::int32_t GetBuildingLevel() const { return Element(1); }
    std::int32_t GetPlayerLevel() const { return Element(0); }
    std::int32_t GetMainMissionRewardGroup() const { return Element(0); }
    // The cell gave the elements its kind needs (two for a building, one for the others). A
    // condition short of them is never met and never matched.
    bool HasElements() const;

    // Parses one cell (alternatives "kind,values" separated by "/"; "-1" is none), in piece
    // order. A malformed piece gives no condition and a log line naming the cell.
    static std::vector<UnifyFunctionUnlockCondition> Parse(const std::string& cell, bool justShow);

private:
    std::int32_t Element(std::size_t i) const { return i < UnlockElements.size() ? UnlockElements[i] : 0; }
};

struct UnifyFunctionUnlockData {
    // A copy: the feedback routines outlive any table they were read from.
    DRUnifyFunctionUnlock DrUnifyFunctionUnlock;
    // The conditions of UnlockCondition, then those of JsutShowCondition, each in cell order.
    std::vector<UnifyFunctionUnlockCondition> UnlockConditions;
};

}  // namespace QXGame
