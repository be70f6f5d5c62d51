// The investment proxy in a running game: steps, points and levels over the investment row,
// event points and event cycles drawn from the host's random source, paying for a step, the
// dispatch anchor, and the saved document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "business/EconomyFixture.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using EconomyTest::EconomyFixture;
using EconomyTest::IntScriptRandom;
using T = GameItemType;

// Runs the investment proxy inside the economy fixture, with scripted random draws in place of
// chance. Steps are a single running total from which level, point and label are derived, while
// the event point and the two event cycles are stored state that the draws fill. Tests set that
// state directly, line up the draws they expect, then check the results, the recorded missions and
// events, and whether a save is pending. Later fixtures change the points and steps before set-up
// to reach the smallest levels.
class InvestProxyTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        ScriptRandom();
    }
    // The row counts set the draw ranges used below: three choose events give draws over 0 to 3
    // and two dispatch events over 0 to 2, upper end excluded. Adding a row here changes those
    // expectations.
    void FillTables() override {
        EconomyFixture::FillTables();
        AddRows<DRInvestChooseEvent>({{.Id = 1}, {.Id = 2}, {.Id = 3}});
        AddRows<DRInvestDispatchEvent>({{.Id = 1}, {.Id = 2}});
        DRInvestEventReward choose;
        choose.Id = 1;
        choose.EventType = 1;
        choose.Rewards = {Item(T::Diamond, 20)};
        DRInvestEventReward dispatch;
        dispatch.Id = 2;
        dispatch.EventType = 2;
        dispatch.Rewards = {Item(T::Diamond, 10), Item(T::Coin, 60)};
        AddRows<DRInvestEventReward>({choose, dispatch});
    }

    // Fetches the data afresh on each call, so tests that restart the game call it again
    // afterwards instead of keeping the earlier reference.
    InvestData& Data() { return *InvestProxy::InvestData(); }
};

TEST_F(InvestProxyTest, StepsFillPointsAndLevels) {
    InvestData& d = Data();
    struct Case {
        std::int32_t times;
        std::int32_t level, inLevel, point;
        bool reward, nextReward;
        const char* shown;
    };
    // H 5, C 10: fifty steps per level.
    const Case cases[] = {
        {0, 1, 0, 0, true, false, "1-1"},   {9, 1, 9, 0, false, true, "1-1"},   {57, 2, 7, 0, false, false, "2-1"},
        {60, 2, 10, 1, true, false, "2-2"}, {99, 2, 49, 4, false, true, "2-5"}, {100, 3, 0, 0, true, false, "3-1"},
    };
    // A reward point is a step total that is a multiple of ten, the start of a level included: 60
    // and 100 qualify. The next-step check looks one ahead, so 9 and 99 qualify there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        d.investTimes = c.times;
        EXPECT_EQ(d.GetLevel(), c.level);
        EXPECT_EQ(d.GetInvestTimes(), c.inLevel);
        EXPECT_EQ(d.GetCompletePoint(), c.point);
        EXPECT_EQ(d.IsRewardPoint(), c.reward);
        EXPECT_EQ(d.NextIsRewardPoint(), c.nextReward);
        EXPECT_EQ(InvestData::ConvertToLevelShow(c.times), c.shown);
    }
    EXPECT_EQ(d.GetNeedInvestTimes(), 50);
    EXPECT_EQ(d.GetHasRewardCount(), 5);
    EXPECT_EQ(InvestData::ConvertToInvestTimes(1, 1), 0);
    EXPECT_EQ(InvestData::ConvertToInvestTimes(3, 2), 110);
    EXPECT_EQ(InvestData::ConvertToLevelShow(110), "3-2");
}

TEST_F(InvestProxyTest, AStepThatCompletesALevelDrawsANewEventPointAndReports) {
    RecordMissions();
    InvestData& d = Data();
    // Two steps short of level 3: the first step to 99 must leave the event point alone and report
    // nothing, the second crosses the boundary at 100.
    d.investTimes = 98;
    d.eventPoint = 2;
    d.Invest();
    EXPECT_EQ(d.investTimes, 99);
    EXPECT_EQ(d.eventPoint, 2);
    EXPECT_TRUE(missions.empty());

    // The upper end is excluded, so with five points the event point falls on 1 to 4. It is
    // scripted after the first step, which therefore has no draw to use.
    random->Expect(1, 5, 4);
    d.Invest();
    EXPECT_EQ(d.investTimes, 100);
    EXPECT_EQ(d.GetLevel(), 3);
    EXPECT_EQ(d.eventPoint, 4);
    EXPECT_EQ(log.events, (std::vector<std::string>{"mission:13x1", "mission:20x1"}));
    EXPECT_TRUE(Invest().HasPendingSave());
}

