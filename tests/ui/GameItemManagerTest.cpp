// The item store: counters, routing of anchor items to the roster, cash-by-times, notifications,
// the short number text, icons, and the saved document.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "business/EconomyFixture.h"
#include "platform/ui/UIText.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using EconomyTest::EconomyFixture;
using T = GameItemType;
// Most checks call static GameItemManager functions in a game that EconomyFixture has set up, then
// read the outcome back from the counters, the roster records, the log or the saved text. One
// AddItem call can end in either of two places: a plain kind changes a counter in Items(), while
// the anchor kinds change records in Anchors(). Tests of refused input therefore compare both,
// joined by State(). The number text is tested without a fixture, since it depends on its argument
// alone. The two limits below drive the tests of amounts that would leave the int64 range.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// ---- short number text (no game needed) ----

TEST(ConversionNumToStringTest, ShortFormsByRange) {
    struct Case {
        std::int64_t num;
        const char* text;
    };
    // The unit is picked from the raw number, before rounding. 999950 is below a million, so it
    // stays in K: 999.95 rounds to 1000.0, the zero decimal is dropped, and the text is 1000K, not
    // 1M. Halves round up, as 1.25 trillion gives 1.3T. T is the largest unit, so the highest
    // int64 keeps all its leading digits. The negative entry is printed in full.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {-1500, "-1500"},
        {1000, "1K"},
        {1500, "1.5K"},
        {12345, "12.3K"},
        {999949, "999.9K"},
        {999950, "1000K"},
        {999999, "1000K"},
        {1000000, "1M"},
        {2500000, "2.5M"},
        // The product is 1.5499999; taken to 7 digits first it is 1.550000, then 1.6.
        {1550000, "1.6M"},
        {999999999, "1000M"},
        {1234567890, "1.2B"},
        {1000000000000, "1T"},
        {1250000000000, "1.3T"},
        {kMax, "9223372T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        EXPECT_EQ(GameItemManager::ConversionNumToString(c.num), c.text);
    }
    // A 32-bit argument has to give the same kind of text: 1500 is shortened, and a negative
    // number is printed as it is.
    EXPECT_EQ(GameItemManager::ConversionNumToString(std::int32_t{1500}), "1.5K");
    EXPECT_EQ(GameItemManager::ConversionNumToString(std::int32_t{-7}), "-7");
}

// ---- the store in a running game ----

class GameItemManagerTest : public EconomyFixture {
protected:
    // Building 1 unlocked with 75 staff earns 75 x 10 x 1 x 2 = 1500 per second.
    void EarnFifteenHundredPerSecond() {
        // Held by reference, because the writes must reach the stored building that the profit is
        // computed from.
        BuildingData& b = Business().GetBuildingData(1);
        b.isUnlock = true;
        b.hireStaffCount = 75;
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // would go on with a wrong profit.
        ASSERT_EQ(Business().GetTotalProfitPerSeconds(), 1500);
    }
    // Joins the saved form of the counters and of the roster, so that one comparison before and
    // after a call notices a change in either.
    std::string State() { return Items().ProxyDataJson() + Anchors().ProxyDataJson(); }
};

