/*
 * Runs the seven-day mission activity from one saved start timestamp. The current day is derived
 * from that stamp at each query, and mission lists are built from the table as days are reached,
 * then kept in the saved data. Action reports update the stored lists, while the badge queries
 * read them together with the progress nodes. The unlock proxy reaches this code through two hooks
 * that OnRegister installs, so registration has to come before they are needed.
 */
#include "progression/SevenDayActivityMissionProxy.h"

#include <algorithm>

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "progression/UnifyFunctionType.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/missions/MissionFamily.h"
#include "tables/Constant.h"

namespace QXGame {

namespace {

void SaveProxy() {
    if (SevenDayActivityMissionProxy* proxy = ProxyManager::SevenDayActivityMissionProxy()) proxy->Save();
}

bool Unlocked() { return UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType::SevenDayOpenServerActivity); }

}  // namespace

// ---- records ----

const DRSevenDayActivityMission* SevenDayActivityMissionData::GetDRSevenDayActivityMission() const {
    return GameTableRow<DRSevenDayActivityMission>(id);
}

const UnifyTableMissionData* SevenDayActivityMissionData::UnifyTableMissionData() const {
    const DRSevenDayActivityMission* row = GetDRSevenDayActivityMission();
    return row ? &row->Mission : nullptr;
}

void SevenDayActivityMissionData::Save() { SaveProxy(); }

// The flag is set before the notification, so a badge worked out in response no longer counts this
// mission. Day selects the tab to refresh and must therefore match the list the record sits in.
void SevenDayActivityMissionData::SetClaimed() {
    isClaimed = true;
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::GetDayTabPath(Day));
}

const DRSevenDayActivityProgressReward* SevenDayActivityProgressNodeData::GetDRSevenDayActivityProgressReward() const {
    return GameTableRow<DRSevenDayActivityProgressReward>(Id);
}

bool SevenDayActivityProgressNodeData::IsArrive() const {
    return MissionFamily::NodeReached(GameItemType::SevenDayOpenServerPoint, GetDRSevenDayActivityProgressReward());
}

void SevenDayActivityProgressNodeData::SetClaim() {
    IsClaim = true;
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::SevenDayOpenServerProgressNode);
}

void SevenDayActivityProgressNodeData::Save() { SaveProxy(); }

// ---- the proxy ----

void SevenDayActivityMissionProxy::OnRegister() {
    // SetClaimed builds its badge path from Day, so the field is restored from the map key before
    // any claim can use it.
    for (auto& [day, missions] : Data.SevenDayActivityMissionDatas)
        for (SevenDayActivityMissionData& mission : missions) mission.Day = day;
    // The launch week's unlock starts it, and its end hides the function.
    UnifyFunctionUnlockProxy::StartSevenDayActivity = [] {
        // The proxy is looked up when the hook runs instead of being captured, so the hook holds
        // no pointer that could go stale.
        if (SevenDayActivityMissionProxy* week = ProxyManager::SevenDayActivityMissionProxy()) week->StartActivity();
    };
    UnifyFunctionUnlockProxy::IsSevenDayActivityEnd = [] {
        const SevenDayActivityMissionProxy* week = ProxyManager::SevenDayActivityMissionProxy();
        return week && week->IsEnd();
    };
}

void SevenDayActivityMissionProxy::StartActivity() {
    // Zero means not started. A second call returns here, so the start date cannot move.
    if (Data.StartTimeStampSeconds != 0) return;
    // The stamp has to be set before the lists are built: with a zero stamp GetCurrentDay answers
    // 0 and the loop would build nothing.
    Data.StartTimeStampSeconds = TimeManager::NowTimeStampSeconds();
    CheckAndUnlockMission();
    Save();
}

std::int32_t SevenDayActivityMissionProxy::GetCurrentDay() const {
    if (Data.StartTimeStampSeconds == 0) return 0;
    // On the start date the difference is 0, which gives day 1; a difference of 6 gives day 7, the
    // last, and 7 gives day 8, where IsEnd turns true. A clock set back three days gives -2,
    // raised to 0.
    return std::max(0, TimeUtils::GetDayFromXToNow(Data.StartTimeStampSeconds) + 1);
}

std::int64_t SevenDayActivityMissionProxy::GetEndTimeStampSeconds() const {
    return TimeUtils::GetNextXDayTimeStamp(Data.StartTimeStampSeconds, ActivityDays, true);
}

