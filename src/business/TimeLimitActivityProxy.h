#pragma once
// The time-limited activities' data proxy (save key "TimeLimitActivityProxy_Key", created last).
// What every caller needs is here: which functions are activities, each group's current
// activity and the records. The scheduling of activities (state changes, forms) comes with the
// activities themselves; until then no activity runs.
#include <cstdint>
#include <string>
#include <vector>

#include "business/TimeLimitActivityModel.h"
#include "core/data/BaseProxy.h"
#include "tables/DataRows.h"

namespace QXGame {

class TimeLimitActivityProxy : public BaseProxy<TimeLimitActivityModel> {
public:
    explicit TimeLimitActivityProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override {}
    void OnUpdate() override {}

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

    // Asked when a function becomes unlocked; activities are not scheduled yet.
    void CheckActivity(UnifyFunctionType unifyFunctionType) { (void)unifyFunctionType; }
};

}  // namespace QXGame