TEST_F(GameItemManagerTest, CountersChangeByTheSignedAmountAndMayGoNegative) {
    int beforeReduce = 0;
    // The listener counts reductions of Coin through a captured local, which makes visible whether
    // a call went through the add path or the reduction path.
    Items().GetSingleItemData(T::Coin).BeforeReduceEvent.AddListener(
        EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "coin", [&] { ++beforeReduce; }));

    GameItemManager::AddItem(T::Coin, 5);
    // A positive amount must not raise the reduction event.
    EXPECT_EQ(beforeReduce, 0);
    // A change of 0 takes the reduction path: the listeners run, the amount stays.
    GameItemManager::AddItem(T::Coin, 0);
    EXPECT_EQ(beforeReduce, 1);
    EXPECT_EQ(Count(T::Coin), 5);
    GameItemManager::ReduceItem(T::Coin, 2);
    // Two by now: one from the change of 0 and one from this reduction.
    EXPECT_EQ(beforeReduce, 2);
    EXPECT_EQ(Count(T::Coin), 3);

    SetCount(T::Diamond, 30);
    GameItemManager::ReduceItem(T::Diamond, 50);
    // 30 - 50 is stored as -20. The count is not clamped at zero, and the reduction is not refused
    // for lack of stock.
    EXPECT_EQ(Count(T::Diamond), -20);

    // Record forms: Add uses the record's extra ints, Reduce and Change use none.
    const GameItemData coins = EconomyFixture::Item(T::Coin, 7);
    // Addresses are compared, not values: the record forms hand back the very record they were
    // given, not a copy.
    EXPECT_EQ(&GameItemManager::AddItem(coins), &coins);
    EXPECT_EQ(&GameItemManager::ReduceItem(coins), &coins);
    GameItemManager::ChangeItem(EconomyFixture::Item(T::Coin, -3));
    // Traced from the 3 left above: 3 + 7 - 7 - 3 = 0.
    EXPECT_EQ(Count(T::Coin), 0);
    GameItemManager::AddItem(EconomyFixture::Item(T::AnchorFragment, 4, {2}));
    // The id has to be given when reading too, since fragments are held per anchor.
    EXPECT_EQ(GameItemManager::GetItemCount(T::AnchorFragment, {2}), 4);
}

TEST_F(GameItemManagerTest, FirstCountOfAKindMakesItsCounterAndAsksForASave) {
    // This lookup must come before the count is read: Find leaves a missing counter missing, while
    // reading the count makes it.
    ASSERT_EQ(Items().FindSingleItemData(T::RollerBrush), nullptr);
    ASSERT_FALSE(Items().HasPendingSave());
    // Reading is enough to create the counter. The answer is 0, and the new entry then has to be
    // saved although no item was added.
    EXPECT_EQ(Count(T::RollerBrush), 0);
    ASSERT_NE(Items().FindSingleItemData(T::RollerBrush), nullptr);
    EXPECT_TRUE(Items().HasPendingSave());
}

TEST_F(GameItemManagerTest, AnchorItemsGoToTheRoster) {
    // Fragments of anchor 2.
    GameItemManager::AddItem(T::AnchorFragment, 10, {2});
    // The amount is read from the roster first and through the store next; both must show the same
    // 10.
    EXPECT_EQ(Anchors().GetAnchorData(2)->fragmentNum, 10);
    EXPECT_EQ(GameItemManager::GetItemCount(T::AnchorFragment, {2}), 10);
    // Fragments are no counter: reductions without the anchor id never change anything.
    GameItemManager::ReduceItem(T::AnchorFragment, 10);
    EXPECT_EQ(Anchors().GetAnchorData(2)->fragmentNum, 10);

    // A card of a locked anchor unlocks it; of an owned one it turns into fragments (rarity 2: 20).
    GameItemManager::AddItem(T::Anchor, 1, {5});
    EXPECT_TRUE(Anchors().GetAnchorData(5)->isUnlock);
    // The first card is used up by the unlock and gives no fragments on top. Only the second one
    // adds the 20.
    EXPECT_EQ(Anchors().GetAnchorData(5)->fragmentNum, 0);
    GameItemManager::AddItem(T::Anchor, 1, {5});
    EXPECT_EQ(Anchors().GetAnchorData(5)->fragmentNum, 20);

    // The order of the ints matters: the anchor id comes first, the clothes id second.
    GameItemManager::AddItem(T::AnchorClothes, 1, {1, 7});
    EXPECT_EQ(Anchors().GetAnchorData(1)->clothes, std::vector<std::int32_t>{7});

    // For a gift the single int is the gift id, and the amount goes to that gift's own record.
    GameItemManager::AddItem(T::AnchorGift, 3, {4});
    EXPECT_EQ(Anchors().GetGiftData(4).giftNum, 3);

    // None of these are counters.
    EXPECT_EQ(Items().FindSingleItemData(T::AnchorFragment), nullptr);
    EXPECT_EQ(Items().FindSingleItemData(T::Anchor), nullptr);
}

