// Main missions: groups played in the reward table's order, reports, badges, group claims by
// group type (with their mends), training plans, and old saved documents.
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "core/states/GameStateServices.h"
#include "core/states/GameStates.h"
#include "platform/kernel/Log.h"
#include "progression/MissionFixture.h"
#include "tables/Constant.h"
#include "ui/home/UIMainForm.h"

namespace QXGame {
namespace {

using MissionTest::Spec;
using K = UnifyMissionType;
using T = GameItemType;
using Ints = std::vector<std::int32_t>;
using Platform::LogLevel;
using Platform::ScopedLogCapture;

// Plays a short main line from its first group to its end and checks what each step grants, logs,
// saves and announces. Small tables define the groups, and the row order of the reward table
// decides which group comes next. A test moves forward by claiming the missions of the current
// group and then the group itself, after which Current gives the following group. Training plans
// read the same claimed groups, so progress made here also decides which anchor is shown next. The
// derived fixture at the end starts from a saved document instead of an empty one.
class MainMissionTest : public MissionTest::MissionFixture {
protected:
    // Groups 1, 2 and 4 have three, one and one missions. The clothes reward of group 2 names
    // anchor 1 and clothes 14, while that of group 4 has the anchor id alone, which the test of
    // the short reward relies on.
    void FillTables() override {
        MissionFixture::FillTables();
        AddRows<DRMainMission>({{.Id = 1, .Mission = Spec(K::ClickCompany, 2), .Group = 1},
                                {.Id = 2, .Mission = Spec(K::FinishLive, 1), .Group = 1},
                                {.Id = 3, .Mission = Spec(K::UpgradeCompanyToTargetLevel, 2), .Group = 1},
                                {.Id = 4, .Mission = Spec(K::ClickCompany, 1), .Group = 2},
                                {.Id = 5, .Mission = Spec(K::UpgradeCompanyToTargetLevel, 3), .Group = 4}});
        // Played in this order; group 3 has no missions; the last row repeats group 1.
        AddRows<DRMainMissionGroupReward>(
            {{.Id = 1, .Group = 1, .Rewards = {Item(T::Coin, 30), Item(T::Diamond, 20)}, .PlotID = 0, .GroupType = 2},
             {.Id = 2, .Group = 2, .Rewards = {Item(T::AnchorClothes, 1, {1, 14}), Item(T::Diamond, 50)}, .PlotID = 0, .GroupType = 1},
             {.Id = 3, .Group = 3, .Rewards = {Item(T::Coin, 5)}, .PlotID = 0, .GroupType = 7},
             {.Id = 4, .Group = 4, .Rewards = {Item(T::AnchorClothes, 1, {1}), Item(T::Diamond, 10)}, .PlotID = 6, .GroupType = 2},
             {.Id = 5, .Group = 1, .Rewards = {Item(T::Coin, 999)}, .PlotID = 0, .GroupType = 2}});
        // The first plan has no groups, so it is complete from the start.
        AddRows<DRTrainingPlans>({{.Id = 1, .AnchorID = 5, .MainMissionGroups = {}, .UIForm = 10006},
                                  {.Id = 2, .AnchorID = 1, .MainMissionGroups = {1, 2}, .UIForm = 10006},
                                  {.Id = 3, .AnchorID = 2, .MainMissionGroups = {3, 4}, .UIForm = 10018}});
    }

