/*
 * Moves mission progress forward from reported player actions and turns missions into text,
 * progress figures and tap hints. DoUnifyMission hands a report to the mission proxies; a record
 * that receives it through DoMission checks kind and data, adds the amount and saves. Reads go
 * through CurrentValue, which for history kinds asks GetHistoryData for the game's present state
 * and falls back on the stored count when that gives -1. The table row of a kind sets how many
 * parameters it needs, its text format and where the Go button leads.
 */
#include "progression/UnifyMissionManager.h"

#include <algorithm>
#include <array>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/draw/DrawCardProxy.h"
#include "anchors_live/LiveProxy.h"
#include "business/BusinessProxy.h"
#include "business/BusinessType.h"
#include "business/InvestProxy.h"
#include "progression/UnifyFunctionManager.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "core/states/GameStateManager.h"
#include "platform/kernel/Log.h"
#include "platform/resources/Localization.h"
#include "platform/resources/TextFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/Widgets.h"
#include "progression/DailyMissionProxy.h"
#include "progression/MainMissionProxy.h"
#include "progression/SevenDayActivityMissionProxy.h"
#include "progression/guide/GuideManager.h"
#include "progression/UnifyMissionData.h"

namespace QXGame {

using Platform::EngineLog;
using T = UnifyMissionType;

std::string UnifyMissionTypeName(UnifyMissionType type) {
    // The position in the array is the enumerator's value, so 12 gives "FinishLevelLive" and a new
    // kind after 26 needs its name at the matching place. DailyLogin, at 1001, lies outside and is
    // handled on its own below.
    static constexpr std::array<const char*, 27> kNames = {
        "None", "UnlockTargetBuilding", "HireStaffInTargetBuilding", "ClickCompany", "UpgradeAnchorToTargetLevel",
        "FinishLive", "SendingAnchorToTargetBuilding", "UpgradeCompanyToTargetLevel",
        "UpgradeTargetBuildingToTargetLevel", "UpgradePlayerToTargetLevel", "UpgradeTargetAnchorToTargetLevel",
        "TotalProfit", "FinishLevelLive", "ProcessInvestLevel", "UnlockLiveScene", "UpgradeLiveScene",
        "OwnLiveSceneNum", "OwnLiveSceneLevel", "DrawCard", "UpgradeTargetQualityAnchorToTargetLevel",
        "ProcessInvestLevelTimes", "UpgradeAnchorTimes", "SendGift", "HireStaffTimes", "PurchaseIAPTimes",
        "UpgradeAnchorToTargetIntimacyLevel", "DrawCardTotal"};
    const auto value = static_cast<std::int32_t>(type);
    if (value >= 0 && value < static_cast<std::int32_t>(kNames.size())) return kNames[static_cast<std::size_t>(value)];
    if (type == T::DailyLogin) return "DailyLogin";
    return std::to_string(value);
}

namespace {

void LogDataError(UnifyMissionType type) { EngineLog::Error("数据错误, MissionType:" + UnifyMissionTypeName(type)); }

std::string Localized(const std::string& key) {
    return GameEntry::Localization ? GameEntry::Localization->GetString(key) : std::string();
}

std::string BuildingName(std::int32_t buildingType) {
    const auto* table = GameTable<DRBuildingUnlock>();
    const DRBuildingUnlock* row =
        table ? table->GetDataRow([&](const DRBuildingUnlock& r) { return r.BuildingType == buildingType; }) : nullptr;
    return row ? Localized(row->BuildingName) : std::string();
}

const char* RarityName(std::int32_t rarity) {
    switch (rarity) {
        case 1: return "R";
        case 2: return "SR";
        case 3: return "SSR";
        default: return "None";
    }
}

}  // namespace

// ---- the record ----

UnifyMissionType UnifyMissionData::MissionType() const {
    const QXGame::UnifyTableMissionData* spec = UnifyTableMissionData();
    return spec ? spec->UnifyMissionType : UnifyMissionType::None;
}

const std::vector<std::int32_t>* UnifyMissionData::MissionDatas_Int() const {
    const QXGame::UnifyTableMissionData* spec = UnifyTableMissionData();
    return spec ? &spec->CustomDataInt : nullptr;
}

const DRUnifyMission* UnifyMissionData::GetDRUnifyMission() const {
    return GameTableRow<DRUnifyMission>(static_cast<std::int32_t>(MissionType()));
}

std::int64_t UnifyMissionData::CurrentValue() {
    const DRUnifyMission* row = GetDRUnifyMission();
    if ((row && row->UseHistoryData) || IsUseHistoryData()) {
        // -1 means no value was found, so the stored count stays. With a target of 5 and a game
        // state of 8, 8 is stored and 5 returned.
        const std::int64_t history = UnifyMissionManager::GetHistoryData(MissionType(), TargetValue(), MissionDatas_Int());
        // Kept in memory; it reaches the file with the family's next save.
        if (history != -1) currentValue = history;
    }
    return std::min<std::int64_t>(currentValue, TargetValue());
}

MissionState UnifyMissionData::CurrentMissionState() {
    if (isClaimed) return MissionState::AlreadyClaimReward;
    return CurrentValue() >= TargetValue() ? MissionState::Finishing : MissionState::UnFinish;
}

// The finished test comes first and reads CurrentValue, so even a report of another kind brings a
// history record's stored value up to date. Save runs only for a report that was counted.
void UnifyMissionData::DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas) {
    // A finished record takes no more progress.
    if (CurrentValue() >= TargetValue()) return;
    if (type != MissionType()) return;
    if (!UnifyMissionManager::CheckReportDataSafe(type, datas)) return;
    const std::vector<std::int32_t>* parameters = MissionDatas_Int();
    // Passing this check also proves that parameters is not null, which the level test below
    // relies on.
    if (!UnifyMissionManager::CheckDataSafe(type, parameters)) return;
    // Only the platform level is compared with the mission; a building id is only required to
    // be there, so a counted building mission advances from any building.
    if (type == T::FinishLevelLive && (parameters->empty() || datas->front() < parameters->front())) return;
    // The sum may pass the target: at 9 of 10, a report of 3 stores 12, which reads as 10 and
    // turns later reports away at the first test. For a history kind the sum lasts only until the
    // next read that finds a state value.
    CurrentValue(CurrentValue() + num);
    Save();
}

