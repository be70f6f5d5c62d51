/*
 * Runs one line of mission groups in the order of the reward table; the current group is found by
 * walking that table and is not stored. GetLatestMissionGroupData is the centre: tracker, badge,
 * progress text and form check go through it, and it makes the next group's record when it meets a
 * row without one. DoMission raises progress, claims are made on the records, which save and
 * notify through the registered proxy, and a claimed group lets the next walk move on. Training
 * plans are judged from the same group claims, with only the shown anchors saved beside them.
 */
#include "progression/MainMissionProxy.h"

#include <algorithm>

#include "anchors_live/AnchorProxy.h"
#include "core/audio/SoundExtension.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/states/GameStates.h"
#include "platform/kernel/Log.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "tables/Constant.h"
#include "ui/GameItemManager.h"
#include "ui/UGUIParams.h"
#include "ui/UIComponentExtend.h"
#include "ui/home/UIMainForm.h"
#include "ui/rewards/GeneralRewardUI.h"

namespace QXGame {

using Platform::EngineLog;

namespace {
MainMissionProxy* Proxy() { return ProxyManager::MainMissionProxy(); }

void NotifyBadge() { RedPointSystem::Notify(Constant::RedPointPath::MainMission); }
}  // namespace

// ---- MainMissionData ----

const DRMainMission* MainMissionData::GetDRMainMisson() const {
    // The cached row is checked against id, so a record whose id changes from 1 to 2 looks up row
    // 2 instead of answering with row 1. A row that was not found is looked up again on the next
    // call.
    if (!_row || _row->Id != id) _row = GameTableRow<DRMainMission>(id);
    return _row;
}

const QXGame::UnifyTableMissionData* MainMissionData::UnifyTableMissionData() const {
    const DRMainMission* row = GetDRMainMisson();
    return row ? &row->Mission : nullptr;
}

void MainMissionData::SetClaimed() {
    // The flag is set before the event and the badge, because both lead back to the first
    // unclaimed mission and would otherwise still find this one.
    isClaimed = true;
    Save();
    if (MainMissionProxy* proxy = Proxy()) proxy->RefreshMainMissionEvent.Invoke();
    NotifyBadge();
}

void MainMissionData::Save() {
    if (MainMissionProxy* proxy = Proxy()) proxy->Save();
}

// ---- MainMissionGroupData ----

const DRMainMissionGroupReward* MainMissionGroupData::GetDRMainMissionGroupReward() const {
    const auto* table = GameTable<DRMainMissionGroupReward>();
    // Matched on the Group column, not on the row's own Id.
    return table ? table->GetDataRow([&](const DRMainMissionGroupReward& r) { return r.Group == groupID; }) : nullptr;
}

std::vector<const DRMainMission*> MainMissionGroupData::GetAllDrMainMissions() const {
    const auto* table = GameTable<DRMainMission>();
    if (!table) return {};
    return table->GetDataRows([&](const DRMainMission& r) { return r.Group == groupID; });
}

void MainMissionGroupData::InitMainMissionDatas() {
    // Clearing ends every mission pointer taken from this group, so call this only on a record
    // nobody holds yet, as GetLatestMissionGroupData does.
    MainMissionDatas.clear();
    for (const DRMainMission* row : GetAllDrMainMissions()) {
        MainMissionData& mission = MainMissionDatas.emplace_back();
        mission.id = row->Id;
        mission.targetValue = row->Mission.MissionTarget;
    }
}

MainMissionData* MainMissionGroupData::GetLatestMainMissionData() {
    // Records stand in table order, so a later mission that is finished early does not become the
    // latest until those before it are claimed.
    for (MainMissionData& mission : MainMissionDatas)
        if (!mission.isClaimed) return &mission;
    return nullptr;
}

std::int32_t MainMissionGroupData::GetCanClaimMissionCount() {
    std::int32_t count = 0;
    // Counts finished missions anywhere in the group, not just the latest: unclaimed missions at
    // 2/5, 3/3 and 1/1 give 2.
    for (MainMissionData& mission : MainMissionDatas)
        if (!mission.isClaimed && mission.CurrentValue() >= mission.TargetValue()) ++count;
    return count;
}

std::int32_t MainMissionGroupData::GetClaimedMissionCount() const {
    return static_cast<std::int32_t>(
        std::count_if(MainMissionDatas.begin(), MainMissionDatas.end(), [](const MainMissionData& m) { return m.isClaimed; }));
}

std::int32_t MainMissionGroupData::GetPlotID() const {
    const DRMainMissionGroupReward* row = GetDRMainMissionGroupReward();
    return row && row->PlotID > 0 ? row->PlotID : MainMissionProxy::kDefaultPlotID;
}

bool MainMissionGroupData::CanClaimReward() const {
    // A group without missions passes too, since all_of is true for an empty range; it can be
    // claimed at once and does not block the line.
    return !isClaimed && std::all_of(MainMissionDatas.begin(), MainMissionDatas.end(),
                                     [](const MainMissionData& m) { return m.isClaimed; });
}

void MainMissionGroupData::ClaimReward() {
    const DRMainMissionGroupReward* row = GetDRMainMissionGroupReward();
    // Without a reward row nothing is granted, but TryClaimGroupReward still goes on to mark the
    // group claimed.
    if (!row) return;
    for (const GameItemData& item : row->Rewards) {
        if (item.GameItemType == GameItemType::AnchorClothes) {
            // A clothes reward names the anchor and the clothes; without both there is nothing to
            // give or wear, and the rest of the group's rewards still go out.
            if (item.CustomDataInt.size() < 2) {
                EngineLog::Warning("MainMissionGroupData: group " + std::to_string(groupID) +
                                   " has a clothes reward without its anchor and clothes ids; skipped");
                continue;
            }
            // The item is granted before the anchor is looked up, so it is given even when the
            // roster has no such anchor. With CustomDataInt {2, 15}, anchor 2 puts on clothes 15.
            GameItemManager::AddItem(item);
            AnchorProxy* roster = ProxyManager::AnchorProxy();
            if (AnchorData* anchor = roster ? roster->GetAnchorData(item.CustomDataInt[0]) : nullptr)
                anchor->SelectClothes(item.CustomDataInt[1]);
            continue;
        }
        GameItemManager::AddItem(item);
    }
}

void MainMissionGroupData::TryClaimGroupReward() {
    // This also stops a second press from granting twice, because SetClaim makes the check fail
    // from then on.
    if (!CanClaimReward()) return;
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, MainMissionProxy::kClaimSoundId);
    ClaimReward();
    const DRMainMissionGroupReward* row = GetDRMainMissionGroupReward();
    const std::int32_t groupType = row ? row->GroupType : 0;
    if (groupType == static_cast<std::int32_t>(MissionGroupType::TrainingPlan)) {
        // Marked before the story takes over the screen, so the claim does not depend on the story
        // reaching its end. The callback captures nothing and does not need this record to live
        // on.
        SetClaim();
        GameState_Plot::OpenPlot(GetPlotID(), [] { GameStateManager::ChangeGameState<GameState_Home>(); });
        return;
    }
    // Any group that is not a training plan ends like a normal reward group, so a mistyped row
    // cannot leave the story stuck on an unclaimable group.
    if (groupType != static_cast<std::int32_t>(MissionGroupType::NormalReward))
        EngineLog::Warning("MainMissionGroupData: group " + std::to_string(groupID) + " has group type " +
                           std::to_string(groupType) + "; claimed as a normal reward group");
    // A missing row arrives here as group type 0: it is logged, shows no popup and is still
    // claimed, so the line can go on.
    if (row) GeneralRewardUI::Open(row->Rewards);
    SetClaim();
}