    // For use only while a group is left. Once the main line is finished the lookup returns null,
    // and the expectation reports that but doesn't stop the dereference.
    MainMissionGroupData& Current() {
        MainMissionGroupData* group = Main().GetLatestMissionGroupData();
        EXPECT_NE(group, nullptr);
        return *group;
    }
    // Claims every mission of the current group without its rewards.
    void ClaimMissions() {
        // Progress isn't checked here: a mission still at 0 of 2 is claimed too, so tests can
        // advance without sending reports.
        for (MainMissionData& mission : Current().MainMissionDatas) mission.SetClaimed();
    }
    Ints MissionIds(const MainMissionGroupData& group) {
        Ints ids;
        for (const MainMissionData& mission : group.MainMissionDatas) ids.push_back(mission.id);
        return ids;
    }
    // Writes to the same log as the badge recorder, so a test can check the order of the two kinds
    // of event.
    void RecordRefresh() {
        Main().RefreshMainMissionEvent.AddListener(
            EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "refresh", [this] { log.Add("refresh"); }));
    }
};

TEST_F(MainMissionTest, TheFirstStartMakesAndSavesTheFirstGroup) {
    // The group is there before the test body has done anything, so it was made during start-up.
    ASSERT_EQ(Main().Data.MainMissionGroupDatas.size(), 1u);
    const MainMissionGroupData& group = Main().Data.MainMissionGroupDatas.front();
    EXPECT_EQ(group.groupID, 1);
    EXPECT_EQ(MissionIds(group), (Ints{1, 2, 3}));
    // Lets time run on so that the save is written before the stored text is read.
    StepSeconds(1.6);
    // The target values are copied from the mission table into the save: 2, 1 and 2 for missions 1
    // to 3. The text comparison also fixes the key order.
    EXPECT_EQ(Stored(Constant::Setting::MainMissionProxy),
              R"({"MainMissionGroupDatas":[{"groupID":1,"isClaimed":false,"MainMissionDatas":[)"
              R"({"id":1,"currentValue":0,"isClaimed":false,"targetValue":2},)"
              R"({"id":2,"currentValue":0,"isClaimed":false,"targetValue":1},)"
              R"({"id":3,"currentValue":0,"isClaimed":false,"targetValue":2}]}],"TrainingPlansAlreadyShowAnchorIDs":[]})");
}

TEST_F(MainMissionTest, TheTrackerRefreshesForTheCurrentMissionsKindAndTheBadgeForAnyClaimable) {
    RecordRefresh();
    RecordBadge(std::string(Constant::RedPointPath::MainMission));
    StartBadgeLog();
    // Mission 2 (a broadcast) completes, but the current mission is mission 1 (office taps).
    UnifyMissionManager::DoUnifyMission(K::FinishLive, 1);
    // No "refresh" here, because the reported kind differs from that of the current mission; the
    // badge looks at the whole group.
    EXPECT_EQ(log.events, (std::vector<std::string>{"badge:MainMission"}));
    log.Clear();
    UnifyMissionManager::DoUnifyMission(K::ClickCompany, 1);
    // One tap of the two needed: the tracker refreshes on partial progress, and the badge repeats
    // because mission 2 is still waiting to be claimed.
    EXPECT_EQ(log.events, (std::vector<std::string>{"refresh", "badge:MainMission"}));
    EXPECT_EQ(Main().GetRedPoint(), 1);  // mission 2
    // The level is changed directly, with no report, so the higher count shows that the level is
    // read when the badge is asked for.
    Business().GetCompanyData().level = 2;
    EXPECT_EQ(Main().GetRedPoint(), 2);  // and mission 3 reads the head office's level
    log.Clear();
    // No mission in these tables is of this kind, so it moves no progress and causes no tracker
    // refresh.
    UnifyMissionManager::DoUnifyMission(K::DrawCard, 1);  // any report repeats the badge while one waits
    EXPECT_EQ(log.events, (std::vector<std::string>{"badge:MainMission"}));
}

TEST_F(MainMissionTest, ANormalGroupGrantsItsRewardsOnceThenTheNextGroupStarts) {
    RecordUnlockTriggers();
    // Claimed with no progress at all, so the "1" in the text counts claimed missions and not
    // completed ones.
    Main().GetLatestMainMissionData()->SetClaimed();
    EXPECT_EQ(Main().GetProgressText(), "(<color=#ffe953>1</color>/3)");
    EXPECT_FALSE(Current().CanClaimReward());
    Current().TryClaimGroupReward();  // missions left: nothing happens
    EXPECT_EQ(Count(T::Coin), 0);

    ClaimMissions();
    EXPECT_TRUE(Current().CanClaimReward());
    // All three missions are claimed and no longer count, which leaves the group reward as the
    // single open item.
    EXPECT_EQ(Main().GetRedPoint(), 1);  // the group reward
    MainMissionGroupData& first = Current();
    first.TryClaimGroupReward();
    // Group 1 has two reward rows; 30 comes from the first, not 999 from the repeated one.
    EXPECT_EQ(Count(T::Coin), 30);
    EXPECT_EQ(Count(T::Diamond), 20);
    EXPECT_TRUE(first.isClaimed);
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0], (UnifyFunctionUnlockTrigger{UnifyFunctionUnlockTrigger::Kind::MainMissionGroup, 0, 1}));
    first.TryClaimGroupReward();  // claimed: a second click does nothing
    EXPECT_EQ(Count(T::Coin), 30);

    MainMissionGroupData& second = Current();
    EXPECT_EQ(second.groupID, 2);
    EXPECT_EQ(MissionIds(second), (Ints{4}));
    EXPECT_EQ(second.MainMissionDatas[0].currentValue, 0);
}

