#pragma once
// The business's data proxy (save key "BusinessProxy_Key", created eighth): the company and the
// buildings, the income paid every 60th frame and the offline income paid once at game entry.
//
//   BusinessProxy* business = ProxyManager::BusinessProxy();
//   BuildingData& bar = business->GetBuildingData(static_cast<int32_t>(BuildingType::Bar));
//   if (bar.CanHireStaff() && cash >= bar.GetHireCurrentOneStaffCash()) { bar.AddHireStaffCount(1); ... }
//   int64_t perSecond = business->GetTotalProfitPerSeconds();
//
// Nothing here takes items: prices are checked and paid by the callers (the dialogs).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "business/BusinessModel.h"
#include "core/data/BaseProxy.h"

namespace QXGame {

struct ProfitRankActivityData;

class BusinessProxy : public BaseProxy<BuildingModel> {
public:
    // Frames between two income payments.
    static constexpr std::int64_t kIncomeFrameInterval = 60;

    // Saved levels outside the level tables' range are brought into it (logged), so no level
    // reads past the last row or wraps on the step to the next.
    explicit BusinessProxy(std::string key) : BaseProxy(std::move(key)) { ClampSavedLevels(); }

    // Pays the offline income (once per run).
    void EnterGameSuccess() override;
    // Pays one second of income on every 60th engine frame.
    void OnUpdate() override;

    // The record of a building; a missing one is made (locked, level 1, one staff) and saved.
    BuildingData& GetBuildingData(std::int32_t buildingID);
    CompanyData& GetCompanyData() { return Data.companyData; }
    // Unlocked buildings in the order they were first asked for.
    std::vector<BuildingData*> GetAllUnlockBuildingData();
    // The first unlocked building whose slots hold that anchor, or nullptr.
    BuildingData* GetAnchorSelectedBuildingData(std::int32_t anchorID);

    // Every unlocked building's profit plus the company's.
    std::int64_t GetTotalProfitPerSeconds() const;

    static const DRCompanyLevel* GetDRCompanyLevel(std::int32_t level);
    static const DRBuildingLevel* GetDRBuildingLevel(std::int32_t level);
    static const DRBuildingUnlock* GetDRBuildingUnlock(std::int32_t buildingID);

    // Hands the change of the total profit to the profit-rank activity.
    void TotalProfitPerSecondsChange();

    // Badges, 0 or 1.
    std::int32_t CompanyRedPoint();
    std::int32_t BuildingInfoRedPoint(std::int32_t buildingID);
    std::int32_t BusinessEnterRedPoint();

    // There is offline cash the offline popup has not shown yet.
    bool CanPopOfflineProfitUI() const { return OfflineCash > 0; }
    // The cash counter is on screen (business, home or investment state).
    bool CanNotifyRefreshCash() const;
    // Pays the offline income of this run's offline time.
    void AddOfflineCash();

    // ---- not saved ----
    // The building whose dialog is open.
    BuildingData* CurrentBuildingInfoBuildingData = nullptr;
    // The slot chosen for the anchor picker, -1 once the picker closed.
    std::int32_t BuildingInfoAnchorSlotIndex = 0;
    // Offline seconds measured at this game start, and the cash paid for them (0 once the
    // offline popup has shown it).
    std::int64_t OfflineSecond = 0;
    std::int64_t OfflineCash = 0;

    // Every profit change runs the profit-rank activity's point check
    // (ProfitRankActivityData::CheckAddPoint); this observer, when set, is handed the record
    // after it (tests watch the order of what a change sets off).
    static inline std::function<void(ProfitRankActivityData&)> ProfitRankCheckAddPoint;

private:
    void ClampSavedLevels();

    bool _offlineCashPaid = false;
};

}  // namespace QXGame
