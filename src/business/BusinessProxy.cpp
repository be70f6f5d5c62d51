/*
 * Works out what a company and its buildings earn per second and pays it as cash, both while the
 * game runs and for time spent offline. A mutator writes its field first, then notifies listeners,
 * saves through the proxy and ends with the profit-rank check, so whatever it wakes reads the new
 * state. Table rows supply multiples and prices, and the records cache pointers to them by level.
 * Income runs the other way: OnUpdate and AddOfflineCash ask GetTotalProfitPerSeconds, which walks
 * the unlocked buildings and adds the company's share. The badge methods compare the same prices
 * with the items the player holds.
 */
#include "business/BusinessProxy.h"

#include <algorithm>
#include <limits>

#include "anchors_live/AnchorProxy.h"
#include "business/BusinessFormula.h"
#include "business/InvestProxy.h"
#include "business/TimeLimitActivityProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/tools/DebugTool.h"
#include "core/states/GameStateManager.h"
#include "core/data/ProxyManager.h"
#include "core/time/TimeManager.h"
#include "core/data/UserProxy.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "platform/kernel/Host.h"
#include "platform/resources/Localization.h"
#include "platform/kernel/Log.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/UnifyMissionManager.h"
#include "tables/Constant.h"
#include "ui/GameItemManager.h"

