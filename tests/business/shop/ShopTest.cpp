// The shop, its price button and the promotion pack: prices, tiles, the first-purchase bonus,
// what a purchase reports and when, and each purchase granted once.
#include <gtest/gtest.h>

#include "business/BusinessFormFixture.h"
#include "business/shop/PurchaseButton.h"
#include "core/time/TimeHelper.h"
#include "core/time/TimeManager.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "support/HostFixture.h"
#include "ui/UiDriver.h"

namespace QXGame::BusinessFormTest {
namespace {

// Drives purchases through real shop and promotion pack forms, and through the purchase records
// directly, then checks counts, payer level, history and raised events. A tap on a purchase button
// grants the rewards first, and the purchase is reported after them, so several tests read the
// diamonds at the moment of the report. The expected amounts assume a player who starts with no
// diamonds, no purchases and the Free level. Tests about days move the clock with
// TimeManager::RefreshNowTimeStamp and then step frames, because the daily work runs on an update
// and not when the time is set.
class ShopTest : public BusinessFormFixture {
protected:
    // Every event the purchase records raise, in order.
    void RecordEvents() {
        // Call this before the action under test, since events raised earlier are not recorded.
        // Each listener captures its id by value because it runs long after the loop variable is
        // gone.
        for (int32_t id : {Constant::Event::WaiterUnlockAboutPaidPlayer, Constant::Event::RefreshDiamondOrADUnlockSlot,
                           Constant::Event::OnIap, Constant::Event::NotifyFunctionEnterButton})
            EventManager::AddListener(id, EventManager::EventDelegate::Make(
                                              ListenerOwner::Plain(this), "event" + std::to_string(id),
                                              [this, id](const CustomEventArgs* args) {
                                                  std::string text = std::to_string(id);
                                                  // Arguments of another type, or none, leave the bare
                                                  // id. The entry-button event also carries its
                                                  // function, so function 10 on event 504 is recorded
                                                  // as "504:10".
                                                  if (auto* f = args ? args->As<NotifyFunctionEnterButtonEventArgs>() : nullptr)
                                                      text += ":" + std::to_string(static_cast<int32_t>(f->UnifyFunctionType));
                                                  events.push_back(text);
                                              }));
    }
    // One text per event in the order raised, so a test can compare the whole sequence or just the
    // first entry.
    std::vector<std::string> events;
};

TEST_F(ShopTest, PriceTextIsTheShortestDecimalOfTheCents) {
    struct Case {
        int32_t cents;
        const char* text;
    };
    // The rows cover the ways the decimals can end: 1000 cents loses both zeros and gives "$ 10",
    // 499 keeps two digits, and 5 needs the zero after the point to read "$ 0.05".
    const Case cases[] = {{99, "$ 0.99"}, {499, "$ 4.99"}, {1000, "$ 10"}, {299, "$ 2.99"}, {1999, "$ 19.99"}, {5, "$ 0.05"}};
    for (const Case& c : cases) {
        DRItemIAP row;
        row.PrizeValue = c.cents;
        EXPECT_EQ(DRItemIAPExtension::GetPrizeText(row), c.text) << c.cents;
    }
    DRItemIAP row;
    row.PrizeValue = 499;
    // Division in integers would give 4 here and drop the 99 cents.
    EXPECT_FLOAT_EQ(DRItemIAPExtension::GetPrize(row), 4.99f) << "dollars in floating point, not whole dollars";
}

TEST_F(ShopTest, APurchasePriceSetsThePayerLevelOnlyUpward) {
    struct Case {
        float dollars;
        int32_t cents;
        PaidPlayerType level;
    };
    // Cents are the single-precision product, truncated.
    const Case cases[] = {{0.0f, 0, PaidPlayerType::Free},    {2.99f, 299, PaidPlayerType::SmallR},
                          {9.0f, 900, PaidPlayerType::BigR},  {28.99f, 2899, PaidPlayerType::BigR},
                          {29.0f, 2900, PaidPlayerType::HugeR}, {0.99f, 99, PaidPlayerType::HugeR}};
    // The rows share one player, so their order matters. The level climbs from Free to HugeR, and
    // the last row, 0.99 after 29.00, shows that a small price leaves HugeR in place. The rows at
    // 28.99 and 29.00 sit on either side of the HugeR limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dollars);
        IAP().OnPurchaseSuccess(c.dollars);
        // The newest purchase is at the back of the history. Its price is kept in whole cents
        // although the call takes dollars: 28.99f times 100 rounds to 2899 in single precision
        // before the cut, so no cent is lost in that row.
        EXPECT_EQ(IAP().Data.historyPurchases.back().priceUsd, c.cents);
        EXPECT_EQ(IAP().Data.UserRLevel, static_cast<int32_t>(c.level)) << "a cheaper purchase never lowers it";
    }
}

TEST_F(ShopTest, ThePayerLevelFallsOneStepADayOnceTheWeeksPurchasesAreGone) {
    RecordEvents();
    constexpr std::int64_t kDay = 86400;
    // The test clock is kept in milliseconds while the steps are in seconds, hence the division
    // here and the multiplication when the time is set.
    const std::int64_t start = Testing::kTestStartUnixMs / 1000;
    struct Step {
        const char* when;
        std::int64_t at;  // seconds after the test's start
        float dollars;    // < 0: no purchase
        PaidPlayerType level;
        std::size_t history;
    };
    // The judge runs on an update once the midnight after the last judge has passed.
    const Step steps[] = {
        {"a 9.00 purchase", 3600, 9.0f, PaidPlayerType::BigR, 1},
        {"next day", kDay + 7200, -1, PaidPlayerType::BigR, 1},
        {"exactly a week after the purchase", 7 * kDay + 3600, -1, PaidPlayerType::BigR, 1},
        {"the next day: the purchase is more than a week old", 8 * kDay + 3601, -1, PaidPlayerType::MiddleR, 0},
        {"later the same day", 8 * kDay + 7200, -1, PaidPlayerType::MiddleR, 0},
        {"a day later", 9 * kDay + 3600, -1, PaidPlayerType::SmallR, 0},
        {"and never below SmallR", 10 * kDay + 3600, -1, PaidPlayerType::SmallR, 0},
        {"a cheap purchase keeps it", 10 * kDay + 4000, 0.99f, PaidPlayerType::SmallR, 1},
    };
    // Counts the steps that end on a different level than they began. Here that is three: up to
    // BigR with the purchase, then down to MiddleR and SmallR on two separate days.
    std::size_t changes = 0;
    int32_t last = IAP().Data.UserRLevel;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.when);
        // The time has to move before the purchase, because the purchase's age is later measured
        // from this moment. Bought at 3600 s, it is exactly seven days old at 7 * kDay + 3600 and
        // still counts; at 8 * kDay + 3601 it is past the week and is removed.
        TimeManager::RefreshNowTimeStamp((start + s.at) * 1000);
        if (s.dollars >= 0) IAP().OnPurchaseSuccess(s.dollars);
        // Sixty steps are sure to include one frame whose number is a multiple of 60, wherever the
        // counter stands, so each step gives the judge one chance to run.
        StepFrames(60);  // the judge looks every 60th frame
        EXPECT_EQ(IAP().Data.UserRLevel, static_cast<int32_t>(s.level));
        EXPECT_EQ(IAP().Data.historyPurchases.size(), s.history);
        // Compared after the frames have run, so a rise from the purchase and a fall from the
        // judge are both seen here.
        changes += IAP().Data.UserRLevel != last;
        last = IAP().Data.UserRLevel;
    }
    std::size_t onIap = 0;
    for (const std::string& e : events) onIap += e == std::to_string(Constant::Event::OnIap);
    EXPECT_EQ(onIap, changes) << "the events follow every change of level and nothing else";
    // Setting the level directly bypasses purchase and judge. The frame that follows gives a
    // delayed event time to arrive before the events are counted again.
    IAP().SetUserRLevel(5);
    StepFrames(1);
    std::size_t after = 0;
    for (const std::string& e : events) after += e == std::to_string(Constant::Event::OnIap);
    EXPECT_EQ(after, onIap) << "a level set by hand raises none";
}