TEST_F(InvestProxyTest, EventPointIsDrawnOnceAndKept) {
    InvestData& d = Data();
    // -1 marks an event point that has not been drawn yet. The first read draws and stores it, and
    // the second returns the stored 3 without a second scripted draw.
    ASSERT_EQ(d.eventPoint, -1);
    random->Expect(1, 5, 3);
    EXPECT_EQ(d.GetEventPoint(), 3);
    EXPECT_EQ(d.GetEventPoint(), 3);
    d.investTimes = 30;  // point 3 of level 1
    EXPECT_TRUE(d.IsEventPoint());
    // 40 steps complete point 4, which is past the event point 3.
    d.investTimes = 40;
    EXPECT_FALSE(d.IsEventPoint());

    // Unlike the event point, the event type is not kept: two reads take two draws and may differ.
    random->Expect(1, 3, 2);
    EXPECT_EQ(d.GetEventType(), InvestEventType::Dispatch);
    random->Expect(1, 3, 1);
    EXPECT_EQ(d.GetEventType(), InvestEventType::TwoChooseOne);
}

TEST_F(InvestProxyTest, ExperienceCostAndCompletionReward) {
    InvestData& d = Data();
    EXPECT_EQ(d.GetAddExp(), 1946);
    EXPECT_EQ(d.GetNeedCash(), 19460);
    // 500 / 50 + 1 = 11, so the cost is 2756 * 11 * 10 = 303160.
    d.investTimes = 50 * 10;  // level 11
    EXPECT_EQ(d.GetAddExp(), 2756);
    EXPECT_EQ(d.GetNeedCash(), 2756 * 11 * 10);
    // The completion reward is the item reward plus the experience of the current level;
    // GetRewards leaves the experience out.
    EXPECT_EQ(d.GetCompleteReward(),
              (std::vector<GameItemData>{Item(T::RollerBrush, 5), Item(T::AnchorUpgradeExp, 2756)}));
    EXPECT_EQ(d.GetRewards(), std::vector<GameItemData>{Item(T::RollerBrush, 5)});
}

TEST_F(InvestProxyTest, PayingForAStep) {
    RecordEvent(Constant::Event::CurrencyChange);
    InvestData& d = Data();
    // One short of the level 1 cost of 19460. A refused payment must neither take part of the cash
    // nor announce a change.
    SetCount(T::Cash, 19459);
    EXPECT_FALSE(d.UseInvestCash());
    EXPECT_EQ(Count(T::Cash), 19459);
    EXPECT_TRUE(log.events.empty());

    SetCount(T::Cash, 20000);
    EXPECT_TRUE(d.UseInvestCash());
    // 20000 - 19460 = 540, announced by one event that already carries the new balance.
    EXPECT_EQ(Count(T::Cash), 540);
    EXPECT_EQ(log.events, std::vector<std::string>{"event:1(Cash=540)"});
    // Paying takes no step: the screen steps afterwards.
    EXPECT_EQ(d.investTimes, 0);
}

TEST_F(InvestProxyTest, EventCyclesShowEveryEventOnceBeforeRefilling) {
    InvestProxy& proxy = Invest();
    ASSERT_TRUE(proxy.Data.DrInvestChooseEvents.empty());
    // Clears saves left over from start-up, so the pending save checked below can come from the
    // draw alone.
    ProxyManager::Instance()->FlushPendingSaves();

    // The empty cycle is first filled with the ids 1, 2, 3 and the draw is an index into it, so 1
    // picks id 2. Drawing does not take the id out; that is a separate call to remove it.
    random->Expect(0, 3, 1);
    const DRInvestChooseEvent* drawn = proxy.GetCurrentDrInvestChooseEvent();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Id, 2);
    EXPECT_EQ(proxy.Data.DrInvestChooseEvents, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_TRUE(proxy.HasPendingSave());

    ProxyManager::Instance()->FlushPendingSaves();
    proxy.RemoveDrInvestChooseEventID(2);
    EXPECT_EQ(proxy.Data.DrInvestChooseEvents, (std::vector<std::int32_t>{1, 3}));
    EXPECT_TRUE(proxy.HasPendingSave());
    ProxyManager::Instance()->FlushPendingSaves();
    // Removing an id that is not in the cycle changes nothing, so it must not ask for a save.
    proxy.RemoveDrInvestChooseEventID(9);
    EXPECT_FALSE(proxy.HasPendingSave());

    proxy.RemoveDrInvestChooseEventID(1);
    // With one id left the draw is still made, over a range of one. Once 3 is removed the cycle is
    // empty, and the next draw refills it to three.
    random->Expect(0, 1, 0);
    EXPECT_EQ(proxy.GetCurrentDrInvestChooseEvent()->Id, 3);
    proxy.RemoveDrInvestChooseEventID(3);
    random->Expect(0, 3, 0);
    EXPECT_EQ(proxy.GetCurrentDrInvestChooseEvent()->Id, 1);

    // The dispatch events keep a cycle of their own, untouched by the choose draws above.
    random->Expect(0, 2, 1);
    EXPECT_EQ(proxy.GetCurrentDrInvestDispatchEvent()->Id, 2);
    proxy.RemoveDrInvestDispatchEvent(2);
    EXPECT_EQ(proxy.Data.DrInvestDispatchEvents, std::vector<std::int32_t>{1});

    EXPECT_EQ(InvestProxy::GetReward(InvestEventType::Dispatch),
              (std::vector<GameItemData>{Item(T::Diamond, 10), Item(T::Coin, 60)}));
    EXPECT_TRUE(InvestProxy::GetReward(InvestEventType::None).empty());
    EXPECT_EQ(InvestProxy::GetDrInvestChooseEvent(3)->Id, 3);
    EXPECT_EQ(InvestProxy::GetDrInvestDispatchEvent(7), nullptr);
}

