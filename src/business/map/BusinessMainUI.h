#pragma once
// The business state's form (10000) over the map: the currency row (cash, coins, company
// upgrade tickets) and the total profit per second ("1.2K/S"); and the business tab's badge.
#include <cstdint>
#include <string_view>

#include "core/framework/EventManager.h"
#include "progression/entry/FunctionEnterButton.h"
#include "ui/GameItemType.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Text;
}

class RedPoint;
class DynamicCurrencyGroupHelper;
class ProfitRankEnterButton;

// The total profit per second of a form, kept current by RefreshBusinessTotalProfit (501).
class ProfitPerSecondsInfo : public Platform::Component, public IUGUIChild {
public:
    Platform::Text* text = nullptr;

    static std::string Text(std::int64_t perSecond);

    void OnInit() override {}
    void OnOpen() override;
    void OnUpdate(float, float) override {}
    void OnClose() override;

private:
    void Refresh(const CustomEventArgs* args);
    EventGroup _events;
};

class BusinessMainUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Business/BusinessMainUI#10000.prefab";
    static constexpr float CurrencySpacing = 50.0f;
    static constexpr GameItemType CurrencyTypes[] = {GameItemType::Cash, GameItemType::Coin,
                                                     GameItemType::CompanyUpgradeTicket};

    DynamicCurrencyGroupHelper* currencies = nullptr;
    ProfitPerSecondsInfo* profit = nullptr;
    // The profit race's entry, under "EnterButtons" (whose group drives it with the form).
    ProfitRankEnterButton* profitRankEnter = nullptr;

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
};

// The business tab of the bottom bar carries the business badge ("BusinessEnter"): the tab bar
// puts this on its business tab and opens and closes it with the bar.
class BusinessEnterButton : public Platform::Component {
public:
    RedPoint* redPoint = nullptr;
    void Open();
    void Close();
};

// The bar's business tab: a tab that opens and closes the business badge on its own object.
class BusinessEnterTabButton final : public FunctionEnterTabButtonBase {
public:
    void OnOpen() override;
    void OnClose() override;
};

}  // namespace QXGame
