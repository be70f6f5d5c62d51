/*
 * Decides whether a gated function is hidden, locked or unlocked, and turns level changes into
 * unlock feedback. Table rows are parsed once into condition lists, which both paths share. A
 * state query compares them with the current levels as thresholds, so it is right even after a
 * level was skipped. A trigger looks for conditions that name exactly the new level and hands
 * their rows to UnlockFunction. InitUnlockDatas has to run first: without its map, functions that
 * are not pinned read as hidden and no trigger finds a match.
 */
#include "progression/UnifyFunctionUnlockProxy.h"

#include <fmt/format.h>

#include "business/BusinessProxy.h"
#include "business/BusinessType.h"
#include "business/TimeLimitActivityProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"
#include "platform/resources/TextFormat.h"
#include "platform_services/IAPProxy.h"
#include "progression/MainMissionProxy.h"
#include "progression/UnifyFunctionManager.h"
#include "tables/DataRows.h"
#include "tables/LocalizationUtils.h"

namespace QXGame {

namespace {

constexpr std::int32_t PromotionPackIAPId = 7;
// Localization keys whose texts take values. GetLockTips compares a row's key with these two to
// choose the arguments; other keys are shown without formatting.
constexpr std::int32_t TipCompanyLevel = 132;
constexpr std::int32_t TipBuildingLevel = 133;

// Tests one condition against the live data. Levels are thresholds, so a condition on level 5 is
// met at 5, 6 and above. A missing proxy or user record counts as not met, which keeps the
// function closed instead of opening it early.
bool IsMet(const UnifyFunctionUnlockCondition& c) {
    // Checked before the getters below, which read the condition's elements.
    if (!c.HasElements()) return false;
    switch (c.UnifyFunctionUnlockType) {
        case UnifyFunctionUnlockType::BuildingLevelUnlock: {
            BusinessProxy* business = ProxyManager::BusinessProxy();
            if (!business) return false;
            const BuildingData& building = business->GetBuildingData(c.GetBuildingType());
            // The level alone is not enough: a building that is not yet unlocked fails the
            // condition whatever level its record holds.
            return building.isUnlock && building.level >= c.GetBuildingLevel();
        }
        case UnifyFunctionUnlockType::CompanyLevel: {
            BusinessProxy* business = ProxyManager::BusinessProxy();
            return business && business->GetCompanyData().level >= c.GetCompanyLevel();
        }
        case UnifyFunctionUnlockType::PlayerLevel: {
            UserData* user = UserProxy::UserData();
            return user && user->userLevel >= c.GetPlayerLevel();
        }
        case UnifyFunctionUnlockType::MainMissionRewardGroup: {
            MainMissionProxy* missions = ProxyManager::MainMissionProxy();
            const MainMissionGroupData* group =
                missions ? missions->GetMainMissionGroupData(c.GetMainMissionRewardGroup()) : nullptr;
            // A mission group has no threshold; what counts is that its reward was claimed.
            return group && group->isClaimed;
        }
        // A condition type without a case above is not met, so a new type needs its own case
        // before it can open anything.
        default: return false;
    }
}

}  // namespace

void UnifyFunctionUnlockProxy::InitUnlockDatas() {
    // Cleared first, so a repeated call rebuilds the map without leftovers. Row pointers handed
    // out by GetDrUnifyFunctionUnlock or GetUnlockData must not be kept across it.
    _functionUnlock.clear();
    const auto* table = GameTable<DRUnifyFunctionUnlock>();
    if (!table) return;
    for (const DRUnifyFunctionUnlock& row : *table) {
        UnifyFunctionUnlockData data;
        data.DrUnifyFunctionUnlock = row;
        // Unlock conditions go in ahead of the just-show ones. GetLockTips describes the first
        // entry, so reversing the order would make a tip name the level at which the function
        // merely appears.
        data.UnlockConditions = UnifyFunctionUnlockCondition::Parse(row.UnlockCondition, false);
        for (UnifyFunctionUnlockCondition& c : UnifyFunctionUnlockCondition::Parse(row.JsutShowCondition, true))
            data.UnlockConditions.push_back(std::move(c));
        _functionUnlock.InsertOrAssign(static_cast<UnifyFunctionType>(row.Id), std::move(data));
    }
}

const DRUnifyFunctionUnlock* UnifyFunctionUnlockProxy::GetDrUnifyFunctionUnlock(UnifyFunctionType type) const {
    const UnifyFunctionUnlockData* data = _functionUnlock.Find(type);
    return data ? &data->DrUnifyFunctionUnlock : nullptr;
}

bool UnifyFunctionUnlockProxy::CustomHide(const DRUnifyFunctionUnlock& row) {
    return CustomHide(static_cast<UnifyFunctionType>(row.Id));
}

bool UnifyFunctionUnlockProxy::CustomHide(UnifyFunctionType type) {
    if (type == UnifyFunctionType::PromotionPack) {
        IAPProxy* iap = ProxyManager::IAPProxy();
        // One purchase is enough to hide the pack; without the IAP proxy it is not hidden here.
        return iap && iap->GetIAPGameData(PromotionPackIAPId).PurchaseTimes > 0;
    }
    // The hook is tested before the call because calling an empty std::function throws.
    if (type == UnifyFunctionType::SevenDayOpenServerActivity) return IsSevenDayActivityEnd && IsSevenDayActivityEnd();
    // The function's numeric value doubles as the id of its activity record. With no proxy or no
    // record, control falls through to the final return and nothing is hidden.
    if (TimeLimitActivityProxy::IsActivity(type))
        if (TimeLimitActivityProxy* activities = ProxyManager::TimeLimitActivityProxy())
            if (const TimeLimitActivityData* record = activities->GetTimeLimitActivityData(static_cast<std::int32_t>(type)))
                return record->IsCompletelyFinished();
    return false;
}

UnifyFunctionState UnifyFunctionUnlockProxy::GetFunctionUnlockState(UnifyFunctionType type) const {
    // Hidden for good stays hidden, whatever state is pinned.
    if (CustomHide(type)) return UnifyFunctionState::Hide;
    // Pinned states come before the row lookup, so a function can be pinned even if the table has
    // no row for it.
    if (const UnifyFunctionState* forced = _forcedStates.Find(type)) return *forced;
    const UnifyFunctionUnlockData* data = _functionUnlock.Find(type);
    if (!data) return UnifyFunctionState::Hide;
    bool shown = false;
    // A met just-show condition is only remembered, because an unlock condition later in the list
    // still has to win. With unlock at company level 5 and just-show at 3, level 2 gives Hide, 3
    // and 4 give Lock, and 5 gives Unlock.
    for (const UnifyFunctionUnlockCondition& c : data->UnlockConditions) {
        if (!IsMet(c)) continue;
        if (!c.JustShow) return UnifyFunctionState::Unlock;
        shown = true;
    }
    return shown ? UnifyFunctionState::Lock : UnifyFunctionState::Hide;
}

void UnifyFunctionUnlockProxy::SetFunctionUnlockState(UnifyFunctionType type, UnifyFunctionState state) {
    // Only the map changes: no event is sent and no feedback plays, so entry buttons are not told
    // to refresh.
    _forcedStates.InsertOrAssign(type, state);
}

// Works from the table data alone and does not check whether the function is locked; callers
// decide when a tip is due.
std::string UnifyFunctionUnlockProxy::GetLockTips(UnifyFunctionType type) const {
    const UnifyFunctionUnlockData* data = _functionUnlock.Find(type);
    if (!data) return {};
    const std::int32_t key = data->DrUnifyFunctionUnlock.LockTipsLocationKey;
    if (key == -1) return {};
    if (key != TipCompanyLevel && key != TipBuildingLevel) return LocalizationUtils::GetString(key, "");
    // The formatted tips describe the first condition; one that does not carry what the tip
    // names would show a broken sentence, so it shows nothing (the content validator refuses it).
    const UnifyFunctionUnlockCondition* first = data->UnlockConditions.empty() ? nullptr : &data->UnlockConditions[0];
    const std::string text = LocalizationUtils::GetString(key, "");
    if (key == TipCompanyLevel) {
        // The company tip needs one element, the level. The building tip below needs two, the
        // building type and its level, hence the different size checks.
        if (!first || first->UnlockElements.empty()) return {};
        return Platform::TextFormat::Format(text, std::to_string(first->GetCompanyLevel()));
    }
    if (!first || first->UnlockElements.size() < 2) return {};
    const DRBuildingUnlock* building = nullptr;
    // The condition holds just the type number, so the building's name comes from the first unlock
    // row of that type. If there is none, the tip stays empty instead of showing a sentence
    // without a name.
    if (const auto* table = GameTable<DRBuildingUnlock>())
        for (const DRBuildingUnlock& row : *table)
            if (row.BuildingType == first->GetBuildingType()) {
                building = &row;
                break;
            }
    if (!building) return {};
    return Platform::TextFormat::Format(text, LocalizationUtils::GetString(building->BuildingName, ""),
                                        std::to_string(first->GetBuildingLevel()));
}

UnifyFunctionState UnifyFunctionUnlockProxy::GetFunctionUnlockState_Static(UnifyFunctionType type) {
    const UnifyFunctionUnlockProxy* proxy = ProxyManager::UnifyFunctionUnlockProxy();
    return proxy ? proxy->GetFunctionUnlockState(type) : UnifyFunctionState::Hide;
}

bool UnifyFunctionUnlockProxy::IsCanShow_Static(UnifyFunctionType type) {
    return GetFunctionUnlockState_Static(type) != UnifyFunctionState::Hide;
}

bool UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType type) {
    return GetFunctionUnlockState_Static(type) == UnifyFunctionState::Unlock;
}

