/*
 * Turns one saved step count into level, points, price and rewards, and draws the events shown
 * along the way. Level and progress are recomputed from that count and investment row 1, so a
 * changed row shifts existing saves too; of the level's state, only the event point is stored
 * beside the count. A step is paid with UseInvestCash before Invest, because the price follows the
 * level that Invest may raise. Saves go through the registered proxy, which also holds the two
 * event cycles.
 */
#include "business/InvestProxy.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/tools/MathTool.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "progression/UnifyMissionManager.h"
#include "ui/GameItemManager.h"

namespace QXGame {

using Platform::EngineLog;

namespace {

std::int32_t Draw(std::int32_t lo, std::int32_t hiExclusive) { return MathTool::RandomRange(lo, hiExclusive); }

// Drops the ids whose rows the table no longer has (a save from older tables); true when any
// went. The cycle refills only when empty, so a stale id left in it would draw nothing for good.
template <class Row>
bool DropUnknownIds(const Platform::DataTable<Row>& table, std::vector<std::int32_t>& ids) {
    return std::erase_if(ids, [&table](std::int32_t id) { return !table.HasDataRow(id); }) > 0;
}

// Stale ids go before the emptiness check, so a list holding nothing else is refilled in the same
// call. The drawn id stays in the list: from {2,5,3}, index 1 gives row 5, which can come up again
// until the matching Remove method takes it out.
template <class Row>
const Row* DrawFromCycle(InvestProxy& proxy, std::vector<std::int32_t>& ids) {
    const auto* table = GameTable<Row>();
    if (!table) return nullptr;
    if (DropUnknownIds(*table, ids)) proxy.Save();
    if (ids.empty()) {
        for (const Row& row : *table) ids.push_back(row.Id);
        proxy.Save();
    }
    // Still empty here means a table without rows; drawing would then ask for the empty range [0,
    // 0).
    if (ids.empty()) return nullptr;
    const std::int32_t index = Draw(0, static_cast<std::int32_t>(ids.size()));
    return table->GetDataRow(ids[static_cast<std::size_t>(index)]);
}

// Removes the first occurrence of id; true when there was one.
bool RemoveFirst(std::vector<std::int32_t>& ids, std::int32_t id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return false;
    ids.erase(it);
    return true;
}

}  // namespace

// ---- InvestData ----

const DRInvest* InvestData::GetDRInvest() { return GameTableRow<DRInvest>(1); }

Economy::InvestCounts InvestData::Counts() {
    const DRInvest* row = GetDRInvest();
    return row ? Economy::InvestCounts::FromTable(row->HasRewardCount, row->ClickButtonCount) : Economy::InvestCounts{};
}

std::int32_t InvestData::GetNeedInvestTimes() const { return Counts().StepsPerLevel(); }
std::int32_t InvestData::Level() const { return Counts().LevelOf(investTimes); }
std::int32_t InvestData::GetInvestTimes() const { return Counts().StepsInLevel(investTimes); }
std::int32_t InvestData::GetCompletePoint() const { return Counts().CompletePoint(investTimes); }

// With 8 points of 5 steps, N is 40: a total of 57 is level 2 with 17 steps made, and 17 % 5 = 2,
// so false. The modulo relies on Counts giving at least 1.
bool InvestData::IsRewardPoint() const { return GetInvestTimes() % Counts().stepsPerPoint == 0; }

bool InvestData::NextIsRewardPoint() const {
    return (static_cast<std::int64_t>(GetInvestTimes()) + 1) % Counts().stepsPerPoint == 0;
}

// Holds for a whole point, not only for the step that completed it: with 5 steps per point and
// event point 3, 15 to 19 steps into the level all match. Not const, as the call may draw and save
// the point.
bool InvestData::IsEventPoint() { return GetCompletePoint() == GetEventPoint(); }

std::int32_t InvestData::GetHasRewardCount() const {
    const DRInvest* row = GetDRInvest();
    return row ? row->HasRewardCount : 0;
}

std::vector<GameItemData> InvestData::GetRewards() const {
    const DRInvest* row = GetDRInvest();
    return row ? row->Rewards : std::vector<GameItemData>();
}

std::int32_t InvestData::GetEventPoint() {
    if (eventPoint < 0) {
        eventPoint = GetRandomEventPoint();
        // Kept for the whole level, across restarts too.
        Save();
    }
    return eventPoint;
}

std::int32_t InvestData::GetRandomEventPoint() const {
    const std::int32_t points = GetHasRewardCount();
    // With one point the level has no event; never draw from an empty range.
    if (points < 2) return 1;
    // The last point is left out because completing it starts the next level, where the completed
    // count is back at 0 and could not match. For 8 points the draw gives 1 to 7.
    return Draw(1, points);
}

InvestEventType InvestData::GetEventType() const { return static_cast<InvestEventType>(Draw(1, 3)); }

std::int32_t InvestData::GetAddExp() const { return Economy::InvestAddExp(Level()); }

std::int64_t InvestData::GetNeedCash() const { return Economy::InvestNeedCash(Level()); }

// The experience uses the level at the time of the call: with N = 40, the 40th step already makes
// it 2, so calling before or after Invest matters.
std::vector<GameItemData> InvestData::GetCompleteReward() const {
    std::vector<GameItemData> rewards = GetRewards();
    GameItemData exp;
    exp.GameItemType = GameItemType::AnchorUpgradeExp;
    exp.Count = GetAddExp();
    rewards.push_back(std::move(exp));
    return rewards;
}

bool InvestData::UseInvestCash() const {
    const std::int64_t cost = GetNeedCash();
    if (GameItemManager::GetItemCount(GameItemType::Cash) < cost) return false;
    GameItemManager::ReduceItem(GameItemType::Cash, cost);
    GameItemManager::NotifyItem(GameItemType::Cash);
    return true;
}

void InvestData::Invest() {
    if (investTimes == std::numeric_limits<std::int32_t>::max()) {
        EngineLog::Warning("InvestData: the step count is at its limit; the step is not counted");
        return;
    }
    ++investTimes;
    // Tested after the increment, so the step that fills a level opens the next one: at N = 40,
    // step 80 enters level 3. The new event point is drawn before Save and is written together
    // with the step.
    if (investTimes % GetNeedInvestTimes() == 0) EnterNextLevel();
    Save();
}

// Leaves saving to the caller; the level itself needs no change because it follows from the step
// count.
void InvestData::EnterNextLevel() {
    eventPoint = GetRandomEventPoint();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::ProcessInvestLevel, 1);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::ProcessInvestLevelTimes, 1);
}

