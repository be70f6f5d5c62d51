/*
 * Turns a table cell of unlock conditions into typed records and tells whether a record holds
 * enough values for its kind.
 */
#include "progression/unlock/UnifyFunctionUnlockData.h"

#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"
#include "tables/UnlockConditionCell.h"

namespace QXGame {

bool UnifyFunctionUnlockCondition::HasElements() const {
    switch (UnifyFunctionUnlockType) {
        // The kind is not counted among the elements: "1,3,5" gives 3 and 5 and passes, "1,3"
        // gives only 3 and fails.
        case QXGame::UnifyFunctionUnlockType::BuildingLevelUnlock: return UnlockElements.size() >= 2;
        case QXGame::UnifyFunctionUnlockType::CompanyLevel:
        case QXGame::UnifyFunctionUnlockType::PlayerLevel:
        case QXGame::UnifyFunctionUnlockType::MainMissionRewardGroup: return !UnlockElements.empty();
        default: return false;
    }
}

std::vector<UnifyFunctionUnlockCondition> UnifyFunctionUnlockCondition::Parse(const std::string& cell, bool justShow) {
    std::vector<UnlockConditionPiece> pieces;
    std::string why;
    // A failed parse is only logged; the pieces that were read still become conditions below.
    if (!ParseUnlockConditionCell(cell, pieces, &why))
        DebugTool::Warning(LogKey::UnifyFunctionUnlock, [&] { return "condition cell \"" + cell + "\": " + why; });
    std::vector<UnifyFunctionUnlockCondition> conditions;
    conditions.reserve(pieces.size());
    for (UnlockConditionPiece& piece : pieces) {
        UnifyFunctionUnlockCondition c;
        // The enum has a fixed underlying type, so a number without an enumerator survives the
        // cast, and HasElements answers false for it.
        c.UnifyFunctionUnlockType = static_cast<QXGame::UnifyFunctionUnlockType>(piece.kind);
        c.UnlockElements = std::move(piece.elements);
        c.JustShow = justShow;
        conditions.push_back(std::move(c));
    }
    return conditions;
}

}  // namespace QXGame
