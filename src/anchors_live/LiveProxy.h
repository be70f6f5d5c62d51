#pragma once
// The live broadcasts' data proxy (save key "LiveProxy_Key", created tenth).
#include <cstdint>
#include <string>

#include "anchors_live/LiveModel.h"
#include "core/data/BaseProxy.h"

namespace QXGame {

class LiveProxy : public BaseProxy<LiveModel> {
public:
    static constexpr std::int32_t MaxFreeLivePower = 3;
    static constexpr std::int32_t FreeLivePowerRecoveryHour = 6;
    static constexpr std::int64_t FreeLivePowerRecoverySeconds = FreeLivePowerRecoveryHour * 3600;

    explicit LiveProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override {}
    void OnUpdate() override {}
    void ClearDataInNewDay() override {}

    // Seconds until the next free live power comes back: 0 while 3 or more are held, else the
    // recovery stamp + one interval - the game clock (0 or below when due).
    std::int64_t GetFreeLivePowerLeftTimeStamp() const;
    // The same for a given holding and time.
    std::int64_t GetFreeLivePowerLeftTimeStamp(std::int64_t held, std::int64_t nowSeconds) const;

    // ---- not saved ----
    bool IsNewPlayerGuide = false;
};

}  // namespace QXGame
