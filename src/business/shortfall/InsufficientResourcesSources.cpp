/*
 * Works out which ways of getting more of an item apply right now. Both public queries start from
 * the requested item's row and walk the kinds it lists: HaveSource stops at the first source it
 * finds, while Sources builds the list, for each kind in the order special source, ad, diamonds,
 * functions. The ad and countdown entries depend on the player's current state, so the answer can
 * change between calls. Exchange amounts go through the saturating helpers.
 */
#include "business/shortfall/InsufficientResourcesSources.h"

#include <limits>

#include "anchors_live/LiveProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/tools/DebugTool.h"
#include "platform_services/ADProxy.h"
#include "ui/GameItemManager.h"

namespace QXGame {

namespace {

constexpr std::string_view LogTag = "InsufficientResourcesTag";
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

const DRGameItem* Row(std::int32_t kind) { return GameTableRow<DRGameItem>(kind); }

// Null when the row names no ad, the proxy is absent or the ad cannot be shown now. The pointer is
// to the proxy's own record, so it is not the caller's to free.
const ADGameData* AdOnOffer(const DRGameItem& row) {
    if (row.SourceByAD <= 0) return nullptr;
    ADProxy* ads = ProxyManager::ADProxy();
    if (!ads) return nullptr;
    const ADGameData& record = ads->GetADGameData(row.SourceByAD);
    return record.CanShow() ? &record : nullptr;
}

std::int64_t FreeLivePowerSeconds() {
    const LiveProxy* live = ProxyManager::LiveProxy();
    return live ? live->GetFreeLivePowerLeftTimeStamp() : 0;
}

// The shortfall decides amount and closing: 20 of 50 at 2 per unit gives 30 for 60 and autoClose;
// 50 of 50, or a target of 0, gives one unit for 2 and leaves the dialog open.
InsufficientResourcesSource Exchange(GameItemType reward, GameItemType pay, std::int64_t perUnit, std::int64_t current,
                                     std::int64_t target, const std::vector<std::int32_t>& ints) {
    InsufficientResourcesSource s;
    s.kind = InsufficientResourcesSource::Kind::Exchange;
    s.rewardType = reward;
    s.rewardCount = InsufficientResourcesSources::SaturatingSub(target, current);
    s.autoClose = true;
    if (s.rewardCount <= 0) {
        s.rewardCount = 1;
        s.autoClose = false;
    }
    s.payType = pay;
    s.payCount = InsufficientResourcesSources::SaturatingMul(perUnit, s.rewardCount);
    s.customDataInt = ints;
    return s;
}

}  // namespace

std::int64_t InsufficientResourcesSources::SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // Only a negative b can push the result above the range, and only a positive one below it; b =
    // 0 never overflows.
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
    return r;
}

std::int64_t InsufficientResourcesSources::SaturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // Neither factor is 0 on overflow, so the signs alone tell which limit was passed: unlike
    // signs end at kMin.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kMin : kMax;
    return r;
}

GameItemType InsufficientResourcesSources::FragmentTypeOfAnchor(std::int32_t anchorId) {
    const DRAnchor* anchor = GameTableRow<DRAnchor>(anchorId);
    // An anchor without a row counts as rarity 0 and takes the logged default.
    const std::int32_t rarity = anchor ? anchor->Rarity : 0;
    switch (rarity) {
        case 1: return GameItemType::RFragments;
        case 2: return GameItemType::SRFragments;
        case 3: return GameItemType::SSRFragments;
        default:
            DebugTool::Error(LogTag, [rarity] { return "稀有度类型未配表：" + std::to_string(rarity); });
            return GameItemType::RFragments;
    }
}

bool InsufficientResourcesSources::HaveSource(GameItemType gameItemType, std::int64_t targetCount) {
    const DRGameItem* requested = Row(static_cast<std::int32_t>(gameItemType));
    if (!requested) return false;
    for (std::int32_t kind : requested->GameItemTypes) {
        const DRGameItem* r = Row(kind);
        if (!r) continue;
        // A list that starts with -1 does not count as a function source.
        if (!r->SourceByFunction.empty() && r->SourceByFunction.front() != -1) return true;
        // A counter tap passes a target of 0, so a price alone is not enough to open the dialog
        // for it.
        if (r->OneDiamondValue > 0 && targetCount > 0) return true;
        if (AdOnOffer(*r)) return true;
        if (gameItemType == GameItemType::FreeLivePower && FreeLivePowerSeconds() > 0) return true;
    }
    return false;
}

std::vector<InsufficientResourcesSource> InsufficientResourcesSources::Sources(GameItemType gameItemType,
                                                                               std::int64_t currentCount,
                                                                               std::int64_t targetCount,
                                                                               const std::vector<std::int32_t>& customDataInt) {
    using Kind = InsufficientResourcesSource::Kind;
    std::vector<InsufficientResourcesSource> sources;
    const DRGameItem* requested = Row(static_cast<std::int32_t>(gameItemType));
    // An item without a row yields an empty list, not an error.
    if (!requested) return sources;
    for (std::int32_t kind : requested->GameItemTypes) {
        const DRGameItem* r = Row(kind);
        if (!r) continue;
        const auto type = static_cast<GameItemType>(r->Id);
        // The kind's own special source.
        if (type == GameItemType::AnchorFragment) {
            // The first custom value is the anchor's id; it picks which shards pay, one for one,
            // so a shortfall of 30 costs 30.
            const std::int32_t anchorId = customDataInt.empty() ? 0 : customDataInt.front();
            sources.push_back(
                Exchange(type, FragmentTypeOfAnchor(anchorId), 1, currentCount, targetCount, customDataInt));
        } else if (type == GameItemType::FreeLivePower) {
            if (const std::int64_t seconds = FreeLivePowerSeconds(); seconds > 0) {
                InsufficientResourcesSource s;
                s.kind = Kind::Countdown;
                s.rewardType = type;
                s.rewardCount = 1;
                s.seconds = seconds;
                sources.push_back(s);
            }
        }
        // The ad, while the player holds none of the kind.
        if (const ADGameData* ad = AdOnOffer(*r); ad && GameItemManager::GetItemCount(type, customDataInt) == 0) {
            const std::vector<GameItemData> rewards = ad->GetGameItemDatas();
            // What the first reward is worth: seconds of profit (the cash ad) are shown as cash.
            const std::int64_t worth =
                rewards.empty() ? 0 : GameItemManager::GetRewardCount(rewards.front().GameItemType, rewards.front().Count);
            // Covers an ad without rewards too, which counts as worth 0.
            if (worth > 0) {
                InsufficientResourcesSource s;
                s.kind = Kind::AD;
                s.rewardType = type;
                s.rewardCount = worth;
                s.adID = ad->adID;
                sources.push_back(s);
            }
        }
        // Diamonds, at the requested item's price.
        if (requested->OneDiamondValue > 0)
            sources.push_back(
                Exchange(type, GameItemType::Diamond, requested->OneDiamondValue, currentCount, targetCount, customDataInt));
        for (std::int32_t f : r->SourceByFunction) {
            // Only positive entries become cells; a -1 entry is passed over here.
            if (f <= 0) continue;
            InsufficientResourcesSource s;
            s.kind = Kind::Function;
            s.rewardType = type;
            s.function = static_cast<UnifyFunctionType>(f);
            sources.push_back(s);
        }
    }
    return sources;
}

}  // namespace QXGame
