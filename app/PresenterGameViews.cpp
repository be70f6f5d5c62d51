#include "PresenterGameViews.h"

#include "core/states/GameStateManager.h"
#include "core/data/ProxyManager.h"
#include "ui/GameItemManager.h"
#include "ui/GameItemType.h"

namespace QXGame::App {

std::optional<std::string> CurrentGameStateName() {
    if (!GameStateManager::Machine()) return std::nullopt;
    return GameStateManager::CurrentStateName();
}

std::optional<std::vector<ItemLine>> ItemCounts() {
    if (!ProxyManager::GameItemProxy()) return std::nullopt;
    // The counters the store keeps itself; anchors, shards, clothes and gifts live with the
    // roster, and cash by times is only ever a reward.
    static constexpr GameItemType kCounters[] = {
        GameItemType::Cash,          GameItemType::Diamond,       GameItemType::Coin,
        GameItemType::AnchorUpgradeExp, GameItemType::CompanyUpgradeTicket, GameItemType::CardTicket,
        GameItemType::FreeLivePower, GameItemType::LivePower,     GameItemType::SevenDayOpenServerPoint,
        GameItemType::RollerBrush,   GameItemType::RFragments,    GameItemType::SRFragments,
        GameItemType::SSRFragments,  GameItemType::DailyMissionPoint,
    };
    std::vector<ItemLine> lines;
    for (GameItemType type : kCounters) lines.push_back({GameItemTypeName(type), GameItemManager::GetItemCount(type)});
    return lines;
}

}  // namespace QXGame::App
