// The one mission record and progress rule: counted and history kinds, the report checks, claim
// states, the report's fan-out to the three families, and the mission texts.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Log.h"
#include "platform/resources/Localization.h"
#include "progression/MissionFixture.h"
#include "progression/UnifyMissionManager.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using MissionTest::Spec;
using MissionTest::TestMission;
using K = UnifyMissionType;
using Ints = std::vector<std::int32_t>;
using Platform::LogLevel;
using Platform::ScopedLogCapture;

class UnifyMissionTest : public MissionTest::MissionFixture {};

// Kinds 1, 2 and 6 as counted kinds (their rows without UseHistoryData).
class CountedBuildingMissionTest : public MissionTest::MissionFixture {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, and a base constructor cannot reach
    // the FillTables override, so the flag is in place before the rows are built.
    CountedBuildingMissionTest() { buildingKindsCounted = true; }
};

TEST_F(UnifyMissionTest, ProgressReadsNeverPassTheTargetAndAFinishedRecordTakesNoMore) {
    // ClickCompany has a row without UseHistoryData, so its value comes from reports alone.
    // Starting at 9 of 10, a report of 5 overshoots the target by 4.
    TestMission mission(K::ClickCompany, 10);
    mission.currentValue = 9;
    EXPECT_EQ(mission.CurrentMissionState(), MissionState::UnFinish);
    mission.DoMission(K::ClickCompany, 5, nullptr);
    EXPECT_EQ(mission.currentValue, 14);  // stored as counted
    EXPECT_EQ(mission.CurrentValue(), 10);  // read clamped
    EXPECT_EQ(mission.saves, 1);
    EXPECT_TRUE(mission.CanClaim());
    EXPECT_EQ(mission.CurrentMissionState(), MissionState::Finishing);
    mission.DoMission(K::ClickCompany, 5, nullptr);  // finished: ignored
    EXPECT_EQ(mission.currentValue, 14);
    EXPECT_EQ(mission.saves, 1);
    // Claiming saves by itself, which takes the count from 1 to 2. IsFinish stays true afterwards,
    // so it cannot tell a claimable mission from a claimed one; CanClaim and the state can.
    mission.SetClaimed();
    EXPECT_EQ(mission.saves, 2);
    EXPECT_FALSE(mission.CanClaim());
    EXPECT_TRUE(mission.IsFinish());
    EXPECT_EQ(mission.CurrentMissionState(), MissionState::AlreadyClaimReward);
}