namespace QXGame {

using Platform::EngineLog;

namespace {

constexpr std::string_view kSelectAnchorTag = "BuildingInfoSelectAnchorTag";

// The level is the table key here. A missing table gives nullptr just as a missing row would, so
// callers have one case to handle.
template <class Row>
const Row* FirstRowWithLevel(std::int32_t level) {
    const auto* table = GameTable<Row>();
    return table ? table->GetDataRowByKey(level) : nullptr;
}

// `level` held inside the table's levels; false (and unchanged) when it was inside already or
// the table has no rows.
template <class Row>
bool ClampToLevelRows(std::int32_t& level) {
    const auto range = GameTableLevelRange<Row>();
    if (!range) return false;
    // With rows for levels 1 to 50, a saved 0 becomes 1 and a saved 73 becomes 50, while 20 is
    // left alone and reported as unchanged.
    const std::int32_t held = std::clamp(level, range->first, range->second);
    if (held == level) return false;
    level = held;
    return true;
}

// Called as the last step of the mutators, after the level, staff count or slot has been written,
// so the rank check works on the new profit.
void AfterProfitChange() {
    if (BusinessProxy* business = ProxyManager::BusinessProxy()) business->TotalProfitPerSecondsChange();
}

// Without user data the limit is 0, which makes CanHireStaff refuse for a count of 0 or more.
std::int32_t StaffLimit() {
    UserData* user = UserProxy::UserData();
    return user ? user->GetHireStaffUpperLimit(false) : 0;
}

std::int32_t CompanyMultiple() {
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    return business ? business->Data.companyData.GetAllBuildingProfitMultiple(false) : 0;
}

}  // namespace

std::string BuildingTypeName(BuildingType type) {
    switch (type) {
        case BuildingType::None: return "None";
        case BuildingType::TrainingCentre: return "TrainingCentre";
        case BuildingType::MultiFunctionPhotoShoot: return "MultiFunctionPhotoShoot";
        case BuildingType::Bar: return "Bar";
        case BuildingType::LuxuryCarCenter: return "LuxuryCarCenter";
        case BuildingType::Spa: return "Spa";
        case BuildingType::ShoppingMall: return "ShoppingMall";
        case BuildingType::ThemePark: return "ThemePark";
        case BuildingType::SportGym: return "SportGym";
        case BuildingType::Restaurant: return "Restaurant";
        case BuildingType::ArtGallery: return "ArtGallery";
        case BuildingType::PrivateBank: return "PrivateBank";
    }
    // GetBuildingType casts whatever id a row or record carries, so a value without an enumerator
    // can arrive here; 12 comes out as "12".
    return std::to_string(static_cast<std::int32_t>(type));
}

// ---- CompanyData ----

const DRCompanyLevel* CompanyData::GetDRCompanyLevel_Current() const {
    // The cached row is compared with the level, so a level written directly, as ClampSavedLevels
    // does, still leads to a new lookup. A failed lookup leaves nullptr and is tried again on the
    // next call.
    if (!_currentRow || _currentRow->Level != level) _currentRow = BusinessProxy::GetDRCompanyLevel(level);
    return _currentRow;
}

const DRCompanyLevel* CompanyData::GetDRCompanyLevel_Next() const {
    // At the largest int32, level + 1 would overflow, so that level is treated as having no
    // successor.
    if (level == std::numeric_limits<std::int32_t>::max()) return nullptr;
    if (!_nextRow || _nextRow->Level != level + 1) _nextRow = BusinessProxy::GetDRCompanyLevel(level + 1);
    return _nextRow;
}

std::int64_t CompanyData::GetClickProfit(bool nextLevel) const {
    const DRCompanyLevel* row = nextLevel ? GetDRCompanyLevel_Next() : GetDRCompanyLevel_Current();
    // The two fallbacks differ on purpose of use: -1 marks that there is no next level, while 0
    // for the current level simply adds no profit. The two getters below follow the same rule.
    return row ? row->ClickProfit : (nextLevel ? -1 : 0);
}

std::int32_t CompanyData::GetAllBuildingProfitMultiple(bool nextLevel) const {
    const DRCompanyLevel* row = nextLevel ? GetDRCompanyLevel_Next() : GetDRCompanyLevel_Current();
    return row ? row->AllBuildingProfitMultiple : (nextLevel ? -1 : 0);
}

std::int32_t CompanyData::GetCompanyStyle(bool nextLevel) const {
    const DRCompanyLevel* row = nextLevel ? GetDRCompanyLevel_Next() : GetDRCompanyLevel_Current();
    return row ? row->CompanyStyle : (nextLevel ? -1 : 0);
}

std::int64_t CompanyData::GetUpgradeNeedResource() const {
    // The price of the step from this level to the next stands on the current level's row, not on
    // the row being reached.
    const DRCompanyLevel* row = GetDRCompanyLevel_Current();
    return row ? row->UpgradeNeedResource : 0;
}

// The last level is the one whose successor has no row, so extending the table raises the maximum
// without a change here. A missing table also counts as the maximum.
bool CompanyData::IsLevelMax() const { return GetDRCompanyLevel_Next() == nullptr; }

std::int32_t CompanyData::GetAutoClickUnlockLevel() const {
    const auto* table = GameTable<DRCompanyLevel>();
    const DRCompanyLevel* row =
        table ? table->GetDataRow([](const DRCompanyLevel& r) { return r.AutoClickMultiple > 0; }) : nullptr;
    // When no row has an automatic click, the largest int32 is returned as a threshold beyond the
    // listed levels.
    return row ? row->Level : std::numeric_limits<std::int32_t>::max();
}

// Once automatic clicking is available the company earns one click's profit per second; before
// that it adds nothing to the total.
std::int64_t CompanyData::GetTotalProfitPerSeconds() const {
    if (!CanAutoClick()) return 0;
    return GetClickProfit(false);
}

// Neither the price nor IsLevelMax is checked here, so the caller settles both first. The level is
// raised and the cached rows are dropped before the first listener runs, because listeners may ask
// for the new level's figures.
void CompanyData::UpgradeLevel() {
    ++level;
    _currentRow = nullptr;
    _nextRow = nullptr;
    LevelUpgradeAction.Invoke();
    EventManager::NotifyEvent(Constant::Event::RefreshBuildingInfo);
    EventManager::NotifyEvent(Constant::Event::RefreshBusinessTotalProfit);
    RedPointSystem::Notify(Constant::RedPointPath::PlayerInfoEnter);
    Save();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradeCompanyToTargetLevel, 1);
    // This check receives the new level itself, while the mission call above receives an amount of
    // 1.
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByCompanyLevel(level);
    AfterProfitChange();
}

void CompanyData::Save() {
    if (BusinessProxy* business = ProxyManager::BusinessProxy()) business->Save();
}

