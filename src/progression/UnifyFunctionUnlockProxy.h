#pragma once
// The function-unlock data proxy (save key "UnifyFunctionUnlockProxy_Key", created sixth). Its
// saved model is empty: a function's state is worked out from its UnifyFunctionUnlock row and the
// current levels at every query, never stored.
//
// Levels reach it through the static triggers, called by each level's owner right after the
// level changed. Only a condition naming exactly the new level plays the unlock feedback (entry
// buttons refresh, the function's hooks run, the game may take the player there and start a
// guide), each step once the game is idle; a threshold passed by more than one level at a time
// gives no feedback, though the function is unlocked all the same.
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

#include "core/data/BaseProxy.h"
#include "core/framework/EventAction.h"
#include "core/framework/OrderedMap.h"
#include "progression/UnifyFunctionType.h"
#include "progression/unlock/UnifyFunctionUnlockData.h"

namespace QXGame {

struct DRUnifyFunctionUnlock;

struct UnifyFunctionUnlockProxyModel : BaseModel {
    static auto JsonFields() { return std::make_tuple(); }
};

// What moved: which trigger fired with which level (and building type for buildings; the group
// id as the level for a claimed main-mission group). Observers see every trigger call.
struct UnifyFunctionUnlockTrigger {
    enum class Kind { CompanyLevel, BuildingLevel, PlayerLevel, MainMissionGroup };
    Kind kind = Kind::CompanyLevel;
    std::int32_t buildingType = 0;
    std::int32_t level = 0;
    bool operator==(const UnifyFunctionUnlockTrigger&) const = default;
};

class UnifyFunctionUnlockProxy : public BaseProxy<UnifyFunctionUnlockProxyModel> {
public:
    explicit UnifyFunctionUnlockProxy(std::string key) : BaseProxy(std::move(key)) {}

    // Reads every UnifyFunctionUnlock row into its conditions, in table order (a later row with
    // the same id replaces an earlier one).
    void OnRegister() override { InitUnlockDatas(); }
    void InitUnlockDatas();
    static std::vector<UnifyFunctionUnlockCondition> InitUnifyFunctionUnlockCondition(const std::string& condition) {
        return UnifyFunctionUnlockCondition::Parse(condition, false);
    }

    const DRUnifyFunctionUnlock* GetDrUnifyFunctionUnlock(UnifyFunctionType type) const;
    const UnifyFunctionUnlockData* GetUnlockData(UnifyFunctionType type) const { return _functionUnlock.Find(type); }

    // Hide without a row or when CustomHide holds; else Unlock at the first met unlock condition,
    // Lock when only a just-show condition is met, Hide when none is.
    UnifyFunctionState GetFunctionUnlockState(UnifyFunctionType type) const;
    // Gone for good whatever the levels: the star pack once bought, the launch week once over, a
    // time-limited activity once its reward is claimed.
    static bool CustomHide(const DRUnifyFunctionUnlock& row);
    static bool CustomHide(UnifyFunctionType type);
    // A state that wins over the rows (not over CustomHide) until cleared: tests pin a function
    // with it; the game never calls it.
    void SetFunctionUnlockState(UnifyFunctionType type, UnifyFunctionState state);
    void ClearFunctionUnlockState(UnifyFunctionType type) { _forcedStates.Erase(type); }

    // The tip a locked tap shows: key 132 with the first condition's head office level, key 133
    // with the first condition's building name and level, any other key's text as it stands;
    // empty for -1 or no row.
    std::string GetLockTips(UnifyFunctionType type) const;

    // The unlock feedback of one matched condition (see the header comment); a just-show match
    // only refreshes the entry buttons.
    void UnlockFunction(const DRUnifyFunctionUnlock& drUnifyFunctionUnlock, bool isJustShow);

    // The registered proxy's state; Hide before the proxy exists.
    static UnifyFunctionState GetFunctionUnlockState_Static(UnifyFunctionType type);
    // State Lock or Unlock.
    static bool IsCanShow_Static(UnifyFunctionType type);
    // State Unlock; false before the proxy exists.
    static bool IsUnlock_Static(UnifyFunctionType type);

    static void CheckFunctionUnlockByCompanyLevel(std::int32_t level);
    static void CheckFunctionUnlockByBuildingTypeAndBuildingLevel(std::int32_t buildingType, std::int32_t level);
    static void CheckFunctionUnlockByPlayerLevel(std::int32_t playerLevel);
    static void CheckFunctionUnlockByMainMissionGroup(std::int32_t groupID);

    static EventAction<const UnifyFunctionUnlockTrigger&>& TriggerObservers() { return _triggerObservers; }

    // What the feedback needs of features that install themselves: the launch week's start and
    // end (its activity installs them; without them it is never over and its unlock starts
    // nothing).
    static inline std::function<void()> StartSevenDayActivity;
    static inline std::function<bool()> IsSevenDayActivityEnd;

private:
    static void Trigger(const UnifyFunctionUnlockTrigger& trigger);
    void RunFunctionHooks(UnifyFunctionType type);

    OrderedMap<UnifyFunctionType, UnifyFunctionUnlockData> _functionUnlock;
    OrderedMap<UnifyFunctionType, UnifyFunctionState> _forcedStates;
    static inline EventAction<const UnifyFunctionUnlockTrigger&> _triggerObservers;
};

}  // namespace QXGame
