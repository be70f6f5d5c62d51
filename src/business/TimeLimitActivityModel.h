#pragma once
// Saved state of the time-limited activities: the profit-rank activity's record and the current
// activity of every activity group.
#include <cstdint>
#include <tuple>

#include "core/data/BaseModel.h"
#include "core/framework/OrderedMap.h"
#include "progression/UnifyFunctionType.h"

namespace QXGame {

enum class TimeLimitActivityState : std::int32_t { None = 0, ComingSoon = 1, Join = 2, Activity = 3, End = 4, Finished = 5 };
enum class TimeLimitActivityGroup : std::int32_t { None = 0, Progress = 1 };
enum class ActivityType : std::int32_t { None = 0, ProfitRank = 12 };
enum class RankType : std::int32_t { None = 0, DAILY = 1, GROUP = 2, OVERALL = 3 };

// One activity's saved record and the owner of its state machine.
struct TimeLimitActivityData {
    std::int32_t showTimes = 0;
    TimeLimitActivityState timeLimitActivityState = TimeLimitActivityState::None;
    // Game-clock Unix seconds; 0 when not set.
    std::int64_t startTimeStamp = 0;
    std::int64_t endTimeStamp = 0;
    // The player's own rank per rank list, as last received from the game server.
    OrderedMap<std::int32_t, std::int32_t> Rank;

    virtual ~TimeLimitActivityData() = default;

    virtual QXGame::UnifyFunctionType UnifyFunctionType() const { return QXGame::UnifyFunctionType::None; }
    bool IsActivity() const { return timeLimitActivityState == TimeLimitActivityState::Activity; }
    bool IsCompletelyFinished() const { return timeLimitActivityState == TimeLimitActivityState::Finished; }

    // State None and both times 0; show count and ranks stay.
    void ClearAllData();
    void AddShowTimes(std::int32_t n);
    std::int32_t GetShowTimes() const { return showTimes; }
    // -1 when the list has no rank yet.
    std::int32_t GetRank(std::int32_t rankType) const;
    void SetRank(std::int32_t rankType, std::int32_t rank);
    std::int64_t GetEndTimeStamp() const { return endTimeStamp; }
    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(TimeLimitActivityData, showTimes),
                               JSON_FIELD(TimeLimitActivityData, timeLimitActivityState),
                               JSON_FIELD(TimeLimitActivityData, startTimeStamp),
                               JSON_FIELD(TimeLimitActivityData, endTimeStamp), JSON_FIELD(TimeLimitActivityData, Rank));
    }
};

// The profit-rank activity (type 12); its own points and goals come with the activity.
struct ProfitRankActivityData : TimeLimitActivityData {
    QXGame::UnifyFunctionType UnifyFunctionType() const override { return QXGame::UnifyFunctionType::ProfitRank; }
};

struct TimeLimitActivityModel : BaseModel {
    QXGame::ProfitRankActivityData ProfitRankActivityData;
    // Group -> activity type, 0 = none.
    OrderedMap<std::int32_t, std::int32_t> CurrentActivity;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(TimeLimitActivityModel, ProfitRankActivityData),
                               JSON_FIELD(TimeLimitActivityModel, CurrentActivity));
    }
};

}  // namespace QXGame