// ---- BuildingData: rows ----

const DRBuildingLevel* BuildingData::GetDRBuildingLevel_Current() const {
    // Rows are chosen by level alone, so two buildings at the same level share the same multiple,
    // upgrade price and staff requirement.
    if (!_currentRow || _currentRow->Level != level) _currentRow = BusinessProxy::GetDRBuildingLevel(level);
    return _currentRow;
}

const DRBuildingLevel* BuildingData::GetDRBuildingLevel_Next() const {
    if (level == std::numeric_limits<std::int32_t>::max()) return nullptr;
    if (!_nextRow || _nextRow->Level != level + 1) _nextRow = BusinessProxy::GetDRBuildingLevel(level + 1);
    return _nextRow;
}

const DRBuildingUnlock* BuildingData::GetDRBuildingUnlock() const {
    // Unlike the level rows, this one is kept without comparing a key. It relies on buildingID
    // staying the same once a lookup has succeeded, which is why GetBuildingData sets the id
    // before handing the record out.
    if (!_unlockRow) _unlockRow = BusinessProxy::GetDRBuildingUnlock(buildingID);
    return _unlockRow;
}

BuildingType BuildingData::GetBuildingType() const {
    const DRBuildingUnlock* row = GetDRBuildingUnlock();
    // Without an unlock row the building's own id serves as the type, since the two share their
    // numbering.
    return static_cast<BuildingType>(row ? row->BuildingType : buildingID);
}

std::string BuildingData::GetBuildingName() const {
    const DRBuildingUnlock* row = GetDRBuildingUnlock();
    if (!row || !GameEntry::Localization) return {};
    return GameEntry::Localization->GetString(row->BuildingName);
}

// ---- BuildingData: unlock ----

bool BuildingData::CanShowLock() const {
    const DRBuildingUnlock* row = GetDRBuildingUnlock();
    return row && UserProxy::UserLevel() >= row->PlayerLevelToShow;
}

// Tests investment progress only; the cash price is compared separately by the caller, as
// BuildingInfoRedPoint does. The row's text is split into a level and a point, turned into a total
// number of investments, and reaching exactly that number is enough.
bool BuildingData::CanUnlock() const {
    const DRBuildingUnlock* row = GetDRBuildingUnlock();
    const QXGame::InvestData* invest = InvestProxy::InvestData();
    if (!row || !invest) return false;
    std::int32_t investLevel = 0, point = 0;
    if (!InvestData::ParseLevelPoint(row->InvestLevelToUnlock, investLevel, point)) {
        // Badges ask this question again and again, so an unreadable text is logged once per
        // record and afterwards just keeps the building locked.
        if (_reportedUnlockText) return false;
        _reportedUnlockText = true;
        EngineLog::Error("BuildingData: building " + std::to_string(buildingID) +
                         " has an unreadable InvestLevelToUnlock \"" + row->InvestLevelToUnlock + "\"");
        return false;
    }
    return invest->investTimes >= InvestData::ConvertToInvestTimes(investLevel, point);
}

std::int64_t BuildingData::GetUnlockNeedResource() const {
    const DRBuildingUnlock* row = GetDRBuildingUnlock();
    return row ? row->UnlockNeedResource : 0;
}

void BuildingData::Unlock() {
    // Set before anything is notified, because the total profit skips buildings whose flag is
    // still false.
    isUnlock = true;
    RefreshBusinessTotalProfit();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UnlockTargetBuilding, 1, MissionData());
    Save();
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByBuildingTypeAndBuildingLevel(
        static_cast<std::int32_t>(GetBuildingType()), level);
    AfterProfitChange();
}

// ---- BuildingData: staff ----

bool BuildingData::CanHireStaff() const { return hireStaffCount < StaffLimit(); }

std::int64_t BuildingData::GetHireStaffCash(std::int32_t staffCount) const {
    // The price depends on the current level's facility multiple as well as on the level, so
    // upgrading a building also changes what its next hires cost.
    return Economy::HireStaffCash(staffCount, GetFacilityProfitMultiple(false), level);
}