// Ids the tables no longer have (a save from older tables) leave the cycles, on load and at a
// draw: the cycle refills only when empty, so one left in would stop that event kind for good.
TEST_F(InvestProxyTest, EventIdsWithoutARowLeaveTheCycles) {
    struct Case {
        std::vector<std::int32_t> savedDispatch;
        std::vector<std::int32_t> cycleAfterLoad;
    };
    const Case cases[] = {
        {{7}, {}},
        {{7, 2, 9}, {2}},
        {{1, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.savedDispatch));
        // The running game writes its pending saves and drops its proxies before the settings are
        // edited, so the text set below is what the next start loads.
        ProxyManager::Instance()->FlushPendingSaves();
        ProxyManager::Dispose();
        StepFrames(1);
        std::string ids;
        for (std::int32_t id : c.savedDispatch) ids += (ids.empty() ? "" : ",") + std::to_string(id);
        settings->SetString("InvestProxy_Key",
                            R"({"DrInvestChooseEvents":[3,8],"DrInvestDispatchEvents":[)" + ids + "]}");
        StartGame();
        EXPECT_EQ(Invest().Data.DrInvestDispatchEvents, c.cycleAfterLoad);
        EXPECT_EQ(Invest().Data.DrInvestChooseEvents, std::vector<std::int32_t>{3});
        const std::int32_t left = static_cast<std::int32_t>(c.cycleAfterLoad.size());
        // For saved ids 7, 2, 9 just 2 survives, so the range is one and the draw gives 2. For a
        // lone 7 nothing survives, the cycle refills with both rows, and index 0 gives id 1.
        random->Expect(0, left ? left : 2, 0);
        const DRInvestDispatchEvent* drawn = Invest().GetCurrentDrInvestDispatchEvent();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->Id, left ? c.cycleAfterLoad.front() : 1);
    }
    // An id whose row goes while the game runs leaves at the next draw.
    Invest().Data.DrInvestChooseEvents = {5};
    // Id 5 has no row, so it is dropped, the cycle refills to 1, 2, 3, and index 2 picks id 3.
    random->Expect(0, 3, 2);
    EXPECT_EQ(Invest().GetCurrentDrInvestChooseEvent()->Id, 3);
    EXPECT_EQ(Invest().Data.DrInvestChooseEvents, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(InvestProxyTest, DispatchAnchorChangesAreAnnounced) {
    InvestProxy& proxy = Invest();
    std::vector<std::int32_t> seen;
    proxy.RefreshDispatchAnchor.AddListener(EventAction<std::int32_t>::ListenerType::Make(
        ListenerOwner::Plain(this), "dispatch", [&](std::int32_t id) { seen.push_back(id); }));
    EXPECT_EQ(proxy.GetDispatchAnchorID(), -1);
    proxy.SetDispatchAnchor(4);
    // Setting the same anchor again is silent, so the listener hears 4 once.
    proxy.SetDispatchAnchor(4);
    proxy.SetDispatchAnchor(2);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{4, 2}));
    // The reset to -1 does not reach the listener, which is why the count stays at two.
    proxy.InitDispatchAnchorID();
    EXPECT_EQ(proxy.GetDispatchAnchorID(), -1);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InvestProxyTest, DeveloperSkipSetsTheStepsAndStartsTheLevel) {
    RecordMissions();
    // The skip lands on step 110, inside level 3, yet draws an event point as a level start does.
    // Passing two levels still reports each mission once.
    random->Expect(1, 5, 1);
    Data().Debugger_SkipInvest(InvestData::ConvertToInvestTimes(3, 2));
    EXPECT_EQ(Data().investTimes, 110);
    EXPECT_EQ(Data().eventPoint, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"mission:13x1", "mission:20x1"}));
}

