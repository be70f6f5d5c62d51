// Daily missions: the list's first build and its rebuild across day roll-overs, reports while
// locked and unlocked, the points track's nodes and the badges, and the saved document.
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

class DailyMissionTest : public MissionTest::DayMissionFixture {
protected:
    std::vector<std::int64_t> Progress() {
        std::vector<std::int64_t> values;
        for (DailyMissionData& m : Daily().GetAllMissions()) values.push_back(m.currentValue);
        return values;
    }
};

TEST_F(DailyMissionTest, AnEmptyListIsBuiltOnlyByTheUnlockOrANewDay) {
    // The first login was a new day: the list exists, locked, and takes no report.
    ASSERT_EQ(Daily().GetAllMissions().size(), 3u);
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    EXPECT_EQ(Daily().GetAllMissions()[1].currentValue, 0);
    EXPECT_EQ(Daily().RedPoint_Enter(), 0);

    struct Case {
        const char* rule;
        bool empty, unlocked, check;
        bool built;
    };
    const std::vector<Case> cases = {
        {"the checked build leaves a list that exists alone", false, true, true, false},
        {"the checked build waits for the unlock", true, false, true, false},
        {"the checked build fills an empty list once unlocked", true, true, true, true},
        {"the unlock's build always starts again", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Daily().InitDailyMissions(false);
        // Two marks tell a rebuild from a list left alone: the claimed first mission and the 70
        // points. A rebuild wipes both; otherwise both survive, except that an emptied list has no
        // mission to look at.
        Daily().GetAllMissions()[0].SetClaimed();
        if (c.empty) Daily().GetAllMissions().clear();
        SetUnlocked(F::DailyMission, c.unlocked);
        SetCount(T::DailyMissionPoint, 70);
        Daily().InitDailyMissions(c.check);
        EXPECT_EQ(Count(T::DailyMissionPoint), c.built ? 0 : 70);
        // The size test comes first: in the row that waits for the unlock the list is still empty,
        // and reading its element 0 would be out of bounds.
        const bool fresh = Daily().GetAllMissions().size() == 3u && !Daily().GetAllMissions()[0].isClaimed;
        EXPECT_EQ(fresh, c.built);
    }

    // Registration is the checked build: a saved empty list stays empty while locked.
    Daily().GetAllMissions().clear();
    // The last case left the function locked, so this saves an empty list for a locked function.
    Daily().Save();
    Restart();
    EXPECT_TRUE(Daily().GetAllMissions().empty());

    SetUnlocked(F::DailyMission, true);
    SetCount(T::DailyMissionPoint, 70);
    RecordBadge(std::string(Constant::RedPointPath::DailyMissionEnter));
    StartBadgeLog();
    Daily().InitDailyMissions(false);
    EXPECT_EQ(log.events, (std::vector<std::string>{"badge:HomeEnter/DailyMissionEnter"}));
    StepSeconds(1.6);
    // The test does not call Save after the rebuild, yet the new list is in the store after 1.6
    // seconds. The nodes array is empty because this test has not asked for a node.
    EXPECT_EQ(Stored(Constant::Setting::DailyMissionProxy),
              R"({"DailyMissionDatas":[{"id":1,"currentValue":0,"isClaimed":false,"targetValue":1},)"
              R"({"id":2,"currentValue":0,"isClaimed":false,"targetValue":3},)"
              R"({"id":3,"currentValue":0,"isClaimed":false,"targetValue":2}],"DailyMissionProgressNodes":[]})");
}

TEST_F(DailyMissionTest, TheRollOverRebuildsOnANewDayOnly) {
    struct Case {
        const char* rule;
        std::int64_t moveBy;  // seconds from 01:00 of the case's day
        bool rebuilt;
    };
    // From 01:00, 22 h 59 min lands on 23:59 of the same day, 23 h 5 s on 00:00:05 of the next,
    // and minus 2 h on 23:00 of the day before.
    const std::vector<Case> cases = {
        {"later the same day: nothing starts again", 22 * kHour + 59 * 60, false},
        {"past midnight: a new list, the points at 0, the nodes claimable again", 23 * kHour + 5, true},
        {"a day skipped while away: one new day all the same", 3 * kDay, true},
        {"the clock set back to the day before: no new day", -2 * kHour, false},
    };
    SetUnlocked(F::DailyMission, true);
    std::int64_t base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Ten days apart, so each case starts on a later day than the one before ended, even after
        // the three-day skip, and the ClockAt below is a new day.
        base += 10 * kDay;
        ClockAt(base + kHour);  // a roll-over of its own, then today's state
        ASSERT_EQ(Daily().GetAllMissions().size(), 3u);
        // 2 of the 3 clicks wanted: progress that a rebuild would visibly reset, on a mission that
        // is not yet done.
        UnifyMissionManager::DoUnifyMission(K::ClickCompany, 2);
        SetCount(T::DailyMissionPoint, 60);
        DailyMissionProgressNodeData& node = Daily().GetDailyMissionProgressNode(1);
        node.SetClaim();
        Daily().GetAllMissions()[0].SetClaimed();

        ClockAt(base + kHour + c.moveBy);
        const bool claimed = Daily().GetAllMissions()[0].isClaimed;
        EXPECT_EQ(!claimed, c.rebuilt);
        EXPECT_EQ(Daily().GetAllMissions()[1].currentValue, c.rebuilt ? 0 : 2);
        EXPECT_EQ(Count(T::DailyMissionPoint), c.rebuilt ? 0 : 60);
        // Asked for again instead of read through node, since a rebuild may drop the record that
        // reference points to.
        EXPECT_EQ(Daily().GetDailyMissionProgressNode(1).IsClaim, !c.rebuilt);
        // The new day's login report reaches the new list.
        if (c.rebuilt) {
            EXPECT_TRUE(Daily().GetAllMissions()[0].CanClaim());
        }
    }
}