void MainMissionGroupData::SetClaim() {
    // The flag must come first: the badge count starts from the first unclaimed group and would
    // otherwise stay on this one.
    isClaimed = true;
    Save();
    NotifyBadge();
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByMainMissionGroup(groupID);
}

void MainMissionGroupData::Save() {
    if (MainMissionProxy* proxy = Proxy()) proxy->Save();
}

// ---- MainMissionProxy ----

void MainMissionProxy::OnRegister() {
    // Called for its side effect. DoMission only walks groups that have a record, so without this
    // the actions reported before the first query would count for nothing.
    GetLatestMainMissionData();
    // The answers go through the manager, so they follow whichever proxy is registered and give
    // the quiet answer while none is.
    GameStateServices::HasTrainingPlanWaiting = [] {
        MainMissionProxy* proxy = Proxy();
        // Only asks: with onlyCheck set no form is opened and the empty callbacks are never used.
        return proxy && proxy->CheckAndShowTrainingPlansUI({}, {}, true);
    };
    UIMainForm::TrainingPlansShowAnchor = []() -> std::pair<std::int32_t, std::int32_t> {
        MainMissionProxy* proxy = Proxy();
        if (!proxy) return {-1, 0};
        std::int32_t last = 0;
        std::int32_t form = 0;
        const std::int32_t current = proxy->GetTrainingPlansShowAnchor(last, form);
        return {current, last};
    };
}