void UnifyMissionData::SetClaimed() {
    // Neither completion nor an earlier claim is tested here; CanClaim is the test for that.
    isClaimed = true;
    Save();
}

// ---- the manager ----

void UnifyMissionManager::DoUnifyMission(UnifyMissionType type, std::int32_t num,
                                         std::optional<std::vector<std::int32_t>> datas) {
    // Borrowed from datas for the three proxies, so the move into the report must stay after the
    // last of them. An absent list becomes nullptr.
    const std::vector<std::int32_t>* list = datas ? &*datas : nullptr;
    if (auto* main = ProxyManager::MainMissionProxy()) main->DoMission(type, num, list);
    if (auto* sevenDay = ProxyManager::SevenDayActivityMissionProxy()) sevenDay->DoMission(type, num, list);
    if (auto* daily = ProxyManager::DailyMissionProxy()) daily->DoMission(type, num, list);
    const UnifyMissionReport report{type, num, std::move(datas)};
    _reportObservers.Invoke(report);
}

std::int32_t UnifyMissionManager::DataCount(UnifyMissionType type) {
    const DRUnifyMission* row = GameTableRow<DRUnifyMission>(static_cast<std::int32_t>(type));
    return row ? row->DataCount : 0;
}

bool UnifyMissionManager::CheckReportDataSafe(UnifyMissionType type, const std::vector<std::int32_t>* datas) {
    // These are the kinds whose report names a building or a platform level; every other kind
    // passes with no list at all. An empty list counts the same as an absent one.
    const bool needsData = type == T::UnlockTargetBuilding || type == T::HireStaffInTargetBuilding ||
                           type == T::SendingAnchorToTargetBuilding || type == T::FinishLevelLive;
    if (!needsData || (datas && !datas->empty())) return true;
    LogDataError(type);
    return false;
}

