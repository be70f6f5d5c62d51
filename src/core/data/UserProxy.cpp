/*
 * Reads and changes the player's name, level and fans, and answers what the next level asks for. A
 * change alters its field before anything is notified or saved, so listeners read the new value.
 * Requirements come from level-table rows that GetDRUserLevel finds and UserData caches, checking
 * the cached row against userLevel at each read. The static accessors reach the one UserData
 * inside the registered user proxy, and saving goes back through that same proxy.
 */
#include "core/data/UserProxy.h"

#include <limits>

#include "business/BusinessProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "platform/resources/ConfigStore.h"
#include "platform/kernel/Log.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/UnifyMissionManager.h"
#include "tables/Constant.h"

namespace QXGame {

namespace {
// The business's income per second; none before the business proxy exists.
std::int64_t TotalProfitPerSeconds() {
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    return business ? business->GetTotalProfitPerSeconds() : 0;
}
}  // namespace

// ---- UserData ----

const DRUserLevel* UserData::DrUserLevel_CurrentLevel() {
    // A failed lookup is not remembered: while the pointer is null, each call searches the table
    // again, so a row that becomes available later is picked up.
    if (!_drUserLevel_CurrentLevel || _drUserLevel_CurrentLevel->Level != userLevel)
        _drUserLevel_CurrentLevel = UserProxy::GetDRUserLevel(userLevel);
    return _drUserLevel_CurrentLevel;
}

const DRUserLevel* UserData::DrUserLevel_NextLevel() {
    // An edited save can hold the highest int32, which has no next level.
    if (userLevel == std::numeric_limits<std::int32_t>::max()) return nullptr;
    if (!_drUserLevel_NextLevel || _drUserLevel_NextLevel->Level != userLevel + 1)
        _drUserLevel_NextLevel = UserProxy::GetDRUserLevel(userLevel + 1);
    return _drUserLevel_NextLevel;
}

const DRUserLevel* UserData::CurrentRowOrLog(const char* what) {
    const DRUserLevel* row = DrUserLevel_CurrentLevel();
    // Just the last missing level is kept: repeated calls at one level log once, and moving to
    // another level without a row logs again.
    if (!row && _reportedMissingLevel != std::optional<std::int32_t>(userLevel)) {
        // A level without its row is a data fault; say so once instead of reading nothing.
        _reportedMissingLevel = userLevel;
        Platform::EngineLog::Error("UserData: the level table has no row for level " + std::to_string(userLevel) +
                                   " (" + what + " uses its default)");
    }
    return row;
}

void UserData::SetUserName(std::string name) {
    userName = std::move(name);
    RefreshNameEvent.Invoke();
    Save();
}

void UserData::Save() {
    // Before the user proxy is registered the change stays in memory and no save is requested.
    if (UserProxy* proxy = ProxyManager::UserProxy()) proxy->Save();
}

void UserData::AddFans(std::int64_t num) {
    fans += num;
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::PlayerInfoEnter);
}

bool UserData::CanUpgradeLevel() {
    // The row of the level being left holds the price of leaving it. Both limits are inclusive:
    // with FansToUnlock at 250, a player with 100 fans qualifies on fans after AddFans(150).
    const DRUserLevel* row = CurrentRowOrLog("CanUpgradeLevel");
    // At the top the level-up is refused, so offering it would show a button that never works.
    if (!row || IsMaxLevel()) return false;
    return fans >= row->FansToUnlock && TotalProfitPerSeconds() >= row->ProfitToUnlock;
}

std::int64_t UserData::GetFansToUnlock() {
    const DRUserLevel* row = CurrentRowOrLog("GetFansToUnlock");
    // The 0 stands for a missing row, not for a free level-up; CanUpgradeLevel answers false in
    // that case.
    return row ? row->FansToUnlock : 0;
}

