#pragma once
// The player profile's saved model: name, level and fans. A first run stores
// {"UserData":{"userName":null,"userLevel":1,"fans":100}}.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "core/data/BaseModel.h"
#include "core/framework/EventAction.h"
#include "tables/DataRows.h"

namespace QXGame {

struct UserData {
    // Null until something first reads the name or the player sets one.
    std::optional<std::string> userName;
    std::int32_t userLevel = 1;
    std::int64_t fans = 100;

    // ---- not saved ----
    EventAction<> RefreshNameEvent;
    EventAction<> RefreshLevelEvent;

    // The level-table rows of the current and the next level, refetched whenever the cached row
    // is missing or no longer matches the level. Nullptr when the table has no such row.
    const DRUserLevel* DrUserLevel_CurrentLevel();
    const DRUserLevel* DrUserLevel_NextLevel();

    void SetUserName(std::string name);
    // Asks for a (throttled) save of the user proxy.
    void Save();
    std::int32_t GetLevel() const { return userLevel; }
    std::int64_t GetFans() const { return fans; }
    // Adds fans, saves and refreshes the profile badge.
    void AddFans(std::int64_t num);

    // Enough fans and enough business profit per second for the current level's requirements,
    // and a next level to go to.
    bool CanUpgradeLevel();
    std::int64_t GetFansToUnlock();
    std::int64_t GetProfitToUnlock();
    // Staff limit of the current level (or, with nextLevel, of the next one: -1 at the top).
    std::int32_t GetHireStaffUpperLimit(bool nextLevel);
    // There is no row for level + 1.
    bool IsMaxLevel();
    // One level up (fans are not spent). Refused with a warning at the highest level; true when
    // the level rose.
    bool UpgradeLevel();
    // The live-platform level of the player: the first platform row unlocked at exactly this
    // level, else the highest platform level.
    std::int32_t GetCurrentPlatFormLevel() const;
    static constexpr std::int32_t GetMaxPlatFormLevel() { return 15; }

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(UserData, userName), JSON_FIELD(UserData, userLevel),
                               JSON_FIELD(UserData, fans));
    }

private:
    // The current level's row, or nullptr after logging it once per missing level.
    const DRUserLevel* CurrentRowOrLog(const char* what);

    const DRUserLevel* _drUserLevel_CurrentLevel = nullptr;
    const DRUserLevel* _drUserLevel_NextLevel = nullptr;
    // The missing level last reported (any level, 0 included, can lack its row).
    std::optional<std::int32_t> _reportedMissingLevel;
};

struct UserModel : BaseModel {
    QXGame::UserData UserData;

    static auto JsonFields() { return std::make_tuple(JSON_FIELD(UserModel, UserData)); }
};

}  // namespace QXGame
