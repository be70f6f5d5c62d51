#pragma once
// Where more of an item can be had: the sources the shortfall dialog lists, worked out from the
// item's row (the kinds it lists as the same resource, an ad, a price in diamonds, functions)
// and the player's state. The dialog shows one cell per source, in this order.
//
// Every amount is int64 and saturates instead of wrapping, and no source offers a count of zero
// or less: a shortfall that is already covered buys one unit at a time.
#include <cstdint>
#include <vector>

#include "progression/UnifyFunctionType.h"
#include "ui/GameItemType.h"

namespace QXGame {

struct InsufficientResourcesSource {
    enum class Kind : std::int32_t { Exchange = 0, Function = 1, AD = 2, Countdown = 3 };

    Kind kind = Kind::Exchange;
    // What the player gets: the kind and how many (the ad's first reward; 1 for the countdown).
    GameItemType rewardType = GameItemType::None;
    std::int64_t rewardCount = 0;
    // Exchange: what it costs in total.
    GameItemType payType = GameItemType::None;
    std::int64_t payCount = 0;
    // Exchange: the dialog closes once the exchange covered the shortfall.
    bool autoClose = false;
    // AD: the ad row.
    std::int32_t adID = 0;
    // Countdown: seconds until the next free one.
    std::int64_t seconds = 0;
    // Function: where to send the player.
    UnifyFunctionType function = UnifyFunctionType::None;
    std::vector<std::int32_t> customDataInt;

    bool operator==(const InsufficientResourcesSource&) const = default;
};

class InsufficientResourcesSources {
public:
    // Some kind the item lists has a function, a diamond price (for a positive target), an ad
    // still on offer today, or (free live power) a countdown running.
    static bool HaveSource(GameItemType gameItemType, std::int64_t targetCount);

    // The cells of the dialog for a shortfall of `current` against `target` (0: a counter tap).
    static std::vector<InsufficientResourcesSource> Sources(GameItemType gameItemType, std::int64_t currentCount,
                                                            std::int64_t targetCount,
                                                            const std::vector<std::int32_t>& customDataInt);

    // Anchor shards are bought with the shards of the anchor's rarity: R, SR, SSR give 17, 18,
    // 19; an anchor without a known rarity (logged) pays in R shards.
    static GameItemType FragmentTypeOfAnchor(std::int32_t anchorId);

    static std::int64_t SaturatingSub(std::int64_t a, std::int64_t b);
    static std::int64_t SaturatingMul(std::int64_t a, std::int64_t b);
};

}  // namespace QXGame
