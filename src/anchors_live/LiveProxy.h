#pragma once
// The live broadcasts' data proxy (save key "LiveProxy_Key", created tenth): free live power
// and its clock, one record per scene and per platform, and the perfect broadcasts.
//
// Free live power (item 13) is capped at 3 for regeneration: one comes back every 6 hours of
// the game clock, counted from the recovery stamp, which moves on by whole intervals only (the
// part of an interval already run carries over). Spending from a full store starts a fresh
// interval. A new day tops the store up to 3. Paid live power (item 14) is a plain item.
//
//   LiveProxy* live = ProxyManager::LiveProxy();
//   live->AddLiveTimes(platformLevel, 1);               // a broadcast finished there
//   if (!scene.IsLevelMax()) scene.UpgradeLevel();
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "anchors_live/LiveModel.h"
#include "core/data/BaseProxy.h"
#include "platform/resources/DataTableStore.h"

namespace QXGame {

class LiveProxy : public BaseProxy<LiveModel> {
public:
    static constexpr std::int32_t MaxFreeLivePower = 3;
    static constexpr std::int32_t FreeLivePowerRecoveryHour = 6;
    static constexpr std::int64_t FreeLivePowerRecoverySeconds = FreeLivePowerRecoveryHour * 3600;
    // The regeneration is looked at on frames that are a multiple of this.
    static constexpr std::int64_t RecoveryCheckFrames = 3600;

    explicit LiveProxy(std::string key) : BaseProxy(std::move(key)) {}

    // Registers the room videos, hooks the free power's spending, regenerates what is due and
    // unlocks the default scenes.
    void OnRegister() override;
    void OnUpdate() override;
    // Tops free power up to 3 (the stamp is left alone).
    void ClearDataInNewDay() override;

    std::int32_t GetHeatRecord() const { return Data.heatRecord; }
    std::int32_t GetPerfectTimes() const { return Data.PerfectTimes; }
    void AddPerfectTimes(std::int32_t times);

    // Seconds until the next free live power comes back: 0 while 3 or more are held, else the
    // recovery stamp + one interval - the game clock (0 or below when due).
    std::int64_t GetFreeLivePowerLeftTimeStamp() const;
    // The same for a given holding and time.
    std::int64_t GetFreeLivePowerLeftTimeStamp(std::int64_t held, std::int64_t nowSeconds) const;
    // Adds the whole intervals passed since the stamp, up to 3 held; nothing from 3 held.
    void CheckCanRecoveryLivePower();

    // Broadcasts on that platform (its record made when missing); 0 or less: on all platforms.
    std::int32_t GetLiveTimes(std::int32_t platformLevel);
    LivePlatformData& GetLivePlatformData(std::int32_t platformLevel);
    // Counts `num` broadcasts on the platform, saves, reports FinishLive then FinishLevelLive.
    void AddLiveTimes(std::int32_t platformLevel, std::int32_t num);

    // The scene's record, made locked when missing.
    LiveSceneUnlockData& GetLiveSceneUnlockData(std::int32_t id);
    // The records of the scenes of that dancing style, in table order.
    std::vector<LiveSceneUnlockData*> GetLiveSceneUnlockDataList(std::int32_t dancingStyle);
    // The unlocked scenes' records, in table order.
    std::vector<LiveSceneUnlockData*> GetAllUnlockLiveSceneUnlockDataList();

    static const Platform::DataTable<DRLiveScene>* LiveSceneDataTable();
    static const Platform::DataTable<DRLiveSceneUnlock>* LiveSceneUnlockDataTable();

    // ---- not saved ----
    // The first broadcast's guide is running (the scene choice sets it, the settlement clears it).
    bool IsNewPlayerGuide = false;

private:
    // The broadcast videos of the LiveVideo table become clips of the video player (this build
    // ships no video files: a clip is its length).
    void RegisterLiveVideoClips();
    void InitFreeLivePower();
    void FreeLivePowerBeforeReduceEvent();
    void CheckAndUnlockDefaultUnlockScene();
    // Records are looked up front to back; a missing one is appended with that key and saved.
    template <class Record, class Key>
    Record& FindOrAdd(std::deque<Record>& records, Key Record::*key, Key value);
    // The spending hook outlives nothing: it does nothing once this proxy is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace QXGame
