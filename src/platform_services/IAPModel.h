#pragma once
// Saved purchase records: per-product purchase counts, a week of purchase prices and the payer
// level derived from them.
#include <cstdint>
#include <deque>
#include <string>
#include <tuple>

#include "core/data/BaseModel.h"
#include "core/framework/OrderedMap.h"

namespace QXGame {

enum class PaidPlayerType : std::int32_t { None = 0, Free = 1, SmallR = 2, MiddleR = 3, BigR = 4, HugeR = 5 };

struct IAPGameData {
    std::int32_t IAPID = 0;
    std::int32_t PurchaseTimes = 0;

    // PurchaseTimes + 1, then a save request.
    void AddPurchaseTime();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(IAPGameData, IAPID), JSON_FIELD(IAPGameData, PurchaseTimes));
    }
};

struct PurchaseData {
    // Unix seconds of the game clock at the purchase.
    std::int32_t purchseStamp = 0;
    // US cents.
    std::int32_t priceUsd = 0;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(PurchaseData, purchseStamp), JSON_FIELD(PurchaseData, priceUsd));
    }
};

struct IAPModel : BaseModel {
    // A deque: records are handed out by address and must stay put when more are appended.
    std::deque<IAPGameData> iapGameDataList;
    std::deque<PurchaseData> historyPurchases;
    std::int32_t LastestJudgeTimeStamp = 0;
    std::int32_t UserRLevel = 0;
    OrderedMap<std::string, std::string> MyActiveIapWaiterData;
    OrderedMap<std::string, std::string> MyActiveIapProductData;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(IAPModel, iapGameDataList), JSON_FIELD(IAPModel, historyPurchases),
                               JSON_FIELD(IAPModel, LastestJudgeTimeStamp), JSON_FIELD(IAPModel, UserRLevel),
                               JSON_FIELD(IAPModel, MyActiveIapWaiterData), JSON_FIELD(IAPModel, MyActiveIapProductData));
    }
};

}  // namespace QXGame