// ---- the level triggers ----

void UnifyFunctionUnlockProxy::Trigger(const UnifyFunctionUnlockTrigger& trigger) {
    using Kind = UnifyFunctionUnlockTrigger::Kind;
    // Indexed by the numeric value of Kind, so the order here must follow the enum: company,
    // building, player, mission group. A new kind needs an entry at the matching position.
    static constexpr const char* Starts[] = {"开始根据公司等级进行检查是否有功能可能解锁",
                                             "开始根据解锁框数量进行检查是否有功能可能解锁",
                                             "开始根据玩家等级进行检查是否有功能可能解锁",
                                             "开始根据任务组进行检查是否有功能可能解锁"};
    DebugTool::Log(LogKey::UnifyFunctionUnlock, [&] { return std::string(Starts[static_cast<int>(trigger.kind)]); },
                   "70a1ff");
    // Observers run before the proxy lookup, so they are told of a trigger even when no proxy is
    // registered.
    _triggerObservers.Invoke(trigger);
    UnifyFunctionUnlockProxy* proxy = ProxyManager::UnifyFunctionUnlockProxy();
    if (!proxy) return;
    // Maps the trigger's kind to the condition type it can match. The last arm catches whatever is
    // left, so a new kind without its own arm would be treated as a mission group.
    const UnifyFunctionUnlockType kind = trigger.kind == Kind::CompanyLevel    ? UnifyFunctionUnlockType::CompanyLevel
                                         : trigger.kind == Kind::BuildingLevel ? UnifyFunctionUnlockType::BuildingLevelUnlock
                                         : trigger.kind == Kind::PlayerLevel   ? UnifyFunctionUnlockType::PlayerLevel
                                                                               : UnifyFunctionUnlockType::MainMissionRewardGroup;
    // The feedback may start routines; the map itself never changes while the game runs, but
    // walk a copy of the matches so nothing it does can disturb the walk.
    std::vector<std::pair<DRUnifyFunctionUnlock, bool>> matches;
    for (const auto& [type, data] : proxy->_functionUnlock) {
        for (const UnifyFunctionUnlockCondition& c : data.UnlockConditions) {
            if (c.UnifyFunctionUnlockType != kind || !c.HasElements()) continue;
            const std::string name = UnifyFunctionManager::TypeName(type);
            bool match = false;
            switch (trigger.kind) {
                case Kind::CompanyLevel:
                    // Equality, unlike the threshold in IsMet: a condition on level 5 matches the
                    // trigger for 5 but not the one for 6, so the feedback does not replay at each
                    // later level.
                    match = c.GetCompanyLevel() == trigger.level;
                    if (match)
                        DebugTool::Log(LogKey::UnifyFunctionUnlock,
                                       [&] { return fmt::format("可以解锁,功能类型:{}, 公司等级:{}", name, trigger.level); });
                    break;
                case Kind::BuildingLevel:
                    // Both parts must agree, since two buildings can reach the same level at
                    // different times.
                    match = c.GetBuildingType() == trigger.buildingType && c.GetBuildingLevel() == trigger.level;
                    if (match)
                        DebugTool::Log(LogKey::UnifyFunctionUnlock, [&] {
                            return fmt::format("可以解锁,功能类型:{}, 解锁框设施类型:{}, 解锁等级:{}", name,
                                               BuildingTypeName(static_cast<BuildingType>(trigger.buildingType)),
                                               trigger.level);
                        });
                    break;
                case Kind::PlayerLevel:
                    match = c.GetPlayerLevel() == trigger.level;
                    if (match)
                        DebugTool::Log(LogKey::UnifyFunctionUnlock,
                                       [&] { return fmt::format("可以解锁,功能类型:{}, 玩家等级:{}", name, trigger.level); });
                    break;
                case Kind::MainMissionGroup:
                    // For this kind the level field carries the group id.
                    match = c.GetMainMissionRewardGroup() == trigger.level;
                    if (match)
                        DebugTool::Log(LogKey::UnifyFunctionUnlock,
                                       [&] { return fmt::format("可以解锁,功能类型:{}, 任务组:{}", name, trigger.level); });
                    break;
            }
            if (!match) continue;
            // The row is copied along with the flag of the condition that matched. For kinds other
            // than buildings a function can be added twice: if its unlock and just-show cells both
            // name company level 5, UnlockFunction runs for each, the unlock match first.
            matches.emplace_back(data.DrUnifyFunctionUnlock, c.JustShow);
            // A building's level reaches a function once, even when both of its cells name it.
            if (trigger.kind == Kind::BuildingLevel) break;
        }
    }
    for (const auto& [row, justShow] : matches) proxy->UnlockFunction(row, justShow);
}