TEST_F(InvestProxyTest, SavedDocumentIsExactAndReloads) {
    InvestProxy& proxy = Invest();
    // An order that is not sorted shows that the cycle is saved and reloaded as it stands.
    proxy.Data.DrInvestChooseEvents = {2, 1, 3};
    Data().investTimes = 57;
    Data().eventPoint = 3;
    // Level is derived when writing: 57 / 50 + 1 = 2. The comparison is on the whole text, so key
    // order and spacing count too.
    EXPECT_EQ(proxy.ProxyDataJson(),
              R"({"DrInvestChooseEvents":[2,1,3],"DrInvestDispatchEvents":[],"InvestData":{"investTimes":57,"eventPoint":3,"Level":2}})");
    proxy.Save();
    Restart();
    EXPECT_EQ(Invest().Data.DrInvestChooseEvents, (std::vector<std::int32_t>{2, 1, 3}));
    EXPECT_EQ(Data().investTimes, 57);
    EXPECT_EQ(Data().eventPoint, 3);

    // "Level" is only written: a stored value is ignored.
    settings->SetString("InvestProxy_Key", R"({"InvestData":{"investTimes":120,"eventPoint":-1,"Level":99}})");
    Restart();
    // 120 / 50 + 1 = 3, not the stored 99. The cycles missing from the text load as empty.
    EXPECT_EQ(Data().GetLevel(), 3);
    EXPECT_TRUE(Invest().Data.DrInvestChooseEvents.empty());
}

TEST(InvestLevelPointTextTest, OnlyLevelDashPointReads) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t level, point;
    };
    const Case cases[] = {{"1-1", true, 1, 1},  {"14-3", true, 14, 3}, {"3-", false, 0, 0},   {"-2", false, 0, 0},
                          {"a-b", false, 0, 0}, {"1-2-3", false, 0, 0}, {"", false, 0, 0}, {"7", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t level = 0, point = 0;
        // When a text is refused both outputs still read 0, so the good half of "3-" or "1-2-3"
        // must not show up in them.
        EXPECT_EQ(InvestData::ParseLevelPoint(c.text, level, point), c.ok);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(point, c.point);
    }
}

// ---- a level with fewer than two points ----

class InvestSinglePointTest : public InvestProxyTest {
protected:
    // The constructor runs before SetUp, so the value is in place when the game starts.
    InvestSinglePointTest() { points = 1; }
};

TEST_F(InvestSinglePointTest, NoEventPointIsDrawnFromAnEmptyRange) {
    // No draw is scripted: any draw would fail the test.
    EXPECT_EQ(Data().GetRandomEventPoint(), 1);
    EXPECT_EQ(Data().GetEventPoint(), 1);
    // With one point the level's only point completes it, so no point is an event.
    for (std::int32_t t = 0; t < 10; ++t) {
        // One point of ten steps makes a level of ten, so these totals cover all of level 1. The
        // completed point stays 0 and never meets the event point 1.
        Data().investTimes = t;
        EXPECT_FALSE(Data().IsEventPoint()) << t;
    }
    EXPECT_EQ(random->intDraws, 0);
}

class InvestZeroCountsTest : public InvestProxyTest {
protected:
    // Both counts are taken as one, so a level is a single step long.
    InvestZeroCountsTest() {
        points = 0;
        steps = 0;
    }
    // Made before the proxies, so it sees what their creation wrote.
    Platform::ScopedLogCapture creationLog;
};

TEST_F(InvestZeroCountsTest, ZeroCountsCannotDivideByZero) {
    EXPECT_TRUE(creationLog.Contains(Platform::LogLevel::Error, "counts below 1 are taken as 1"));
    RecordMissions();
    Data().investTimes = 7;
    // 7 / 1 + 1 = 8, with no steps left over and no completed point.
    EXPECT_EQ(Data().GetLevel(), 8);
    EXPECT_EQ(Data().GetCompletePoint(), 0);
    EXPECT_TRUE(Data().IsRewardPoint());
    EXPECT_EQ(InvestData::ConvertToLevelShow(7), "8-1");
    // (3 - 1) * 1 + (1 - 1) * 1 = 2.
    EXPECT_EQ(InvestData::ConvertToInvestTimes(3, 1), 2);
    // Every step completes a level; no draw is scripted, and none is made.
    Data().Invest();
    EXPECT_EQ(Data().investTimes, 8);
    EXPECT_EQ(Data().eventPoint, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"mission:13x1", "mission:20x1"}));
    EXPECT_EQ(random->intDraws, 0);
}

}  // namespace
}  // namespace QXGame