void InvestData::Debugger_SkipInvest(std::int32_t times) {
    investTimes = times;
    EnterNextLevel();
    Save();
}

void InvestData::Save() {
    if (InvestProxy* proxy = ProxyManager::InvestProxy()) proxy->Save();
}

std::int32_t InvestData::ConvertToInvestTimes(std::int32_t level, std::int32_t point) {
    return Counts().ToTotalSteps(level, point);
}

std::string InvestData::ConvertToLevelShow(std::int32_t times) { return Counts().ToLevelShow(times); }

bool InvestData::ParseLevelPoint(std::string_view text, std::int32_t& level, std::int32_t& point) {
    // Searching from index 1 leaves a leading minus to the level: "-1-3" splits into -1 and 3.
    const auto dash = text.find('-', 1);
    if (dash == std::string_view::npos) return false;
    auto parse = [](std::string_view part, std::int32_t& out) {
        const char* last = part.data() + part.size();
        auto [end, ec] = std::from_chars(part.data(), last, out);
        // The whole part must be consumed, so "3-2x" is refused, and "3-" fails on its empty
        // point.
        return !part.empty() && ec == std::errc() && end == last;
    };
    // Parsed into locals so that a bad point leaves the caller's level untouched as well.
    std::int32_t l = 0, p = 0;
    if (!parse(text.substr(0, dash), l) || !parse(text.substr(dash + 1), p)) return false;
    level = l;
    point = p;
    return true;
}

