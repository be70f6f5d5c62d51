#pragma once
// The item kinds of the item store, the colour classes of item icon backgrounds, and the
// payload of the CurrencyChange event. The table rows carry kinds as int32 (tables/TableTypes.h
// declares the enumeration opaquely; this is its definition).
#include <cstdint>
#include <string>

#include "core/framework/CustomEventArgs.h"
#include "tables/TableTypes.h"

namespace QXGame {

// Value 6 is not used.
enum class GameItemType : std::int32_t {
    None = 0,
    Cash = 1,
    Diamond = 2,
    Coin = 3,
    AnchorUpgradeExp = 4,
    CompanyUpgradeTicket = 5,
    AnchorFragment = 7,
    CashByTimes = 8,
    Anchor = 9,
    CardTicket = 10,
    AnchorClothes = 11,
    AnchorGift = 12,
    FreeLivePower = 13,
    LivePower = 14,
    SevenDayOpenServerPoint = 15,
    RollerBrush = 16,
    RFragments = 17,
    SRFragments = 18,
    SSRFragments = 19,
    DailyMissionPoint = 20,
};

// The enumerator's name, or the decimal value for a value without one (such as 6).
std::string GameItemTypeName(GameItemType type);

enum class GameItemBackGroundType : std::int32_t { None = 0, Blue = 1, Purple = 2, Yellow = 3 };

// Payload of event CurrencyChange: the kind and the amount now held.
class CurrencyChangeEventArgs : public CustomEventArgs {
public:
    CurrencyChangeEventArgs(QXGame::GameItemType type, std::int64_t newCount) : GameItemType(type), NewCount(newCount) {}
    QXGame::GameItemType GameItemType = QXGame::GameItemType::None;
    std::int64_t NewCount = 0;
};

}  // namespace QXGame
