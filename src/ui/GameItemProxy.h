#pragma once
// Placeholder shell of the item store's data proxy, so the proxy list builds before the item
// store lands; the item store replaces this file whole.
#include <string>
#include <tuple>

#include "core/BaseProxy.h"

namespace QXGame {

struct GameItemModel : BaseModel {
    static auto JsonFields() { return std::make_tuple(); }
};

class GameItemProxy : public BaseProxy<GameItemModel> {
public:
    explicit GameItemProxy(std::string key) : BaseProxy(std::move(key)) {}
};

}  // namespace QXGame