TEST_F(ShopTest, AnAdOffersDailyCapRenewsAtTheDayRollOver) {
    TimeHelper::LoggedIn = true;  // the midnight roll-over is a logged-in game's
    const std::int64_t start = Testing::kTestStartUnixMs / 1000;
    // Each AddShowTimes uses up one of the day's three views, so CanShow is true before the first,
    // second and third and false after that.
    ADGameData& coin = Ads().GetADGameData(3);  // three a day
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(coin.CanShow()) << i;
        coin.AddShowTimes();
    }
    EXPECT_FALSE(coin.CanShow()) << "the fourth is not offered";
    // Twenty-three hours on must still be the same day, which holds because the test's start lies
    // less than an hour after midnight. Moving that start later in the day would break this check.
    TimeManager::RefreshNowTimeStamp((start + 23 * 3600) * 1000);
    StepFrames(1);
    EXPECT_FALSE(Ads().GetADGameData(3).CanShow()) << "still the same day";
    // A full day and a minute after the start is past midnight. The record is fetched again
    // instead of read through `coin`, so the check does not depend on the old reference surviving
    // the roll-over.
    TimeManager::RefreshNowTimeStamp((start + 86400 + 60) * 1000);
    StepFrames(1);
    EXPECT_EQ(Ads().GetADGameData(3).showTimes, 0);
    EXPECT_TRUE(Ads().GetADGameData(3).CanShow());
}

