/*
 * Keeps the daily list and its points track in step with the mission table, the item store and the
 * badges. Records hold ids and progress, look their table rows up on each call, and save through
 * the registered proxy. Reported actions come in through DoMission; claims set a flag, save and
 * notify a badge, and the RedPoint methods work the badge value out from the current state.
 * RebuildList is shared by the unlock and the day roll-over, and leaves saving to them.
 */
#include "progression/DailyMissionProxy.h"

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/missions/MissionFamily.h"
#include "tables/Constant.h"
#include "ui/GameItemProxy.h"

namespace QXGame {

namespace {

// While the manager has no proxy to give, the changed record simply stays unsaved in memory.
void SaveProxy() {
    if (DailyMissionProxy* proxy = ProxyManager::DailyMissionProxy()) proxy->Save();
}

bool Unlocked() { return UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType::DailyMission); }

}  // namespace

// ---- records ----

const DRDailyMission* DailyMissionData::GetDRDailyMission() const { return GameTableRow<DRDailyMission>(id); }

const UnifyTableMissionData* DailyMissionData::UnifyTableMissionData() const {
    const DRDailyMission* row = GetDRDailyMission();
    return row ? &row->Mission : nullptr;
}

void DailyMissionData::Save() { SaveProxy(); }

void DailyMissionData::SetClaimed() {
    isClaimed = true;
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::DailyMissionEnter);
}

const DRDailyMissionProgressReward* DailyMissionProgressNodeData::GetDRDailyMissionProgressReward() const {
    return GameTableRow<DRDailyMissionProgressReward>(Id);
}

bool DailyMissionProgressNodeData::IsArrive() const {
    return MissionFamily::NodeReached(GameItemType::DailyMissionPoint, GetDRDailyMissionProgressReward());
}

void DailyMissionProgressNodeData::SetClaim() {
    IsClaim = true;
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::DailyMissionProgressNode);
}

void DailyMissionProgressNodeData::Save() { SaveProxy(); }

// ---- the proxy ----

void DailyMissionProxy::InitDailyMissions(bool check) {
    // With check, a list that already has entries ends the call, so a restart within the day keeps
    // its progress and points. Without it, even a list in progress is thrown away.
    if (check && (!Data.DailyMissionDatas.empty() || !Unlocked())) return;
    RebuildList();
    Save();
}

void DailyMissionProxy::RebuildList() {
    if (GameItemProxy* items = ProxyManager::GameItemProxy()) {
        SingleItemData& points = items->GetSingleItemData(GameItemType::DailyMissionPoint);
        // Points already at 0 leave the item store as it is stored.
        if (points.count != 0) {
            points.Clear();
            items->Save();
        }
    }
    // Clearing ends every reference taken from GetAllMissions. Without a table the list stays
    // empty, and a later checked call tries again.
    Data.DailyMissionDatas.clear();
    if (const auto* table = GameTable<DRDailyMission>())
        for (const DRDailyMission* row : table->GetAllDataRows()) {
            DailyMissionData& mission = Data.DailyMissionDatas.emplace_back();
            mission.id = row->Id;
            mission.targetValue = row->Mission.MissionTarget;
        }
    RedPointSystem::Notify(Constant::RedPointPath::DailyMissionEnter);
}

void DailyMissionProxy::ClearDataInNewDay() {
    for (DailyMissionProgressNodeData& node : Data.DailyMissionProgressNodes) node.IsClaim = false;
    // A new day starts the list again whether or not the function is unlocked yet. The new day's
    // list is written at once: it happens once a day, and a delayed save would take a draw of
    // the one random source at every first start.
    RebuildList();
    SaveImmediately();
}

void DailyMissionProxy::DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas) {
    // Reports made while locked are dropped, not kept for later, even when a roll-over has already
    // built the list.
    if (!Unlocked()) return;
    if (MissionFamily::Report(Data.DailyMissionDatas, type, num, datas))
        RedPointSystem::Notify(Constant::RedPointPath::DailyMissionEnter);
}

DailyMissionProgressNodeData& DailyMissionProxy::GetDailyMissionProgressNode(std::int32_t id) {
    return MissionFamily::Node(Data.DailyMissionProgressNodes, id, [this] { Save(); });
}

std::int32_t DailyMissionProxy::RedPoint_Enter() {
    if (!Unlocked()) return 0;
    // The value is a flag, not a count: three claimable missions and a claimable node still give
    // 1.
    if (MissionFamily::AnyClaimable(Data.DailyMissionDatas)) return 1;
    return RedPoint_ProgressNode() > 0 ? 1 : 0;
}

std::int32_t DailyMissionProxy::RedPoint_ProgressNode() const {
    return MissionFamily::AnyNodeClaimable(Data.DailyMissionProgressNodes) ? 1 : 0;
}

}  // namespace QXGame
