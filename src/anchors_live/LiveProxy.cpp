/*
 * Keeps the live broadcasts' counters, scene levels and free live power, and ties them to the item
 * store and the missions. Registration hooks the spending of free power first, then grants what
 * elapsed time has earned, then opens the default scenes; the per-frame update later repeats only
 * the grant. Scene and platform records come into being on first lookup, so even a read can append
 * a record and save. Records save through the registered proxy, and a change is saved before
 * listeners or missions hear of it.
 */
#include "anchors_live/LiveProxy.h"

#include <algorithm>

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/time/TimeManager.h"
#include "platform/kernel/Host.h"
#include "platform/media/VideoPlayer.h"
#include "progression/UnifyMissionManager.h"
#include "ui/GameItemManager.h"
#include "ui/GameItemProxy.h"

namespace QXGame {

namespace {
// With no proxy registered nothing is written, and the change stays in memory only.
void SaveLiveProxy() {
    if (LiveProxy* live = ProxyManager::LiveProxy()) live->Save();
}
}  // namespace

// ---- LiveSceneUnlockData ----

void LiveSceneUnlockData::Unlock() {
    // Sets the level instead of raising it, so a scene already above 1 would fall back to 1. Both
    // callers here test for a locked scene first.
    Level = 1;
    Save();
    OnLevelChangeEvent.Invoke();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UnlockLiveScene, 1);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::OwnLiveSceneNum, 1);
}

void LiveSceneUnlockData::UpgradeLevel() {
    // A locked scene takes the unlock path, which reports the unlock missions and not
    // UpgradeLiveScene. The top level is not tested here; callers ask IsLevelMax first.
    if (Level == 0) {
        Unlock();
        return;
    }
    Level += 1;
    Save();
    OnLevelChangeEvent.Invoke();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradeLiveScene, 1);
}

const DRLiveScene* LiveSceneUnlockData::GetDRLiveScene() const { return GameTableRow<DRLiveScene>(Id); }

// The row is chosen by level alone, so scenes of equal level share the same costs whatever their
// Id. Null when the table or the level's row is missing.
const DRLiveSceneUnlock* LiveSceneUnlockData::GetDRLiveSceneUnlock() const {
    const auto* table = LiveProxy::LiveSceneUnlockDataTable();
    if (!table) return nullptr;
    const std::int32_t level = Level;
    return table->GetDataRow([level](const DRLiveSceneUnlock& r) { return r.Level == level; });
}

std::int32_t LiveSceneUnlockData::GetNeedResourceCount() const {
    const DRLiveSceneUnlock* row = GetDRLiveSceneUnlock();
    return row ? row->NeedResourceCount : 0;
}

// The top level is the one with nothing left to pay. As a missing row also counts as 0, a level
// outside the table reads as the maximum too.
bool LiveSceneUnlockData::IsLevelMax() const { return GetNeedResourceCount() <= 0; }

std::int32_t LiveSceneUnlockData::GetAssistanceCount() const {
    const DRLiveSceneUnlock* row = GetDRLiveSceneUnlock();
    return row ? row->AssistanceCount : 0;
}

void LiveSceneUnlockData::Save() { SaveLiveProxy(); }

void LivePlatformData::Save() { SaveLiveProxy(); }

// ---- LiveProxy ----

const Platform::DataTable<DRLiveScene>* LiveProxy::LiveSceneDataTable() { return GameTable<DRLiveScene>(); }

const Platform::DataTable<DRLiveSceneUnlock>* LiveProxy::LiveSceneUnlockDataTable() {
    return GameTable<DRLiveSceneUnlock>();
}

void LiveProxy::OnRegister() {
    RegisterLiveVideoClips();
    InitFreeLivePower();
    CheckCanRecoveryLivePower();
    CheckAndUnlockDefaultUnlockScene();
}