std::int64_t BuildingData::GetHireXStaffCash(std::int32_t addCount) const {
    // Starts from the staff already hired, whereas GetHireStaffCash is told the staff count to
    // price.
    return Economy::HireXStaffCash(hireStaffCount, addCount, GetFacilityProfitMultiple(false), level);
}

std::int32_t BuildingData::GetMaxHireStaffCount() const {
    // Both the staff limit and the cash in hand go into the formula, so the result answers how
    // many can be hired right now.
    return Economy::MaxHireStaffCount(hireStaffCount, StaffLimit(), GameItemManager::GetItemCount(GameItemType::Cash),
                                      GetFacilityProfitMultiple(false), level);
}

// The staff limit and the price are not checked here; callers ask CanHireStaff or
// GetMaxHireStaffCount beforehand.
void BuildingData::AddHireStaffCount(std::int32_t count) {
    bool held = false;
    // The sum is formed in int64 and then brought into int32: 2147483600 staff plus 100 is held at
    // 2147483647 instead of wrapping to a negative count. The missions below still receive the
    // requested count.
    hireStaffCount = Economy::ClampToInt32(static_cast<std::int64_t>(hireStaffCount) + count, &held);
    if (held) EngineLog::Warning("BuildingData: staff of building " + std::to_string(buildingID) + " held at " +
                                 std::to_string(hireStaffCount));
    Save();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::HireStaffInTargetBuilding, count, MissionData());
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::HireStaffTimes, count);
    RefreshInfoEvent.Invoke();
    RefreshBusinessTotalProfit();
    AfterProfitChange();
}

// ---- BuildingData: level ----

bool BuildingData::CanUpgrade() const { return hireStaffCount >= GetStaffNumToUpgrade(); }

std::int32_t BuildingData::GetStaffNumToUpgrade() const {
    const DRBuildingLevel* row = GetDRBuildingLevel_Current();
    return row ? row->StaffNumToUpgrade : 0;
}

std::int64_t BuildingData::GetUpgradeNeedResource() const {
    const DRBuildingLevel* row = GetDRBuildingLevel_Current();
    return row ? row->UpgradeNeedResource : 0;
}

bool BuildingData::IsLevelMax() const { return GetDRBuildingLevel_Next() == nullptr; }

// As with the company, the caller has already checked the maximum and the price. The level must
// rise first, since the listeners, the save and the unlock check at the end all work from it.
void BuildingData::UpgradeLevel() {
    ++level;
    _currentRow = nullptr;
    _nextRow = nullptr;
    RefreshInfoEvent.Invoke();
    RefreshBusinessTotalProfit();
    Save();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradeTargetBuildingToTargetLevel, 1, MissionData());
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByBuildingTypeAndBuildingLevel(
        static_cast<std::int32_t>(GetBuildingType()), level);
    AfterProfitChange();
}

// ---- BuildingData: profit ----

std::int32_t BuildingData::GetFacilityProfitMultiple(bool nextLevel) const {
    const DRBuildingLevel* row = nextLevel ? GetDRBuildingLevel_Next() : GetDRBuildingLevel_Current();
    // The -1 for a missing next level is a marker and not a factor, so IsLevelMax should be asked
    // before next-level figures are used.
    return row ? row->FacilityProfitMultiple : (nextLevel ? -1 : 0);
}

std::int32_t BuildingData::AnchorProfitBuff(AnchorProxy* roster) const {
    if (!roster) return 0;
    // Summed in int64 and narrowed once at the end, so several large operating values cannot wrap
    // on the way.
    std::int64_t buff = 0;
    for (std::int32_t anchorId : hireAnchor) {
        // Empty slots (-1) give no anchor.
        if (AnchorData* anchor = roster->GetAnchorData(anchorId)) buff += anchor->GetOperatingValue();
    }
    return Economy::ClampToInt32(buff);
}

std::int32_t BuildingData::GetHireAnchorProfitBuff() const { return AnchorProfitBuff(ProxyManager::AnchorProxy()); }

