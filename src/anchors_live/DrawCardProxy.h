#pragma once
// The card draw's data proxy (save key "DrawCardProxy_Key", created ninth): free draws left,
// the guarantee counter per rarity, and the count of all draws.
#include <cstdint>
#include <string>
#include <tuple>

#include "anchors_live/AnchorModel.h"
#include "core/data/BaseProxy.h"
#include "core/framework/OrderedMap.h"

namespace QXGame {

struct DrawCardModel : BaseModel {
    std::int32_t freeTimes = 0;
    // Draws since the last anchor of that rarity (only SSR is counted); keys saved by name.
    OrderedMap<AnchorRarity, std::int32_t> disGetNum;
    std::int32_t TotalDrawCards = 0;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(DrawCardModel, freeTimes), JSON_FIELD(DrawCardModel, disGetNum),
                               JSON_FIELD(DrawCardModel, TotalDrawCards));
    }
};

class DrawCardProxy : public BaseProxy<DrawCardModel> {
public:
    explicit DrawCardProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override {}
};

}  // namespace QXGame
