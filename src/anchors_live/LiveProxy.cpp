#include "anchors_live/LiveProxy.h"

#include "core/time/TimeManager.h"
#include "ui/GameItemManager.h"

namespace QXGame {

std::int64_t LiveProxy::GetFreeLivePowerLeftTimeStamp() const {
    return GetFreeLivePowerLeftTimeStamp(GameItemManager::GetItemCount(GameItemType::FreeLivePower),
                                         TimeManager::NowTimeStampSeconds());
}

std::int64_t LiveProxy::GetFreeLivePowerLeftTimeStamp(std::int64_t held, std::int64_t nowSeconds) const {
    if (held >= MaxFreeLivePower) return 0;
    return Data.FreeLivePowerRecoveryTimeStamp_Seconds + FreeLivePowerRecoverySeconds - nowSeconds;
}

}  // namespace QXGame