std::int64_t BuildingData::GetTotalProfitPerSeconds(bool nextLevel) const {
    // Looks up the company multiple and the roster for a single building; the proxy's total calls
    // the other overload directly to avoid repeating those lookups per building.
    return GetTotalProfitPerSeconds(nextLevel, CompanyMultiple(), ProxyManager::AnchorProxy());
}

std::int64_t BuildingData::GetTotalProfitPerSeconds(bool nextLevel, std::int32_t companyMultiple,
                                                   AnchorProxy* roster) const {
    // Asking for the next level swaps only the facility multiple. Staff, anchors and the company
    // multiple stay as they are now, so the difference between both results is the gain of the
    // upgrade alone.
    return Economy::BuildingProfitPerSecond(AnchorProfitBuff(roster), hireStaffCount, companyMultiple,
                                            GetFacilityProfitMultiple(nextLevel));
}

// ---- BuildingData: anchor slots ----

std::int32_t BuildingData::GetSelectedAnchorIndex(std::int32_t anchorID) const {
    // Pass a real anchor id: -1 marks an empty slot, so searching for it would return the first
    // empty one.
    for (std::size_t i = 0; i < hireAnchor.size(); ++i)
        if (hireAnchor[i] == anchorID) return static_cast<std::int32_t>(i);
    return -1;
}

void BuildingData::SetHireAnchor(std::int32_t anchorId, std::int32_t index) {
    const std::string typeName = BuildingTypeName(GetBuildingType());
    DebugTool::Log(kSelectAnchorTag, [&] {
        return "SetHireAnchor,建筑:" + typeName + ", 槽位:" + std::to_string(index) + ", 角色:" + std::to_string(anchorId);
    });
    // A negative index is refused before the vector is touched. Indexes past the end are fine, as
    // the slots grow to fit: with slots {5}, placing anchor 9 at index 2 gives {5, -1, 9}.
    if (index < 0) {
        EngineLog::Warning("BuildingData: building " + std::to_string(buildingID) + " has no slot " +
                           std::to_string(index) + "; anchor " + std::to_string(anchorId) + " is not placed");
        return;
    }
    while (static_cast<std::int64_t>(hireAnchor.size()) <= index) hireAnchor.push_back(-1);
    // The previous occupant leaves through RemoveHireAnchor, so its UnSelectAnchorEvent fires
    // before the newcomer's SelectAnchorEvent. That call also saves and runs the profit check, so
    // a replacement does both twice.
    if (hireAnchor[index] > 0) RemoveHireAnchor(hireAnchor[index]);
    hireAnchor[index] = anchorId;
    SelectAnchorEvent.Invoke(anchorId, index);
    RefreshBusinessTotalProfit();
    Save();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::SendingAnchorToTargetBuilding, 1, MissionData());
    AfterProfitChange();
}

void BuildingData::RemoveHireAnchor(std::int32_t anchorId) {
    const std::int32_t index = GetSelectedAnchorIndex(anchorId);
    if (index < 0) {
        EngineLog::Warning("BuildingData: anchor " + std::to_string(anchorId) + " is not in building " +
                           std::to_string(buildingID) + "; nothing to remove");
        return;
    }
    const std::string typeName = BuildingTypeName(GetBuildingType());
    DebugTool::Log(kSelectAnchorTag, [&] {
        return "RemoveHireAnchor,建筑:" + typeName + ", 槽位:" + std::to_string(index) + ", 角色:" +
               std::to_string(anchorId);
    });
    // The slot is emptied and not erased, so the anchors behind it keep their indexes.
    hireAnchor[index] = -1;
    UnSelectAnchorEvent.Invoke(anchorId, index);
    RefreshBusinessTotalProfit();
    Save();
    AfterProfitChange();
}

// Computes nothing itself: it tells listeners that the total is out of date and has the badge path
// checked again.
void BuildingData::RefreshBusinessTotalProfit() {
    EventManager::NotifyEvent(Constant::Event::RefreshBusinessTotalProfit);
    RedPointSystem::Notify(Constant::RedPointPath::PlayerInfoEnter);
}

// A building has no storage of its own, so its change is saved through the proxy that owns the
// record.
void BuildingData::Save() {
    if (BusinessProxy* business = ProxyManager::BusinessProxy()) business->Save();
}

