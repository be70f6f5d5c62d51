// The card draw: paying, the class roll with its guarantee, the anchor pick, granting, the guide
// draw, the fallback for a rarity without a drawable anchor, the saved document, and a draw that a
// crash can never split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anchors_live/draw/DrawCardFixture.h"
#include "platform/kernel/Log.h"

namespace QXGame::DrawCardTest {
namespace {

using T = GameItemType;

class DrawCardProxyTest : public DrawCardFixture {};

TEST_F(DrawCardProxyTest, PayingSpendsFreeDrawsBeforeTicketsAndNothingWhenShort) {
    struct Case {
        const char* rule;
        std::int32_t free, tickets, num;
        bool paid;
        std::int32_t freeAfter, ticketsAfter;
    };
    const Case cases[] = {
        {"one free draw pays a single draw", 1, 0, 1, true, 0, 0},
        {"free draws left over stay", 5, 2, 3, true, 2, 2},
        {"free draws exactly enough: no ticket spent", 2, 4, 2, true, 0, 4},
        {"all free draws, then tickets", 3, 7, 10, true, 0, 0},
        {"one short: nothing spent", 3, 6, 10, false, 3, 6},
        {"nothing at all", 0, 0, 1, false, 0, 0},
    };
    // Each case overwrites both balances, so nothing carries over. The payment is all or nothing:
    // with 3 free draws and 7 tickets, ten cards take all 3 and then 7, while 3 and 6 make 9, so
    // the call returns false and both balances must read as before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Draw().Data.freeTimes = c.free;
        SetCount(T::CardTicket, c.tickets);
        EXPECT_EQ(Draw().ReduceDrawCardTimes(c.num), c.paid);
        EXPECT_EQ(Draw().GetFreeNum(), c.freeAfter);
        EXPECT_EQ(Draw().GetTicketNum(), c.ticketsAfter);
    }
}

// Laid end to end, the weights give the bands 1-100, 101-300, 301-600, 601-1000, 1001-1500,
// 1501-2100 and 2101-9100, and rolls from 9101 to 10000 win nothing. The counter holds the draws
// since the last SSR anchor, so with a guarantee of 10 the draw made at counter 9 is the tenth and
// is forced.
TEST_F(DrawCardProxyTest, TheRollWalksTheWeightsAndTheGuaranteeForcesAnSsrAnchor) {
    struct Case {
        const char* rule;
        std::int32_t counter;
        std::int32_t roll;  // 0: no roll expected
        Class expected;
        std::int32_t counterAfter;
    };
    // Weights 100, 200, 300, 400, 500, 600, 7000; guarantee 10.
    const Case cases[] = {
        {"first weight, lowest roll", 0, 1, Class::AnchorSSR, 0},
        {"first weight, its last roll", 3, 100, Class::AnchorSSR, 0},
        {"second weight starts one above", 3, 101, Class::AnchorSR, 4},
        {"R anchor band", 0, 600, Class::AnchorR, 1},
        {"SSR fragments do not reset the counter", 5, 601, Class::FragmentSSR, 6},
        {"SR fragments", 0, 1500, Class::FragmentSR, 1},
        {"R fragments", 0, 2100, Class::FragmentR, 1},
        {"experience up to the sum of the weights", 0, 9100, Class::UpgradeExperence, 1},
        {"beyond the sum: nothing, and the counter still counts", 0, 9101, Class::None, 1},
        {"the last roll", 2, 10000, Class::None, 3},
        {"counter one below the edge: a roll, a miss moves it to the edge", 8, 5000, Class::UpgradeExperence, 9},
        {"counter one below the edge: a rolled SSR anchor resets it", 8, 50, Class::AnchorSSR, 0},
        {"counter at the edge: an SSR anchor without a roll", 9, 0, Class::AnchorSSR, 0},
        {"a counter past the edge (a lowered guarantee) is forced too", 25, 0, Class::AnchorSSR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        SetCounter(c.counter);
        // Forced cases script no roll, which is how they show that the guarantee is decided before
        // the random source is asked.
        if (c.roll) ExpectRoll(c.roll);
        EXPECT_EQ(Draw().GetRandomClass(), c.expected);
        EXPECT_EQ(Counter(), c.counterAfter);
        EXPECT_TRUE(random->Done());
    }
}

TEST_F(DrawCardProxyTest, EachClassBecomesItsCardAndIsGrantedAtOnce) {
    // Owning her has to come before the fragment baseline below, so that whatever the unlock
    // itself does to her fragments is already in it.
    Anchors().AddGirlCharacterData(2);  // SR 2 owned: her card is a duplicate
    const std::int32_t fragments2 = Fragments(2);
    struct Case {
        const char* rule;
        std::int32_t roll;
        // The pool is the number of drawable anchors the pick must choose among, and the index is
        // the position in it. {3, 2} therefore means the third of 2, 6 and 9, which is anchor 9.
        std::vector<std::pair<std::int32_t, std::int32_t>> picks;  // (pool, index)
        std::int32_t experience;                                    // 0: none drawn
        AnchorDrawCardData card;
    };
    // R pool: 1 (4 is locked, 8 never drawn); SR pool: 2, 6, 9; SSR pool: 3.
    const Case cases[] = {
        {"a locked SSR anchor is new", 50, {{1, 0}}, 0, {Class::AnchorSSR, 3, true, 1}},
        {"an owned anchor's card is not new", 150, {{3, 0}}, 0, {Class::AnchorSR, 2, false, 1}},
        {"R fragments: the R count of the row", 1800, {{1, 0}}, 0, {Class::FragmentR, 1, false, 5}},
        {"SR fragments of a locked anchor", 1200, {{3, 2}}, 0, {Class::FragmentSR, 9, false, 7}},
        {"SSR fragments", 700, {{1, 0}}, 0, {Class::FragmentSSR, 3, false, 11}},
        {"experience in the range, both ends", 5000, {}, 30, {Class::UpgradeExperence, -1, false, 30}},
        {"nothing", 9500, {}, 0, {Class::None, -1, false, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        SetCounter(0);
        ExpectRoll(c.roll);
        for (auto [pool, index] : c.picks) ExpectPick(pool, index);
        if (c.experience) ExpectExperience(c.experience);
        // GetRandomID decides the card without granting it. The checks after the loop depend on
        // that: anchor 9 is drawn here with 7 fragments, and her total must still be 7 after the
        // single AddCard below, not 14.
        const AnchorDrawCardData card = Draw().GetRandomID();
        EXPECT_EQ(card.type, c.card.type);
        EXPECT_EQ(card.anchorID, c.card.anchorID);
        EXPECT_EQ(card.isNewAnchor, c.card.isNewAnchor);
        EXPECT_EQ(card.count, c.card.count);
        EXPECT_TRUE(random->Done());
    }

    // What the store does with each kind.
    const std::int64_t exp = Count(T::AnchorUpgradeExp);
    DrawCardProxy::AddCard({Class::AnchorSR, 2, false, 1});
    // The baseline was read before the loop, which also drew this anchor's duplicate card. A gain
    // of exactly 20 shows that one AddCard call paid it and the draw itself paid nothing.
    EXPECT_EQ(Fragments(2), fragments2 + 20) << "an owned anchor's card gives the duplicate fragments";
    DrawCardProxy::AddCard({Class::FragmentSR, 9, false, 7});
    EXPECT_FALSE(Owned(9));
    EXPECT_EQ(Fragments(9), 7) << "fragments go to a locked anchor too";
    DrawCardProxy::AddCard({Class::UpgradeExperence, -1, false, 25});
    EXPECT_EQ(Count(T::AnchorUpgradeExp), exp + 25);
    // An empty card carries a count of 1 but no anchor, and that count must not turn into
    // experience.
    DrawCardProxy::AddCard({Class::None, -1, false, 1});
    EXPECT_EQ(Count(T::AnchorUpgradeExp), exp + 25);
}

TEST_F(DrawCardProxyTest, AnAnchorDrawnOnlyOnceOwnedJoinsThePoolWhenOwned) {
    // R anchor band, R pool {1}: 4 waits for her unlock, 8 is never drawn.
    ExpectRoll(400);
    ExpectPick(1, 0);
    EXPECT_EQ(Draw().GetRandomID().anchorID, 1);
    Anchors().AddGirlCharacterData(4);
    ExpectRoll(400);
    // Owning 4 makes the R pool {1, 4}, so index 1 is now anchor 4. The pool size of 2 also proves
    // that 8 stays out. The roll is the same 400 as before, since ownership changes the pool and
    // not the weights.
    ExpectPick(2, 1);
    const AnchorDrawCardData card = Draw().GetRandomID();
    EXPECT_EQ(card.anchorID, 4);
    EXPECT_FALSE(card.isNewAnchor);
}

TEST_F(DrawCardProxyTest, DrawsOfOneAndTenPayCountGrantAndReport) {
    RecordMissions();
    SetCount(T::CardTicket, 12);
    ExpectRoll(400);  // R anchor 1, new
    ExpectPick(1, 0);
    Draw().DrawCards(UIFormType::DrawCardUI, 1, false);
    EXPECT_EQ(Draw().GetTicketNum(), 11);
    EXPECT_TRUE(Owned(1));
    EXPECT_EQ(Draw().Data.TotalDrawCards, 1);

    // Ten: the same locked SR anchor twice (the second is a duplicate), six experience cards, the
    // ninth card forced (the counter reaches the edge) and a last one that gives nothing.
    ExpectRoll(150), ExpectPick(3, 1);  // SR 6, new
    // Each card is granted before the next one is decided, so the same pick now meets an anchor
    // who is already owned and pays 20 fragments. The SR pool keeps its size of 3, as owning an
    // anchor does not remove her from it.
    ExpectRoll(150), ExpectPick(3, 1);  // SR 6 again: already owned
    for (int i = 0; i < 6; ++i) ExpectRoll(5000), ExpectExperience(20);
    // The single draw left the counter at 1, two SR anchors take it to 3 and six experience cards
    // to 9. That is the edge, so this card needs a pick but no roll. It resets the counter to 0,
    // and the empty card after it makes 1.
    ExpectPick(1, 0);  // forced: SSR 3, no roll
    ExpectRoll(9999);
    const std::int64_t exp = Count(T::AnchorUpgradeExp);
    Draw().DrawCards(UIFormType::DrawCardUI, 10, false);
    EXPECT_EQ(Draw().GetTicketNum(), 1);
    EXPECT_TRUE(Owned(6));
    EXPECT_EQ(Fragments(6), 20) << "the second card of a locked anchor is her duplicate";
    EXPECT_TRUE(Owned(3));
    EXPECT_EQ(Count(T::AnchorUpgradeExp), exp + 6 * 20);
    EXPECT_EQ(Draw().Data.TotalDrawCards, 11);
    EXPECT_EQ(Counter(), 1) << "the empty card after the forced one counts";
    // Both missions are reported once per call with the number of cards as the amount, not once
    // for each card.
    EXPECT_EQ(log.events, (std::vector<std::string>{"mission:18x1", "mission:26x1", "mission:18x10", "mission:26x10"}));
}

TEST_F(DrawCardProxyTest, AnUnpaidDrawSpendsRollsAndCountsNothing) {
    RecordMissions();
    Draw().Data.freeTimes = 3;
    SetCount(T::CardTicket, 6);
    // 3 free draws and 6 tickets cover nine of the ten cards. No roll or pick is scripted, because
    // the payment is settled before any card is decided.
    Draw().DrawCards(UIFormType::DrawCardUI, 10, false);
    EXPECT_EQ(Draw().GetFreeNum(), 3);
    EXPECT_EQ(Draw().GetTicketNum(), 6);
    EXPECT_EQ(Draw().Data.TotalDrawCards, 0);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(DrawCardProxyTest, TheGuideDrawHandsOutItsThreeAnchorsWithoutRolling) {
    RecordMissions();
    SetCount(T::CardTicket, 3);
    SetCounter(4);
    Anchors().AddGirlCharacterData(9);
    const std::int32_t fragments9 = Fragments(9);
    Draw().DrawCards(UIFormType::DrawCardUI, DrawCardProxy::GuideDrawNum, true);
    EXPECT_EQ(Draw().GetTicketNum(), 0);
    EXPECT_TRUE(Owned(1));
    EXPECT_TRUE(Owned(6));
    EXPECT_EQ(Fragments(9), fragments9 + 20) << "an owned preset becomes her duplicate fragments";
    // The guide cards are paid for and added to the total like other cards, but they bypass the
    // class roll, so the guarantee counter stays where it was.
    EXPECT_EQ(Counter(), 4);
    EXPECT_EQ(Draw().Data.TotalDrawCards, 3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"mission:18x3", "mission:26x3"}));
    // The presets are one shared list. They are read after the draw to show that granting anchor 9
    // as a duplicate did not write the changed state back into the list, where later guide draws
    // would find it.
    const auto& presets = AnchorDrawCardData::AnchorDrawCardDatasInGuide();
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[1].anchorID, 9);
    EXPECT_TRUE(presets[1].isNewAnchor) << "the preset still says new";
}

// The divisor is the number of table rows of the rarity, not the size of the drawable pool. R
// shows 300 / 3 = 100 although a new player can draw only anchor 1. Experience belongs to no
// rarity and shows its whole weight of 7000.
TEST_F(DrawCardProxyTest, ShownRatesShareAClassWeightAmongEveryRowOfTheRarity) {
    EXPECT_FLOAT_EQ(Draw().GetProbility(Class::AnchorR, AnchorRarity::R), 300.0f / 3) << "1, 4 and 8 all count";
    EXPECT_FLOAT_EQ(Draw().GetProbility(Class::FragmentSR, AnchorRarity::SR), 500.0f / 3);
    EXPECT_FLOAT_EQ(Draw().GetProbility(Class::UpgradeExperence, AnchorRarity::None), 7000.0f);
    EXPECT_EQ(DrawCardProxy::GetDrawCardClassType(false, AnchorRarity::SSR), Class::FragmentSSR);
    EXPECT_EQ(DrawCardProxy::GetDrawCardClassType(true, AnchorRarity::None), Class::None);
}

TEST_F(DrawCardProxyTest, TheDocumentKeysTheCounterByRarityNameAndOlderOnesLoad) {
    SetCount(T::CardTicket, 1);
    ExpectRoll(5000), ExpectExperience(20);
    Draw().DrawCards(UIFormType::DrawCardUI, 1, false);
    Restart();
    // The comparison is on the exact text, so renaming or reordering a saved field fails here. The
    // experience card was a miss, which is why the counter is stored as 1.
    EXPECT_EQ(Stored("DrawCardProxy_Key"), R"({"freeTimes":0,"disGetNum":{"SSR":1},"TotalDrawCards":1})");

    struct Case {
        const char* document;
        std::int32_t free, counter, total;
    };
    // A missing field, or a null counter map, must load as zero. A stored counter of 12, already
    // past the guarantee edge of 9, is kept as it is and not clamped.
    const Case old[] = {
        {R"({"freeTimes":2,"TotalDrawCards":7})", 2, 0, 7},
        {R"({"freeTimes":1,"disGetNum":null,"TotalDrawCards":3})", 1, 0, 3},
        {R"({"disGetNum":{"SSR":12}})", 0, 12, 0},
    };
    for (const Case& c : old) {
        SCOPED_TRACE(c.document);
        settings->SetString("DrawCardProxy_Key", c.document);
        // The proxies are torn down and the game started again so that the document just written
        // goes through the real loading path.
        ProxyManager::Dispose();
        StepFrames(1);
        Platform::ScopedLogCapture logged;
        StartGame();
        EXPECT_FALSE(logged.Contains(Platform::LogLevel::Error, "DrawCardProxy_Key")) << "read whole, nothing kept aside";
        EXPECT_EQ(Draw().GetFreeNum(), c.free);
        EXPECT_EQ(Draw().GetDisGetNum(AnchorRarity::SSR), c.counter);
        EXPECT_EQ(Draw().Data.TotalDrawCards, c.total);
    }
}

// A crash at any write of the draw leaves the tickets and the cards both as before or both as
// after: the draw's changes reach the disk in one store write.
TEST_F(DrawCardProxyTest, ACrashNeverKeepsTheTicketsWithoutTheCards) {
    bool completed = false;
    // Each pass moves the crash one file operation later, until a draw gets through without
    // reaching it. The limit of 40 stops the loop if that never happens.
    for (int crashAt = 1; !completed; ++crashAt) {
        ASSERT_LT(crashAt, 40);
        SCOPED_TRACE("crash at write " + std::to_string(crashAt));
        SetCount(T::CardTicket, 5);
        // The five tickets must be on disk before the crash is armed. Otherwise a failure could
        // come from the setup and not from the draw.
        Items().SaveImmediately();
        ASSERT_TRUE(settings->SaveDurably());
        // Ownership is not undone between passes. Once a pass has kept the draw, anchor 3 is owned
        // in the later ones even when their own draw is lost.
        const bool ownedBefore = Owned(3);
        ExpectPick(1, 0);
        SetCounter(9);  // the forced SSR anchor 3: no roll
        fs->CrashAtOperation(crashAt);
        Draw().DrawCards(UIFormType::DrawCardUI, 1, false);
        // This has to be read before the explicit crash on the next line, which happens on every
        // pass, so that a finished draw is also put through a restart from disk.
        completed = !fs->Crashed();
        fs->Crash();
        prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        // The assignments above destroyed the old stores, so the global pointers must be moved to
        // the new ones before any proxy code runs again.
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
        ProxyManager::Dispose();
        StepFrames(1);
        StartGame();
        const bool paid = Draw().GetTicketNum() == 4;
        EXPECT_TRUE(paid || Draw().GetTicketNum() == 5);
        EXPECT_EQ(Owned(3), paid || ownedBefore);
        EXPECT_EQ(Draw().Data.TotalDrawCards, paid ? 1 : 0);
        if (completed) {
            EXPECT_TRUE(paid) << "a draw that finished writing is on disk";
        }
        // The total goes back to zero and is saved, because the next pass expects exactly 0 or 1
        // after its restart.
        Draw().Data.TotalDrawCards = 0;
        Draw().SaveImmediately();
    }
}

// Tables that leave a rarity without a drawable anchor: SSR 3 is never drawn, SSR 5 only once
// owned (and locked); R 1 is the only R anchor.
class DrawCardFallbackTest : public DrawCardFixture {
protected:
    std::vector<DRAnchor> AnchorRows() override {
        return {Row(1, 1), Row(2, 2), Row(3, 3, DrawCardType::CantDraw), Row(5, 3, DrawCardType::AfterUnlockCanDraw)};
    }
};

TEST_F(DrawCardFallbackTest, ACardOfARarityWithoutADrawableAnchorMovesToOneThatHasOne) {
    struct Case {
        const char* rule;
        std::int32_t counter, roll;  // roll 0: the forced SSR anchor
        std::int32_t pool;
        AnchorDrawCardData card;
    };
    // The fallback changes the rarity but keeps the kind of card: an anchor stays an anchor and
    // fragments stay fragments. The count comes from the row it lands on, so SSR fragments that
    // fall to anchor 2 give the SR amount of 7, not the 11 of an SSR row.
    const Case cases[] = {
        {"the forced SSR anchor falls to SR, the next rarity down", 9, 0, 1, {Class::AnchorSR, 2, true, 1}},
        {"SSR fragments fall to SR fragments", 0, 700, 1, {Class::FragmentSR, 2, false, 7}},
        {"a rarity that has one stays", 0, 400, 1, {Class::AnchorR, 1, true, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        SetCounter(c.counter);
        if (c.roll) ExpectRoll(c.roll);
        ExpectPick(c.pool, 0);
        Platform::ScopedLogCapture logged;
        const AnchorDrawCardData card = Draw().GetRandomID();
        EXPECT_EQ(card.type, c.card.type);
        EXPECT_EQ(card.anchorID, c.card.anchorID);
        EXPECT_EQ(card.isNewAnchor, c.card.isNewAnchor);
        EXPECT_EQ(card.count, c.card.count);
        // Both SSR cases end on an SR card, so a rarity other than R marks a fallback. The R case
        // is the control and must log no warning.
        const bool fellBack = DrawCardClassRarity(card.type) != AnchorRarity::R;
        EXPECT_EQ(logged.Contains(Platform::LogLevel::Warning, "no drawable anchor of rarity SSR"), fellBack);
    }
}

class DrawCardNoAnchorTest : public DrawCardFixture {
protected:
    std::vector<DRAnchor> AnchorRows() override { return {Row(3, 3, DrawCardType::CantDraw)}; }
};

TEST_F(DrawCardNoAnchorTest, WithNoDrawableAnchorAtAllAPaidCardGivesExperience) {
    SetCount(T::CardTicket, 1);
    SetCounter(9);
    // The counter of 9 forces an SSR anchor, but no rarity has one to give. No pick is scripted,
    // only the experience amount, so the spent ticket still yields something.
    ExpectExperience(22);
    Draw().DrawCards(UIFormType::DrawCardUI, 1, false);
    EXPECT_EQ(Draw().GetTicketNum(), 0);
    EXPECT_EQ(Count(T::AnchorUpgradeExp), 22);
}

}  // namespace
}  // namespace QXGame::DrawCardTest