TEST_F(ShopTest, TilesFollowTheShopRowsWithTheFirstRewardTheBonusAndThePrice) {
    ShopUI* shop = OpenForm<ShopUI>(kShop);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->Tiles().size(), 3u);
    // The bonus text repeats the same amount, since a first purchase pays the rewards a second
    // time. The three arrays are in the order of the shop rows, with ids 1 to 3.
    const char* counts[] = {"+60", "+330", "+10"};
    const char* prices[] = {"$ 0.99", "$ 4.99", "$ 10"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ShopItem* tile = shop->Tiles()[i];
        EXPECT_EQ(tile->ShopRow()->Id, static_cast<int32_t>(i + 1)) << "table order";
        EXPECT_EQ(tile->gameObject()->Name(), "ShopItem_" + std::to_string(i + 1));
        EXPECT_EQ(tile->countText->GetText(), counts[i]);
        EXPECT_EQ(tile->bonusCountText->GetText(), counts[i]);
        EXPECT_TRUE(tile->BonusShown());
        EXPECT_EQ(tile->purchaseButton->priceText->GetText(), prices[i]);
        EXPECT_EQ(tile->gameObject()->LocalScale().x, 1.0f) << "the show animation ends at full size";
    }
    // Closing must hand the tiles back to their pool. A used count above zero after the two frames
    // would mean that a closed shop still holds tiles, and reopening it would keep adding more.
    UIComponentExtend::CloseUIForm(*ui, kShop);
    StepFrames(2);
    const auto* pool = PrefabObjectPoolManager::Instance()->FindPool(ShopItem::AssetId);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->UsedCount(), 0) << "every tile goes back";
}