// ---- InvestProxy ----

void InvestProxy::DropUnknownEventIds() {
    const auto* choose = GameTable<DRInvestChooseEvent>();
    const auto* dispatch = GameTable<DRInvestDispatchEvent>();
    // Both cycles are cleaned, whatever the first one held.
    const bool droppedChoose = choose && DropUnknownIds(*choose, Data.DrInvestChooseEvents);
    const bool droppedDispatch = dispatch && DropUnknownIds(*dispatch, Data.DrInvestDispatchEvents);
    const bool dropped = droppedChoose || droppedDispatch;
    // The cleaned lists are not saved here; they are written with the proxy's next Save.
    if (dropped) EngineLog::Warning("InvestProxy: saved event ids without a row were dropped from the event cycles");
}

void InvestProxy::CheckInvestRow() {
    const DRInvest* row = QXGame::InvestData::GetDRInvest();
    if (!row) {
        EngineLog::Error("InvestProxy: the investment table has no row 1; one step per point and per level is used");
        return;
    }
    bool repaired = false;
    Economy::InvestCounts::FromTable(row->HasRewardCount, row->ClickButtonCount, &repaired);
    if (repaired)
        EngineLog::Error("InvestProxy: investment row 1 has HasRewardCount " + std::to_string(row->HasRewardCount) +
                         " and ClickButtonCount " + std::to_string(row->ClickButtonCount) +
                         "; counts below 1 are taken as 1");
}

QXGame::InvestData* InvestProxy::InvestData() {
    InvestProxy* proxy = ProxyManager::InvestProxy();
    return proxy ? &proxy->Data.InvestData : nullptr;
}

const DRInvestChooseEvent* InvestProxy::GetCurrentDrInvestChooseEvent() {
    return DrawFromCycle<DRInvestChooseEvent>(*this, Data.DrInvestChooseEvents);
}

void InvestProxy::RemoveDrInvestChooseEventID(std::int32_t id) {
    if (RemoveFirst(Data.DrInvestChooseEvents, id)) Save();
}

const DRInvestDispatchEvent* InvestProxy::GetCurrentDrInvestDispatchEvent() {
    return DrawFromCycle<DRInvestDispatchEvent>(*this, Data.DrInvestDispatchEvents);
}

void InvestProxy::RemoveDrInvestDispatchEvent(std::int32_t id) {
    if (RemoveFirst(Data.DrInvestDispatchEvents, id)) Save();
}

const DRInvestChooseEvent* InvestProxy::GetDrInvestChooseEvent(std::int32_t id) {
    return GameTableRow<DRInvestChooseEvent>(id);
}

const DRInvestDispatchEvent* InvestProxy::GetDrInvestDispatchEvent(std::int32_t id) {
    return GameTableRow<DRInvestDispatchEvent>(id);
}

std::vector<GameItemData> InvestProxy::GetReward(InvestEventType type) {
    const auto* table = GameTable<DRInvestEventReward>();
    const std::int32_t wanted = static_cast<std::int32_t>(type);
    const DRInvestEventReward* row =
        table ? table->GetDataRow([wanted](const DRInvestEventReward& r) { return r.EventType == wanted; }) : nullptr;
    return row ? row->Rewards : std::vector<GameItemData>();
}

void InvestProxy::SetDispatchAnchor(std::int32_t anchorId) {
    if (anchorId == SelectDispatchAnchorID) return;
    // Stored before the event is raised, so listeners that ask for the anchor get the new one.
    SelectDispatchAnchorID = anchorId;
    RefreshDispatchAnchor.Invoke(anchorId);
}

}  // namespace QXGame
