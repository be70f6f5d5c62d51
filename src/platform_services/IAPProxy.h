#pragma once
// The purchase records' data proxy (save key "IAPProxy_Key", created twelfth).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/data/BaseProxy.h"
#include "platform_services/IAPModel.h"
#include "tables/DataRows.h"

namespace QXGame {

class IAPProxy : public BaseProxy<IAPModel> {
public:
    explicit IAPProxy(std::string key) : BaseProxy(std::move(key)) {}

    // Schedules the first payer-level judge: the midnight after the last one (with none yet,
    // the first update judges).
    void OnRegister() override;
    // Every 60th frame: judges once the scheduled time has passed.
    void OnUpdate() override;
    // Drops purchases older than a week and lowers the level by one step when the week's
    // largest price no longer earns it (never below SmallR once raised; None stays None).
    void JudgeUserRLevel();

    // The purchase record of that product row; a missing one is appended (and written with the
    // next save).
    IAPGameData& GetIAPGameData(std::int32_t iapID);
    // The first product row whose ProductId is the text, or nullptr.
    static const DRItemIAP* GetDRItemIAP(std::string_view productKey);
    static const DRItemIAP* GetDRItemIAP(std::int32_t id);

    // A purchase that went through, at its price in US dollars: the price joins the week's
    // history (in cents, single precision, truncated: 4.99 gives 498) and raises the payer level
    // to that price's level when it is higher; a changed level raises events 1016, 1038, 231.
    void OnPurchaseSuccess(float priceUsd);
    // The payer level of a price in cents: 0 or less Free, below 300 SmallR, below 900 MiddleR,
    // below 2900 BigR, else HugeR.
    static std::int32_t GetRlevelByPrice(std::int32_t priceCents);
    void SetUserRLevel(std::int32_t level);
    static constexpr std::int64_t kHistorySeconds = 604800;

private:
    void NotifyLevelChanged();

public:
    // ---- not saved ----
    // Unix seconds of the next payer-level re-judge.
    std::int64_t refreshTimeStamp = 0;
};

}  // namespace QXGame