TEST_F(ShopTest, APlayerSeesTheTilesAndBuysThroughTheScreen) {
    ASSERT_NE(OpenForm<ShopUI>(kShop), nullptr);
    UiDriver driver(GetHost(), *ui);
    const std::optional<FormDescription> shown = driver.Describe(kShop);
    ASSERT_TRUE(shown.has_value());
    std::vector<std::string> texts;
    // Hidden and empty texts are skipped, so the check covers what is on the screen and not just
    // what exists in the form.
    for (const WidgetInfo& w : shown->widgets)
        if (w.kind == WidgetKind::Text && w.active && !w.text.empty()) texts.push_back(w.text);
    for (const char* t : {"+60", "+330", "+10", "$ 0.99", "$ 4.99", "$ 10"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // The path depends on the tile's object name, "ShopItem_" plus the row id, so renaming tiles
    // or moving the button in the prefab breaks this click. Product 2 then pays 330 twice, as it
    // is the first purchase.
    ASSERT_TRUE(driver.Click(kShop, "Scroll/Viewport/Content/ShopItem_2/PurchaseButton/Button"));
    EXPECT_EQ(Count(T::Diamond), 660);
}

TEST_F(ShopTest, FirstPurchaseGrantsTwiceLaterOnesOnceAndEachIsReportedAfterItsRewards) {
    RecordEvents();
    std::vector<int64_t> diamondsAtReport;
    // Takes the diamond count at the instant of each report. If the report came before the
    // rewards, the list would read 0 and 660 instead of 660 and 990.
    UnifyMissionManager::ReportObservers().AddListener(EventAction<const UnifyMissionReport&>::ListenerType::Make(
        ListenerOwner::Plain(this), "diamonds", [&](const UnifyMissionReport&) { diamondsAtReport.push_back(Count(T::Diamond)); }));
    ShopUI* shop = OpenForm<ShopUI>(kShop);
    ASSERT_NE(shop, nullptr);
    ShopItem* tile = shop->Tiles()[1];  // 330 diamonds for 4.99
    Platform::Button* buy = tile->purchaseButton->button.Get();

    buy->onClick.Invoke();
    EXPECT_EQ(Count(T::Diamond), 660) << "first purchase: the rewards and the same again";
    EXPECT_FALSE(tile->BonusShown());
    EXPECT_EQ(IAP().GetIAPGameData(2).PurchaseTimes, 1);
    buy->onClick.Invoke();
    EXPECT_EQ(Count(T::Diamond), 990) << "second purchase: the rewards once";
    EXPECT_EQ(IAP().GetIAPGameData(2).PurchaseTimes, 2);

    EXPECT_EQ(Purchases(), 2) << "one PurchaseIAPTimes action per purchase";
    EXPECT_EQ(diamondsAtReport, (std::vector<int64_t>{660, 990})) << "reported once the rewards are in the store";
    ASSERT_EQ(IAP().Data.historyPurchases.size(), 2u);
    // 4.99 dollars in single precision times 100, truncated: 498 (whole dollars would give 400).
    EXPECT_EQ(IAP().Data.historyPurchases[0].priceUsd, 498);
    // 498 cents is enough for MiddleR. The second purchase at the same price leaves the level
    // there, which is why the event list holds a single set of three.
    EXPECT_EQ(IAP().Data.UserRLevel, static_cast<int32_t>(PaidPlayerType::MiddleR));
    EXPECT_EQ(events, (std::vector<std::string>{"1016", "1038", "231"})) << "the level changed once";

    // Another product keeps its own bonus.
    EXPECT_TRUE(shop->Tiles()[0]->BonusShown());
    // Product 1 has not been bought yet, so it pays 60 twice although product 2 has used up its
    // bonus: 990 + 120 = 1110.
    shop->Tiles()[0]->purchaseButton->button->onClick.Invoke();
    EXPECT_EQ(Count(T::Diamond), 990 + 120);
}

TEST_F(ShopTest, ATapWhileAPurchaseIsBeingGrantedBuysNothing) {
    const DRItemIAP* row = IAPProxy::GetDRItemIAP(1);
    ASSERT_NE(row, nullptr);
    ShopUI* shop = OpenForm<ShopUI>(kShop);
    ASSERT_NE(shop, nullptr);
    PurchaseButton* button = shop->Tiles()[0]->purchaseButton.Get();
    // A second tap arrives while the first is still granting (from inside its own completion).
    int taps = 0;
    // The completion taps the same button again while the outer tap is still running. If that
    // inner tap bought something, it would run the completion in turn and `taps` would pass 1.
    // With the empty second argument the first purchase pays 60, where the tile's own set-up pays
    // 120.
    button->InitButton(row, {}, [&] {
        ++taps;
        button->button->onClick.Invoke();
    });
    button->button->onClick.Invoke();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(Count(T::Diamond), 60);
    EXPECT_EQ(Purchases(), 1);
    EXPECT_EQ(IAP().Data.historyPurchases.size(), 1u);
    // Once granted, the next tap is a purchase again.
    button->button->onClick.Invoke();
    // This tap's completion taps again as well, and again that inner tap buys nothing, so the
    // count grows by 60 and not by 120.
    EXPECT_EQ(Count(T::Diamond), 120);
}

TEST_F(ShopTest, AMissingProductLeavesTheButtonWithoutAHandler) {
    ShopUI* shop = OpenForm<ShopUI>(kShop);
    ASSERT_NE(shop, nullptr);
    PurchaseButton* button = shop->Tiles()[0]->purchaseButton.Get();
    Platform::ScopedLogCapture capture;
    // The shop has already set this button up for a real product, so a null row has to remove the
    // old handler as well as log the error. Otherwise a tap would still sell the previous product.
    button->InitButton(nullptr);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "内购按钮日志:表格数据为空"));
    const int64_t before = Count(T::Diamond);
    button->button->onClick.Invoke();
    EXPECT_EQ(Count(T::Diamond), before) << "the old product's handler is gone too";
    EXPECT_EQ(Purchases(), 0);
}

