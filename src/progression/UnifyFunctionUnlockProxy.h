#pragma once
// The function-unlock data proxy (save key "UnifyFunctionUnlockProxy_Key", created sixth). Its
// saved model is empty: unlock states are worked out from the game's state, never stored.
//
// Until the unlock rules are in, a function's state is what SetFunctionUnlockState last gave it
// (Hide when never set), and the level triggers are handed to the trigger observers, so callers
// can already be wired and checked.
#include <cstdint>
#include <string>
#include <tuple>

#include "core/data/BaseProxy.h"
#include "core/framework/EventAction.h"
#include "core/framework/OrderedMap.h"
#include "progression/UnifyFunctionType.h"

namespace QXGame {

struct UnifyFunctionUnlockProxyModel : BaseModel {
    static auto JsonFields() { return std::make_tuple(); }
};

// What moved: which trigger fired with which level (and building type for buildings; the group
// id as the level for a claimed main-mission group).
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

    void OnRegister() override {}

    UnifyFunctionState GetFunctionUnlockState(UnifyFunctionType type) const;
    void SetFunctionUnlockState(UnifyFunctionType type, UnifyFunctionState state);
    // Whether a state was ever given for the function (the entry buttons treat the others as
    // unlocked until the unlock rules are in).
    bool HasFunctionUnlockState(UnifyFunctionType type) const { return _functionStates.Find(type) != nullptr; }
    // The tip a locked tap shows: the text of the row's LockTipsLocationKey; empty for -1 or no
    // row. Tips 132 and 133 name their condition once the unlock rules parse conditions; until
    // then they show unformatted.
    std::string GetLockTips(UnifyFunctionType type) const;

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

private:
    OrderedMap<UnifyFunctionType, UnifyFunctionState> _functionStates;
    static inline EventAction<const UnifyFunctionUnlockTrigger&> _triggerObservers;
};

}  // namespace QXGame