// Call it after the new level is stored. The feedback is chosen from the argument, but state
// queries read the current level and would still answer for the old one. The building type is 0
// because this kind does not read it.
void UnifyFunctionUnlockProxy::CheckFunctionUnlockByCompanyLevel(std::int32_t level) {
    Trigger({UnifyFunctionUnlockTrigger::Kind::CompanyLevel, 0, level});
}

void UnifyFunctionUnlockProxy::CheckFunctionUnlockByBuildingTypeAndBuildingLevel(std::int32_t buildingType,
                                                                                  std::int32_t level) {
    Trigger({UnifyFunctionUnlockTrigger::Kind::BuildingLevel, buildingType, level});
}

void UnifyFunctionUnlockProxy::CheckFunctionUnlockByPlayerLevel(std::int32_t playerLevel) {
    Trigger({UnifyFunctionUnlockTrigger::Kind::PlayerLevel, 0, playerLevel});
}

// The group should already be marked as claimed when this is called, because IsMet looks at that
// flag and not at the id passed here.
void UnifyFunctionUnlockProxy::CheckFunctionUnlockByMainMissionGroup(std::int32_t groupID) {
    Trigger({UnifyFunctionUnlockTrigger::Kind::MainMissionGroup, 0, groupID});
}

}  // namespace QXGame
