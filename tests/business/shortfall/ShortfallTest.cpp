// The resource-shortfall dialog: which sources show for which item and with what counts, when it
// refuses to open, the exchange and ad cells, the countdown, and the currency counter's tap.
#include <gtest/gtest.h>

#include <limits>

#include "business/BusinessFormFixture.h"
#include "business/shop/ADButton.h"
#include "core/time/TimeManager.h"
#include "platform/sdk/SdkServices.h"
#include "platform_services/SDKManager.h"
#include "core/time/TimeUtils.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "platform/resources/Localization.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"

namespace QXGame::BusinessFormTest {
namespace {

using Source = InsufficientResourcesSource;
using K = Source::Kind;
// The largest target a caller can pass. With a current count of -5 the plain difference would
// overflow, and so would the price at 2 diamonds each, so both amounts have to stop at this value.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Builds an expected exchange: `count` of `reward` for `payCount` of `pay`, both as totals and not
// as a price per piece. `ints` carries the anchor id when the reward is anchor shards. `autoClose`
// is true when the exchange covers a real shortfall.
Source Exchange(T reward, int64_t count, T pay, int64_t payCount, bool autoClose, std::vector<int32_t> ints = {}) {
    Source s;
    s.kind = K::Exchange;
    s.rewardType = reward;
    s.rewardCount = count;
    s.payType = pay;
    s.payCount = payCount;
    s.autoClose = autoClose;
    s.customDataInt = std::move(ints);
    return s;
}
// `adID` is the id under which the ad's daily views are kept, so ad 3 here is the record that the
// tests read with GetADGameData(3).
Source Ad(T reward, int64_t count, int32_t adID) {
    Source s;
    s.kind = K::AD;
    s.rewardType = reward;
    s.rewardCount = count;
    s.adID = adID;
    return s;
}
// Takes the function as a plain number so the case table stays short. No reward count is set, as a
// function leads the player elsewhere and promises no amount.
Source Function(T reward, int32_t f) {
    Source s;
    s.kind = K::Function;
    s.rewardType = reward;
    s.function = static_cast<UnifyFunctionType>(f);
    return s;
}
// The reward is fixed at one free live power, which is what the recovery clock gives when it runs
// out.
Source Countdown(int64_t seconds) {
    Source s;
    s.kind = K::Countdown;
    s.rewardType = T::FreeLivePower;
    s.rewardCount = 1;
    s.seconds = seconds;
    return s;
}

// Tests the shortfall dialog at two levels: the list of sources as plain values, and the opened
// dialog whose cells are built from that list in the same order. The amount missing is the target
// minus the current count passed by the caller, while the count held in the store decides whether
// an ad is offered. A target of 0 stands for a tap on a currency counter, which trades one piece
// at a time. Tests usually set the counts first, open the dialog with OpenDialog, pick a cell by
// position with CellOf and tap it.
class ShortfallTest : public BusinessFormFixture {
protected:
    // Null when the dialog is closed or was refused, so tests use it to check both.
    InsufficientResourcesUI* Dialog() { return dynamic_cast<InsufficientResourcesUI*>(Form_(kShortfall)); }
    // `exchanged` is the caller's callback and `ints` the item's extra data, such as the anchor
    // id. The frames let the form open and the 0.3 seconds let it settle before its cells are
    // used. A refusal gives null, which some tests expect.
    InsufficientResourcesUI* OpenDialog(T type, int64_t current, int64_t target, std::function<void()> exchanged = {},
                                        std::vector<int32_t> ints = {}) {
        InsufficientResourcesUI::Open(type, current, target, std::move(exchanged), {}, std::move(ints));
        StepFrames(3);
        StepSeconds(0.3);
        return Dialog();
    }
    // An index past the end and a cell of another kind both give null, so a single null check in a
    // test covers the position and the type of the cell.
    template <class Cell>
    Cell* CellOf(InsufficientResourcesUI& d, size_t index) {
        return index < d.Cells().size() ? dynamic_cast<Cell*>(d.Cells()[index]) : nullptr;
    }
    // The free live power comes back in `seconds`: one held, the clock started that much earlier.
    void FreePowerIn(int64_t seconds) {
        // One is below the full count of three, so the recovery clock is running. At three there
        // would be no countdown to list.
        SetCount(T::FreeLivePower, 1);
        // The time left is the recovery period minus the time since this stamp. Placing the stamp
        // at now - period + seconds makes that exactly `seconds`, whatever the period is.
        ProxyManager::LiveProxy()->Data.FreeLivePowerRecoveryTimeStamp_Seconds =
            TimeManager::NowTimeStampSeconds() - LiveProxy::FreeLivePowerRecoverySeconds + seconds;
    }
};

TEST_F(ShortfallTest, SourcesPerItemWithTheirCounts) {
    struct Case {
        const char* rule;
        T type;
        // `held` goes into the store, while `current` and `target` are the caller's figures. They
        // can differ: with 0 held, 200 current and 500 target the coin ad is offered and 300 coins
        // are missing.
        int64_t held, current, target;
        std::vector<int32_t> ints;
        std::vector<Source> expected;
    };
    // Prices follow from the expected rows: 2 diamonds a coin, 50 a permit, 10 an anchor shard,
    // 100 a card ticket. Three permits with one in hand leave two missing, so 2 * 50 = 100
    // diamonds. The order inside each expected list matters too, because it is the order of the
    // cells in the dialog.
    const Case cases[] = {
        {"cash held: the business only (the ad is for a player with none)", T::Cash, 200, 200, 500, {}, {Function(T::Cash, 1)}},
        {"no cash: the cash ad worth 300 s of profit (10/s), then the business", T::Cash, 0, 0, 500, {},
         {Ad(T::Cash, 3000, 1), Function(T::Cash, 1)}},
        {"no coins: the coin ad, then the missing 300 for 2 diamonds each", T::Coin, 0, 200, 500, {},
         {Ad(T::Coin, 50, 3), Exchange(T::Coin, 300, T::Diamond, 600, true)}},
        {"a counter tap (target 0) buys one at a time and stays open", T::Coin, 7, 7, 0, {},
         {Exchange(T::Coin, 1, T::Diamond, 2, false)}},
        {"covered already: one at a time too, never zero", T::Coin, 9, 900, 500, {}, {Exchange(T::Coin, 1, T::Diamond, 2, false)}},
        {"permits: diamonds, then the three functions in order", T::CompanyUpgradeTicket, 1, 1, 3, {},
         {Exchange(T::CompanyUpgradeTicket, 2, T::Diamond, 100, true), Function(T::CompanyUpgradeTicket, 11),
          Function(T::CompanyUpgradeTicket, 6), Function(T::CompanyUpgradeTicket, 12)}},
        {"R anchor shards are paid in R shards, 1:1, then diamonds and the draw", T::AnchorFragment, 0, 3, 10, {2},
         {Exchange(T::AnchorFragment, 7, T::RFragments, 7, true, {2}), Exchange(T::AnchorFragment, 7, T::Diamond, 70, true, {2}),
          Function(T::AnchorFragment, 9)}},
        {"SR anchor: SR shards", T::AnchorFragment, 0, 0, 4, {6},
         {Exchange(T::AnchorFragment, 4, T::SRFragments, 4, true, {6}), Exchange(T::AnchorFragment, 4, T::Diamond, 40, true, {6}),
          Function(T::AnchorFragment, 9)}},
        {"SSR anchor: SSR shards", T::AnchorFragment, 0, 0, 1, {16},
         {Exchange(T::AnchorFragment, 1, T::SSRFragments, 1, true, {16}),
          Exchange(T::AnchorFragment, 1, T::Diamond, 10, true, {16}), Function(T::AnchorFragment, 9)}},
        {"tickets whose ad has no daily views: diamonds only", T::CardTicket, 0, 0, 2, {},
         {Exchange(T::CardTicket, 2, T::Diamond, 200, true)}},
        {"amounts saturate instead of wrapping", T::Coin, 1, -5, kMax, {},
         {Exchange(T::Coin, kMax, T::Diamond, kMax, true)}},
        {"R shards have no source", T::RFragments, 0, 0, 5, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        SetCount(c.type, c.held);
        // Shards belong to a single anchor, so the held count also has to be written to the anchor
        // named by the first extra number.
        if (c.type == T::AnchorFragment) ProxyManager::AnchorProxy()->GetAnchorData(c.ints[0])->fragmentNum = static_cast<int32_t>(c.held);
        EXPECT_EQ(InsufficientResourcesSources::Sources(c.type, c.current, c.target, c.ints), c.expected);
    }
}

TEST_F(ShortfallTest, FreeLivePowerListsItsCountdownThenDiamondsForFreeAndPaidPower) {
    FreePowerIn(1800);
    // One is missing (2 - 1), so each exchange offers one power for 30 diamonds, first the free
    // kind and then the paid kind. The countdown stands ahead of both.
    EXPECT_EQ(InsufficientResourcesSources::Sources(T::FreeLivePower, 1, 2, {}),
              (std::vector<Source>{Countdown(1800), Exchange(T::FreeLivePower, 1, T::Diamond, 30, true),
                                   Exchange(T::LivePower, 1, T::Diamond, 30, true)}));
    // Three is the full count. The list then starts with an exchange, although this alone would
    // not open the dialog.
    SetCount(T::FreeLivePower, 3);
    EXPECT_EQ(InsufficientResourcesSources::Sources(T::FreeLivePower, 3, 0, {}).front().kind, K::Exchange)
        << "no countdown while the power is full";
}

TEST_F(ShortfallTest, AnUnknownRarityPaysInRShardsAndSaysSo) {
    Platform::ScopedLogCapture capture;
    // Anchor 20 has rarity 4, which has no shard type of its own. The fallback keeps the exchange
    // usable, and the log names the rarity so that the table can be corrected.
    EXPECT_EQ(InsufficientResourcesSources::FragmentTypeOfAnchor(20), T::RFragments);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "稀有度类型未配表：4"));
    // An anchor with a known rarity, so the fallback above is shown to be the exception.
    EXPECT_EQ(InsufficientResourcesSources::FragmentTypeOfAnchor(6), T::SRFragments);
}

TEST_F(ShortfallTest, TheDialogOpensOnlyForAnItemWithASource) {
    struct Case {
        const char* rule;
        T type;
        int64_t target;
        bool opens;
    };
    // HaveSource is stricter than Sources: for a target of 0 the list may still hold a one-piece
    // diamond exchange, but that exchange alone does not open the dialog. Card tickets show it,
    // refused at target 0 and accepted at target 5.
    const Case cases[] = {
        {"a function source", T::Cash, 0, true},
        {"diamonds need a positive target", T::CardTicket, 5, true},
        {"a counter tap on tickets: no function, an ad without views, no target for diamonds", T::CardTicket, 0, false},
        {"no source at all", T::RFragments, 5, false},
        {"an item without a row", T::SevenDayOpenServerPoint, 5, false},
        {"free power, full: nothing", T::FreeLivePower, 0, false},
    };
    // Fills the free power for the last row; with fewer than three a countdown would count as a
    // source and the dialog would open.
    SetCount(T::FreeLivePower, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The question and the opening have to agree, since a caller may ask first and then rely
        // on the dialog appearing.
        EXPECT_EQ(InsufficientResourcesUI::HaveSource(c.type, c.target), c.opens);
        InsufficientResourcesUI* d = OpenDialog(c.type, 0, c.target);
        EXPECT_EQ(d != nullptr, c.opens);
        if (d) {
            // Closed before the next row, or Dialog() would find this one and a refused opening
            // would look like a success.
            UIComponentExtend::CloseUIForm(*ui, kShortfall);
            StepFrames(2);
        }
    }
    // The countdown alone is a source.
    FreePowerIn(60);
    // The target is 0, so diamonds do not count and the running clock is what makes the answer
    // true.
    EXPECT_TRUE(InsufficientResourcesUI::HaveSource(T::FreeLivePower, 0));
    // An ad with views left is a source, though its cell shows only to a player holding none.
    EXPECT_TRUE(InsufficientResourcesUI::HaveSource(T::Coin, 0));
    // Uses up the three daily views of the coin ad directly, without playing a video. With target
    // 0 nothing else remains for coins.
    Ads().GetADGameData(3).showTimes = 3;
    EXPECT_FALSE(InsufficientResourcesUI::HaveSource(T::Coin, 0)) << "no views left today, no diamonds for a tap";
}

TEST_F(ShortfallTest, ShowsTheShortfallInTheCounterAndOneCellPerSource) {
    struct Case {
        int64_t count, target;
        const char* text;
    };
    // Without a target the count stands alone in short form. With one, both figures appear, and
    // the current count is red while it is below the target; 500 of 500 is enough and stays plain.
    const Case cases[] = {{1500, 0, "1.5K"}, {200, 500, "<color=#ff4e4e>200</color>/500"}, {500, 500, "500/500"}};
    for (const Case& c : cases) EXPECT_EQ(InsufficientResourcesUI::CountText(c.count, c.target), c.text);

    // Holding coins removes the ad, so the exchange is the single cell and sits at index 0.
    SetCount(T::Coin, 200);
    InsufficientResourcesUI* d = OpenDialog(T::Coin, 200, 500);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->currencyCell->TextPublic()->GetText(), "<color=#ff4e4e>200</color>/500");
    ASSERT_EQ(d->Cells().size(), 1u) << "coins held: no ad cell";
    auto* cell = CellOf<InsufficientResourcesCell_GameItem>(*d, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rewardText->GetText(), "+300");
    EXPECT_EQ(cell->payText->GetText(), "600");
    // The player needs to see the balance being spent, so the dialog's own currency group includes
    // diamonds next to the item asked for.
    ASSERT_NE(d->currencyGroup->GetDynamicCurrencyCell(T::Diamond), nullptr) << "what the exchange is paid in";
}