void SevenDayActivityMissionProxy::CheckAndUnlockMission() {
    // Past the last day there is nothing to open: building "day 8", "day 9", ... would only grow
    // the saved document by an empty list every day.
    const std::int32_t last = std::min(GetCurrentDay(), ActivityDays);
    // Called for its side effect of building. If days 1 and 2 exist and the player returns on day
    // 5, lists 3, 4 and 5 are added.
    for (std::int32_t day = 1; day <= last; ++day) GetMissionByDays(day);
}

std::vector<SevenDayActivityMissionData>& SevenDayActivityMissionProxy::GetMissionByDays(std::int32_t day) {
    if (auto* missions = Data.SevenDayActivityMissionDatas.Find(day)) return *missions;
    std::vector<SevenDayActivityMissionData> built;
    if (const auto* table = GameTable<DRSevenDayActivityMission>())
        for (const DRSevenDayActivityMission* row : table->GetAllDataRows()) {
            if (row->Days != day) continue;
            SevenDayActivityMissionData& mission = built.emplace_back();
            mission.id = row->Id;
            mission.Day = day;
            mission.targetValue = row->Mission.MissionTarget;
        }
    // A day that no row names is stored as an empty list, so the next call finds it and does not
    // build or save again.
    std::vector<SevenDayActivityMissionData>& stored = Data.SevenDayActivityMissionDatas[day];
    stored = std::move(built);
    Save();
    return stored;
}

std::vector<SevenDayActivityMissionData>& SevenDayActivityMissionProxy::GetSortMissionByDays(std::int32_t day) {
    std::vector<SevenDayActivityMissionData>& missions = GetMissionByDays(day);
    // Sorts the stored list itself, so an index or element reference taken earlier may now mean
    // another mission. The new order is not saved here.
    MissionFamily::SortByState(missions);
    return missions;
}

void SevenDayActivityMissionProxy::DoMission(UnifyMissionType type, std::int32_t num,
                                             const std::vector<std::int32_t>* datas) {
    if (!Unlocked() || IsEnd()) return;
    // Lists catch up first, so an action on a newly reached day already counts for that day's
    // missions.
    CheckAndUnlockMission();
    bool claimable = false;
    // Earlier days stay open: on day 5 a mission of day 1 still receives the report. The loop does
    // not stop at the first claimable list, because the remaining ones need the report too.
    for (auto& [day, missions] : Data.SevenDayActivityMissionDatas)
        if (MissionFamily::Report(missions, type, num, datas)) claimable = true;
    if (claimable) RedPointSystem::Notify(Constant::RedPointPath::SevenDayOpenServerEnter);
}

// Clears nothing in spite of its name; it opens the new day's list and refreshes what depends on
// the date.
void SevenDayActivityMissionProxy::ClearDataInNewDay() {
    CheckAndUnlockMission();
    RedPointSystem::Notify(Constant::RedPointPath::SevenDayOpenServerEnter);
    EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton,
                              NotifyFunctionEnterButtonEventArgs::Create(UnifyFunctionType::SevenDayOpenServerActivity));
}

SevenDayActivityProgressNodeData& SevenDayActivityMissionProxy::GetSevenDayActivityProgressNode(std::int32_t id) {
    return MissionFamily::Node(Data.SevenDayActivityProgressNodes, id, [this] { Save(); });
}

std::int32_t SevenDayActivityMissionProxy::RedPoint_Enter() {
    if (!Unlocked() || IsEnd()) return 0;
    for (auto& [day, missions] : Data.SevenDayActivityMissionDatas)
        if (MissionFamily::AnyClaimable(missions)) return 1;
    return RedPoint_ProgressNode() > 0 ? 1 : 0;
}

std::int32_t SevenDayActivityMissionProxy::RedPoint_ProgressNode() const {
    return MissionFamily::AnyNodeClaimable(Data.SevenDayActivityProgressNodes) ? 1 : 0;
}

std::int32_t SevenDayActivityMissionProxy::RedPoint_DayTab(std::int32_t day) {
    if (IsEnd()) return 0;
    // Find is used instead of GetMissionByDays so that asking for a badge does not build or save a
    // list.
    auto* missions = Data.SevenDayActivityMissionDatas.Find(day);
    return missions && MissionFamily::AnyClaimable(*missions) ? 1 : 0;
}

}  // namespace QXGame
