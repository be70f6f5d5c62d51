// The profit-rank activity: points from the rise of the total profit per second, goal rewards
// claimed one by one, the final rank reward, and the rank lists from the game server with their
// five-minute cache and the client-side sort.
#include <algorithm>

#include <fmt/format.h>

#include "business/BusinessProxy.h"
#include "business/TimeLimitActivityProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/time/TimeManager.h"
#include "platform_services/server/WebRequestManager.h"
#include "tables/Constant.h"
#include "ui/GameItemManager.h"
#include "ui/rewards/GeneralRewardUI.h"

namespace QXGame {

namespace {

constexpr std::int32_t kProfitRank = static_cast<std::int32_t>(ActivityType::ProfitRank);

std::int64_t TotalProfitPerSecond() {
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    return business ? business->GetTotalProfitPerSeconds() : 0;
}

void NotifyBadge() { RedPointSystem::Notify(Constant::RedPointPath::ProfitRankEnter); }

// The rank-reward row for `rank`: the first row (best ranks first) whose upper bound is open or
// reaches the rank. An unknown rank (-1) is beyond every bounded range: only an open-ended row
// ("and beyond") takes it, never the best rank's reward.
const DRProfitRankReward* RankRewardRow(std::int32_t rank) {
    const auto* table = GameTable<DRProfitRankReward>();
    if (table == nullptr) return nullptr;
    for (const DRProfitRankReward* row : table->GetAllDataRows()) {
        if (row->RankRange.empty()) continue;
        const std::int32_t bound = row->RankRange.size() == 2 ? row->RankRange[1] : row->RankRange[0];
        if (bound < 0) return row;
        if (rank >= 0 && bound >= rank) return row;
    }
    return nullptr;
}

}  // namespace

// ---- goals ----

const DRProfitGoalReward* ProfitRankGoalData::GetDRProfitGoalReward() const { return GameTableRow<DRProfitGoalReward>(ID); }

bool ProfitRankGoalData::CanClaim() const {
    const DRProfitGoalReward* row = GetDRProfitGoalReward();
    return row != nullptr && !IsClaim && TotalProfitPerSecond() >= row->ProfitGoal;
}

void ProfitRankGoalData::SetClaim() {
    IsClaim = true;
    Save();
    NotifyBadge();
}

void ProfitRankGoalData::Save() {
    if (TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy()) proxy->Save();
}

// ---- the record ----

void ProfitRankActivityData::Notify() {
    TimeLimitActivityData::Notify();
    NotifyBadge();
}

void ProfitRankActivityData::ActivityEvent() {
    TimeLimitActivityData::ActivityEvent();
    MaxProfit = StartProfit = TotalProfitPerSecond();
    Save();
}

void ProfitRankActivityData::CheckAddPoint() {
    if (!IsActivity()) return;
    const std::int64_t profit = TotalProfitPerSecond();
    if (profit >= MaxProfit) {
        MaxProfit = profit;
        // No profit at the start: the points count from the first profit there is.
        if (StartProfit == 0) StartProfit = profit;
        Save();
    }
    NotifyBadge();
}

std::int64_t ProfitRankActivityData::GetPoint() const { return (MaxProfit - StartProfit) / 1000; }

ProfitRankGoalData& ProfitRankActivityData::GetProfitRankGoalData(std::int32_t goalId) {
    for (ProfitRankGoalData& goal : ProfitRankGoalDataList)
        if (goal.ID == goalId) return goal;
    ProfitRankGoalDataList.push_back({goalId, false});
    Save();
    return ProfitRankGoalDataList.back();
}

std::int32_t ProfitRankActivityData::GetRedPoint() const {
    for (const ProfitRankGoalData& goal : ProfitRankGoalDataList)
        if (goal.CanClaim()) return 1;
    return State() == TimeLimitActivityState::End ? 1 : 0;
}

void ProfitRankActivityData::GetRankReward() {
    // Once only: the claim ends the activity.
    if (State() != TimeLimitActivityState::End) return;
    auto claim = [] {
        TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy();
        auto* self = proxy ? proxy->GetTimeLimitActivityData<ProfitRankActivityData>(kProfitRank) : nullptr;
        // A second tap while the rank was being fetched finds the reward already taken.
        if (self == nullptr || self->State() != TimeLimitActivityState::End) return;
        const DRProfitRankReward* row = RankRewardRow(self->GetRank(static_cast<std::int32_t>(RankType::OVERALL)));
        if (row == nullptr) return;
        for (const GameItemData& item : row->Rewards) GameItemManager::AddItem(item);
        GeneralRewardUI::Open(row->Rewards);
        self->SetState(TimeLimitActivityState::Finished);
    };
    if (GetRank(static_cast<std::int32_t>(RankType::OVERALL)) >= 0) {
        claim();
        return;
    }
    // The rank was never fetched (or every fetch failed): ask once more, then claim with
    // whatever is known; a rank still unknown counts as beyond every bounded range.
    TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy();
    if (proxy == nullptr) return;
    proxy->GetRankItemData(
        kProfitRank, RankType::OVERALL, GetPoint(),
        [claim](const std::vector<RankItemData>& list) {
            // The list's callback runs before the rank is saved from it: save it first.
            if (TimeLimitActivityProxy* p = ProxyManager::TimeLimitActivityProxy())
                p->SaveRank(kProfitRank, RankType::OVERALL, list);
            claim();
        },
        claim);
}

// ---- the proxy's rank lists ----

void TimeLimitActivityProxy::GetRankItemData(std::int32_t activityType, QXGame::RankType rankType,
                                             std::int64_t totalAmount, RankListCallback callback,
                                             std::function<void()> failed) {
    if (const RankCacheData* cached = GetRankCacheData(rankType)) {
        RankCacheData& entry = _rankCache[rankType];
        SortRankItemData(entry.RankItemDatas, totalAmount);
        // The caller gets its own copy: nothing it keeps changes when the cache is sorted again.
        std::vector<RankItemData> copy = cached->RankItemDatas;
        if (callback) callback(copy);
        return;
    }
    WebRequestManager::GetRankItemData(
        activityType, rankType,
        [activityType, rankType, totalAmount, callback](std::vector<RankItemData> list) {
            // The proxy may be gone by the time the answer comes (the run ended).
            TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy();
            if (proxy == nullptr) return;
            proxy->SetRankCacheData(rankType, list);
            RankCacheData& entry = proxy->_rankCache[rankType];
            SortRankItemData(entry.RankItemDatas, totalAmount);
            std::vector<RankItemData> copy = entry.RankItemDatas;
            if (callback) callback(copy);
            proxy->SubmitRankData(activityType, totalAmount);
            proxy->SaveRank(activityType, rankType, copy);
        },
        std::move(failed));
}

void TimeLimitActivityProxy::GetRank(std::int32_t activityType, QXGame::RankType rankType, std::int64_t totalAmount,
                                     std::function<void(const RankItemData&)> callback) {
    GetRankItemData(activityType, rankType, totalAmount, [callback](const std::vector<RankItemData>& list) {
        for (const RankItemData& entry : list)
            if (entry.isSelf && callback) callback(entry);
    });
}

const RankCacheData* TimeLimitActivityProxy::GetRankCacheData(QXGame::RankType rankType) const {
    auto found = _rankCache.find(rankType);
    if (found == _rankCache.end() || found->second.RankItemDatas.empty()) return nullptr;
    const std::int64_t age = TimeManager::NowTimeStampSeconds() - found->second.CacheTimeStamp;
    // A clock set back makes the age negative: that copy's time is unknown, so it is fetched again.
    if (age < 0 || age > RankDataTimeOut) return nullptr;
    return &found->second;
}

void TimeLimitActivityProxy::SetRankCacheData(QXGame::RankType rankType, std::vector<RankItemData> list) {
    RankCacheData& entry = _rankCache[rankType];
    entry.RankType = rankType;
    entry.RankItemDatas = std::move(list);
    entry.CacheTimeStamp = TimeManager::NowTimeStampSeconds();
}

void TimeLimitActivityProxy::SortRankItemData(std::vector<RankItemData>& list, std::int64_t totalAmount) {
    auto self = std::find_if(list.begin(), list.end(), [](const RankItemData& e) { return e.isSelf; });
    if (self != list.end()) self->token = totalAmount;
    // Equal points keep the server's order.
    std::stable_sort(list.begin(), list.end(), [](const RankItemData& a, const RankItemData& b) { return a.token > b.token; });
    for (std::size_t i = 0; i < list.size(); ++i) {
        RankItemData& entry = list[i];
        const auto position = static_cast<std::int32_t>(i + 1);
        // Outside the returned top list the player keeps the server's rank.
        if (entry.isSelf && i + 1 == list.size() && entry.rank > static_cast<std::int32_t>(i)) continue;
        entry.rank = position;
    }
}

void TimeLimitActivityProxy::SubmitRankData(std::int32_t activityType, std::int64_t totalAmount) {
    if (totalAmount == _lastSubmitTotalAmount) return;
    // Remembered only once the server took it, so a failed submit is sent again next time.
    WebRequestManager::SubmitRankData(activityType, totalAmount, [totalAmount] {
        if (TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy())
            proxy->_lastSubmitTotalAmount = totalAmount;
    });
}

void TimeLimitActivityProxy::SaveRank(std::int32_t activityType, QXGame::RankType rankType,
                                      const std::vector<RankItemData>& list) {
    TimeLimitActivityData* record = GetTimeLimitActivityData(activityType);
    if (record == nullptr) return;
    for (const RankItemData& entry : list)
        if (entry.isSelf) record->SetRank(static_cast<std::int32_t>(rankType), entry.rank);
}

std::string TimeLimitActivityProxy::GetRankText(std::int32_t rank, std::int32_t maxRankCount) {
    if (rank > maxRankCount) return fmt::format("{0}+", maxRankCount);
    return fmt::format("{0}", rank);
}

}  // namespace QXGame