MainMissionGroupData* MainMissionProxy::GetLatestMissionGroupData() {
    const auto* table = GameTable<DRMainMissionGroupReward>();
    if (!table) return nullptr;
    // With groups 1, 2 and 3 in the table and only 1 claimed, the walk passes 1 and returns 2, or
    // makes it if it has no record. At most one record is made per call, and always for the first
    // row that lacks one, so a group cannot start before its turn.
    for (const DRMainMissionGroupReward& row : *table) {
        MainMissionGroupData* group = GetMainMissionGroupData(row.Group);
        if (!group) {
            group = &Data.MainMissionGroupDatas.emplace_back();
            group->groupID = row.Group;
            group->InitMainMissionDatas();
            Save();
            return group;
        }
        if (!group->isClaimed) return group;
    }
    return nullptr;
}

MainMissionData* MainMissionProxy::GetLatestMainMissionData() {
    MainMissionGroupData* group = GetLatestMissionGroupData();
    return group ? group->GetLatestMainMissionData() : nullptr;
}

MainMissionGroupData* MainMissionProxy::GetMainMissionGroupData(std::int32_t groupID) {
    for (MainMissionGroupData& group : Data.MainMissionGroupDatas)
        if (group.groupID == groupID) return &group;
    return nullptr;
}

void MainMissionProxy::DoMission(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas) {
    bool claimable = false;
    for (MainMissionGroupData& group : Data.MainMissionGroupDatas) {
        if (group.isClaimed) continue;
        for (MainMissionData& mission : group.MainMissionDatas) {
            // There is no early exit, so one action can advance several missions, including ones
            // behind the latest.
            if (mission.DoMissionAndCheckClaimable(type, num, datas)) claimable = true;
        }
    }
    // This stays after the loop because the lookup may append a group, and appending to a deque
    // invalidates the iterators the loop runs on. The event goes out when the type matches, even
    // if the progress did not change.
    if (MainMissionData* latest = GetLatestMainMissionData(); latest && latest->MissionType() == type)
        RefreshMainMissionEvent.Invoke();
    if (claimable) NotifyBadge();
}

std::int32_t MainMissionProxy::GetRedPoint() {
    MainMissionGroupData* group = GetLatestMissionGroupData();
    if (!group) return 0;
    // The two parts never add up, since the reward needs every mission claimed. With two of three
    // claimed and the third finished this is 1 + 0; once all are claimed it is 0 + 1.
    return group->GetCanClaimMissionCount() + (group->CanClaimReward() ? 1 : 0);
}

void MainMissionProxy::CheckAndOpenMainMissionUI() {
    MainMissionGroupData* group = GetLatestMissionGroupData();
    if (!group || !group->CanClaimReward() || !GameEntry::UI) return;
    UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::MainMissionUI, {}, true);
}