// ---- BusinessProxy ----

const DRCompanyLevel* BusinessProxy::GetDRCompanyLevel(std::int32_t level) {
    return FirstRowWithLevel<DRCompanyLevel>(level);
}

const DRBuildingLevel* BusinessProxy::GetDRBuildingLevel(std::int32_t level) {
    return FirstRowWithLevel<DRBuildingLevel>(level);
}

const DRBuildingUnlock* BusinessProxy::GetDRBuildingUnlock(std::int32_t buildingID) {
    const auto* table = GameTable<DRBuildingUnlock>();
    // Searches the BuildingType column instead of the row key, so the table's keys need not match
    // the building ids.
    return table ? table->GetDataRow([buildingID](const DRBuildingUnlock& row) { return row.BuildingType == buildingID; })
                 : nullptr;
}

void BusinessProxy::ClampSavedLevels() {
    // The old level is copied first because the clamp overwrites it and the warning reports both
    // values.
    const std::int32_t companyLevel = Data.companyData.level;
    if (ClampToLevelRows<DRCompanyLevel>(Data.companyData.level))
        EngineLog::Warning("BusinessProxy: saved company level " + std::to_string(companyLevel) + " held at " +
                           std::to_string(Data.companyData.level));
    for (auto& [id, building] : Data.BuildingDataDictionary) {
        const std::int32_t level = building.level;
        if (ClampToLevelRows<DRBuildingLevel>(building.level))
            EngineLog::Warning("BusinessProxy: saved level " + std::to_string(level) + " of building " +
                               std::to_string(id) + " held at " + std::to_string(building.level));
    }
}

BuildingData& BusinessProxy::GetBuildingData(std::int32_t buildingID) {
    // An existing record is left untouched. Only a new one gets its id written and is saved, so
    // repeated calls for the same building cost no further saves.
    auto [it, added] = Data.BuildingDataDictionary.TryEmplace(buildingID);
    if (added) {
        it->second.buildingID = buildingID;
        Save();
    }
    return it->second;
}

std::vector<BuildingData*> BusinessProxy::GetAllUnlockBuildingData() {
    std::vector<BuildingData*> result;
    for (auto& [id, building] : Data.BuildingDataDictionary)
        if (building.isUnlock) result.push_back(&building);
    return result;
}

BuildingData* BusinessProxy::GetAnchorSelectedBuildingData(std::int32_t anchorID) {
    for (auto& [id, building] : Data.BuildingDataDictionary)
        if (building.isUnlock && building.IsSelectAnchor(anchorID)) return &building;
    return nullptr;
}

std::int64_t BusinessProxy::GetTotalProfitPerSeconds() const {
    // Looked up once for the whole walk: this runs every income frame and at every badge.
    const std::int32_t companyMultiple = Data.companyData.GetAllBuildingProfitMultiple(false);
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    std::int64_t total = 0;
    for (const auto& [id, building] : Data.BuildingDataDictionary)
        if (building.isUnlock)
            total = Economy::SaturatingAdd(total, building.GetTotalProfitPerSeconds(false, companyMultiple, roster));
    // Unlocked buildings earning 100 and 250 with a company earning 40 give 390. The additions
    // saturate, so a huge total stays at the end of int64 and does not turn negative.
    return Economy::SaturatingAdd(total, Data.companyData.GetTotalProfitPerSeconds());
}

void BusinessProxy::TotalProfitPerSecondsChange() {
    TimeLimitActivityProxy* activities = ProxyManager::TimeLimitActivityProxy();
    if (!activities) return;
    if (auto* profitRank = activities->GetTimeLimitActivityData<ProfitRankActivityData>(
            static_cast<std::int32_t>(ActivityType::ProfitRank))) {
        // The check runs before the observer, so the observer sees the points as they stand after
        // the change.
        profitRank->CheckAddPoint();
        if (ProfitRankCheckAddPoint) ProfitRankCheckAddPoint(*profitRank);
    }
}