TEST_F(MainMissionTest, ATrainingPlanGroupDressesItsAnchorAndPlaysItsStory) {
    ClaimMissions();
    Current().TryClaimGroupReward();
    // The anchor must be owned before the claim, since the clothes go into her data and are read
    // back from there.
    Anchors().AddGirlCharacterData(1);
    EnterState<GameState_Home>();
    // Group 2 is now current; its group type 1 makes this claim end in a story and not in a plain
    // grant.
    ClaimMissions();
    MainMissionGroupData& plan = Current();
    EXPECT_EQ(plan.GetPlotID(), 3);  // PlotID 0 plays story 3
    plan.TryClaimGroupReward();
    AnchorData& anchor = *Anchors().GetAnchorData(1);
    EXPECT_EQ(anchor.clothes, (Ints{14}));
    EXPECT_EQ(anchor.selectClothes, 14);  // worn at once
    // Clothes put on at once are not left in the list of new ones.
    EXPECT_TRUE(anchor.newClothes.empty());
    // 20 from group 1 and 50 from group 2, so the reward after the clothes is granted as well.
    EXPECT_EQ(Count(T::Diamond), 70);
    EXPECT_TRUE(plan.isClaimed);
    // The claim only requests the change of state; the target is checked for presence before it is
    // read.
    ASSERT_TRUE(GameStateManager::TargetGameStateType.has_value());
    EXPECT_EQ(*GameStateManager::TargetGameStateType, std::type_index(typeid(GameState_Plot)));
}

TEST_F(MainMissionTest, AnUnknownGroupTypeAndAShortClothesRewardDoNotStallTheStory) {
    for (int i = 0; i < 2; ++i) {  // groups 1 and 2
        ClaimMissions();
        Current().TryClaimGroupReward();
    }
    // Taken after groups 1 and 2, so the later comparison measures group 4 alone.
    const std::int64_t diamonds = Count(T::Diamond);

    // Group 3 has no missions (claimable at once) and group type 7: a normal group, logged.
    MainMissionGroupData& odd = Current();
    EXPECT_EQ(odd.groupID, 3);
    // With no missions there is nothing left unclaimed, so the condition holds at once.
    EXPECT_TRUE(odd.CanClaimReward());
    {
        ScopedLogCapture capture;
        odd.TryClaimGroupReward();
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "group 3 has group type 7; claimed as a normal reward group"));
    }
    EXPECT_TRUE(odd.isClaimed);
    // 30 from group 1 and 5 from this group: the unknown type still pays out in full.
    EXPECT_EQ(Count(T::Coin), 35);

    // Group 4's mission reads the head office's level as soon as the group exists.
    Business().GetCompanyData().level = 3;
    MainMissionGroupData& shortClothes = Current();
    EXPECT_EQ(shortClothes.groupID, 4);
    EXPECT_EQ(shortClothes.GetPlotID(), 6);
    // Level 3 meets the target of mission 5 without any report having been sent.
    EXPECT_EQ(shortClothes.GetCanClaimMissionCount(), 1);
    ClaimMissions();
    {
        ScopedLogCapture capture;
        shortClothes.TryClaimGroupReward();
        // The reward lists the anchor id only, so there are no clothes to hand over; the claim
        // logs this and goes on with the remaining rewards.
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "group 4 has a clothes reward without its anchor and clothes ids"));
    }
    EXPECT_EQ(Count(T::Diamond), diamonds + 10);  // the reward after the clothes still came
    EXPECT_TRUE(shortClothes.isClaimed);

    // The repeated row of group 1 is skipped: the main line is finished.
    EXPECT_EQ(Main().GetLatestMissionGroupData(), nullptr);
    EXPECT_EQ(Main().GetLatestMainMissionData(), nullptr);
    EXPECT_EQ(Main().GetRedPoint(), 0);
    // Still 35: the 999 coins of the repeated row were not granted.
    EXPECT_EQ(Count(T::Coin), 35);
}