void LiveProxy::RegisterLiveVideoClips() {
    const auto* table = GameTable<DRLiveVideo>();
    if (!table) return;
    // By file name: a room's address differs between the packed and the editor folders.
    for (const DRLiveVideo& row : *table) {
        // Takes what follows the last slash: "a/b/room" becomes "room.mp4", and a path without a
        // slash is used whole.
        const std::size_t slash = row.Clip.rfind('/');
        const std::string file = (slash == std::string::npos ? row.Clip : row.Clip.substr(slash + 1)) + ".mp4";
        Platform::VideoClipInfo clip;
        clip.length = row.Seconds;
        Platform::VideoClipCatalog::Register(file, clip);
    }
}

void LiveProxy::InitFreeLivePower() {
    GameItemProxy* items = ProxyManager::GameItemProxy();
    if (!items) return;
    // The listener holds a raw `this`, so it tests this weak pointer before touching the proxy. It
    // expires when the proxy's _alive member is destroyed.
    std::weak_ptr<bool> alive = _alive;
    auto listener = EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "FreeLivePowerBeforeReduceEvent",
                                                      [this, alive] {
                                                          if (!alive.expired()) FreeLivePowerBeforeReduceEvent();
                                                      });
    EventAction<>& event = items->GetSingleItemData(GameItemType::FreeLivePower).BeforeReduceEvent;
    // A proxy made again at the address of a gone one must not be refused as its duplicate.
    event.RemoveListener(listener);
    event.AddListener(listener);
}

void LiveProxy::FreeLivePowerBeforeReduceEvent() {
    // The event comes before the reduction, so a full store still counts 3 here. Going from 3 to 2
    // starts the clock; going from 2 to 1 must not, or the part of the interval already run would
    // be lost.
    if (GameItemManager::GetItemCount(GameItemType::FreeLivePower) != MaxFreeLivePower) return;
    Data.FreeLivePowerRecoveryTimeStamp_Seconds = TimeManager::NowTimeStampSeconds();
    // Kept with the power it counts for: a stamp lost on restart would give the power again.
    Save();
}

void LiveProxy::CheckCanRecoveryLivePower() {
    const std::int64_t count = GameItemManager::GetItemCount(GameItemType::FreeLivePower);
    if (count > MaxFreeLivePower - 1) return;
    // Whole division drops the unfinished interval. With 0 held and 13 hours (46800 s) gone, 46800
    // / 21600 gives 2, so 2 are added and the stamp moves on 43200 s, leaving 3600 s towards the
    // third.
    const std::int64_t intervals =
        (TimeManager::NowTimeStampSeconds() - Data.FreeLivePowerRecoveryTimeStamp_Seconds) / FreeLivePowerRecoverySeconds;
    if (intervals < 1) return;
    // The smaller value is picked in 64 bits before narrowing, so a very old stamp with a huge
    // interval count cannot overflow the cast.
    const auto add = static_cast<std::int32_t>(std::min<std::int64_t>(MaxFreeLivePower - count, intervals));
    GameItemManager::AddItem(GameItemType::FreeLivePower, add);
    GameItemManager::NotifyItem(GameItemType::FreeLivePower);
    // Moves by what was granted, not to the present. When the cap cut the grant short the stamp
    // stays behind, until the next spending from 3 overwrites it.
    Data.FreeLivePowerRecoveryTimeStamp_Seconds += static_cast<std::int64_t>(add) * FreeLivePowerRecoverySeconds;
    Save();
}

void LiveProxy::OnUpdate() {
    Platform::Host* host = Platform::Host::Current();
    // At 60 frames a second this comes about once a minute, enough for an interval of hours.
    if (host && host->Time().frameCount % RecoveryCheckFrames == 0) CheckCanRecoveryLivePower();
}

void LiveProxy::ClearDataInNewDay() {
    // Holding more than 3 makes this negative, and the surplus is left in place.
    const std::int64_t n = MaxFreeLivePower - GameItemManager::GetItemCount(GameItemType::FreeLivePower);
    if (n <= 0) return;
    GameItemManager::AddItem(GameItemType::FreeLivePower, n);
    GameItemManager::NotifyItem(GameItemType::FreeLivePower);
}

