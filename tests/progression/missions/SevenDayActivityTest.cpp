// The seven-day activity: one start per save, one list per calendar day from the start's date,
// its end after day seven (and that nothing more is stored then), reports, nodes and badges, and
// the saved document across restarts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression/missions/DayMissionFixture.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using K = UnifyMissionType;
using T = GameItemType;
using F = UnifyFunctionType;
using Ints = std::vector<std::int32_t>;

class SevenDayActivityTest : public MissionTest::DayMissionFixture {
protected:
    Ints Days() {
        Ints days;
        for (auto& [day, missions] : SevenDay().Data.SevenDayActivityMissionDatas) days.push_back(day);
        return days;
    }
};

TEST_F(SevenDayActivityTest, DaysOneToEightFollowTheCalendarFromTheStartsDate) {
    // Started one minute before midnight: day 2 begins a minute later, and the end is midnight
    // seven dates on, not seven times 24 hours after the start.
    ClockAt(23 * kHour + 59 * 60);
    EXPECT_EQ(SevenDay().GetCurrentDay(), 0) << "not started";
    SevenDay().StartActivity();
    const std::int64_t started = SevenDay().Data.StartTimeStampSeconds;
    EXPECT_EQ(started, StartSeconds() + 23 * kHour + 59 * 60);
    EXPECT_EQ(SevenDay().GetEndTimeStampSeconds(), StartSeconds() + 7 * kDay);
    SetUnlocked(F::SevenDayOpenServerActivity, true);
    RecordEvent(Constant::Event::NotifyFunctionEnterButton);

    struct Step {
        const char* when;
        std::int64_t clock;
        bool restart;
        std::int32_t day;
        Ints lists;
    };
    const std::vector<Step> steps = {
        {"the start's own minute", 23 * kHour + 59 * 60 + 30, false, 1, {1}},
        {"just past midnight", kDay + 5, false, 2, {1, 2}},
        {"back after two days away, after a restart", 4 * kDay + kHour, true, 5, {1, 2, 3, 4, 5}},
        {"the last day", 6 * kDay + 23 * kHour, false, 7, {1, 2, 3, 4, 5, 6, 7}},
        {"day eight: over, and no list for it", 7 * kDay + 5, false, 8, {1, 2, 3, 4, 5, 6, 7}},
        {"days later, after a restart: still nothing stored", 10 * kDay + kHour, true, 11, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.when);
        log.Clear();
        ClockAt(s.clock);
        if (s.restart) {
            Restart();
            SetUnlocked(F::SevenDayOpenServerActivity, true);
        }
        EXPECT_EQ(SevenDay().GetCurrentDay(), s.day);
        EXPECT_EQ(SevenDay().IsEnd(), s.day > 7);
        EXPECT_EQ(Days(), s.lists);
        // Every roll-over tells the entry buttons, the one after the last day too.
        if (!s.restart && s.clock > kDay) {
            EXPECT_EQ(log.events, (std::vector<std::string>{"event:" + std::to_string(Constant::Event::NotifyFunctionEnterButton)}));
        }
        EXPECT_EQ(SevenDay().Data.StartTimeStampSeconds, started) << "the start is never reset";
        SevenDay().StartActivity();
        EXPECT_EQ(SevenDay().Data.StartTimeStampSeconds, started);
    }
}

TEST_F(SevenDayActivityTest, ListsAreBuiltOnceAndKeepTheirProgressUntilTheEnd) {
    SevenDay().StartActivity();
    SetUnlocked(F::SevenDayOpenServerActivity, true);
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    ClockAt(kDay + 5);
    // Day 1's mission still takes reports on day 2, and the new day's list starts at 0.
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    EXPECT_EQ(SevenDay().GetMissionByDays(1)[0].currentValue, 2);
    EXPECT_EQ(SevenDay().GetMissionByDays(2)[0].currentValue, 1);
    EXPECT_TRUE(SevenDay().GetMissionByDays(1)[1].CanClaim()) << "the new day's login report";
    // A day without rows still stores its (empty) list once it is due.
    ClockAt(3 * kDay + 5);
    EXPECT_TRUE(SevenDay().GetMissionByDays(3).empty());
    EXPECT_EQ(Days(), (Ints{1, 2, 3, 4}));

    // After the end reports stop and every badge is off, even with a mission claimable.
    ClockAt(7 * kDay + 5);
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 5);
    EXPECT_EQ(SevenDay().GetMissionByDays(2)[0].currentValue, 1);
    EXPECT_TRUE(SevenDay().GetMissionByDays(1)[0].CanClaim());
    EXPECT_EQ(SevenDay().RedPoint_Enter(), 0);
    EXPECT_EQ(SevenDay().RedPoint_DayTab(1), 0);
}