TEST_F(GameItemManagerTest, RecordsThatFailTheDataCheckChangeNothing) {
    struct Case {
        const char* what;
        GameItemType type;
        std::int64_t num;
        std::vector<std::int32_t> ints;
    };
    // The cases fail in three ways: an id is missing, the kind has no item row, or the anchor id
    // is not positive. Each must be stopped before a counter or a roster record is touched.
    const std::vector<Case> cases = {
        {"fragments without an anchor id", T::AnchorFragment, 10, {}},
        {"a card without an anchor id", T::Anchor, 1, {}},
        {"clothes with only the anchor id", T::AnchorClothes, 1, {1}},
        {"gifts without a gift id", T::AnchorGift, 3, {}},
        {"a kind without its item row", T::SSRFragments, 5, {}},
        {"a card of anchor 0", T::Anchor, 1, {0}},
        {"fragments of anchor -1", T::AnchorFragment, 10, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken inside the loop, so each case is compared with the state right before its own
        // call.
        const std::string before = State();
        GameItemManager::AddItem(c.type, c.num, c.ints);
        EXPECT_EQ(State(), before);
        // Asking with the same bad ids answers 0.
        EXPECT_EQ(GameItemManager::GetItemCount(c.type, c.ints), 0);
    }
}

// Item rows that ask for fewer ints than the kind is given by let a record without that id through
// the data check; it still gives nothing (and says so) rather than giving to id 0.
class RowsAskingForFewerIntsTest : public GameItemManagerTest {
protected:
    // gtest constructs the fixture before it runs SetUp, so the smaller counts are already in
    // place when the game is set up.
    RowsAskingForFewerIntsTest() {
        clothesDataCount = 1;
        giftDataCount = 0;
    }
};

TEST_F(RowsAskingForFewerIntsTest, AnItemWithoutTheIdItIsGivenByIsALoggedNoOp) {
    struct Case {
        const char* what;
        GameItemType type;
        std::vector<std::int32_t> ints;
        const char* said;
    };
    const Case cases[] = {
        {"clothes with only the anchor id", T::AnchorClothes, {1}, "AnchorClothes without its clothes id"},
        {"a gift without its gift id", T::AnchorGift, {}, "AnchorGift without its gift id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes sure the case gets past the data check. If the check refused the record, the lines
        // below would pass without reaching the step that gives the item out.
        ASSERT_TRUE(GameItemManager::CheckDataSafe(c.type, 1, c.ints));
        const std::string before = State();
        // A fresh capture per case keeps the warning of one case from satisfying the next.
        Platform::ScopedLogCapture capture;
        GameItemManager::AddItem(c.type, 3, c.ints);
        EXPECT_EQ(State(), before);
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, c.said));
    }
    // With its id a gift still arrives.
    GameItemManager::AddItem(T::AnchorGift, 3, {4});
    EXPECT_EQ(Anchors().GetGiftData(4).giftNum, 3);
}

TEST_F(GameItemManagerTest, CashByTimesIsPaidAtTheCurrentProfit) {
    EarnFifteenHundredPerSecond();
    // 2 x 1500 per second = 3000. For Coin, in the next line, the amount comes back unchanged.
    EXPECT_EQ(GameItemManager::GetRewardCount(T::CashByTimes, 2), 3000);
    EXPECT_EQ(GameItemManager::GetRewardCount(T::Coin, 2), 2);
    GameItemManager::AddItem(T::CashByTimes, 2);
    // The payment lands in the Cash counter, already converted.
    EXPECT_EQ(Count(T::Cash), 3000);
    Platform::Text text;
    GameItemManager::SetGameItemText(text, T::CashByTimes, 2);
    // The text shows the converted amount: 2 becomes 3000, which is written as 3K behind a plus
    // sign.
    EXPECT_EQ(text.GetText(), "+3K");
    EXPECT_EQ(GameItemManager::GetGameItemText(T::Coin, 1550000), "+1.6M");
}

