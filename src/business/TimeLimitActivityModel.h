#pragma once
// Saved state of the time-limited activities: the profit-rank activity's record and the current
// activity of every activity group. Each record owns its activity's state machine
// (business/activity/TimeLimitActivityScheduler.cpp); the profit-rank record's points, goals and
// rank reward are in business/activity/ProfitRankActivity.cpp.
#include <cstdint>
#include <tuple>
#include <deque>
#include <string>

#include "core/data/BaseModel.h"
#include "core/framework/OrderedMap.h"
#include "progression/UnifyFunctionType.h"

namespace QXGame {

struct DRUnifyTimeLimitActivity;
struct DRProfitGoalReward;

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

    TimeLimitActivityData() = default;
    TimeLimitActivityData(const TimeLimitActivityData& other) { CopySaved(other); }
    TimeLimitActivityData& operator=(const TimeLimitActivityData& other) {
        CopySaved(other);
        return *this;
    }
    virtual ~TimeLimitActivityData() = default;

    virtual QXGame::UnifyFunctionType UnifyFunctionType() const { return QXGame::UnifyFunctionType::None; }
    std::int32_t ActivityType() const { return static_cast<std::int32_t>(UnifyFunctionType()); }
    // The activity's row (looked up once), or nullptr when the table has none.
    const DRUnifyTimeLimitActivity* DrUnifyTimeLimitActivity() const;
    std::int32_t TimeLimitActivityGroup() const;
    bool IsTimeStart() const;
    bool IsTimeEnd() const;
    // The activity's function may be shown / is unlocked (false while the unlock proxy is not made).
    bool IsComingSoonUnlock() const;
    bool IsJoinUnlock() const;
    bool IsActivity() const { return timeLimitActivityState == TimeLimitActivityState::Activity; }
    bool IsCompletelyFinished() const { return timeLimitActivityState == TimeLimitActivityState::Finished; }
    TimeLimitActivityState State() const { return timeLimitActivityState; }

    // The transition with its entry actions; the same state again changes nothing.
    void SetState(TimeLimitActivityState state);
    // Moves the state on when its condition holds.
    void CheckAndAutoRefreshState();
    // The activity's form at the next calm moment (one waiting request at a time) / now.
    void ShowUI();
    void ShowUIImmediately();

    // State None and both times 0; show count and ranks stay.
    void ClearAllData();
    void AddShowTimes(std::int32_t n);
    std::int32_t GetShowTimes() const { return showTimes; }
    // -1 when the list has no rank yet.
    std::int32_t GetRank(std::int32_t rankType) const;
    void SetRank(std::int32_t rankType, std::int32_t rank);
    std::int64_t GetEndTimeStamp() const { return endTimeStamp; }
    void Save();

    // Tells the activity's entry buttons to refresh.
    virtual void Notify();
    // Runs once when the activity enters Activity: tells the game server it started.
    virtual void ActivityEvent();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(TimeLimitActivityData, showTimes),
                               JSON_FIELD(TimeLimitActivityData, timeLimitActivityState),
                               JSON_FIELD(TimeLimitActivityData, startTimeStamp),
                               JSON_FIELD(TimeLimitActivityData, endTimeStamp), JSON_FIELD(TimeLimitActivityData, Rank));
    }

private:
    void CopySaved(const TimeLimitActivityData& other) {
        showTimes = other.showTimes;
        timeLimitActivityState = other.timeLimitActivityState;
        startTimeStamp = other.startTimeStamp;
        endTimeStamp = other.endTimeStamp;
        Rank = other.Rank;
    }
    std::string ShowTag() const;

    // Not saved: the row cache (the waiting show routine is known by ShowTag()).
    mutable const DRUnifyTimeLimitActivity* _row = nullptr;
};

// One goal of the profit-rank activity and whether its reward was taken.
struct ProfitRankGoalData {
    std::int32_t ID = 0;
    bool IsClaim = false;

    const DRProfitGoalReward* GetDRProfitGoalReward() const;
    // A row exists, not claimed yet, and the profit per second now is at least the goal.
    bool CanClaim() const;
    bool GetIsClaim() const { return IsClaim; }
    void SetClaim();
    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(ProfitRankGoalData, ID), JSON_FIELD(ProfitRankGoalData, IsClaim));
    }
};

// The profit-rank activity (type 12): points are the rise of the total profit per second
// during the activity, in thousands.
struct ProfitRankActivityData : TimeLimitActivityData {
    std::deque<ProfitRankGoalData> ProfitRankGoalDataList;
    // The highest total profit per second seen during the activity, and the one at its start.
    std::int64_t MaxProfit = 0;
    std::int64_t StartProfit = 0;

    QXGame::UnifyFunctionType UnifyFunctionType() const override { return QXGame::UnifyFunctionType::ProfitRank; }
    void Notify() override;
    void ActivityEvent() override;

    // Records a rise of the total profit per second (during the activity only).
    void CheckAddPoint();
    std::int64_t GetPoint() const;
    // The goal's record, made (and saved) when the goal has none yet. Records stay where they
    // are: the list only grows, and only by this call.
    ProfitRankGoalData& GetProfitRankGoalData(std::int32_t goalId);
    // 1 while a goal can be claimed or the activity has ended unclaimed; else 0.
    std::int32_t GetRedPoint() const;
    // Claims the final rank's reward and finishes the activity.
    void GetRankReward();

    static auto JsonFields() {
        return std::tuple_cat(TimeLimitActivityData::JsonFields(),
                              std::make_tuple(JSON_FIELD(ProfitRankActivityData, ProfitRankGoalDataList),
                                              JSON_FIELD(ProfitRankActivityData, MaxProfit),
                                              JSON_FIELD(ProfitRankActivityData, StartProfit)));
    }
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
