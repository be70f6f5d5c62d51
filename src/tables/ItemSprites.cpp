/*
 * Maps numeric ids from the tables to fixed names through switches, with an empty view for ids
 * that have none. The results view string literals, so they stay valid for the whole run and need
 * no copying.
 */
#include "tables/ItemSprites.h"

namespace QXGame::ItemSprites {

// 6 has no name and falls to default like an unknown value. 0 does return a name, "None", so an
// emptiness test does not filter it out.
std::string_view KindName(std::int32_t kind) {
    switch (kind) {
        case 0: return "None";
        case 1: return "Cash";
        case 2: return "Diamond";
        case 3: return "Coin";
        case 4: return "AnchorUpgradeExp";
        case 5: return "CompanyUpgradeTicket";
        case 7: return "AnchorFragment";
        case 8: return "CashByTimes";
        case 9: return "Anchor";
        case 10: return "CardTicket";
        case 11: return "AnchorClothes";
        case 12: return "AnchorGift";
        case 13: return "FreeLivePower";
        case 14: return "LivePower";
        case 15: return "SevenDayOpenServerPoint";
        case 16: return "RollerBrush";
        case 17: return "RFragments";
        case 18: return "SRFragments";
        case 19: return "SSRFragments";
        case 20: return "DailyMissionPoint";
        default: return {};
    }
}

// Numbering starts at 1, so 0 gives an empty view.
std::string_view BackgroundSprite(std::int32_t backgroundType) {
    switch (backgroundType) {
        case 1: return "card_blue_2X";
        case 2: return "card_purple_2X";
        case 3: return "card_yellow_2X";
        default: return {};
    }
}

// FunctionIcon prefixes this result without testing it, so an unnamed value yields just "icon_"
// there.
std::string_view FunctionName(std::int32_t function) {
    switch (function) {
        case 0: return "None";
        case 1: return "Business";
        case 2: return "Live";
        case 3: return "Anchor";
        case 4: return "Home";
        case 5: return "Shop";
        case 6: return "SevenDayOpenServerActivity";
        case 7: return "Invest";
        case 8: return "LiveSceneUnlock";
        case 9: return "DrawAnchorCard";
        case 10: return "PromotionPack";
        case 11: return "DailyMission";
        case 12: return "ProfitRank";
        default: return {};
    }
}

}  // namespace QXGame::ItemSprites
