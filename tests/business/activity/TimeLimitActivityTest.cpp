// The time-limited activity scheduler over simulated days, the profit-rank points and goals,
// the rank sort and the choice of the rank reward.
#include <gtest/gtest.h>

#include "business/activity/ActivityFixture.h"

namespace QXGame::EconomyTest {
namespace {

using S = TimeLimitActivityState;
// Seconds in a day, in 64 bits so that products stay exact: 30000 days are 2,592,000,000 seconds,
// more than a signed 32-bit number holds.
constexpr std::int64_t kDay = 86400;

// Runs the scheduler through days of game time by jumping the clock, with At as the one place that
// lines up the jump and the periodic check. Tests unlock the function, let the scheduler pick
// activity 12, then move time or profit and read the record. The derived fixtures change rankRows
// or duration and must do so before they call FillTables here, which turns those values into table
// rows.
class TimeLimitActivityTest : public ActivityFixture {
protected:
    void FillTables() override {
        ActivityFixture::FillTables();
        // The two goals lie far apart so that a small business reaches the first and stays well
        // below the second.
        AddRows<DRProfitGoalReward>({{.Id = 1, .ProfitGoal = 50, .Rewards = {Item(GameItemType::Diamond, 5)}},
                                     {.Id = 2, .ProfitGoal = 100000, .Rewards = {Item(GameItemType::Diamond, 9)}}});
        auto rank = [](std::int32_t id, std::vector<std::int32_t> range, std::int32_t diamonds) {
            DRProfitRankReward r;
            r.Id = id;
            r.RankRange = std::move(range);
            r.Rewards = {Item(GameItemType::Diamond, diamonds)};
            return r;
        };
        // Reads rankRows at the time of the call, so a derived fixture that assigned its own rows
        // before gets those instead of the defaults.
        for (auto r : rankRows) AddRows<DRProfitRankReward>({rank(std::get<0>(r), std::get<1>(r), std::get<2>(r))});
    }

    // The game clock jumps to `seconds` after the start, then the next periodic check runs.
    void At(std::int64_t seconds) {
        while (GetHost().Time().frameCount % 60 != 59) StepFrames(1);
        // The loop above stops at a frame count such as 119, so the single step below lands on
        // 120, a multiple of 60, where the periodic check runs and sees the new time. The clock
        // takes milliseconds. The offset counts from the start and not from the last jump, so
        // calls do not add up, and a negative one goes back before the start.
        TimeManager::RefreshNowTimeStamp((start + seconds) * 1000);
        StepFrames(1);
    }
    // The id of the activity picked for group 1, or 0 for none. The pointer from Find is used
    // unchecked, which works because registration writes an entry for every group.
    std::int32_t Current() { return *Activities().Data.CurrentActivity.Find(1); }
    // The saved state survives a new run on the same data (the unlock state is not saved: the
    // unlock rules work it out again at every start).
    void RestartKeepingUnlock() {
        // Read before Restart, which loses it. Hide needs no restoring because a new run begins
        // with the function hidden.
        UnifyFunctionState state = UnifyFunctionUnlockProxy::GetFunctionUnlockState_Static(UnifyFunctionType::ProfitRank);
        Restart();
        if (state != UnifyFunctionState::Hide) SetFunction(state);
    }

