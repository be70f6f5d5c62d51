#pragma once
// Placeholder shell of the investments' data proxy, so the proxy list builds before the
// investments land; they replace this file whole.
#include <string>
#include <tuple>

#include "core/BaseProxy.h"

namespace QXGame {

struct InvestModel : BaseModel {
    static auto JsonFields() { return std::make_tuple(); }
};

class InvestProxy : public BaseProxy<InvestModel> {
public:
    explicit InvestProxy(std::string key) : BaseProxy(std::move(key)) {}
};

}  // namespace QXGame