TEST_F(MainMissionTest, TrainingPlansFollowTheirGroupsAndAreShownOncePerAnchor) {
    // No anchor or form in the tables has the number -9, so the checks below prove that both
    // outputs were written.
    std::int32_t last = -9, form = -9;
    // Returns the anchor whose plan comes next and writes the anchor of the last completed plan.
    // Here plan 1 is complete and plan 2 is next, so the answers are 1 and 5.
    EXPECT_EQ(Main().GetTrainingPlansShowAnchor(last, form), 1);
    EXPECT_EQ(last, 5);  // the plan without groups counts as complete
    EXPECT_EQ(form, 10006);
    // This overload takes a list of groups, and an empty list counts as claimed. The calls below
    // take an anchor id and look up the groups of her plan.
    EXPECT_TRUE(Main().IsAllMissionGroupClaimed(Ints{}));
    EXPECT_TRUE(Main().IsAllMissionGroupClaimed(5));
    EXPECT_FALSE(Main().IsAllMissionGroupClaimed(1));
    EXPECT_FALSE(Main().IsAllMissionGroupClaimed(9));  // no plan names anchor 9

    // The home state and the home form ask through the hooks the proxy installed.
    EXPECT_TRUE(Main().CheckAndShowTrainingPlansUI({}, {}, true));
    EXPECT_TRUE(GameStateServices::TrainingPlanWaiting());
    ASSERT_TRUE(UIMainForm::TrainingPlansShowAnchor);
    // The pair holds the anchor to show first and the last completed one second, the same answers
    // as above.
    EXPECT_EQ(UIMainForm::TrainingPlansShowAnchor(), (std::pair<std::int32_t, std::int32_t>{1, 5}));
    Main().SetTrainingPlansShowAnchor(1);
    // The repeated call must not add the anchor a second time to the saved list.
    Main().SetTrainingPlansShowAnchor(1);
    EXPECT_EQ(Main().Data.TrainingPlansAlreadyShowAnchorIDs, (Ints{1}));
    EXPECT_FALSE(Main().CheckAndShowTrainingPlansUI({}, {}, false));
    EXPECT_FALSE(GameStateServices::TrainingPlanWaiting());

    // Claims groups 1 and 2, which together make up the plan of anchor 1.
    for (int i = 0; i < 2; ++i) {
        ClaimMissions();
        Current().TryClaimGroupReward();
    }
    EXPECT_EQ(Main().GetTrainingPlansShowAnchor(last, form), 2);
    EXPECT_EQ(last, 1);
    // The form belongs to the plan that comes next: 10018 is in the row of anchor 2, while the
    // completed plan of anchor 1 has 10006.
    EXPECT_EQ(form, 10018);
    EXPECT_TRUE(Main().IsAllMissionGroupClaimed(1));
    EXPECT_TRUE(GameStateServices::TrainingPlanWaiting());  // anchor 2 not shown yet
    for (int i = 0; i < 2; ++i) {
        Business().GetCompanyData().level = 3;
        ClaimMissions();
        Current().TryClaimGroupReward();
    }
    // With groups 3 and 4 claimed no plan is left, which is reported as -1, while the last
    // completed anchor is still written.
    EXPECT_EQ(Main().GetTrainingPlansShowAnchor(last, form), -1);
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(Main().CheckAndShowTrainingPlansUI({}, {}, true));
}

// Runs the same tables on top of a save in which group 1 is finished and group 2 is under way.
class MainMissionOldSaveTest : public MainMissionTest {
protected:
    void FillTables() override {
        MainMissionTest::FillTables();
        // Stored while the tables are filled, because the proxy has already loaded its data by the
        // time a test body runs.
        settings->SetString(Constant::Setting::MainMissionProxy, kOldDocument);
    }
    static constexpr const char* kOldDocument =
        R"({"MainMissionGroupDatas":[{"groupID":1,"isClaimed":true,"MainMissionDatas":[)"
        R"({"id":1,"currentValue":2,"isClaimed":true,"targetValue":2},{"id":2,"currentValue":1,"isClaimed":true,"targetValue":1},)"
        R"({"id":3,"currentValue":2,"isClaimed":true,"targetValue":2}]},)"
        R"({"groupID":2,"isClaimed":false,"MainMissionDatas":[{"id":4,"currentValue":3,"isClaimed":false,"targetValue":1}]}],)"
        R"("TrainingPlansAlreadyShowAnchorIDs":[1]})";
};

TEST_F(MainMissionOldSaveTest, AnOldDocumentLoadsWhereItStopped) {
    EXPECT_EQ(Current().groupID, 2);
    MainMissionData& mission = *Main().GetLatestMainMissionData();
    EXPECT_EQ(mission.id, 4);
    EXPECT_EQ(mission.currentValue, 3);  // above the target, as a report can leave it
    // The getter limits the value to the target, min(3, 1) = 1, while the stored field keeps the
    // 3.
    EXPECT_EQ(mission.CurrentValue(), 1);
    // The document holds no mission type; it is found through id 4 in the mission table.
    EXPECT_EQ(mission.MissionType(), K::ClickCompany);
    EXPECT_TRUE(Main().IsTrainingPlansShowAnchor(1));
    // Writing the data out again gives the same text, so loading neither trims the 3 nor changes
    // the key order.
    EXPECT_EQ(Main().ProxyDataJson(), kOldDocument);
}

}  // namespace
}  // namespace QXGame