std::int64_t UserData::GetProfitToUnlock() {
    const DRUserLevel* row = CurrentRowOrLog("GetProfitToUnlock");
    return row ? row->ProfitToUnlock : 0;
}

std::int32_t UserData::GetHireStaffUpperLimit(bool nextLevel) {
    if (nextLevel) {
        // A missing next row is normal at the top level, so it is answered with -1 and not logged,
        // unlike a missing current row below.
        const DRUserLevel* next = DrUserLevel_NextLevel();
        return next ? next->StaffUpperLimit : -1;
    }
    const DRUserLevel* row = CurrentRowOrLog("GetHireStaffUpperLimit");
    return row ? row->StaffUpperLimit : 0;
}

// A gap in the table ends the climb as well: without a row for level 5, level 4 counts as the
// highest even if a row for 6 exists. The same holds while the table itself is absent.
bool UserData::IsMaxLevel() { return DrUserLevel_NextLevel() == nullptr; }

bool UserData::UpgradeLevel() {
    // The top level is the sole ground for refusal here; fans and profit are not compared, so a
    // caller that needs them met asks CanUpgradeLevel first.
    if (IsMaxLevel()) {
        // Past the last row every requirement and limit would read nothing.
        Platform::EngineLog::Warning("UserData: level " + std::to_string(userLevel) +
                                     " is the highest level; the level-up is refused");
        return false;
    }
    ++userLevel;
    // Going from level 4 to 5, the cached rows are those of 4 and 5 while 5 and 6 are now needed.
    // Dropping them before the event makes listeners fetch the right ones.
    _drUserLevel_CurrentLevel = nullptr;
    _drUserLevel_NextLevel = nullptr;
    RefreshLevelEvent.Invoke();
    Save();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradePlayerToTargetLevel, 1);
    RedPointSystem::Notify(Constant::RedPointPath::PlayerInfoEnter);
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByPlayerLevel(userLevel);
    return true;
}

std::int32_t UserData::GetCurrentPlatFormLevel() const {
    if (const auto* table = GameTable<DRLivePlatform>()) {
        const std::int32_t level = userLevel;
        if (const DRLivePlatform* row =
                table->GetDataRow([&](const DRLivePlatform& r) { return r.UnlockByPlayerLevel == level; }))
            return row->Id;
    }
    return GetMaxPlatFormLevel();
}

// ---- UserProxy ----

UserData* UserProxy::UserData() {
    // The result points into the proxy's own model, so edits through it change the data that gets
    // saved, and the caller must not delete it.
    UserProxy* proxy = ProxyManager::UserProxy();
    return proxy ? &proxy->Data.UserData : nullptr;
}

std::string UserProxy::UserName() {
    // Inside UserProxy the plain name UserData means the static method, so the type has to be
    // written with its namespace.
    QXGame::UserData* user = UserData();
    if (!user) return {};
    // Null alone counts as unset; an empty name is returned as it is. The field is written
    // directly, so reading the name does not raise RefreshNameEvent.
    if (!user->userName) {
        std::string fallback;
        if (GameEntry::Config) fallback = GameEntry::Config->GetString(Constant::Config::Game_DefaultNicknames);
        user->userName = std::move(fallback);
        user->Save();
    }
    return *user->userName;
}

void UserProxy::UserName(std::string name) {
    if (QXGame::UserData* user = UserData()) user->SetUserName(std::move(name));
}

std::int32_t UserProxy::UserLevel() {
    const QXGame::UserData* user = UserData();
    return user ? user->userLevel : 0;
}

std::int64_t UserProxy::Fans() {
    const QXGame::UserData* user = UserData();
    return user ? user->fans : 0;
}

const DRUserLevel* UserProxy::GetDRUserLevel(std::int32_t userLevel) {
    const auto* table = GameTable<DRUserLevel>();
    if (!table) return nullptr;
    return table->GetDataRow([&](const DRUserLevel& row) { return row.Level == userLevel; });
}

}  // namespace QXGame