void LiveProxy::CheckAndUnlockDefaultUnlockScene() {
    const auto* table = LiveSceneDataTable();
    if (!table) return;
    for (const DRLiveScene& row : *table) {
        if (!row.DefaultUnlock) continue;
        LiveSceneUnlockData& scene = GetLiveSceneUnlockData(row.Id);
        // This runs at every registration, so the test keeps a scene that was already upgraded
        // from being reset to level 1.
        if (scene.Level <= 0) scene.Unlock();
    }
}

void LiveProxy::AddPerfectTimes(std::int32_t times) {
    Data.PerfectTimes += times;
    Save();
}

std::int64_t LiveProxy::GetFreeLivePowerLeftTimeStamp() const {
    return GetFreeLivePowerLeftTimeStamp(GameItemManager::GetItemCount(GameItemType::FreeLivePower),
                                         TimeManager::NowTimeStampSeconds());
}

std::int64_t LiveProxy::GetFreeLivePowerLeftTimeStamp(std::int64_t held, std::int64_t nowSeconds) const {
    if (held >= MaxFreeLivePower) return 0;
    // With the stamp at 1000 and the clock at 5000 this is 1000 + 21600 - 5000 = 17600 seconds.
    return Data.FreeLivePowerRecoveryTimeStamp_Seconds + FreeLivePowerRecoverySeconds - nowSeconds;
}

std::int32_t LiveProxy::GetLiveTimes(std::int32_t platformLevel) {
    // Only a positive level goes to the lookup; 0 or less would otherwise gain a record of its own
    // there.
    if (platformLevel > 0) return GetLivePlatformData(platformLevel).LiveTimes;
    std::int32_t sum = 0;
    for (const LivePlatformData& platform : Data.LivePlatformDataList) sum += platform.LiveTimes;
    return sum;
}

// The member pointer names the key field, so one search serves both record types. Growing a deque
// at its end leaves references to its elements valid, which lets callers keep the returned record
// while others are added.
template <class Record, class Key>
Record& LiveProxy::FindOrAdd(std::deque<Record>& records, Key Record::*key, Key value) {
    for (Record& record : records)
        if (record.*key == value) return record;
    Record& added = records.emplace_back();
    added.*key = value;
    // Saved only once the key is set, so the stored record can be found again.
    Save();
    return added;
}

LivePlatformData& LiveProxy::GetLivePlatformData(std::int32_t platformLevel) {
    return FindOrAdd(Data.LivePlatformDataList, &LivePlatformData::Level, platformLevel);
}

void LiveProxy::AddLiveTimes(std::int32_t platformLevel, std::int32_t num) {
    GetLivePlatformData(platformLevel).LiveTimes += num;
    Save();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::FinishLive, num);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::FinishLevelLive, num, std::vector<std::int32_t>{platformLevel});
}

LiveSceneUnlockData& LiveProxy::GetLiveSceneUnlockData(std::int32_t id) {
    return FindOrAdd(Data.LiveSceneUnlockDatas, &LiveSceneUnlockData::Id, id);
}

// The pointers lead into the proxy's own Data and are not owned by the caller. The first call may
// append and save one record for each matching row.
std::vector<LiveSceneUnlockData*> LiveProxy::GetLiveSceneUnlockDataList(std::int32_t dancingStyle) {
    std::vector<LiveSceneUnlockData*> result;
    if (const auto* table = LiveSceneDataTable())
        for (const DRLiveScene& row : *table)
            if (row.DancingStyle == dancingStyle) result.push_back(&GetLiveSceneUnlockData(row.Id));
    return result;
}

// Walks the table and not the records, so locked scenes get a record as well, and a record whose
// id has left the table is not listed.
std::vector<LiveSceneUnlockData*> LiveProxy::GetAllUnlockLiveSceneUnlockDataList() {
    std::vector<LiveSceneUnlockData*> result;
    if (const auto* table = LiveSceneDataTable())
        for (const DRLiveScene& row : *table)
            if (LiveSceneUnlockData& scene = GetLiveSceneUnlockData(row.Id); scene.Level > 0) result.push_back(&scene);
    return result;
}

}  // namespace QXGame