// The counted rows make the stored value the report's number alone. With history rows the
// building's present state would be part of it, as the next test shows.
TEST_F(CountedBuildingMissionTest, ReportsCountWhenTheirKindAndDataFit) {
    struct Case {
        const char* rule;
        K kind;
        Ints params;
        K reported;
        std::int32_t num;
        // Without a value the report carries a null pointer; Ints{} is a list that exists but has
        // no entries. A kind that needs a building refuses both.
        std::optional<Ints> data;
        std::int64_t want;
        // Separates bad data, which logs one error, from a report that merely does not match,
        // which leaves the value at 0 in silence.
        bool logged;
    };
    // The building kinds accept a building other than their own, so 5 counts for 3.
    // FinishLevelLive compares instead: the reported platform must be at least the mission's
    // parameter, so 3 against 2 counts and 2 against 3 does not.
    const Case cases[] = {
        {"a click counts without data", K::ClickCompany, {}, K::ClickCompany, 1, std::nullopt, 1, false},
        {"a report of another kind does not count", K::ClickCompany, {}, K::FinishLive, 1, std::nullopt, 0, false},
        {"an unlock in building 5 counts for a building-3 mission", K::UnlockTargetBuilding, {3}, K::UnlockTargetBuilding, 1, Ints{5}, 1, false},
        {"staff hired in building 7 count for building 3", K::HireStaffInTargetBuilding, {3}, K::HireStaffInTargetBuilding, 4, Ints{7}, 4, false},
        {"an anchor placed in building 5 counts for building 3", K::SendingAnchorToTargetBuilding, {3}, K::SendingAnchorToTargetBuilding, 1, Ints{5}, 1, false},
        {"a hire without its building is refused and logged", K::HireStaffInTargetBuilding, {3}, K::HireStaffInTargetBuilding, 4, std::nullopt, 0, true},
        {"an unlock with an empty list is refused and logged", K::UnlockTargetBuilding, {3}, K::UnlockTargetBuilding, 1, Ints{}, 0, true},
        {"a platform-2 broadcast counts for platform 2", K::FinishLevelLive, {2}, K::FinishLevelLive, 1, Ints{2}, 1, false},
        {"a platform-3 broadcast counts for platform 2", K::FinishLevelLive, {2}, K::FinishLevelLive, 2, Ints{3}, 2, false},
        {"a platform-2 broadcast does not count for platform 3", K::FinishLevelLive, {3}, K::FinishLevelLive, 1, Ints{2}, 0, false},
        {"a mission without its parameter is refused and logged", K::FinishLevelLive, {}, K::FinishLevelLive, 1, Ints{2}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // A target of 100 is far above the largest report of 4, so no case finishes the record and
        // a refused report cannot be mistaken for one that came too late.
        TestMission mission(c.kind, 100, c.params);
        // A new capture for each case, opened before the report, keeps one case's errors out of
        // the next one's count.
        ScopedLogCapture capture;
        mission.DoMission(c.reported, c.num, c.data ? &*c.data : nullptr);
        EXPECT_EQ(mission.currentValue, c.want);
        // A report is saved once whatever its number: 4 hired staff give a value of 4 and one
        // save. A refused report saves nothing.
        EXPECT_EQ(mission.saves, c.want > 0 ? 1 : 0);
        EXPECT_EQ(capture.Count(LogLevel::Error), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_TRUE(capture.Contains("数据错误, MissionType:" + UnifyMissionTypeName(c.kind)));
        }
    }
}

TEST_F(UnifyMissionTest, AHistoryBuildingMissionShowsItsOwnBuildingAgainAtTheNextRead) {
    // The target of 3 makes the re-read matter: the stored 3 would complete the mission, while the
    // 2 read back from the building does not.
    TestMission mission(K::SendingAnchorToTargetBuilding, 3, {3});
    // Both slots count although the second holds -1, so the history value is 2 and the report's 1
    // brings the stored value to 3.
    Business().GetBuildingData(3).hireAnchor = {4, -1};
    Ints building5{5};
    mission.DoMission(K::SendingAnchorToTargetBuilding, 1, &building5);
    EXPECT_EQ(mission.currentValue, 3);    // building 3's two slots, plus the report
    EXPECT_EQ(mission.CurrentValue(), 2);  // read again: building 3's own state
}

// All cases read one shared state, and reading is not free of side effects: asking about building
// 4 creates its record, and the love-level read changes an anchor.
TEST_F(UnifyMissionTest, HistoryKindsReadTheGamesCurrentState) {
    // Anchors 1 (R), 2 (SR), 3 (SSR) and 5 (SR) owned at levels 2, 3, 4 and 2.
    for (auto [id, level, love] : {std::tuple{1, 2, 2}, {2, 3, 0}, {3, 4, 3}, {5, 2, 1}}) {
        Anchors().AddGirlCharacterData(id);
        Anchors().GetAnchorData(id)->level = level;
        Anchors().GetAnchorData(id)->loveNum = love;
    }
    BuildingData& b3 = Business().GetBuildingData(3);
    b3.isUnlock = true;
    b3.hireStaffCount = 7;
    b3.hireAnchor = {5, -1};  // an emptied slot still counts
    b3.level = 3;
    Business().GetCompanyData().level = 3;
    User().userLevel = 2;
    InvestProxy::InvestData()->investTimes = 12;
    auto& scenes = ProxyManager::LiveProxy()->Data.LiveSceneUnlockDatas;
    // Scene 102 has a record at level 0, so counting records would give 3 where 2 is wanted.
    for (auto [id, level] : {std::pair{101, 1}, {102, 0}, {103, 2}}) {
        scenes.emplace_back().Id = id;
        scenes.back().Level = level;
    }
    ProxyManager::DrawCardProxy()->Data.TotalDrawCards = 30;

    struct Case {
        const char* rule;
        K kind;
        // Apart from the yes-or-no kinds, the target is above the expected value, so a result cut
        // down to the target would not pass for the right one.
        std::int32_t target;
        Ints params;
        // A result of -1 means there is no history value and the record's own count stands. It
        // differs from 0, which is a real reading, such as that of the locked building 4.
        std::int64_t want;
    };
    // The quality kind takes quality first, then level. {2, 3} asks for SR anchors at level 3:
    // anchor 2 qualifies and anchor 5, at level 2, does not. With {2, 2} both do. The love levels
    // 2, 0, 3 and 1 likewise leave two anchors at 2 or more.
    const Case cases[] = {
        {"building 3 is unlocked", K::UnlockTargetBuilding, 1, {3}, 1},
        {"building 4 is not (and gets a record)", K::UnlockTargetBuilding, 1, {4}, 0},
        {"staff hired in building 3", K::HireStaffInTargetBuilding, 10, {3}, 7},
        {"slots of building 3 ever filled", K::SendingAnchorToTargetBuilding, 5, {3}, 2},
        {"level of building 3", K::UpgradeTargetBuildingToTargetLevel, 5, {3}, 3},
        {"the highest owned anchor level", K::UpgradeAnchorToTargetLevel, 10, {1}, 4},
        {"SR anchors at level 3 or more", K::UpgradeTargetQualityAnchorToTargetLevel, 5, {2, 3}, 1},
        {"SR anchors at level 2 or more", K::UpgradeTargetQualityAnchorToTargetLevel, 5, {2, 2}, 2},
        {"anchors at love level 2 or more", K::UpgradeAnchorToTargetIntimacyLevel, 5, {2}, 2},
        {"the head office level", K::UpgradeCompanyToTargetLevel, 5, {}, 3},
        {"the player level", K::UpgradePlayerToTargetLevel, 5, {}, 2},
        {"anchor 3's level", K::UpgradeTargetAnchorToTargetLevel, 10, {3}, 4},
        {"investment steps", K::ProcessInvestLevel, 50, {}, 12},
        {"scenes unlocked (level above 0)", K::OwnLiveSceneNum, 5, {}, 2},
        {"cards drawn in all", K::DrawCardTotal, 50, {}, 30},
        {"a day's login is always there", K::DailyLogin, 1, {}, 1},
        {"a counted kind has no history", K::ClickCompany, 5, {}, -1},
        {"a history kind without its parameter keeps the count", K::UpgradeTargetAnchorToTargetLevel, 5, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The address of the vector is never null, so the cases with empty params test an empty
        // list; the null case follows separately.
        EXPECT_EQ(UnifyMissionManager::GetHistoryData(c.kind, c.target, &c.params), c.want);
    }
    EXPECT_EQ(UnifyMissionManager::GetHistoryData(K::TotalProfit, 1, nullptr), -1);  // no parameter list at all
    const Ints none;
    // TotalProfit uses no parameter, yet it needs a list to be present: an empty one gives the
    // current profit, where null gave -1 just above.
    EXPECT_EQ(UnifyMissionManager::GetHistoryData(K::TotalProfit, 1, &none), Business().GetTotalProfitPerSeconds());
    // The love-level read repaired anchor 2's love level of 0 and asked for the roster's save.
    EXPECT_EQ(Anchors().GetAnchorData(2)->loveNum, 1);
    EXPECT_TRUE(Anchors().HasPendingSave());

    // A record of a history kind takes the value in place of what it counted.
    TestMission company(K::UpgradeCompanyToTargetLevel, 5);
    company.currentValue = 1;
    // This read also writes: the head office is at level 3, so the stored 1 becomes 3 without any
    // report.
    EXPECT_EQ(company.CurrentValue(), 3);
    EXPECT_EQ(company.currentValue, 3);
}

// A history kind follows the game's value downwards too. With a target of 1 the state goes from
// unfinished to claimable and back, as long as the reward has not been claimed.
TEST_F(UnifyMissionTest, TheProfitMissionCanFallBackFromClaimable) {
    TestMission profit(K::TotalProfit, 1);
    EXPECT_EQ(profit.CurrentMissionState(), MissionState::UnFinish);  // nothing earns yet
    Business().GetBuildingData(1).Unlock();
    // Asserted because the claimable state below means nothing unless building 1 really earns.
    ASSERT_GT(Business().GetTotalProfitPerSeconds(), 0);
    EXPECT_EQ(profit.CurrentMissionState(), MissionState::Finishing);
    Business().GetBuildingData(1).isUnlock = false;
    // The flag was cleared directly instead of through a BuildingData method, so the total has to
    // be recomputed before the state is read again.
    BuildingData::RefreshBusinessTotalProfit();
    EXPECT_EQ(profit.CurrentMissionState(), MissionState::UnFinish);
}

// The three families are set up with the same kind and target, and then the same report is sent
// twice: once with the seven-day and daily activities locked, once with both unlocked.
TEST_F(UnifyMissionTest, AReportGoesToTheMainTheSevenDayThenTheDailyMissions) {
    // Each family holds one mission of kind 3 already claimable, so a report of any kind
    // refreshes every family's badge.
    AddRows<DRSevenDayActivityMission>({{.Id = 1, .Mission = Spec(K::ClickCompany, 1), .Days = 1}});
    AddRows<DRDailyMission>({{.Id = 1, .Mission = Spec(K::ClickCompany, 1)}});
    AddRows<DRMainMission>({{.Id = 1, .Mission = Spec(K::ClickCompany, 1), .Group = 1}});
    AddRows<DRMainMissionGroupReward>({{.Id = 1, .Group = 1, .GroupType = 2}});
    // Stops the test here if the rows gave no main mission, since the next line writes through the
    // pointer.
    ASSERT_NE(Main().GetLatestMainMissionData(), nullptr);
    Main().GetLatestMainMissionData()->currentValue = 1;
    SevenDayActivityMissionData week;
    // The id ties the record to the table row added above. The target is set by hand because the
    // record is built here and not by its proxy.
    week.id = 1;
    week.targetValue = 1;
    week.currentValue = 1;
    SevenDay().Data.SevenDayActivityMissionDatas.InsertOrAssign(1, std::vector<SevenDayActivityMissionData>{week});
    DailyMissionData today;
    today.id = 1;
    today.targetValue = 1;
    // The daily record has no progress yet, so it is the one record that the second report can
    // still move, from 0 to 1. The other two already stand at 1 of 1.
    Daily().Data.DailyMissionDatas = {today};

    RecordBadge(std::string(Constant::RedPointPath::MainMission));
    RecordBadge(std::string(Constant::RedPointPath::SevenDayOpenServerEnter));
    RecordBadge(std::string(Constant::RedPointPath::DailyMissionEnter));
    RecordMissions();
    // The log is started after the setup because the expectations compare the whole event list,
    // where one stray event would fail the test.
    StartBadgeLog();

    // Both activities still locked: only the main missions hear it.
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    // The comparison checks order as well as content. The mission event comes after the badge, and
    // 3x1 is the report's kind and number.
    EXPECT_EQ(log.events, (std::vector<std::string>{"badge:MainMission", "mission:3x1"}));
    EXPECT_EQ(Daily().Data.DailyMissionDatas[0].currentValue, 0);

    auto* unlocks = ProxyManager::UnifyFunctionUnlockProxy();
    unlocks->SetFunctionUnlockState(UnifyFunctionType::SevenDayOpenServerActivity, UnifyFunctionState::Unlock);
    unlocks->SetFunctionUnlockState(UnifyFunctionType::DailyMission, UnifyFunctionState::Unlock);
    // Cleared after the unlock calls, so whatever those log stays out of the comparison for the
    // second report.
    log.Clear();
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    EXPECT_EQ(Daily().Data.DailyMissionDatas[0].currentValue, 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"badge:MainMission", "badge:HomeEnter/SevenDayOpenServerEnter",
                                                    "badge:HomeEnter/DailyMissionEnter", "mission:3x1"}));
}