TEST_F(ShopTest, ThePackIsBoughtOnceShownInThePopupAndItsEntryButtonIsTold) {
    RecordEvents();
    PromotionPackUI* pack = OpenForm<PromotionPackUI>(kPack);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->rewardContent->Rewards().size(), 3u);
    EXPECT_EQ(pack->purchaseButton->priceText->GetText(), "$ 2.99");
    Platform::Button* buy = pack->purchaseButton->button.Get();
    // Checked before the first tap, so that the disabled button at the end of the test is known to
    // result from the purchase.
    ASSERT_TRUE(buy->interactable);

    buy->onClick.Invoke();
    // A second tap while the dialog shrinks away buys nothing.
    buy->onClick.Invoke();
    EXPECT_EQ(Count(T::Diamond), 300);
    EXPECT_EQ(Count(T::CardTicket), 10);
    // The pack's three rewards are of different kinds: diamonds, card tickets and anchor 16, which
    // shows as unlocked instead of as a count.
    EXPECT_TRUE(ProxyManager::AnchorProxy()->GetAnchorData(16)->isUnlock);
    EXPECT_EQ(IAP().GetIAPGameData(7).PurchaseTimes, 1);
    EXPECT_EQ(Purchases(), 1);
    EXPECT_EQ(IAP().Data.historyPurchases.size(), 1u);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "504:10") << "the pack's entry button hears first, then the payer level";

    // Gives the pack time to shrink away and the reward popup time to open. Both are checked
    // afterwards.
    StepSeconds(0.5);
    EXPECT_EQ(Form_(kPack), nullptr) << "gone once bought";
    auto* popup = dynamic_cast<GeneralRewardUI*>(Form_(kReward));
    ASSERT_NE(popup, nullptr);
    // The popup lists the product row's own rewards. Diamonds are compared once more after it
    // closes, because a popup that granted its list would raise them to 600.
    EXPECT_EQ(popup->Items(), IAPProxy::GetDRItemIAP(7)->Rewards);
    UIComponentExtend::CloseUIForm(*ui, kReward);
    StepSeconds(0.5);
    EXPECT_EQ(Count(T::Diamond), 300) << "the popup shows what was granted, it grants nothing";

    // Opened again (its entry button is gone, but a form can still be asked for), it sells nothing.
    pack = OpenForm<PromotionPackUI>(kPack);
    ASSERT_NE(pack, nullptr);
    // The purchase count of product 7 is already 1, so a freshly opened pack comes up with its
    // button disabled.
    EXPECT_FALSE(pack->purchaseButton->button->interactable);
}

}  // namespace
}  // namespace QXGame::BusinessFormTest
