// The mission widgets on live proxies: the tracker's choice of mission and its claim, the
// points track's bar (an empty node table included) and its nodes' claims.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/missions/DayMissionForms.h"
#include "progression/missions/DayMissionFixture.h"
#include "progression/missions/MainMissionForms.h"
#include "ui/ProgressLiner.h"
#include "ui/rewards/RewardItemShow.h"

namespace QXGame {
namespace {

using K = UnifyMissionType;
using T = GameItemType;

// Puts two small main-mission groups on top of the daily and seven-day tables, so the tracker and
// the points track can both be tested on live proxies from one fixture.
class MissionWidgetsTest : public MissionTest::DayMissionFixture {
protected:
    // The base tables go in first. They hold the daily point rows (20, 50, 100) that the track
    // tests count on.
    void FillTables() override {
        DayMissionFixture::FillTables();
        // The kinds differ inside group 1 so that two company clicks finish mission 1 and leave
        // mission 2 untouched. Mission 3 has no reward of its own, so claiming it cannot disturb
        // the coin count.
        AddRows<DRMainMission>({{.Id = 1, .Mission = MissionTest::Spec(K::ClickCompany, 2), .Group = 1, .Rewards = {Item(T::Coin, 7)}},
                                {.Id = 2, .Mission = MissionTest::Spec(K::FinishLive, 1), .Group = 1, .Rewards = {Item(T::Diamond, 3)}},
                                {.Id = 3, .Mission = MissionTest::Spec(K::ClickCompany, 1), .Group = 2}});
        AddRows<DRMainMissionGroupReward>({{.Id = 1, .Group = 1, .Rewards = {Item(T::Coin, 30)}, .GroupType = 2},
                                           {.Id = 2, .Group = 2, .Rewards = {Item(T::Coin, 5)}, .GroupType = 2}});
    }
    Platform::GameObject& Screen() { return *GetScene().Create("Screen").Get(); }
    // A null reference counts as not shown. Only the object's own flag is read, so a hidden parent
    // makes no difference here.
    static bool Shown(const Platform::GameObjectRef& ref) { return ref.Get() && ref.Get()->ActiveSelf(); }
};

// Walks the main line from its first mission to its end in cumulative steps; each step starts from
// the state the one before it left, so their order matters.
TEST_F(MissionWidgetsTest, TheTrackerShowsTheFirstUnclaimedMissionOfTheCurrentGroup) {
    MissionInfo& tracker = MissionInfo::Build(Screen());
    tracker.OnOpen();
    struct Step {
        const char* state;
        std::function<void()> act;
        std::int32_t shown;  // 0: none
        MissionInfo::InfoState look;
        bool visible;
    };
    // Taken once and kept, because the later steps need group 1 itself, while the proxy's latest
    // group moves on as soon as group 1's reward is claimed.
    MainMissionGroupData* group1 = Main().GetLatestMissionGroupData();
    ASSERT_NE(group1, nullptr);
    const std::vector<Step> steps = {
        {"a new group: its first mission", [] {}, 1, MissionInfo::InfoState::Normal, true},
        {"the first mission done", [] { UnifyMissionManager::DoUnifyMission(K::ClickCompany, 2); }, 1,
         MissionInfo::InfoState::CanClaim, true},
        {"claimed from the tracker: the next one, with the reward granted", [&] { tracker.ClickMission(); }, 2,
         MissionInfo::InfoState::Normal, true},
        {"every mission claimed, the group reward open: no mission", [&] { group1->MainMissionDatas[1].SetClaimed(); }, 0,
         MissionInfo::InfoState::Normal, true},
        {"the group reward claimed: the next group", [&] { group1->SetClaim(); }, 3, MissionInfo::InfoState::Normal, true},
        {"the main line finished: the tracker hides", [&] {
             // Claiming the mission does not end the group: it stays the latest one until its own
             // reward is claimed, so the second call still finds group 2.
             Main().GetLatestMissionGroupData()->MainMissionDatas[0].SetClaimed();
             Main().GetLatestMissionGroupData()->SetClaim();
         },
         0, MissionInfo::InfoState::Normal, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        s.act();
        // Chooses again after every act, so steps that only set a flag on the data are judged in
        // the same way as the reports and the tap.
        tracker.ChangeMission();
        EXPECT_EQ(tracker.Shown() ? tracker.Shown()->id : 0, s.shown);
        EXPECT_EQ(tracker.State(), s.look);
        EXPECT_EQ(tracker.taskButton->gameObject()->ActiveSelf(), s.visible);
        // Button and background part ways while only the group reward is open: the button stays
        // visible, but without a mission there is no background.
        EXPECT_EQ(tracker.backgroundImage->gameObject()->ActiveSelf(), s.visible && s.shown != 0);
    }
    // Only mission 1's 7 coins arrive. The group rewards of 30 and 5 coins stay out because
    // SetClaimed and SetClaim on the records mark them without granting anything.
    EXPECT_EQ(Count(T::Coin), 7) << "the tracker granted mission 1's reward once";
    tracker.OnClose();
}

// The tap is tried with mission 1 at 0 of 2 clicks; the mission must stay on screen, unclaimed and
// unpaid.
TEST_F(MissionWidgetsTest, TheTrackersTapOnAnUnfinishedMissionClaimsNothing) {
    MissionInfo& tracker = MissionInfo::Build(Screen());
    tracker.OnOpen();
    tracker.ClickMission();
    ASSERT_NE(tracker.Shown(), nullptr);
    EXPECT_EQ(tracker.Shown()->id, 1);
    EXPECT_FALSE(tracker.Shown()->isClaimed);
    EXPECT_EQ(Count(T::Coin), 0);
    // The progress text follows reports while open.
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    tracker.ChangeMission();
    EXPECT_NE(tracker.descriptionText->GetText().find("1/2"), std::string::npos) << tracker.descriptionText->GetText();
    tracker.OnClose();
}

// Bar length is points divided by the total, held between 0 and 1: 50 of 100 gives 0.5, and 130 of
// 100 stops at 1.
TEST_F(MissionWidgetsTest, TheBarIsPointsOverTheLargestThresholdAndEmptyWithoutThresholds) {
    struct Case {
        const char* rule;
        std::int32_t total;
        std::int64_t points;
        float bar;
    };
    const std::vector<Case> cases = {
        {"no node rows: an empty bar, not 0/0", 0, 0, 0.0f},
        {"no node rows with points held: still empty", 0, 40, 0.0f},
        {"half way", 100, 50, 0.5f},
        {"past the last node: full", 100, 130, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The family is a local copy, so replacing its total changes this case only and the daily
        // tables stay as they are. The lambda keeps its own copy of the number.
        PointsTrackFamily family = DailyMissionUI::Family();
        family.totalPoint = [total = c.total] { return total; };
        MissionPointsTrack& track = MissionPointsTrack::Build(Screen(), family, {});
        track.OnInit();
        track.SetProgress(c.points);
        // The float comparison would fail on NaN too; asking first names the 0/0 cause in the
        // output.
        EXPECT_FALSE(std::isnan(track.bar->Percent()));
        EXPECT_FLOAT_EQ(track.bar->Percent(), c.bar);
    }
}

// Follows two nodes over the daily reward rows, from one reached and one out of reach to both
// claimed.
TEST_F(MissionWidgetsTest, NodesClaimOnceWhenReachedAndTheLargeOneGrantsItsWholeRow) {
    SetUnlocked(UnifyFunctionType::DailyMission, true);
    using NK = PointsTrackNode::Kind;
    MissionPointsTrack& track = MissionPointsTrack::Build(Screen(), DailyMissionUI::Family(), {NK::Normal, NK::LargeAll});
    track.OnInit();
    // The total comes from the largest row, 100 points, although only the rows for 20 and 50 have
    // a node here.
    EXPECT_EQ(track.TotalPoint(), 100);
    EXPECT_EQ(Daily().Data.DailyMissionProgressNodes.size(), 2u) << "the track asks for its nodes' records";
    // 30 lies between the two thresholds, so it reaches the node at 20 and leaves the one at 50
    // closed.
    SetCount(T::DailyMissionPoint, 30);
    track.OnOpen();
    PointsTrackNode& normal = *track.nodes[0];
    PointsTrackNode& large = *track.nodes[1];
    EXPECT_TRUE(normal.IsProgressChek);
    EXPECT_FALSE(large.IsProgressChek);

    large.Claim();  // 50 points needed
    EXPECT_EQ(Count(T::Diamond), 0);
    normal.Claim();
    normal.Claim();
    EXPECT_EQ(Count(T::Coin), 10) << "node 1's reward, once";
    EXPECT_TRUE(Daily().GetDailyMissionProgressNode(1).IsClaim);

    // Reached while the track is open: the node turns reached at once.
    SetCount(T::DailyMissionPoint, 50);
    // The held item count and the track's progress are both brought to 50, so the data and the
    // display agree before the claim.
    track.SetProgress(50);
    EXPECT_TRUE(large.IsProgressChek);
    EXPECT_TRUE(Shown(large.particle));
    large.Claim();
    large.Claim();
    EXPECT_EQ(Count(T::Diamond), 5);
    // 10 coins from node 1 plus 7 from the large node's row make 17; a repeated claim would show
    // as 24.
    EXPECT_EQ(Count(T::Coin), 17) << "both rewards of the large node's row, once";
    EXPECT_TRUE(Shown(large.tick));
    track.OnClose();
}

}  // namespace
}  // namespace QXGame
