// The transition cover (opening over a mutex dialog, the load action after its opening, waiting
// for the broadcast form's event) and the settlement (the heat count-up and bar, the fans, the
// reward page, one roll and one payment per opening, where Claim leads).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anchors_live/setup/SetupFixture.h"
#include "core/data/DataTableAccess.h"
#include "core/framework/EventManager.h"
#include "core/states/ChangeGameStateData.h"
#include "tables/Constant.h"
#include "ui/ProgressLiner.h"
#include "ui/rewards/GeneralRewardUI.h"

namespace QXGame::LiveSetupTest {
namespace {

using T = GameItemType;

// Plays the transition cover and the settlement form by stepping frames and seconds, and checks
// their state at chosen moments. The cover is started through its static entry, runs its load
// action after the opening animation, and stays until the finish event arrives. The settlement
// gets a hand-built broadcast record: its score page counts up, Continue rolls the rewards and
// slides to the reward page, and Claim pays and leaves. The roll happens inside Continue, so its
// draws must be scripted before that tap.
class LiveTransitionTest : public SetupFixture {};

TEST_F(LiveTransitionTest, ACoverWithoutALoadActionStillPlaysAndWaitsForTheBroadcastForm) {
    constexpr int32_t kMutexDialog = 10016;
    ASSERT_TRUE(FormTemplates::RegisterPlaceholder(kMutexDialog, UIComponentExtend::AssetPathOf(kMutexDialog)));
    ASSERT_NE(OpenForm<UGuiForm>(kMutexDialog), nullptr);
    // An empty action is allowed: the cover must skip the call yet still count the load step as
    // done, which LoadActionRan shows below.
    LiveTransitionUI::Transition({});
    EXPECT_FALSE(EventSystemTool::IsHolding()) << "input stays on while the cover loads";
    ASSERT_TRUE(StepUntil([&] { return Form(kTransition) != nullptr; }, 5)) << "a mutex dialog does not hold the cover back";
    auto* cover = dynamic_cast<LiveTransitionUI*>(Form(kTransition));
    // Long enough for the opening to end and the looping idle to begin; the next test finds that
    // the opening is still playing at 0.4 seconds.
    StepSeconds(0.6f);
    EXPECT_TRUE(cover->LoadActionRan());
    EXPECT_EQ(cover->skeletonGraphic.Get()->GetCurrent(0)->Animation(), "idle");
    StepSeconds(5.0f);
    ASSERT_NE(Form(kTransition), nullptr) << "it waits for the broadcast form";
    EventManager::NotifyEvent(Constant::Event::NotifyFinishLiveTransition);
    // The event switches the animation at once, without a step in between. The cover is still
    // there 0.3 seconds later and gone by 0.7, so it closes after the closing animation and not on
    // the event.
    EXPECT_EQ(cover->skeletonGraphic.Get()->GetCurrent(0)->Animation(), "Finish");
    StepSeconds(0.3f);
    EXPECT_NE(Form(kTransition), nullptr);
    StepSeconds(0.4f);
    EXPECT_EQ(Form(kTransition), nullptr);
    // A closed cover must have taken its listener off, or a later event would reach a form that is
    // gone.
    EXPECT_EQ(EventManager::ListenerCount(Constant::Event::NotifyFinishLiveTransition), 0);
    Form(kMutexDialog)->Close();
    StepFrames(2);
    // The fixture's TearDown unregisters a fixed list of forms, and this dialog is not in it.
    FormTemplates::Unregister(kMutexDialog);
}

TEST_F(LiveTransitionTest, TheLoadActionRunsOnceWhenTheOpeningHasPlayed) {
    int runs = 0;
    LiveTransitionUI::Transition([&] { ++runs; });
    ASSERT_TRUE(StepUntil([&] { return Form(kTransition) != nullptr; }, 5));
    // Stops short of the end of the opening, to show that the action is not run when the cover
    // appears.
    StepSeconds(0.4f);
    EXPECT_EQ(runs, 0);
    StepSeconds(2.5f);
    EXPECT_EQ(runs, 1) << "the looping idle does not run it again";
}

class LiveSettlementTest : public SetupFixture {
protected:
    void SetUp() override {
        SetupFixture::SetUp();
        Owned(6);
        GameStateManager::RunState<GameState_Live>();
        for (int32_t id : {10005})
            ASSERT_TRUE(FormTemplates::RegisterPlaceholder(id, UIComponentExtend::AssetPathOf(id)));
    }
    void TearDown() override {
        // The base unregisters only its own ids, so 10005, registered in SetUp, is taken out here
        // first.
        FormTemplates::Unregister(10005);
        SetupFixture::TearDown();
    }
    // A broadcast on a platform of that target with rooms of anchor 1 (no style match, so a
    // room's heat is 0.7 x (charm + talent)) at the given charm.
    LiveSceneDataPtr Broadcast(int64_t target, std::vector<int32_t> charms) {
        // Fills the member and not a local, because the record is created from its address. A
        // second call overwrites the same row, so read what you need from an earlier record before
        // building the next.
        platform = DRLivePlatform{.Id = 1, .LocationName = "4201", .TargetHeatValue = static_cast<int32_t>(target), .UnlockByPlayerLevel = 1};
        LiveSceneDataPtr record = LiveSceneData::Create(&platform);
        record->LiveSceneUnlockData = &Live().GetLiveSceneUnlockData(101);
        auto anchor = std::make_shared<LiveAnchorData>();
        anchor->AnchorData = &Owned(1);
        // A plain pointer back to the record, which owns the anchor and the rooms through its
        // lists. The record must therefore outlive their use, and no ownership cycle arises.
        anchor->LiveSceneData = record.get();
        record->LiveAnchorDataList.push_back(anchor);
        // One room per charm value, all sharing the one anchor; an empty list gives a broadcast
        // without heat.
        for (int32_t charm : charms) {
            auto room = std::make_shared<LiveRoomData>();
            room->LiveSceneData = record.get();
            room->LiveAnchorData = anchor;
            room->BaseCharmCount = charm;
            record->LiveRoomDataList.push_back(room);
        }
        return record;
    }
    LiveSettlementUI* OpenWith(const LiveSceneDataPtr& record) {
        return OpenForm<LiveSettlementUI>(kSettlement, Bag(record));
    }
    // The filled share of the bar, from 0 to 1. The form must be open, as the node is used without
    // a null check.
    float Bar() { return Node(kSettlement, "ScorePanel/Heat/Bar")->GetComponent<ProgressLiner>()->Percent(); }
    // One roll of the rewards: diamonds, the fragments' count, the owned anchor they are for.
    void ExpectRoll(int32_t diamonds, int32_t fragments) {
        // The three draws are matched in this order. The last picks index 0, the first anchor in
        // the owned list, and its upper bound is the list's size at this moment, so call this
        // after any change to the owned anchors.
        random->Expect(1, 6, diamonds).Expect(1, 4, fragments).Expect(0, static_cast<int32_t>(Anchors().GetAllUnlockAnchorDataList().size()), 0);
    }
    DRLivePlatform platform;
};

TEST_F(LiveSettlementTest, TheHeatCountsUpAgainstTheTargetAndTheBarStopsFull) {
    struct Case {
        const char* rule;
        std::vector<int32_t> charms;
        int64_t targetPerHeat2;  // target = heat x this / 2 (0: a fixed target of 1000)
        float barEnd;
    };
    for (const Case& c : std::vector<Case>{{"no heat: 0 and an empty bar", {}, 0, 0.0f},
                                           {"heat on the target: exactly full", {1000, 400}, 2, 1.0f},
                                           {"twice the target: full, the number counts on", {1000}, 1, 1.0f}}) {
        SCOPED_TRACE(c.rule);
        LiveSceneDataPtr probe = Broadcast(1000, c.charms);
        // The heat is measured on a first record instead of being worked out here, so the targets
        // below follow the anchor's talent by themselves.
        const int32_t heat = probe->GetHeatCount();
        // A factor of 2 gives heat x 2 / 2, a target equal to the heat; a factor of 1 gives half
        // of it. Without heat either would be 0, hence the fixed 1000.
        LiveSceneDataPtr record = Broadcast(c.targetPerHeat2 ? heat * c.targetPerHeat2 / 2 : 1000, c.charms);
        LiveSettlementUI* form = OpenWith(record);
        ASSERT_NE(form, nullptr);
        EXPECT_FLOAT_EQ(Bar(), 0.0f);
        // Part of the way through the count. With half the heat as target, the number is past the
        // target but not yet at its end, so the bar is full while the number still climbs.
        StepSeconds(0.35f);
        if (c.targetPerHeat2 == 1) {
            EXPECT_LT(std::stoi(TextAt(kSettlement, "ScorePanel/Heat/Count")), heat);
            EXPECT_FLOAT_EQ(Bar(), 1.0f) << "full once the count passed the target";
        }
        // After 0.65 seconds in all the count has ended, and the number must be the exact heat,
        // not a rounded step before it.
        StepSeconds(0.3f);
        EXPECT_EQ(TextAt(kSettlement, "ScorePanel/Heat/Count"), std::to_string(heat));
        EXPECT_FLOAT_EQ(Bar(), c.barEnd);
        form->Close();
        StepFrames(2);
    }
}

TEST_F(LiveSettlementTest, FansCountUpInShortFormAndTheRewardCardKeepsHeldAndGainedApart) {
    User().fans = 100;
    Live().AddLiveTimes(1, 1);
    LiveSceneDataPtr record = Broadcast(1000, {});
    LiveSettlementUI* form = OpenWith(record);
    ASSERT_NE(form, nullptr);
    StepSeconds(0.6f);
    EXPECT_EQ(TextAt(kSettlement, "ScorePanel/Fans"), "+70") << "no heat, 100 fans and one broadcast: 70";

    ExpectRoll(3, 2);
    ASSERT_TRUE(Tap(kSettlement, "ScorePanel/ContinueButton").Accepted());
    // Gives the slide time to end: the reward page then stands at 0 and the score page one page
    // width to the left.
    StepSeconds(0.4f);
    EXPECT_NEAR(Platform::GetAnchoredPosition(*Node(kSettlement, "RewardPanel")).x, 0.0f, 0.01f);
    EXPECT_NEAR(Platform::GetAnchoredPosition(*Node(kSettlement, "ScorePanel")).x, -LiveSettlementUI::PageOffset, 0.01f);
    EXPECT_EQ(TextAt(kSettlement, "RewardPanel/PlayerCard/Level"), "lv.1");
    // Still the 100 fans held before the payment; the 70 gained stand in their own field until
    // Claim adds them.
    EXPECT_EQ(TextAt(kSettlement, "RewardPanel/PlayerCard/Fans"), "100");
    EXPECT_EQ(TextAt(kSettlement, "RewardPanel/PlayerCard/FansGain"), "70");
    EXPECT_EQ(TextAt(kSettlement, "RewardPanel/PlayerCard/ProfitGain"), "");
    EXPECT_EQ(TextAt(kSettlement, "RewardPanel/PlayerCard/Profit"), std::to_string(Business().GetTotalProfitPerSeconds()));
    ASSERT_TRUE(form->Rewards().has_value());
    EXPECT_EQ(form->RewardPanel_LiveSettlementRewardPanel.Get()->universalRewardContent.Get()->Rewards().size(),
              form->Rewards()->size());
}

TEST_F(LiveSettlementTest, ContinueRollsOnceAndClaimPaysOnceThenTheWheelOpensAgain) {
    User().fans = 100;
    LiveSceneDataPtr record = Broadcast(1000, {1000});
    // Read before the form opens, because the gain depends on the fans held and the payment
    // changes those.
    const int64_t gain = record->GetAddFans();
    LiveSettlementUI* form = OpenWith(record);
    ASSERT_NE(form, nullptr);
    ExpectRoll(4, 3);
    ASSERT_TRUE(Tap(kSettlement, "ScorePanel/ContinueButton").Accepted());
    // A copy, so that the comparison after the second Continue is not made against the same list.
    const std::vector<GameItemData> rolled = *form->Rewards();
    // A second Continue must not draw again (the script has no second roll: it would fail).
    form->OnClickContinue();
    EXPECT_EQ(form->Rewards()->size(), rolled.size());
    const int64_t diamonds = Count(T::Diamond);
    StepSeconds(0.4f);
    ASSERT_TRUE(Tap(kSettlement, "RewardPanel/ClaimButton").Accepted());
    // Calls the handler directly, so the single payment does not rest on the button refusing a
    // second tap. It must come before Settle, after which the form is closed and the pointer no
    // longer usable.
    form->OnClickClaim();
    EXPECT_EQ(User().fans, 100 + gain) << "paid once";
    EXPECT_EQ(Count(T::Diamond), diamonds + 4);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Form(kSettlement), nullptr);
    EXPECT_NE(Form(kPlatform), nullptr);
    // Checked again after the swap: closing the settlement must not pay a second time.
    EXPECT_EQ(User().fans, 100 + gain);
}

TEST_F(LiveSettlementTest, AfterTheGuidedBroadcastClaimPlaysStoryTwoThenGoesHomeAndClearsTheFlag) {
    Live().IsNewPlayerGuide = true;
    LiveSettlementUI* form = OpenWith(Broadcast(1000, {1000}));
    ASSERT_NE(form, nullptr);
    ExpectRoll(1, 1);
    ASSERT_TRUE(Tap(kSettlement, "ScorePanel/ContinueButton").Accepted());
    ASSERT_TRUE(Tap(kSettlement, "RewardPanel/ClaimButton").Accepted());
    // The flag is already down right after the tap, before the story state is reached.
    EXPECT_FALSE(Live().IsNewPlayerGuide);
    ASSERT_TRUE(StepUntil([] { return GameStateManager::IsState<GameState_Plot>(); }, 20));
    UGuiForm* plot = Form(kPlot);
    ASSERT_NE(plot, nullptr);
    auto payload = std::dynamic_pointer_cast<ChangeGameStateData_Plot>(
        plot->Params()->GetEnumParams<ChangeGameStateDataPtr>(GameState_Plot::ChangeGameStateDataPlotTag));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->PlotID, 2);
    ASSERT_TRUE(payload->StateFinishAction);
    // The story form is only a placeholder and never plays to its end, so the test runs the finish
    // action itself to see where it leads.
    payload->StateFinishAction();
    EXPECT_TRUE(StepUntil([] { return GameStateManager::IsState<GameState_Home>(); }, 20));
}

TEST_F(LiveSettlementTest, WithoutARecordTheFormClosesAndPaysNothing) {
    const int64_t fans = User().fans;
    // An empty bag, passed directly because OpenWith always adds a record. With no draw scripted,
    // a roll would fail the test as well.
    UIComponentExtend::OpenUIForm(*ui, kSettlement, UGUIParams::Create());
    StepFrames(3);
    EXPECT_EQ(Form(kSettlement), nullptr);
    EXPECT_EQ(User().fans, fans);
}

}  // namespace
}  // namespace QXGame::LiveSetupTest