TEST_F(SevenDayActivityTest, AFormOpenedBeforeTheUnlockStartsTheActivityButReportsWait) {
    SevenDay().StartActivity();
    EXPECT_EQ(Days(), (Ints{1}));
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 2);
    EXPECT_EQ(SevenDay().GetMissionByDays(1)[0].currentValue, 0);
    EXPECT_EQ(SevenDay().RedPoint_Enter(), 0);
}

TEST_F(SevenDayActivityTest, BadgesByDayTabEntryAndNode) {
    SevenDay().StartActivity();
    SetUnlocked(F::SevenDayOpenServerActivity, true);
    SevenDay().GetMissionByDays(1)[1].SetClaimed();  // the login mission is done from the start
    struct Case {
        const char* state;
        std::int64_t clicks;
        std::int64_t points;
        bool claimFirst;
        std::int32_t tab1, tab2, enter;
    };
    const std::vector<Case> cases = {
        {"nothing done", 0, 0, false, 0, 0, 0},
        {"day 1's click mission done", 2, 0, false, 1, 0, 1},
        {"and claimed", 2, 0, true, 0, 0, 0},
        {"a reached node alone lights the entry", 2, 10, true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SevenDayActivityMissionData& first = SevenDay().GetMissionByDays(1)[0];
        first.currentValue = c.clicks;
        first.isClaimed = c.claimFirst;
        SetCount(T::SevenDayOpenServerPoint, c.points);
        SevenDay().GetSevenDayActivityProgressNode(1);
        EXPECT_EQ(SevenDay().RedPoint_DayTab(1), c.tab1);
        EXPECT_EQ(SevenDay().RedPoint_DayTab(2), c.tab2) << "day 2 has no list yet";
        EXPECT_EQ(SevenDay().RedPoint_Enter(), c.enter);
    }
    // A node claimed once stays claimed: the activity's points are never reset.
    SevenDay().GetSevenDayActivityProgressNode(1).SetClaim();
    ClockAt(kDay + 5);
    EXPECT_EQ(Count(T::SevenDayOpenServerPoint), 10);
    EXPECT_FALSE(SevenDay().GetSevenDayActivityProgressNode(1).CanClaim());
    EXPECT_EQ(SevenDay().RedPoint_ProgressNode(), 0);
}

TEST_F(SevenDayActivityTest, TheSortedListPutsClaimableFirstAndClaimedLast) {
    SevenDay().StartActivity();
    ClockAt(kDay + 5);
    std::vector<SevenDayActivityMissionData>& day1 = SevenDay().GetMissionByDays(1);
    ASSERT_EQ(day1.size(), 2u);
    day1[0].currentValue = 2;  // claimable
    day1[0].isClaimed = true;  // ... and claimed
    day1[1].currentValue = 1;  // claimable
    std::vector<SevenDayActivityMissionData>& sorted = SevenDay().GetSortMissionByDays(1);
    EXPECT_EQ(&sorted, &day1) << "sorted in place";
    EXPECT_EQ(sorted[0].id, 2);
    EXPECT_EQ(sorted[1].id, 1);
}

TEST_F(SevenDayActivityTest, TheSavedMapKeyIsTheDayOfItsRecords) {
    settings->SetString(Constant::Setting::SevenDayActivityMissionProxy,
                        R"({"SevenDayActivityMissionDatas":{"2":[{"id":3,"currentValue":4,"isClaimed":false,)"
                        R"("targetValue":5,"Day":6}]},"SevenDayActivityProgressNodes":[{"Id":1,"IsClaim":true}],)"
                        R"("StartTimeStampSeconds":)" + std::to_string(StartSeconds()) + "}");
    Restart();
    const SevenDayActivityMissionData& mission = SevenDay().GetMissionByDays(2)[0];
    EXPECT_EQ(mission.Day, 2);
    EXPECT_EQ(mission.currentValue, 4);
    EXPECT_TRUE(SevenDay().GetSevenDayActivityProgressNode(1).IsClaim);
    EXPECT_EQ(SevenDay().GetCurrentDay(), 1);
}

}  // namespace
}  // namespace QXGame