TEST_F(DailyMissionTest, TheRollOverStartsTheListEvenWhileTheFunctionIsLocked) {
    // The list is emptied so that the three missions below can only come from the roll-over,
    // which, unlike the checked build, does not wait for the unlock.
    Daily().GetAllMissions().clear();
    ClockAt(kDay + 5);
    ASSERT_EQ(Daily().GetAllMissions().size(), 3u);
    // Locked, so the login report of the new day did not count.
    EXPECT_EQ(Progress(), (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(Daily().RedPoint_Enter(), 0);
}

TEST_F(DailyMissionTest, NodesAreReachedByThePointsAndClaimedOncePerDay) {
    SetUnlocked(F::DailyMission, true);
    Daily().GetAllMissions()[0].SetClaimed();  // the login mission is done from the start
    // The badge knows only nodes the track has asked for.
    SetCount(T::DailyMissionPoint, 55);
    // 55 points are enough for nodes 1 and 2, but neither has a record yet, so there is nothing
    // for the badge to find.
    EXPECT_EQ(Daily().RedPoint_ProgressNode(), 0);
    EXPECT_EQ(Daily().RedPoint_Enter(), 0);

    struct Case {
        std::int32_t id;
        bool arrive;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {2, true}, {3, false}, {9, false}}) {
        SCOPED_TRACE(c.id);
        DailyMissionProgressNodeData& node = Daily().GetDailyMissionProgressNode(c.id);
        EXPECT_EQ(node.IsArrive(), c.arrive) << "55 points; node 9 has no row";
        EXPECT_EQ(node.CanClaim(), c.arrive);
    }
    // Two nodes are claimable here and the result is still 1: it is a flag, not a count.
    EXPECT_EQ(Daily().RedPoint_ProgressNode(), 1);
    EXPECT_EQ(Daily().RedPoint_Enter(), 1);
    // Asking again returns the same record; the first asking order is kept.
    EXPECT_EQ(&Daily().GetDailyMissionProgressNode(1), &Daily().Data.DailyMissionProgressNodes.front());
    // Asking creates a record even for node 9, which has no row, hence four.
    EXPECT_EQ(Daily().Data.DailyMissionProgressNodes.size(), 4u);

    Daily().GetDailyMissionProgressNode(1).SetClaim();
    Daily().GetDailyMissionProgressNode(2).SetClaim();
    EXPECT_FALSE(Daily().GetDailyMissionProgressNode(2).CanClaim());
    EXPECT_EQ(Daily().RedPoint_ProgressNode(), 0);

    // Tomorrow with 20 points: only node 1 comes back.
    ClockAt(kDay + 5);
    // Set after the clock moves, because the roll-over puts the points back to 0. With the claim
    // marks gone, 20 points reach node 1 but not node 2.
    SetCount(T::DailyMissionPoint, 20);
    EXPECT_TRUE(Daily().GetDailyMissionProgressNode(1).CanClaim());
    EXPECT_FALSE(Daily().GetDailyMissionProgressNode(2).CanClaim());
}

TEST_F(DailyMissionTest, ReportsCountOnlyWhileUnlockedAndRaiseTheBadgeWhenOneIsDone) {
    SetUnlocked(F::DailyMission, true);
    Daily().InitDailyMissions(false);
    Daily().GetAllMissions()[0].SetClaimed();  // the login mission is done from the start
    RecordBadge(std::string(Constant::RedPointPath::DailyMissionEnter));
    StartBadgeLog();
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 2);
    EXPECT_TRUE(log.events.empty()) << "2 of 3: nothing to claim yet";
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    // The third click takes the mission from 2 to 3 of 3, and that step raises the badge once.
    EXPECT_EQ(log.events, (std::vector<std::string>{"badge:HomeEnter/DailyMissionEnter"}));
    EXPECT_EQ(Daily().RedPoint_Enter(), 1);

    SetUnlocked(F::DailyMission, false);
    // Two lives would complete this mission, whose target is 2, if the report counted.
    UnifyMissionManager::DoUnifyMission(K::FinishLive, 2);
    EXPECT_EQ(Daily().GetAllMissions()[2].currentValue, 0);
    // The finished click mission is still in the list unclaimed, so the lock alone brings the
    // badge to 0.
    EXPECT_EQ(Daily().RedPoint_Enter(), 0) << "a locked function shows no badge";
}

