#pragma once
// Saved state of the business: the head office (company) and every building any screen, badge or
// mission has asked about, locked or not. Stored under "BusinessProxy_Key" as
// {"companyData":{"level":3},"BuildingDataDictionary":{"1":{"isUnlock":true,"buildingID":1,
//  "level":4,"hireStaffCount":23,"hireAnchor":[5,-1,12]}}}
// (buildings in the order they were first asked for).
//
// The records carry their own operations (prices, profits, the unlock, hire, upgrade and slot
// steps); every step changes the record first and then reports, in a fixed order, to the
// profit display, the missions, the saves, the function unlocks and the profit-rank activity.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "business/BusinessType.h"
#include "core/data/BaseModel.h"
#include "core/framework/EventAction.h"
#include "core/framework/OrderedMap.h"
#include "tables/DataRows.h"

namespace QXGame {

class AnchorProxy;

struct CompanyData {
    std::int32_t level = 1;

    // ---- not saved ----
    // Raised after each level-up.
    EventAction<> LevelUpgradeAction;

    std::int32_t GetLevel() const { return level; }
    // Of the current level's row, or of the next level's (-1 when there is none).
    std::int64_t GetClickProfit(bool nextLevel = false) const;
    std::int32_t GetAllBuildingProfitMultiple(bool nextLevel = false) const;
    std::int32_t GetCompanyStyle(bool nextLevel = false) const;
    // Company tickets for the next level (the current row's count, widened).
    std::int64_t GetUpgradeNeedResource() const;
    bool IsLevelMax() const;
    // The first level (table order) whose AutoClickMultiple is above 0; the highest int32 when
    // no row has one, so the company then never earns by itself.
    std::int32_t GetAutoClickUnlockLevel() const;
    bool CanAutoClick() const { return level >= GetAutoClickUnlockLevel(); }
    // ClickProfit from the auto-click level on, 0 below it.
    std::int64_t GetTotalProfitPerSeconds() const;
    // One level up, then events, badges, save, mission, unlocks and the profit-rank check.
    void UpgradeLevel();
    void Save();

    const DRCompanyLevel* GetDRCompanyLevel_Current() const;
    const DRCompanyLevel* GetDRCompanyLevel_Next() const;

    static auto JsonFields() { return std::make_tuple(JSON_FIELD(CompanyData, level)); }

private:
    mutable const DRCompanyLevel* _currentRow = nullptr;
    mutable const DRCompanyLevel* _nextRow = nullptr;
};

struct BuildingData {
    bool isUnlock = false;
    std::int32_t buildingID = 0;
    std::int32_t level = 1;
    // A new building starts with one staff member.
    std::int32_t hireStaffCount = 1;
    // Anchor id per slot index, -1 for an empty slot; grown on demand, never shrunk.
    std::vector<std::int32_t> hireAnchor;

    // ---- not saved ----
    // Staff or level changed.
    EventAction<> RefreshInfoEvent;
    // (anchorId, slotIndex)
    EventAction<std::int32_t, std::int32_t> SelectAnchorEvent;
    EventAction<std::int32_t, std::int32_t> UnSelectAnchorEvent;

    // ---- plain accessors ----
    std::int32_t GetLevel() const { return level; }
    std::int32_t GetStaffCount() const { return hireStaffCount; }
    // The unlock row's BuildingType (the id itself when the row is missing).
    BuildingType GetBuildingType() const;
    const std::vector<std::int32_t>& GetHireAnchorList() const { return hireAnchor; }
    static constexpr std::int32_t GetOneStaffProfit() { return 10; }
    std::int64_t GetBaseProfitPerSeconds() const { return static_cast<std::int64_t>(hireStaffCount) * 10; }
    std::string GetBuildingName() const;

    // ---- unlock ----
    // The player's level has reached PlayerLevelToShow.
    bool CanShowLock() const;
    // The investment progress has reached InvestLevelToUnlock ("level-point").
    bool CanUnlock() const;
    std::int64_t GetUnlockNeedResource() const;
    // The caller has checked and taken the cash.
    void Unlock();

    // ---- staff ----
    // Below the player's staff limit.
    bool CanHireStaff() const;
    std::int64_t GetHireStaffCash(std::int32_t staffCount) const;
    std::int64_t GetHireCurrentOneStaffCash() const { return GetHireStaffCash(hireStaffCount); }
    std::int64_t GetHireXStaffCash(std::int32_t addCount) const;
    // Hires the player's cash pays for now, within the staff limit.
    std::int32_t GetMaxHireStaffCount() const;
    // The caller has checked CanHireStaff and takes the cash after this call.
    void AddHireStaffCount(std::int32_t count);

    // ---- level ----
    bool CanUpgrade() const;
    std::int32_t GetStaffNumToUpgrade() const;
    std::int64_t GetUpgradeNeedResource() const;
    bool IsLevelMax() const;
    // The caller has checked CanUpgrade and takes the coins after this call.
    void UpgradeLevel();

    // ---- profit ----
    // Of the current level's row, or of the next level's (-1 when there is none).
    std::int32_t GetFacilityProfitMultiple(bool nextLevel = false) const;
    // Summed operating values (percent) of the anchors in the slots.
    std::int32_t GetHireAnchorProfitBuff() const;
    std::int64_t GetTotalProfitPerSeconds(bool nextLevel = false) const;
    // The same with the company multiple and the roster already at hand (the total's walk).
    std::int64_t GetTotalProfitPerSeconds(bool nextLevel, std::int32_t companyMultiple, AnchorProxy* roster) const;

    // ---- anchor slots ----
    // A negative index is refused (logged).
    void SetHireAnchor(std::int32_t anchorId, std::int32_t index);
    // An anchor that is not in the building is a logged no-op.
    void RemoveHireAnchor(std::int32_t anchorId);
    bool IsSelectAnchor(std::int32_t anchorId) const { return GetSelectedAnchorIndex(anchorId) >= 0; }
    std::int32_t GetSelectedAnchorIndex(std::int32_t anchorID) const;

    // Raises RefreshBusinessTotalProfit and refreshes the player badge (the level-up condition
    // depends on the profit).
    static void RefreshBusinessTotalProfit();
    void Save();

    const DRBuildingLevel* GetDRBuildingLevel_Current() const;
    const DRBuildingLevel* GetDRBuildingLevel_Next() const;
    const DRBuildingUnlock* GetDRBuildingUnlock() const;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(BuildingData, isUnlock), JSON_FIELD(BuildingData, buildingID),
                               JSON_FIELD(BuildingData, level), JSON_FIELD(BuildingData, hireStaffCount),
                               JSON_FIELD(BuildingData, hireAnchor));
    }

private:
    std::int32_t AnchorProfitBuff(AnchorProxy* roster) const;
    std::vector<std::int32_t> MissionData() const { return {buildingID}; }

    mutable const DRBuildingLevel* _currentRow = nullptr;
    mutable const DRBuildingLevel* _nextRow = nullptr;
    mutable const DRBuildingUnlock* _unlockRow = nullptr;
    // An unreadable unlock condition is said once, not at every badge refresh.
    mutable bool _reportedUnlockText = false;
};

struct BuildingModel : BaseModel {
    CompanyData companyData;
    OrderedMap<std::int32_t, BuildingData> BuildingDataDictionary;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(BuildingModel, companyData), JSON_FIELD(BuildingModel, BuildingDataDictionary));
    }
};

}  // namespace QXGame
