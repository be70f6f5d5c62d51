#pragma once
// The time-limited activities' data proxy (save key "TimeLimitActivityProxy_Key", created last).
// It schedules the activities: every group has at most one current activity, checked at boot,
// on every 60th frame and when a function unlocks; an activity runs for its row's days, ends,
// and once its reward is claimed the group picks its next activity by priority
// (business/activity/TimeLimitActivityScheduler.cpp). It also serves the profit-rank activity's
// rank lists from the game server with a short in-memory cache
// (business/activity/ProfitRankActivity.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "business/TimeLimitActivityModel.h"
#include "core/data/BaseProxy.h"
#include "platform_services/server/GameServerRecords.h"
#include "tables/DataRows.h"

namespace QXGame {

// A rank list as it was last fetched (memory only).
struct RankCacheData {
    QXGame::RankType RankType = QXGame::RankType::None;
    std::vector<RankItemData> RankItemDatas;
    // Game-clock Unix seconds when the list was stored.
    std::int64_t CacheTimeStamp = 0;
};

class TimeLimitActivityProxy : public BaseProxy<TimeLimitActivityModel> {
public:
    // Seconds a fetched rank list is served from memory.
    static constexpr std::int64_t RankDataTimeOut = 300;

    explicit TimeLimitActivityProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override;
    void OnUpdate() override;

    // ---- scheduling ----
    void CheckActivity(std::int32_t group);
    // Called by the unlock rules when a function becomes unlocked; functions without an
    // activity row are ignored.
    void CheckActivity(UnifyFunctionType unifyFunctionType);
    // A function that is a time-limited activity: it has an activity row.
    static bool IsActivity(UnifyFunctionType unifyFunctionType);
    static const DRUnifyTimeLimitActivity* GetDRUnifyTimeLimitActivity(std::int32_t id);
    std::vector<const DRUnifyTimeLimitActivity*> GetDrUnifyTimeLimitActivitys(std::int32_t group) const;

    // The record of an activity type viewed as T (type 12 only), or nullptr.
    template <class T = TimeLimitActivityData>
    T* GetTimeLimitActivityData(std::int32_t activityType) {
        if (activityType != static_cast<std::int32_t>(ActivityType::ProfitRank)) return nullptr;
        return dynamic_cast<T*>(static_cast<TimeLimitActivityData*>(&Data.ProfitRankActivityData));
    }
    TimeLimitActivityData* GetCurrentTimeLimitActivityData(std::int32_t group);
    void SetActivityID(std::int32_t group, std::int32_t activityType);
    void SwitchActivity(std::int32_t group, TimeLimitActivityData* current);
    // Picks and prepares the group's next activity after `current` (or the first one).
    TimeLimitActivityData* GetNextPriorityActivity(std::int32_t group, TimeLimitActivityData* current);
    bool IsGroupFirstShow(std::int32_t group);
    // Developer command: the activity starts over at once.
    static void Debugger_SkipActivity(UnifyFunctionType unifyFunctionType);

    // The game is calm enough for an activity's own form: the Home state, no dialog open or
    // loading, no form waiting, no guide running. The guides may install a stricter check.
    static bool IsCalmForActivityForm();
    static inline std::function<bool()> StopContinueGameUntilGameStateHome;

    // ---- the profit-rank server lists ----
    using RankListCallback = std::function<void(const std::vector<RankItemData>&)>;
    // The list from the cache (re-sorted with `totalAmount` as the player's points) or from the
    // server. The callback gets a copy of the cached list; a failed fetch calls `failed` only.
    void GetRankItemData(std::int32_t activityType, QXGame::RankType rankType, std::int64_t totalAmount,
                         RankListCallback callback, std::function<void()> failed = {});
    // The player's own entries of that list, each in turn.
    void GetRank(std::int32_t activityType, QXGame::RankType rankType, std::int64_t totalAmount,
                 std::function<void(const RankItemData&)> callback);
    // The cached list when it has an entry and is at most RankDataTimeOut old, else nullptr.
    const RankCacheData* GetRankCacheData(QXGame::RankType rankType) const;
    void SetRankCacheData(QXGame::RankType rankType, std::vector<RankItemData> list);
    static void SortRankItemData(std::vector<RankItemData>& list, std::int64_t totalAmount);
    // Sends the points when they differ from the last amount the server took.
    void SubmitRankData(std::int32_t activityType, std::int64_t totalAmount);
    void SaveRank(std::int32_t activityType, QXGame::RankType rankType, const std::vector<RankItemData>& list);
    // "1000+" above the limit, else the rank.
    static std::string GetRankText(std::int32_t rank, std::int32_t maxRankCount);
    std::int64_t LastSubmitTotalAmount() const { return _lastSubmitTotalAmount; }

private:
    std::map<QXGame::RankType, RankCacheData> _rankCache;
    std::int64_t _lastSubmitTotalAmount = 0;
};

}  // namespace QXGame