TEST_F(GameItemManagerTest, AmountsHoldAtTheirLimitsInsteadOfWrapping) {
    Platform::ScopedLogCapture capture;
    GameItemManager::AddItem(T::Coin, kMax);
    // The counter is already at the highest value, so adding 1 must leave it there and log a
    // warning.
    GameItemManager::AddItem(T::Coin, 1);
    EXPECT_EQ(Count(T::Coin), kMax);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "GameItem: Coin amount would overflow"));

    SetCount(T::Diamond, kMin + 5);
    GameItemManager::ReduceItem(T::Diamond, 10);
    // The exact result would be kMin - 5, which int64 cannot hold, so the count stops at kMin.
    EXPECT_EQ(Count(T::Diamond), kMin);
    // A change by the lowest int64 reduces by the highest one: its negative does not exist.
    SetCount(T::CardTicket, 0);
    GameItemManager::ChangeItem(T::CardTicket, kMin);
    // 0 - kMax is -kMax, one above the lowest value.
    EXPECT_EQ(Count(T::CardTicket), -kMax);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "GameItem: CardTicket reduction would overflow"));

    EarnFifteenHundredPerSecond();
    // Drops the earlier warnings, so that the check below can only be met by what the CashByTimes
    // payment logs.
    capture.Clear();
    // Half the highest int64 times 1500 does not fit, so the product itself has to be limited
    // before it is added to Cash.
    GameItemManager::AddItem(T::CashByTimes, kMax / 2);
    EXPECT_EQ(Count(T::Cash), kMax);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "CashByTimes"));

    // The roster keeps int32 counts.
    GameItemManager::AddItem(T::AnchorFragment, 3000000000, {2});
    EXPECT_EQ(Anchors().GetAnchorData(2)->fragmentNum, std::numeric_limits<std::int32_t>::max());
    GameItemManager::AddItem(T::AnchorGift, 3000000000, {4});
    EXPECT_EQ(Anchors().GetGiftData(4).giftNum, std::numeric_limits<std::int32_t>::max());
}