bool UnifyMissionManager::CheckDataSafe(UnifyMissionType type, const std::vector<std::int32_t>* datas,
                                        std::optional<std::int32_t> count) {
    // A kind without a table row needs 0 values, yet a null list still fails the next test.
    // Callers may therefore dereference the list once this returns true.
    const std::int32_t needed = count.value_or(DataCount(type));
    if (datas && static_cast<std::int64_t>(datas->size()) >= needed) return true;
    LogDataError(type);
    return false;
}

std::int64_t UnifyMissionManager::GetHistoryData(UnifyMissionType type, std::int32_t targetValue,
                                                 const std::vector<std::int32_t>* datas) {
    if (!CheckDataSafe(type, datas)) return -1;
    // Kinds that read a parameter were checked to have one by their DataCount; a row that asks
    // for fewer than the kind reads is a data error that keeps the counted value.
    auto parameter = [&](std::size_t index) -> std::optional<std::int32_t> {
        if (index < datas->size()) return (*datas)[index];
        return std::nullopt;
    };
    // Either proxy may be null, so each case that uses one tests it and answers -1, leaving the
    // stored count alone.
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    BusinessProxy* business = ProxyManager::BusinessProxy();
    switch (type) {
        case T::UnlockTargetBuilding:
        case T::HireStaffInTargetBuilding:
        case T::SendingAnchorToTargetBuilding:
        case T::UpgradeTargetBuildingToTargetLevel: {
            const auto building = parameter(0);
            if (!business || !building) return -1;
            const BuildingData& data = business->GetBuildingData(*building);
            // The four building kinds share the lookup and differ in the field they read.
            // Unlocking is a yes or no, so it can fill a target of 1 and no more.
            if (type == T::UnlockTargetBuilding) return data.isUnlock ? 1 : 0;
            if (type == T::HireStaffInTargetBuilding) return data.hireStaffCount;
            // An emptied slot keeps its entry, so this counts the slots ever filled.
            if (type == T::SendingAnchorToTargetBuilding) return static_cast<std::int64_t>(data.hireAnchor.size());
            return data.level;
        }
        // The scan stops once the target is met, since the reader clamps anyway: target 10 with
        // levels 4, 12 and 30, in that order, answers 12. An empty roster answers 0, which is a
        // real value and replaces the stored count.
        case T::UpgradeAnchorToTargetLevel: {
            if (!roster) return -1;
            std::int64_t highest = 0;
            for (const AnchorData* anchor : roster->GetAllUnlockAnchorDataList()) {
                highest = std::max<std::int64_t>(highest, anchor->level);
                if (highest >= targetValue) return highest;
            }
            return highest;
        }
        // Here the target is a number of anchors and the level comes from the parameters: {2, 10}
        // counts the anchors of exactly rarity 2 with level 10 or more.
        case T::UpgradeTargetQualityAnchorToTargetLevel: {
            const auto rarity = parameter(0);
            const auto level = parameter(1);
            if (!roster || !rarity || !level) return -1;
            std::int64_t count = 0;
            for (const AnchorData* anchor : roster->GetAllUnlockAnchorDataList())
                if (anchor->level >= *level && anchor->GetRairityType() == *rarity) ++count;
            return count;
        }
        // The parameter is the love level to reach and the target is how many anchors must reach
        // it, which is why the scan may stop at the target.
        case T::UpgradeAnchorToTargetIntimacyLevel: {
            const auto loveLevel = parameter(0);
            if (!roster || !loveLevel) return -1;
            std::int64_t count = 0;
            for (AnchorData* anchor : roster->GetAllUnlockAnchorDataList()) {
                if (anchor->GetLoveNum() >= *loveLevel) ++count;  // repairs a love level below 1
                if (count >= targetValue) return count;
            }
            return count;
        }
        case T::UpgradeCompanyToTargetLevel: return business ? business->GetCompanyData().level : -1;
        case T::UpgradePlayerToTargetLevel: return UserProxy::UserLevel();
        case T::UpgradeTargetAnchorToTargetLevel: {
            const auto anchorId = parameter(0);
            // No roster, no parameter or no data for the anchor all end in null, and so in -1
            // rather than level 0.
            AnchorData* anchor = roster && anchorId ? roster->GetAnchorData(*anchorId) : nullptr;
            return anchor ? anchor->level : -1;
        }
        case T::TotalProfit: return business ? business->GetTotalProfitPerSeconds() : -1;
        case T::ProcessInvestLevel: {
            const InvestData* invest = InvestProxy::InvestData();
            return invest ? invest->investTimes : -1;
        }
        case T::OwnLiveSceneNum: {
            const LiveProxy* live = ProxyManager::LiveProxy();
            if (!live) return -1;
            const auto& scenes = live->Data.LiveSceneUnlockDatas;
            return std::count_if(scenes.begin(), scenes.end(), [](const LiveSceneUnlockData& s) { return s.Level > 0; });
        }
        case T::DrawCardTotal: {
            const DrawCardProxy* draws = ProxyManager::DrawCardProxy();
            return draws ? draws->Data.TotalDrawCards : -1;
        }
        // A constant answer: a mission with a target of 1 is complete as soon as it is read.
        case T::DailyLogin: return 1;
        // Kinds with no case above land here, ClickCompany for one, and -1 keeps their reported
        // count.
        default: return -1;
    }
}