std::string MainMissionProxy::GetProgressText() {
    MainMissionGroupData* group = GetLatestMissionGroupData();
    if (!group) return {};
    // Two claimed missions out of five give "(<color=#ffe953>2</color>/5)".
    return "(<color=#ffe953>" + std::to_string(group->GetClaimedMissionCount()) + "</color>/" +
           std::to_string(group->GetTotalMissionCount()) + ")";
}

std::int32_t MainMissionProxy::GetTrainingPlansShowAnchor(std::int32_t& lastAnchorID, std::int32_t& uiFromID) {
    lastAnchorID = 0;
    uiFromID = 0;
    const auto* table = GameTable<DRTrainingPlans>();
    if (!table) return -1;
    for (const DRTrainingPlans& row : *table) {
        const std::vector<std::int32_t> groups(row.MainMissionGroups.begin(), row.MainMissionGroups.end());
        // A group not reached yet has no record and counts as unclaimed. If plan A needs groups 1
        // and 2 and plan B needs 3 and 4, claiming 1 and 2 returns B's anchor with A's as
        // lastAnchorID. When every plan is complete the result is -1 and lastAnchorID holds the
        // last plan's anchor.
        if (!IsAllMissionGroupClaimed(groups)) {
            uiFromID = row.UIForm;
            return row.AnchorID;
        }
        lastAnchorID = row.AnchorID;
    }
    return -1;
}

bool MainMissionProxy::IsTrainingPlansShowAnchor(std::int32_t anchorID) const {
    const auto& ids = Data.TrainingPlansAlreadyShowAnchorIDs;
    return std::find(ids.begin(), ids.end(), anchorID) != ids.end();
}

void MainMissionProxy::SetTrainingPlansShowAnchor(std::int32_t anchorID) {
    // Keeps each anchor in the list once and skips the save when nothing changes.
    if (IsTrainingPlansShowAnchor(anchorID)) return;
    Data.TrainingPlansAlreadyShowAnchorIDs.push_back(anchorID);
    Save();
}

bool MainMissionProxy::IsAllMissionGroupClaimed(const std::vector<std::int32_t>& missionGroupIDs) {
    return std::all_of(missionGroupIDs.begin(), missionGroupIDs.end(), [&](std::int32_t id) {
        // Uses the lookup that never creates, so asking about later groups does not start them
        // early.
        const MainMissionGroupData* group = GetMainMissionGroupData(id);
        return group && group->isClaimed;
    });
}

bool MainMissionProxy::IsAllMissionGroupClaimed(std::int32_t anchorID) {
    const auto* table = GameTable<DRTrainingPlans>();
    const DRTrainingPlans* row =
        table ? table->GetDataRow([&](const DRTrainingPlans& r) { return r.AnchorID == anchorID; }) : nullptr;
    if (!row) return false;
    return IsAllMissionGroupClaimed(std::vector<std::int32_t>(row->MainMissionGroups.begin(), row->MainMissionGroups.end()));
}

bool MainMissionProxy::CheckAndShowTrainingPlansUI(std::function<void()> openSuccessAction,
                                                   std::function<void()> closeSuccessAction, bool onlyCheck) {
    std::int32_t last = 0;
    std::int32_t form = 0;
    const std::int32_t anchor = GetTrainingPlansShowAnchor(last, form);
    if (anchor == -1) return false;
    const bool notShown = !IsTrainingPlansShowAnchor(anchor);
    // Nothing here marks the anchor as shown, so the answer stays true until
    // SetTrainingPlansShowAnchor is called for it.
    if (!notShown || onlyCheck) return notShown;
    if (GameEntry::UI)
        UIComponentExtend::OpenUIForm(*GameEntry::UI, form,
                                      UGUIParams::Create(std::move(openSuccessAction), std::move(closeSuccessAction)),
                                      true);
    // True means the form was due, even when there was no UI component to open it.
    return true;
}

}  // namespace QXGame