    // Row id, rank range, diamonds. A range of one number means exactly that rank, two numbers
    // include both ends, and -1 as the second leaves the range open upwards.
    std::vector<std::tuple<std::int32_t, std::vector<std::int32_t>, std::int32_t>> rankRows = {
        {1, {1}, 100}, {2, {2}, 80}, {3, {3}, 60}, {4, {4, 10}, 40}, {5, {11, -1}, 10}};
};

TEST_F(TimeLimitActivityTest, RegistrationWithTheFunctionHiddenPicksNothingButWritesEveryGroup) {
    EXPECT_EQ(Record().State(), S::None);
    // Saves are held back until flushed, so without this the stored text read below could lack the
    // new state.
    ProxyManager::Instance()->FlushPendingSaves();
    EXPECT_EQ(Stored(Constant::Setting::TimeLimitActivityProxy).find(R"("CurrentActivity":{"0":0,"1":0})") !=
                  std::string::npos,
              true)
        << Stored(Constant::Setting::TimeLimitActivityProxy);
}

// One activity's life, day by day: the first pick of a group goes straight to Activity, it ends
// at the first check after its end, the claim pays the rank's reward once and hides the function.
TEST_F(TimeLimitActivityTest, ADayByDayRunFromTheFirstPickToTheClaim) {
    // Recording starts before the pick, otherwise the notice to the entry buttons would be missed.
    RecordEvent(Constant::Event::NotifyFunctionEnterButton);
    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    EXPECT_EQ(Record().State(), S::Activity) << "the first show skips ComingSoon and Join has no form";
    EXPECT_EQ(Record().GetShowTimes(), 1);
    EXPECT_EQ(Current(), 12);
    EXPECT_EQ(Record().endTimeStamp, start + 7 * kDay);
    EXPECT_FALSE(log.events.empty()) << "the entry buttons are told";

    struct Step {
        const char* when;
        std::int64_t at;  // seconds after the start
        S state;
    };
    // The steps share one record, and each starts from the state the last one left. The end is at
    // 604800 seconds: a check at exactly that time keeps the activity running, and one at 604801
    // ends it. Setting the clock back neither restarts the activity nor shifts its end.
    const Step steps[] = {
        {"day 1", kDay, S::Activity},
        {"a restart on day 3 keeps the run", 3 * kDay, S::Activity},
        {"the clock set back to before the start", -kDay, S::Activity},
        {"exactly at the end", 7 * kDay, S::Activity},
        {"one second after the end, at the next check", 7 * kDay + 1, S::End},
        {"the next day, unclaimed", 8 * kDay, S::End},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.when);
        // The wording of the label decides whether the game restarts, so a step renamed without "a
        // restart" at its front would silently test only the passing of time.
        if (std::string(s.when).starts_with("a restart")) RestartKeepingUnlock();
        At(s.at);
        EXPECT_EQ(Record().State(), s.state);
        EXPECT_EQ(Record().endTimeStamp, start + 7 * kDay) << "the end never moves";
    }
    EXPECT_EQ(Record().GetRedPoint(), 1) << "the ended activity invites the claim";

    // Rank 7 is saved so that the prize can be told from the one for an unknown rank, which would
    // be 10 diamonds from the open range.
    Activities().Data.ProfitRankActivityData.SetRank(static_cast<std::int32_t>(RankType::OVERALL), 7);
    const std::int64_t before = Count(GameItemType::Diamond);
    Record().GetRankReward();
    // The first call leaves the activity Finished, so this one adds nothing to the 40 diamonds.
    Record().GetRankReward();
    EXPECT_EQ(Count(GameItemType::Diamond), before + 40) << "rank 7 takes [4, 10], once";
    EXPECT_EQ(Record().State(), S::Finished);
    EXPECT_EQ(Current(), 0) << "the only row is hidden now";
    EXPECT_FALSE(UnifyFunctionUnlockProxy::IsUnlock_Static(UnifyFunctionType::ProfitRank));