std::string UnifyMissionManager::GetDescription(UnifyMissionType type, std::int32_t num,
                                                const std::vector<std::int32_t>* datas) {
    const DRUnifyMission* row = GameTableRow<DRUnifyMission>(static_cast<std::int32_t>(type));
    if (!row) return {};
    // After this datas is not null. The lambda p still gives 0 for an index past the end, as when
    // a row asks for fewer values than the text uses.
    if (!CheckDataSafe(type, datas)) return {};
    const std::string format = Localized(row->Msg);
    auto p = [&](std::size_t i) { return i < datas->size() ? (*datas)[i] : 0; };
    // The argument order must match the format strings: the level kinds for one building or anchor
    // pass the name first, the staff and anchor-sending kinds the number first. Kind 19 with
    // target 3 and {2, 10} passes 3, "SR" and 10.
    switch (type) {
        case T::UnlockTargetBuilding: return Platform::TextFormat::Format(format, BuildingName(p(0)));
        case T::HireStaffInTargetBuilding:
        case T::SendingAnchorToTargetBuilding: return Platform::TextFormat::Format(format, num, BuildingName(p(0)));
        case T::UpgradeTargetBuildingToTargetLevel: return Platform::TextFormat::Format(format, BuildingName(p(0)), num);
        case T::UpgradeTargetAnchorToTargetLevel: {
            const DRAnchor* anchor = GameTableRow<DRAnchor>(p(0));
            return Platform::TextFormat::Format(format, anchor ? Localized(anchor->Name) : std::string(), num);
        }
        case T::FinishLevelLive: return Platform::TextFormat::Format(format, p(0), num);
        case T::ProcessInvestLevel: return Platform::TextFormat::Format(format, InvestData::ConvertToLevelShow(num));
        case T::UpgradeTargetQualityAnchorToTargetLevel:
            return Platform::TextFormat::Format(format, num, RarityName(p(0)), p(1));
        default:
            if (row->DataCount <= 0) return Platform::TextFormat::Format(format, num);
            return Platform::TextFormat::Format(format, num, p(0));
    }
}

std::string UnifyMissionManager::GetProcessText(UnifyMissionType type, std::int64_t current, std::int32_t target) {
    if (type == T::ProcessInvestLevel)
        return InvestData::ConvertToLevelShow(static_cast<std::int32_t>(current)) + "/" +
               InvestData::ConvertToLevelShow(target);
    return std::to_string(current) + "/" + std::to_string(target);
}

bool UnifyMissionManager::SkipFunction(UnifyMissionData& mission) {
    const DRUnifyMission* row = mission.GetDRUnifyMission();
    if (!row || row->GameState <= 0) return false;
    const UnifyMissionType kind = mission.MissionType();
    const UnifyTableMissionData* spec = mission.UnifyTableMissionData();
    // Copied by value because the hints start later, on arrival, when the record may be gone; the
    // lambda holds only the kind and this copy.
    std::vector<std::int32_t> parameters = spec ? spec->CustomDataInt : std::vector<std::int32_t>{};
    UnifyFunctionManager::SkipFunction(static_cast<UnifyFunctionType>(row->GameState),
                                       [kind, parameters = std::move(parameters)] { StartArrivalHints(kind, parameters); });
    return true;
}

