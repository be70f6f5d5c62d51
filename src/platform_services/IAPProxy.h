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

    void OnRegister() override {}
    void OnUpdate() override {}

    // The purchase record of that product row; a missing one is appended (and written with the
    // next save).
    IAPGameData& GetIAPGameData(std::int32_t iapID);
    // The first product row whose ProductId is the text, or nullptr.
    static const DRItemIAP* GetDRItemIAP(std::string_view productKey);
    static const DRItemIAP* GetDRItemIAP(std::int32_t id);

    // ---- not saved ----
    // Unix seconds of the next payer-level re-judge.
    std::int64_t refreshTimeStamp = 0;
};

}  // namespace QXGame
