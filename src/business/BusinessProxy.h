#pragma once
// Placeholder shell of the business's data proxy, so the proxy list builds before the business
// lands; the business replaces this file whole.
#include <cstdint>
#include <string>
#include <tuple>

#include "core/BaseProxy.h"

namespace QXGame {

struct BuildingModel : BaseModel {
    static auto JsonFields() { return std::make_tuple(); }
};

class BusinessProxy : public BaseProxy<BuildingModel> {
public:
    explicit BusinessProxy(std::string key) : BaseProxy(std::move(key)) {}
    // No buildings yet, so no income.
    std::int64_t GetTotalProfitPerSeconds() const { return 0; }
};

}  // namespace QXGame