TEST_F(ShortfallTest, AnExchangeThatCoversTheShortfallPaysOnceAndCloses) {
    SetCount(T::Coin, 200);
    SetCount(T::Diamond, 1000);
    int exchanged = 0;
    InsufficientResourcesUI* d = OpenDialog(T::Coin, 200, 500, [&] { ++exchanged; });
    ASSERT_NE(d, nullptr);
    auto* cell = CellOf<InsufficientResourcesCell_GameItem>(*d, 0);
    ASSERT_NE(cell, nullptr);
    // The exchange covers the whole shortfall: 500 - 200 = 300 coins for 600 diamonds, leaving
    // 1000 - 600 = 400.
    cell->button->onClick.Invoke();
    cell->button->onClick.Invoke();  // a second tap before the dialog is gone
    EXPECT_EQ(Count(T::Coin), 500);
    EXPECT_EQ(Count(T::Diamond), 400);
    // The caller's callback runs once although the button was tapped twice; a second run could
    // make the caller repeat what it does once the item is available.
    EXPECT_EQ(exchanged, 1);
    EXPECT_FALSE(cell->button->interactable);
    StepSeconds(0.5);
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(ShortfallTest, ACounterTapExchangesOneAtATimeAndStaysOpen) {
    SetCount(T::Coin, 7);
    SetCount(T::Diamond, 5);
    // A target of 0 opens the dialog because the coin ad still has views today, though its cell
    // stays hidden from a player who holds coins. The exchange is therefore at index 0.
    InsufficientResourcesUI* d = OpenDialog(T::Coin, 7, 0);
    ASSERT_NE(d, nullptr);
    auto* cell = CellOf<InsufficientResourcesCell_GameItem>(*d, 0);
    ASSERT_NE(cell, nullptr);
    cell->button->onClick.Invoke();
    cell->button->onClick.Invoke();
    // Two taps trade one coin each for 2 diamonds: 7 + 2 = 9 coins and 5 - 4 = 1 diamond. That
    // last diamond is too little for a third trade.
    EXPECT_EQ(Count(T::Coin), 9);
    EXPECT_EQ(Count(T::Diamond), 1);
    // Too few diamonds: nothing is exchanged (diamonds have no source, so nothing else opens).
    cell->button->onClick.Invoke();
    EXPECT_EQ(Count(T::Coin), 9);
    EXPECT_EQ(Count(T::Diamond), 1);
    StepSeconds(0.5);
    EXPECT_EQ(Dialog(), d) << "still open";
    // The button stays on after a refused trade, so the player can go on once there are diamonds
    // again.
    EXPECT_TRUE(cell->button->interactable);
}

TEST_F(ShortfallTest, AnchorShardsAreBoughtWithTheShardsOfTheAnchorsRarity) {
    SetCount(T::SRFragments, 10);
    // Anchor 6 is paid for in SR shards. The dialog is told 3 of 10, so 7 are missing, and the
    // shard exchange comes before the diamond one at index 0.
    InsufficientResourcesUI* d = OpenDialog(T::AnchorFragment, 3, 10, {}, {6});
    ASSERT_NE(d, nullptr);
    auto* cell = CellOf<InsufficientResourcesCell_GameItem>(*d, 0);
    ASSERT_NE(cell, nullptr);
    cell->button->onClick.Invoke();
    // At one to one, 7 of the 10 SR shards are spent and 3 remain, while the R shards are
    // untouched.
    EXPECT_EQ(Count(T::SRFragments), 3);
    EXPECT_EQ(Count(T::RFragments), 0);
    // The result is 7 and not 10, because the 3 passed to the dialog is the caller's figure and
    // was not put in the store.
    EXPECT_EQ(Count(T::AnchorFragment, {6}), 7) << "the shards go to anchor 6";
}

TEST_F(ShortfallTest, AnAdRewardIsGrantedOnceTheVideoEndsAndClosesTheDialog) {
    // The real ad manager on the stand-in network: the video is shown the frame after the tap
    // and rewarded three frames later.
    Platform::StandInSdks sdks(GetHost(), "");
    SDKManager::InitQXSDK();
    StepFrames(4);
    int exchanged = 0;
    // The ad is offered because no coins are held, and it comes first, so it is the cell at index
    // 0.
    InsufficientResourcesUI* d = OpenDialog(T::Coin, 0, 500, [&] { ++exchanged; });
    ASSERT_NE(d, nullptr);
    auto* cell = CellOf<InsufficientResourcesCell_AD>(*d, 0);
    ASSERT_NE(cell, nullptr);
    ADButton* ad = cell->adButton.Get();
    EXPECT_EQ(ad->text->GetText(), "Free(3/3)");
    ad->button->onClick.Invoke();
    ad->button->onClick.Invoke();  // a second tap while the video plays
    int shows = 0;
    // rfind with position 0 matches at the start of the text only, so this counts the calls that
    // begin with "show rewarded" and skips others, such as loads.
    for (const std::string& call : sdks.ads.Calls()) shows += call.rfind("show rewarded", 0) == 0;
    EXPECT_EQ(shows, 1) << "one video for two taps";
    EXPECT_EQ(Count(T::Coin), 0) << "the video has not ended yet";
    StepFrames(4);
    EXPECT_EQ(Count(T::Coin), 50);
    // The view is counted together with the reward, not at the tap, so the label goes from 3 of 3
    // to 2 of 3 here.
    EXPECT_EQ(Ads().GetADGameData(3).showTimes, 1);
    EXPECT_EQ(exchanged, 1);
    EXPECT_EQ(ad->text->GetText(), "Free(2/3)");
    EXPECT_FALSE(ad->button->interactable);
    StepSeconds(0.5);
    EXPECT_EQ(Dialog(), nullptr);
    // Runs while `sdks` is still alive, because that local is destroyed when the test body ends
    // and SDKManager must not go on using it.
    SDKManager::ResetForNewRun();
    StepFrames(1);
}

TEST_F(ShortfallTest, ARewardThatArrivesTwiceOrAfterTheCapGrantsNothingMore) {
    std::vector<std::function<void()>> videos;
    // Replaces the video with one the test controls: each request stores its reward callback, and
    // calling that callback plays the part of the video's end. The test can so end a video late,
    // or twice.
    SDKManager::RewardVideoPlayer = [&](const std::string& placement, std::function<void()> onReward) {
        EXPECT_EQ(placement, "ad_coin");
        videos.push_back(std::move(onReward));
    };
    InsufficientResourcesUI* d = OpenDialog(T::Coin, 0, 500);
    ASSERT_NE(d, nullptr);
    ADButton* ad = CellOf<InsufficientResourcesCell_AD>(*d, 0)->adButton.Get();
    ad->button->onClick.Invoke();
    ad->button->onClick.Invoke();
    // Has to be an ASSERT, as the callbacks are used by index right after it.
    ASSERT_EQ(videos.size(), 1u) << "no second video while one plays";
    videos[0]();
    videos[0]();
    // The same callback ran twice, but one video is worth 50 coins and one view. Without the guard
    // it would be 100 coins and two views.
    EXPECT_EQ(Count(T::Coin), 50);
    EXPECT_EQ(Ads().GetADGameData(3).showTimes, 1);

    // The button set up again (a new dialog) with the cap reached by another route meanwhile.
    UIComponentExtend::CloseUIForm(*ui, kShortfall);
    StepSeconds(0.5);
    // The first video left 50 coins, and the ad cell appears only for a player with none, so the
    // count goes back to zero before the dialog opens again.
    SetCount(T::Coin, 0);
    d = OpenDialog(T::Coin, 0, 500);
    ASSERT_NE(d, nullptr);
    // The button is looked up again because the earlier one belonged to the dialog that was
    // closed.
    ad = CellOf<InsufficientResourcesCell_AD>(*d, 0)->adButton.Get();
    ad->button->onClick.Invoke();
    ASSERT_EQ(videos.size(), 2u);
    // The views run out while the second video is playing. The cap was still open at the tap, so
    // it has to be checked again when the reward arrives.
    Ads().GetADGameData(3).showTimes = 3;
    videos[1]();
    EXPECT_EQ(Count(T::Coin), 0) << "over the daily cap";
    EXPECT_EQ(Ads().GetADGameData(3).showTimes, 3);
}

TEST_F(ShortfallTest, AVideoWatchedAfterTheDialogClosedIsStillThePlayers) {
    std::vector<std::function<void()>> videos;
    SDKManager::RewardVideoPlayer = [&](const std::string&, std::function<void()> onReward) { videos.push_back(std::move(onReward)); };
    InsufficientResourcesUI* d = OpenDialog(T::Coin, 0, 500);
    ASSERT_NE(d, nullptr);
    // The request is made while the dialog is open, but its reward arrives after the form is
    // closed, so the callback must not depend on the dialog or its cell still being there.
    CellOf<InsufficientResourcesCell_AD>(*d, 0)->adButton->button->onClick.Invoke();
    UIComponentExtend::CloseUIForm(*ui, kShortfall);
    StepSeconds(0.5);
    ASSERT_EQ(videos.size(), 1u);
    videos[0]();
    videos[0]();
    // The late reward is paid in full and counted as a view, and calling the callback a second
    // time adds nothing, just as with an open dialog.
    EXPECT_EQ(Count(T::Coin), 50);
    EXPECT_EQ(Ads().GetADGameData(3).showTimes, 1);
}

TEST_F(ShortfallTest, TheCountdownCellTicksOnceASecond) {
    FreePowerIn(125);
    // The target is 0, so the dialog opens on the strength of the countdown, which is the first
    // cell.
    InsufficientResourcesUI* d = OpenDialog(T::FreeLivePower, 1, 0);
    ASSERT_NE(d, nullptr);
    auto* cell = CellOf<InsufficientResourcesCell_Countdown>(*d, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rewardText->GetText(), "+1");
    const std::string first = cell->countdownText->GetText();
    // Compared with the cell's own seconds instead of a fixed text, since opening the dialog
    // already takes a little time.
    EXPECT_EQ(first, TimeUtils::Seconds_To_DHM(cell->SecondsLeft(), false));
    // More than a minute, so the text has to change even if it shows nothing finer than minutes:
    // 125 - 70 = 55 seconds are left.
    StepSeconds(70);
    EXPECT_EQ(cell->SecondsLeft(), 55) << "the seconds given minus the seconds passed";
    EXPECT_EQ(cell->countdownText->GetText(), TimeUtils::Seconds_To_DHM(cell->SecondsLeft(), false));
    EXPECT_NE(cell->countdownText->GetText(), first) << "a minute later the text moved";
}

TEST_F(ShortfallTest, FunctionCellsNameTheirFunctionAndALockedOneShowsItsTip) {
    // The texts are in place before the dialog opens, so its cells can find them while they are
    // set up. 4111 and 4106 name two functions, and 4161 is the tip for the locked one.
    Platform::LocalizationService localization(assets);
    localization.AddRawString("4111", "Daily missions");
    localization.AddRawString("4106", "Launch week");
    localization.AddRawString("4161", "Opens with the second mission group");
    GameEntry::Localization = &localization;
    SetCount(T::Diamond, 0);
    InsufficientResourcesUI* d = OpenDialog(T::CompanyUpgradeTicket, 0, 1);
    ASSERT_NE(d, nullptr);
    // Cell 0 is the diamond exchange. The functions follow in the order of the permit sources, 11,
    // 6 and 12, so these indexes depend on that list.
    auto* daily = CellOf<InsufficientResourcesCell_Function>(*d, 1);
    auto* week = CellOf<InsufficientResourcesCell_Function>(*d, 2);
    auto* rank = CellOf<InsufficientResourcesCell_Function>(*d, 3);
    ASSERT_TRUE(daily && week && rank);
    EXPECT_EQ(daily->rewardText->GetText(), "Daily missions");
    EXPECT_EQ(week->rewardText->GetText(), "Launch week");
    EXPECT_EQ(rank->rewardText->GetText(), "") << "a function named -1 has no text";
    daily->button->onClick.Invoke();
    StepFrames(3);
    auto* toast = dynamic_cast<GlobalToast*>(Form_(kToast));
    ASSERT_NE(toast, nullptr) << "the daily missions are locked: their tip shows";
    EXPECT_EQ(toast->Content(), "Opens with the second mission group");
    // Tapping a locked function shows the tip and goes nowhere, so closing the dialog would leave
    // the player without the other sources.
    EXPECT_EQ(Dialog(), d) << "the dialog stays for another source";
    // `localization` lives in this test body, so the global pointer has to be cleared before it is
    // destroyed.
    GameEntry::Localization = nullptr;
}

TEST_F(ShortfallTest, ACurrencyCounterTapOpensTheDialogOfItsCurrency) {
    SetCount(T::Coin, 1500);
    ShopUI* shop = OpenForm<ShopUI>(kShop);
    ASSERT_NE(shop, nullptr);
    // The shop serves only as a place for a currency group. Its cells are replaced by one currency
    // without a source and one with a source, so both outcomes of a tap are seen on the same form.
    shop->currencyGroup->InitCurrencyGroup({CurrencyStruct(T::RFragments), CurrencyStruct(T::Coin)});
    StepFrames(1);
    DynamicCurrencyCell* shards = shop->currencyGroup->GetDynamicCurrencyCell(T::RFragments);
    DynamicCurrencyCell* coins = shop->currencyGroup->GetDynamicCurrencyCell(T::Coin);
    ASSERT_NE(shards, nullptr);
    ASSERT_NE(coins, nullptr);
    shards->CurrencyCell_Button->onClick.Invoke();
    StepFrames(3);
    EXPECT_EQ(Dialog(), nullptr) << "no source, no dialog";
    // Coins open the dialog because their ad still has views today; a counter tap carries no
    // target, so diamonds alone would not be enough.
    coins->CurrencyCell_Button->onClick.Invoke();
    StepFrames(3);
    InsufficientResourcesUI* d = Dialog();
    ASSERT_NE(d, nullptr);
    // The dialog is asked for the tapped counter's currency, not for the first one in the group.
    EXPECT_EQ(d->RequestedType(), T::Coin);
    EXPECT_EQ(d->currencyCell->TextPublic()->GetText(), "1.5K") << "a tap asks for no amount";
}

}  // namespace
}  // namespace QXGame::BusinessFormTest