std::int32_t BusinessProxy::CompanyRedPoint() {
    const CompanyData& company = Data.companyData;
    // At the last level there is nothing to buy, so the badge stays off however many tickets are
    // held.
    if (company.IsLevelMax()) return 0;
    return GameItemManager::GetItemCount(GameItemType::CompanyUpgradeTicket) >= company.GetUpgradeNeedResource() ? 1 : 0;
}

std::int32_t BusinessProxy::BuildingInfoRedPoint(std::int32_t buildingID) {
    // Asking for a badge creates and saves the record if the building has none yet, which is why
    // this method is not const.
    const BuildingData& building = GetBuildingData(buildingID);
    if (building.isUnlock) {
        // An affordable hire, or else (whenever that fails, also below the staff limit) an
        // affordable upgrade.
        if (building.CanHireStaff() &&
            GameItemManager::GetItemCount(GameItemType::Cash) >= building.GetHireCurrentOneStaffCash())
            return 1;
        // Hiring and unlocking are weighed against cash, but an upgrade against coins. At the last
        // level the upgrade is left out, and only an affordable hire can light the badge.
        if (!building.IsLevelMax())
            return GameItemManager::GetItemCount(GameItemType::Coin) >= building.GetUpgradeNeedResource() ? 1 : 0;
        return 0;
    }
    return building.CanUnlock() && GameItemManager::GetItemCount(GameItemType::Cash) >= building.GetUnlockNeedResource()
               ? 1
               : 0;
}

std::int32_t BusinessProxy::BusinessEnterRedPoint() {
    // Stops at the first lit badge, so the buildings after it are not examined in that call.
    if (CompanyRedPoint() == 1) return 1;
    for (std::int32_t b = kFirstBuildingId; b <= kLastBuildingId; ++b)
        if (BuildingInfoRedPoint(b) == 1) return 1;
    return 0;
}

// Decides only whether the counter is told to refresh; the cash itself is added in other states
// too.
bool BusinessProxy::CanNotifyRefreshCash() const {
    return GameStateManager::IsState<GameState_Business>() || GameStateManager::IsState<GameState_Home>() ||
           GameStateManager::IsState<GameState_Invest>();
}

void BusinessProxy::EnterGameSuccess() { AddOfflineCash(); }

void BusinessProxy::AddOfflineCash() {
    // Offline time is paid once per run, however often the entry hook is called.
    if (_offlineCashPaid) return;
    // Set before the early returns below, so a start with too little offline time also uses up the
    // one payment of this run.
    _offlineCashPaid = true;
    OfflineSecond = TimeManager::OfflineSeconds();
    // The minimum itself does not qualify: time equal to it leaves OfflineCash at 0, and the
    // offline popup has nothing to show.
    if (OfflineSecond <= Economy::kOfflineMinSeconds) return;
    bool held = false;
    // The whole absence is paid at the rate the saved state yields now, so levels and staff must
    // be loaded before this runs.
    OfflineCash = Economy::OfflineCash(OfflineSecond, GetTotalProfitPerSeconds(), &held);
    if (held) EngineLog::Warning("BusinessProxy: offline cash held at " + std::to_string(OfflineCash));
    // Nothing earned, nothing to add (and no reduction listeners to wake with an add of 0).
    if (OfflineCash <= 0) return;
    GameItemManager::AddItem(GameItemType::Cash, OfflineCash);
    if (CanNotifyRefreshCash()) GameItemManager::NotifyItem(GameItemType::Cash);
}

void BusinessProxy::OnUpdate() {
    Platform::Host* host = Platform::Host::Current();
    // Payment falls on frames 0, 60, 120 and so on. It counts frames and not elapsed time, so the
    // real pace of income follows the frame rate.
    if (!host || host->Time().frameCount % kIncomeFrameInterval != 0) return;
    const std::int64_t total = GetTotalProfitPerSeconds();
    // With nothing earned, no item is added and the cash listeners are left alone.
    if (total < 1) return;
    GameItemManager::AddItem(GameItemType::Cash, total);
    if (CanNotifyRefreshCash()) GameItemManager::NotifyItem(GameItemType::Cash);
}

}  // namespace QXGame
