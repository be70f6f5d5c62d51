#pragma once
// How the business screens send the player to the resource-shortfall dialog when a price is not
// covered: the dialog's own opener (InsufficientResourcesUI::Open, with no function callback and
// no custom int) is installed here by the dialog; until it is, nothing opens and the screens
// still refuse the purchase as they always do.
#include <cstdint>
#include <functional>

#include "ui/GameItemType.h"

namespace QXGame {

struct BusinessShortfall {
    using OpenFunc = std::function<void(GameItemType type, std::int64_t currentCount, std::int64_t targetCount,
                                        std::function<void()> exchangeSuccessAction)>;
    static inline OpenFunc Opener;

    static void Open(GameItemType type, std::int64_t currentCount, std::int64_t targetCount,
                     std::function<void()> exchangeSuccessAction = {}) {
        if (Opener) Opener(type, currentCount, targetCount, std::move(exchangeSuccessAction));
    }
};

}  // namespace QXGame