// Anchor 7 with a name for the anchor texts.
class MissionTextTest : public MissionTest::MissionFixture {
protected:
    void FillTables() override {
        MissionFixture::FillTables();
        DRAnchor mia = AnchorRow(7, 1, 10);
        // The name is a dictionary key and not the text shown: the test below maps Anchor7 to Mia
        // and expects Mia in the result.
        mia.Name = "Anchor7";
        AddRows<DRAnchor>({mia});
    }
};

TEST_F(MissionTextTest, MissionTextsFillTheKindsFormat) {
    Platform::LocalizationService dictionary(assets);
    // The numeric keys are the Msg values of the fixture's rows, 6000 plus the kind. Which value
    // fills {0} depends on the kind: 6002 puts the number there and the building in {1}, while
    // 6008 puts the building first. 6012 also takes its parameter as {0}, though its text shows
    // {1} earlier.
    for (auto [key, text] : {std::pair{"6001", "Unlock {0}"}, {"6002", "Hire {0} staff in {1}"},
                             {"6008", "Raise {0} to level {1}"}, {"6010", "Train {0} to level {1}"},
                             {"6012", "Stream {1} times on platform {0}+"}, {"6013", "Reach investment {0}"},
                             {"6019", "Train {0} {1} anchors to level {2}"}, {"6003", "Tap the office {0} times"},
                             {"6025", "{0} anchors at love {1}"}, {"Building_3", "Cafe"}, {"Anchor7", "Mia"}}) {
        dictionary.AddRawString(key, text);
    }
    // The global now points at a local object, so it has to be cleared before this function ends.
    GameEntry::Localization = &dictionary;

    struct Case {
        K kind;
        std::int32_t num;
        std::optional<Ints> params;
        std::string want;
    };
    // For the quality kind the number is the count and the parameters are quality and level: 1
    // with {3, 10} fills in 1, SSR and 10. When the parameters or the row are missing, the text is
    // empty and no partly filled format appears.
    const Case cases[] = {
        {K::UnlockTargetBuilding, 1, Ints{3}, "Unlock Cafe"},
        {K::HireStaffInTargetBuilding, 15, Ints{3}, "Hire 15 staff in Cafe"},
        {K::UpgradeTargetBuildingToTargetLevel, 4, Ints{3}, "Raise Cafe to level 4"},
        {K::UpgradeTargetAnchorToTargetLevel, 10, Ints{7}, "Train Mia to level 10"},
        {K::FinishLevelLive, 3, Ints{2}, "Stream 3 times on platform 2+"},
        {K::ProcessInvestLevel, 12, Ints{}, "Reach investment " + InvestData::ConvertToLevelShow(12)},
        {K::UpgradeTargetQualityAnchorToTargetLevel, 1, Ints{3, 10}, "Train 1 SSR anchors to level 10"},
        {K::ClickCompany, 20, Ints{}, "Tap the office 20 times"},
        {K::UpgradeAnchorToTargetIntimacyLevel, 2, Ints{4}, "2 anchors at love 4"},
        {K::HireStaffInTargetBuilding, 15, std::nullopt, ""},  // parameters missing
        {K::OwnLiveSceneLevel, 1, Ints{}, ""},                 // no UnifyMission row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(UnifyMissionManager::GetDescription(c.kind, c.num, c.params ? &*c.params : nullptr), c.want);
    }
    EXPECT_EQ(UnifyMissionManager::GetProcessText(K::ClickCompany, 3, 20), "3/20");
    // Investment progress is converted on both sides of the slash, whereas clicks are printed as
    // plain numbers.
    EXPECT_EQ(UnifyMissionManager::GetProcessText(K::ProcessInvestLevel, 12, 45),
              InvestData::ConvertToLevelShow(12) + "/" + InvestData::ConvertToLevelShow(45));
    // Reached even when a case fails, since EXPECT does not leave the function. Otherwise later
    // code would use a destroyed dictionary.
    GameEntry::Localization = nullptr;
}

}  // namespace
}  // namespace QXGame