TEST_F(DailyMissionTest, ASavedListComesBackAndARecordWithoutItsRowWaitsForTheNextDay) {
    SetUnlocked(F::DailyMission, true);
    Daily().InitDailyMissions(false);
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 3);
    Daily().GetDailyMissionProgressNode(2).SetClaim();
    // A record of a row an update removed.
    DailyMissionData gone;
    gone.id = 9;
    gone.targetValue = 4;
    gone.currentValue = 1;
    Daily().GetAllMissions().push_back(gone);
    Daily().Save();
    Restart();
    // Unlocked again after the restart, so that the refusals below come from the missing row and
    // not from the lock.
    SetUnlocked(F::DailyMission, true);
    ASSERT_EQ(Daily().GetAllMissions().size(), 4u);
    EXPECT_EQ(Daily().GetAllMissions()[1].currentValue, 3);
    EXPECT_TRUE(Daily().GetDailyMissionProgressNode(2).IsClaim);
    // This reference is good until the clock moves: the new day's list has three entries, so index
    // 3 no longer exists.
    DailyMissionData& orphan = Daily().GetAllMissions()[3];
    EXPECT_EQ(orphan.GetDRDailyMission(), nullptr);
    EXPECT_FALSE(orphan.CanClaim()) << "without its row the record reads as unfinished and takes no report";
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    EXPECT_EQ(orphan.currentValue, 1);
    ClockAt(kDay + 5);
    EXPECT_EQ(Daily().GetAllMissions().size(), 3u) << "the new day's list follows the table";
}

}  // namespace
}  // namespace QXGame