void UnifyMissionManager::StartArrivalHints(UnifyMissionType kind, const std::vector<std::int32_t>& parameters) {
    const DRUnifyMission* row = GameTableRow<DRUnifyMission>(static_cast<std::int32_t>(kind));
    if (!row) return;
    const std::int32_t first = parameters.empty() ? 0 : parameters.front();
    std::string text;
    GuideManager::WeakGuideAction action;
    // Cases that only choose a text or an action leave the switch for the shared start at the end.
    // The rarity and player-level cases build a two-step guide of their own and return.
    switch (kind) {
        case T::UnlockTargetBuilding:
        case T::HireStaffInTargetBuilding:
        case T::SendingAnchorToTargetBuilding:
        case T::UpgradeTargetBuildingToTargetLevel:
            // A building id is its BuildingType value; its marker is named after the type.
            text = BuildingTypeName(static_cast<BuildingType>(first));
            action = ScrollIntoView;
            break;
        case T::UpgradeAnchorToTargetLevel:
        case T::UpgradeTargetAnchorToTargetLevel: text = std::to_string(first); break;
        case T::UpgradeTargetQualityAnchorToTargetLevel: {
            // The first anchor of the asked rarity (owned ones first) that can level up now.
            AnchorProxy* roster = ProxyManager::AnchorProxy();
            if (!roster) return;
            // The candidates come in the roster's order and the first match wins. One without data
            // or unable to level up is passed over, and with no candidate left no hint appears at
            // all.
            for (const DRAnchor* anchor : roster->GetAllSortAnchorDataByRatity()) {
                if (anchor->Rarity != first) continue;
                const AnchorData* data = roster->GetAnchorData(anchor->Id);
                if (!data || !data->CanLevelUp()) continue;
                GuideManager::StartWeaklyFingerGuide(WeaklyGuideKey::ClickAnchor, std::to_string(anchor->Id),
                                                     {WeaklyGuideKey::ClickAnchorUpgradeButton});
                return;
            }
            return;
        }
        case T::UpgradePlayerToTargetLevel: {
            // The player-info entry sits on the home form and on the business form.
            WeaklyGuideKey entry = WeaklyGuideKey::None;
            if (GameStateManager::IsState(UnifyFunctionType::Home)) entry = WeaklyGuideKey::ClickPlayerInfoButtonFromHome;
            else if (GameStateManager::IsState(UnifyFunctionType::Business))
                entry = WeaklyGuideKey::ClickPlayerInfoButtonFromBusiness;
            // In any other state there is no entry to point at, so this is logged and no guide
            // starts.
            if (entry == WeaklyGuideKey::None) {
                EngineLog::Error("PlayerInfo入口找不到对应的游戏状态");
                return;
            }
            GuideManager::StartWeaklyFingerGuide(entry, std::string(), {WeaklyGuideKey::ClickPlayerUpgradeButton});
            return;
        }
        default: break;
    }
    GuideManager::StartWeaklyFingerGuide(row->WeeklyGuideIds, text, std::move(action));
}

void UnifyMissionManager::ScrollIntoView(Platform::GameObject& target) {
    Platform::ScrollRect* scroll = nullptr;
    // The climb begins at the parent and ends at the nearest scroll view. A target outside any
    // scroll view, or a view without content, leaves everything as it is.
    for (Platform::GameObject* at = target.Parent(); at && !scroll; at = at->Parent())
        scroll = at->GetComponent<Platform::ScrollRect>();
    Platform::GameObject* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    // The content moves to the opposite of the target's y: a cell at y -300 sends the content to
    // 300 over ScrollSeconds.
    Platform::Tweens::AnchorPosY(*content, -Platform::GetAnchoredPosition(target).y, ScrollSeconds);
}

}  // namespace QXGame