    // The claim hid the function, so the restart leaves it hidden. The check on day 9 shows that
    // the finished state was saved and nothing is picked again.
    RestartKeepingUnlock();
    At(9 * kDay);
    EXPECT_EQ(Record().State(), S::Finished);
    EXPECT_EQ(Current(), 0);
}

TEST_F(TimeLimitActivityTest, AnActivityWhoseEndPassedWhileClosedEndsAtRegistration) {
    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    // The running activity has to be in the saved data before the proxies go, or the next start
    // would have no run to end.
    ProxyManager::Instance()->FlushPendingSaves();
    ProxyManager::Dispose();
    StepFrames(1);
    // The clock moves while no proxy exists, so no periodic check can end the activity. Only the
    // registration inside StartGame can, and the state is read straight after it.
    TimeManager::RefreshNowTimeStamp((start + 7 * kDay + 5) * 1000);
    // The unlock proxy is made before this one and tells it the state from its own data.
    StartGame();
    EXPECT_EQ(Record().State(), S::End) << "the unlock rules are not saved: a hidden function still ends its run";
}

// A later pick of a group waits an hour in ComingSoon, and only an unlocked function joins.
TEST_F(TimeLimitActivityTest, ALaterPickWaitsAnHourInComingSoon) {
    // A count above zero makes this a repeat show. With zero the activity would skip ComingSoon,
    // as the first pick does.
    Record().showTimes = 1;  // the group has shown this activity before
    SetFunction(UnifyFunctionState::Lock);
    // The argument is the group here, while other tests pass the function type.
    Activities().CheckActivity(1);
    EXPECT_EQ(Current(), 0) << "a locked function is not picked";

    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(1);
    EXPECT_EQ(Current(), 12);
    EXPECT_EQ(Record().State(), S::ComingSoon);
    EXPECT_EQ(Record().GetShowTimes(), 2);
    EXPECT_EQ(Record().startTimeStamp, start + 3600);

    struct Step {
        std::int64_t at;
        UnifyFunctionState function;
        S state;
    };
    const Step steps[] = {
        {3600, UnifyFunctionState::Unlock, S::ComingSoon},  // exactly at the start: not yet
        {3601, UnifyFunctionState::Lock, S::ComingSoon},    // time is up but the function is locked
        {3602, UnifyFunctionState::Unlock, S::Activity},    // Join has no form: on to Activity at once
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // The function state is set before the clock moves, so the check inside At sees both the
        // new state and the new time.
        SetFunction(s.function);
        At(s.at);
        EXPECT_EQ(Record().State(), s.state);
    }
    // The seven days count from the moment the activity really began, 3602, and not from the
    // planned start at 3600, so time spent locked does not shorten the run.
    EXPECT_EQ(Record().endTimeStamp, start + 3602 + 7 * kDay);
}

TEST_F(TimeLimitActivityTest, SettingTheSameStateChangesNothing) {
    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    // The activation has left a save waiting and sent its events. Flushing now and recording only
    // afterwards means that whatever shows up below comes from the repeated SetState.
    ProxyManager::Instance()->FlushPendingSaves();
    RecordEvent(Constant::Event::NotifyFunctionEnterButton);
    Record().SetState(S::Activity);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(Activities().HasPendingSave());
}

TEST_F(TimeLimitActivityTest, TheDeveloperRestartKeepsRanksAndGoalsAndStartsAnew) {
    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    Record().SetRank(static_cast<std::int32_t>(RankType::OVERALL), 3);
    Record().GetProfitRankGoalData(1).SetClaim();
    At(8 * kDay);
    // Rank 3 is saved, so the claim finishes the activity at once and hides its function. The
    // restart below therefore has to overcome both.
    Record().GetRankReward();
    ASSERT_EQ(Record().State(), S::Finished);

    TimeLimitActivityProxy::Debugger_SkipActivity(UnifyFunctionType::ProfitRank);
    // Though this is the second show, the developer restart goes straight to Activity without the
    // hour in ComingSoon. The new end counts from day 8, which makes it day 15 after the start.
    EXPECT_EQ(Record().State(), S::Activity);
    EXPECT_EQ(Record().GetShowTimes(), 2);
    EXPECT_EQ(Record().endTimeStamp, start + 8 * kDay + 7 * kDay);
    EXPECT_EQ(Record().GetRank(static_cast<std::int32_t>(RankType::OVERALL)), 3);
    EXPECT_TRUE(Record().GetProfitRankGoalData(1).GetIsClaim());
    EXPECT_EQ(Current(), 12);
}

TEST_F(TimeLimitActivityTest, WithoutTheUnlockProxyARecordShowsNothingAndDoesNotFail) {
    ProxyManager::Instance()->FlushPendingSaves();
    ProxyManager::Dispose();
    // Made on its own while no proxy exists. The unlock questions must then answer false and the
    // check must leave the state at None.
    ProfitRankActivityData orphan;
    EXPECT_FALSE(orphan.IsComingSoonUnlock());
    EXPECT_FALSE(orphan.IsJoinUnlock());
    orphan.CheckAndAutoRefreshState();
    EXPECT_EQ(orphan.State(), S::None);
    StepFrames(1);
    // Brings the proxies back so that the fixture tears down a running game, as after the other
    // tests.
    StartGame();
}

class LongActivityTest : public TimeLimitActivityTest {
protected:
    void FillTables() override {
        // Set before the base call, which copies duration into the activity row; later it would
        // have no effect.
        duration = 30000;  // days: the end lies past the 32-bit seconds
        TimeLimitActivityTest::FillTables();
    }
};

TEST_F(LongActivityTest, DurationsAreCountedIn64Bits) {
    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    EXPECT_EQ(Record().endTimeStamp, start + 30000LL * kDay);
}

// ---- points and goals ----

TEST_F(TimeLimitActivityTest, PointsAreTheRiseOfProfitInThousandsDuringTheActivityOnly) {
    struct Case {
        std::int64_t startProfit, maxProfit, points;
    };
    // The rise is divided by 1000 and the rest dropped: 5400999 - 1200000 = 4200999 gives 4200
    // points, and a rise of 999 gives none. No activity runs yet, so GetPoint works from the two
    // fields alone.
    for (const Case& c : {Case{1200000, 5400999, 4200}, Case{0, 999, 0}, Case{7, 7, 0}}) {
        Record().StartProfit = c.startProfit;
        Record().MaxProfit = c.maxProfit;
        EXPECT_EQ(Record().GetPoint(), c.points);
    }

    Record().StartProfit = Record().MaxProfit = 0;
    BuildingData& bar = Business().GetBuildingData(1);
    // Writing the fields directly tells nobody about the new profit. AddHireStaffCount does, so it
    // is the call that would reach the record if an activity were running.
    bar.isUnlock = true;
    bar.hireStaffCount = 1;
    bar.AddHireStaffCount(1);
    EXPECT_EQ(Record().MaxProfit, 0) << "a rise before the activity counts nothing";

    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    // The start takes the present profit as both base and maximum, so what was earned before gives
    // no points.
    const std::int64_t atStart = Business().GetTotalProfitPerSeconds();
    ASSERT_GT(atStart, 0);
    EXPECT_EQ(Record().StartProfit, atStart);
    EXPECT_EQ(Record().MaxProfit, atStart);

    bar.AddHireStaffCount(3);  // every profit change of the business reaches the activity
    const std::int64_t risen = Business().GetTotalProfitPerSeconds();
    ASSERT_GT(risen, atStart);
    EXPECT_EQ(Record().MaxProfit, risen);
    // A direct write again, so the business has to be told by hand on the next line. Without that
    // call the check below would pass with the fall never having reached the record.
    bar.hireStaffCount = 1;  // a fall never lowers the points
    Business().TotalProfitPerSecondsChange();
    EXPECT_EQ(Record().MaxProfit, risen);

    At(8 * kDay);
    ASSERT_EQ(Record().State(), S::End);
    // A real rise that is announced like the earlier ones; only the ended state keeps it out of
    // MaxProfit.
    bar.AddHireStaffCount(10);
    EXPECT_EQ(Record().MaxProfit, risen) << "frozen after the end";
}

TEST_F(TimeLimitActivityTest, NoProfitAtTheStartCountsFromTheFirstProfit) {
    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    // With a base of 0 the whole first profit would count as a rise: a first profit of 5000 would
    // give 5 points at once. The first profit above zero therefore becomes the base.
    ASSERT_EQ(Record().StartProfit, 0);
    BuildingData& bar = Business().GetBuildingData(1);
    bar.isUnlock = true;
    bar.hireStaffCount = 0;
    bar.AddHireStaffCount(2);
    const std::int64_t first = Business().GetTotalProfitPerSeconds();
    ASSERT_GT(first, 0);
    // This is the telling check, since a first profit below 1000 would give 0 points with either
    // base.
    EXPECT_EQ(Record().StartProfit, first);
    EXPECT_EQ(Record().GetPoint(), 0);
}

// Goals compare the profit now (not the best seen), are claimed once, and a goal without a row
// never can be.
TEST_F(TimeLimitActivityTest, GoalsAreClaimedOneByOneAgainstTheProfitNow) {
    BuildingData& bar = Business().GetBuildingData(1);
    bar.isUnlock = true;
    bar.hireStaffCount = 5;
    // These two bounds make sure the profit lies between the goals. If the tables change, the test
    // stops here instead of failing later for an unclear reason.
    ASSERT_GE(Business().GetTotalProfitPerSeconds(), 50);
    ASSERT_LT(Business().GetTotalProfitPerSeconds(), 100000);

    ProfitRankGoalData& reached = Record().GetProfitRankGoalData(1);
    ProfitRankGoalData& far = Record().GetProfitRankGoalData(2);
    // No table row has id 99, yet asking for it creates a record, which makes the third in the
    // list below.
    ProfitRankGoalData& ghost = Record().GetProfitRankGoalData(99);
    // The first reference still points to its record after two more were added. The rest of the
    // test relies on this, as it keeps using all three references.
    EXPECT_EQ(&Record().GetProfitRankGoalData(1), &reached) << "one record per goal";
    EXPECT_EQ(Record().ProfitRankGoalDataList.size(), 3u);
    EXPECT_TRUE(reached.CanClaim());
    EXPECT_FALSE(far.CanClaim());
    EXPECT_FALSE(ghost.CanClaim());
    EXPECT_EQ(Record().GetRedPoint(), 1);

    // CanClaim works out the profit when asked, so this direct write counts at once with no
    // notice. The best profit seen would still have passed the goal.
    bar.isUnlock = false;  // the profit falls below the goal
    EXPECT_FALSE(reached.CanClaim());
    EXPECT_EQ(Record().GetRedPoint(), 0);
    bar.isUnlock = true;
    // The profit is back above the goal, so from here only the claim can be what makes CanClaim
    // false.
    reached.SetClaim();
    EXPECT_FALSE(reached.CanClaim());
    EXPECT_EQ(Record().GetRedPoint(), 0);

    RestartKeepingUnlock();
    // The record is fetched anew because the references above belong to the run before the
    // restart.
    EXPECT_TRUE(Record().GetProfitRankGoalData(1).GetIsClaim()) << "saved";
}

// ---- the rank list and the rank reward ----

RankItemData Entry(const char* name, std::int64_t token, std::int32_t rank = 0, bool self = false) {
    RankItemData e;
    e.name = name;
    e.token = token;
    e.rank = rank;
    e.isSelf = self;
    return e;
}

// Needs no fixture, since the sort and the rank text are static and work only on what they are
// given.
TEST(ProfitRankSortTest, OwnPointsReplaceTheServersAndRanksFollowThePlace) {
    struct Case {
        const char* rule;
        std::vector<RankItemData> list;
        std::int64_t points;
        std::vector<std::pair<std::string, std::int32_t>> expected;  // name, rank in order
    };
    // In the first case the 70 points replace the server's token of 1 and put the player between
    // 90 and 50, so rank 2 replaces the server's 40. In the second the player comes third here,
    // but the server's 1234 is worse and stays, as the list may hold only the top of a longer
    // ranking. The third needs a stable sort.
    const Case cases[] = {
        {"inside the list the player takes its place",
         {Entry("a", 90), Entry("me", 1, 40, true), Entry("b", 50)}, 70, {{"a", 1}, {"me", 2}, {"b", 3}}},
        {"last with a worse server rank, the player keeps it",
         {Entry("a", 90), Entry("b", 50), Entry("me", 1, 1234, true)}, 10, {{"a", 1}, {"b", 2}, {"me", 1234}}},
        {"equal points keep the server's order",
         {Entry("x", 50), Entry("y", 50), Entry("z", 50)}, 0, {{"x", 1}, {"y", 2}, {"z", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The sort works in place and the cases are const, so it gets a copy.
        auto list = c.list;
        TimeLimitActivityProxy::SortRankItemData(list, c.points);
        ASSERT_EQ(list.size(), c.expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].name, c.expected[i].first);
            EXPECT_EQ(list[i].rank, c.expected[i].second);
        }
    }
    EXPECT_EQ(TimeLimitActivityProxy::GetRankText(1234, 1000), "1000+");
    // The limit itself is still shown in full; only ranks above it are cut.
    EXPECT_EQ(TimeLimitActivityProxy::GetRankText(1000, 1000), "1000");
}

// The saved OVERALL rank picks the first row whose range reaches it; an unknown rank (the
// server never answered) is beyond every bounded range, never the best rank's prize.
TEST_F(TimeLimitActivityTest, TheRankRewardIsChosenByTheSavedRank) {
    struct Case {
        const char* rule;
        std::int32_t rank;  // -1: none saved
        std::int64_t diamonds;
    };
    // The cases take both kinds of bound: a single rank, a place inside [4, 10], the first rank of
    // the open range and one far into it. The unknown rank earns the 10 diamonds of the open
    // range, not the 100 of rank 1.
    const Case cases[] = {
        {"rank 1 exactly", 1, 100},          {"rank 7 in [4, 10]", 7, 40},
        {"rank 11 in [11 and beyond]", 11, 10}, {"rank 5000 in [11 and beyond]", 5000, 10},
        {"unknown rank: beyond every bounded range", -1, 10},
    };
    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The claim of the case before left the activity Finished, so each case needs a new run.
        // The restart keeps saved ranks, which is why they are cleared next; otherwise the unknown
        // rank would inherit 5000 and pass for the wrong reason.
        TimeLimitActivityProxy::Debugger_SkipActivity(UnifyFunctionType::ProfitRank);
        Record().Rank.clear();
        if (c.rank >= 0) Record().SetRank(static_cast<std::int32_t>(RankType::OVERALL), c.rank);
        Record().endTimeStamp = TimeManager::NowTimeStampSeconds() - 1;
        Record().CheckAndAutoRefreshState();
        ASSERT_EQ(Record().State(), S::End);
        const std::int64_t before = Count(GameItemType::Diamond);
        // No game server here: the fetch of an unknown rank fails and the claim goes on.
        Record().GetRankReward();
        EXPECT_EQ(Count(GameItemType::Diamond) - before, c.diamonds);
        EXPECT_EQ(Record().State(), S::Finished);
    }
}

class BoundedRankRewardTest : public TimeLimitActivityTest {
protected:
    void FillTables() override {
        // Without the open row the last range ends at 10. The assignment has to come before the
        // base call, which reads rankRows.
        rankRows = {{1, {1}, 100}, {2, {2}, 80}, {3, {3}, 60}, {4, {4, 10}, 40}};
        TimeLimitActivityTest::FillTables();
    }
};

TEST_F(BoundedRankRewardTest, ARankPastEveryRowOrUnknownClaimsNothingAndTheActivityStaysEnded) {
    SetFunction(UnifyFunctionState::Unlock);
    Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    At(8 * kDay);
    // Both ranks miss every row: 11 is just past [4, 10], and -1 saves no rank at all. As a claim
    // without a prize leaves the activity in End, the second round needs no restart, and the
    // player keeps the chance to claim later.
    for (std::int32_t rank : {11, -1}) {
        SCOPED_TRACE(rank);
        Record().Rank.clear();
        if (rank >= 0) Record().SetRank(static_cast<std::int32_t>(RankType::OVERALL), rank);
        const std::int64_t before = Count(GameItemType::Diamond);
        Record().GetRankReward();
        EXPECT_EQ(Count(GameItemType::Diamond), before);
        EXPECT_EQ(Record().State(), S::End);
    }
}

}  // namespace
}  // namespace QXGame::EconomyTest