TEST_F(GameItemManagerTest, NotifyRaisesCurrencyChangeThenRefreshesTheBadgesOfTheKind) {
    std::vector<std::string> buildingBadges;
    // The names are collected in the order 1 to 11, which is also the order the refreshes are
    // expected in.
    for (std::int32_t b = 1; b <= 11; ++b) {
        buildingBadges.push_back("badge:" + Constant::RedPointPath::GetBuildingInfo(b));
        RecordBadge(Constant::RedPointPath::GetBuildingInfo(b));
    }
    RecordBadge(std::string(Constant::RedPointPath::CompanyInfo));
    RecordEvent(Constant::Event::CurrencyChange);
    StartBadgeLog();
    // Gives the store a known amount for the Cash case, which passes no count of its own.
    SetCount(T::Cash, 2500);

    struct Case {
        GameItemType type;
        std::optional<std::int64_t> newCount;
        std::vector<std::string> expected;
    };
    auto with = [&](std::string first, const std::vector<std::string>& rest) {
        std::vector<std::string> all{std::move(first)};
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    // Without a count the event carries the stored one, as in Cash=2500. With a count it carries
    // the value passed in, so Coin=40 appears although no coins were added here. Diamond refreshes
    // none of the badges recorded above.
    const std::vector<Case> cases = {
        {T::Cash, std::nullopt, with("event:1(Cash=2500)", buildingBadges)},
        {T::Coin, 40, with("event:1(Coin=40)", buildingBadges)},
        {T::CashByTimes, 3, with("event:1(CashByTimes=3)", buildingBadges)},
        {T::CompanyUpgradeTicket, 7, {"event:1(CompanyUpgradeTicket=7)", "badge:BusinessEnter/CompanyInfo"}},
        {T::Diamond, std::nullopt, {"event:1(Diamond=0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameItemTypeName(c.type));
        // Removes what SetCount or the previous case left in the log.
        log.Clear();
        GameItemManager::NotifyItem(c.type, c.newCount);
        // Comparing the whole list fixes the order as well: the event comes first, then the
        // badges.
        EXPECT_EQ(log.events, c.expected);
    }
}

TEST_F(GameItemManagerTest, IconsAndBackgroundsAreAtlasAndSpriteNames) {
    struct IconCase {
        GameItemType type;
        std::vector<std::int32_t> ints;
        std::string extra;
        std::optional<GameItemSprite> sprite;
    };
    // The extra text is appended to the sprite name, so "_big" turns Coin into Coin_big. Clothes
    // are named by their second int: {1, 7} gives AnchorClothes_7, and the anchor id 1 does not
    // appear.
    const std::vector<IconCase> icons = {
        {T::Coin, {}, "", GameItemSprite{"GameItem/GameItemIcon", "Coin"}},
        {T::Coin, {}, "_big", GameItemSprite{"GameItem/GameItemIcon", "Coin_big"}},
        {T::AnchorFragment, {3}, "", GameItemSprite{"Anchor/Icon", "Anchor_3"}},
        {T::Anchor, {5}, "", GameItemSprite{"Anchor/Icon", "Anchor_5"}},
        {T::AnchorClothes, {1, 7}, "", GameItemSprite{"Anchor/AnchorClothes", "AnchorClothes_7"}},
        {T::AnchorGift, {4}, "", GameItemSprite{"Anchor/GiftIcon", "Gift_4"}},
        // The data check fails: the image is left as it is.
        {T::Anchor, {}, "", std::nullopt},
        {T::SSRFragments, {}, "", std::nullopt},
    };
    for (const IconCase& c : icons) {
        SCOPED_TRACE(GameItemTypeName(c.type) + c.extra);
        EXPECT_EQ(GameItemManager::GetGameItemSprite(c.type, c.ints, c.extra), c.sprite);
    }

    struct BgCase {
        GameItemType type;
        std::vector<std::int32_t> ints;
        GameItemBackGroundType bg;
        const char* sprite;
    };
    using B = GameItemBackGroundType;
    const std::vector<BgCase> backgrounds = {
        {T::Anchor, {3}, B::Yellow, "card_yellow_2X"},               // anchor 3 is SSR
        {T::AnchorFragment, {2}, B::Purple, "card_purple_2X"},       // anchor 2 is SR
        {T::AnchorFragment, {}, B::Blue, "card_blue_2X"},            // anchor 1 (R) when none is named
        {T::Anchor, {9}, B::Blue, "card_blue_2X"},                   // no anchor row: the kind's own row
        {T::Coin, {}, B::Blue, "card_blue_2X"},                      // row value 0 counts as Blue
        {T::Diamond, {}, B::Purple, "card_purple_2X"},
        {T::CompanyUpgradeTicket, {}, B::Yellow, "card_yellow_2X"},
        {T::SSRFragments, {}, B::Blue, "card_blue_2X"},              // no row
        {T::RollerBrush, {}, static_cast<B>(7), ""},                 // taken as it is; no sprite for it
    };
    for (const BgCase& c : backgrounds) {
        SCOPED_TRACE(GameItemTypeName(c.type));
        EXPECT_EQ(GameItemManager::GetGameItemBackGroundType(c.type, c.ints), c.bg);
        // The atlas is the same for each background. A type without a sprite still names the
        // atlas, with an empty sprite name.
        EXPECT_EQ(GameItemManager::GetBgSprite(c.type, c.ints), (GameItemSprite{"GameItem/GameItemBg", c.sprite}));
    }
    EXPECT_EQ(GameItemManager::GetGameItemBackGroundType(EconomyFixture::Item(T::Anchor, 1, {3})), B::Yellow);
}

TEST_F(GameItemManagerTest, SavedDocumentIsExactAndReloads) {
    GameItemManager::AddItem(T::Cash, 2500);
    GameItemManager::AddItem(T::Coin, 40);
    // Entries stand in the order in which the counters were made, not by kind: Diamond, type 2, is
    // added next and is expected after type 3.
    EXPECT_EQ(Items().ProxyDataJson(), R"({"singleItemDataList":[{"gameItemType":1,"count":2500},{"gameItemType":3,"count":40}]})");
    GameItemManager::AddItem(T::Diamond, kMax);

    // No save is asked for explicitly after Diamond was added, so its entry shows that a restart
    // does not lose the latest change.
    Restart();
    EXPECT_EQ(Stored("GameItemProxy_Key"),
              R"({"singleItemDataList":[{"gameItemType":1,"count":2500},{"gameItemType":3,"count":40},)"
              R"({"gameItemType":2,"count":9223372036854775807}]})");
    // False means the data was read back rather than created anew.
    EXPECT_FALSE(Items().FirstCreateData());
    EXPECT_EQ(Count(T::Cash), 2500);
    EXPECT_EQ(Count(T::Coin), 40);
    // The highest int64 must come back exact. A reader that went through a double would turn it
    // into 9223372036854775808.
    EXPECT_EQ(Count(T::Diamond), kMax);
}

}  // namespace
}  // namespace QXGame
