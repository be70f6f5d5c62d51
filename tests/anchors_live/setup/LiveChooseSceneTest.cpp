// The scene choice: the random offer of unlocked scenes (each once, at most three), the guided
// first broadcast's scene, refresh, the card's contents and the swaps on either side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anchors_live/setup/LiveSetupWidgets.h"
#include "anchors_live/setup/SetupFixture.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/data/DataTableAccess.h"
#include "ui/rewards/GeneralRewardUI.h"

namespace QXGame::LiveSetupTest {
namespace {

// Drives the scene choice form through its buttons and checks what it offers, shows and hands on.
// The offer is drawn while the form opens, so a test sets the unlock levels and scripts the
// integer draws before opening it; a refresh draws again and needs its own script before the tap.
// The helpers reduce the cards to scene ids, so an offer can be compared as a list. For the swaps,
// the record is read back from the bag of the form that opens next.
class LiveChooseSceneTest : public SetupFixture {
protected:
    // Level 1 makes a scene count as unlocked; level 0, set back by the offer test, locks it
    // again.
    void Unlock(std::vector<int32_t> ids) {
        for (int32_t id : ids) Live().GetLiveSceneUnlockData(id).Level = 1;
    }
    LiveChooseSceneUI* OpenWith(LiveSceneDataPtr record) {
        auto* form = OpenForm<LiveChooseSceneUI>(kScene, Bag(record));
        StepFrames(1);
        return form;
    }
    // The ids keep the order of the cards, so comparing them with a list checks the order too.
    std::vector<int32_t> Offer(const LiveChooseSceneUI& form) {
        std::vector<int32_t> ids;
        for (const LiveSceneCell* cell : form.Cells()) ids.push_back(cell->Record()->Id);
        return ids;
    }
    LiveSceneDataPtr NewRecord() { return LiveSceneData::Create(GameTableRow<DRLivePlatform>(1)); }
};

TEST_F(LiveChooseSceneTest, TheOfferDrawsUnlockedScenesEachOnceAndAtMostThree) {
    struct Case {
        const char* rule;
        std::vector<int32_t> unlocked;  // besides 101, unlocked from the start
        // Lower bound, exclusive upper bound and the value to return, an index into the scenes
        // still in the pool. In the first case 4 takes 901, 0 takes 101, and 2 of the remaining
        // 102, 201, 301 takes 301.
        std::vector<std::tuple<int32_t, int32_t, int32_t>> draws;
        std::vector<int32_t> offer;
    };
    // The unlocked list is in table order: 101, 102, 201, 301, 901.
    for (const Case& c : std::vector<Case>{
             {"five unlocked: three different ones, a drawn scene leaves the pool", {102, 201, 301, 901},
              {{0, 5, 4}, {0, 4, 0}, {0, 3, 2}}, {901, 101, 301}},
             {"two unlocked: both, in the drawn order", {301}, {{0, 2, 1}, {0, 1, 0}}, {301, 101}},
             {"one unlocked: one card", {}, {{0, 1, 0}}, {101}}}) {
        SCOPED_TRACE(c.rule);
        // The cases share one proxy, so the unlocks of the case before are taken back; 101 is left
        // unlocked.
        for (int32_t id : {102, 201, 301, 901}) Live().GetLiveSceneUnlockData(id).Level = 0;
        Unlock(c.unlocked);
        for (auto [lo, hi, r] : c.draws) random->Expect(lo, hi, r);
        LiveChooseSceneUI* form = OpenWith(NewRecord());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Offer(*form), c.offer);
        // Checked in each case, so that a draw left over is reported under its own rule and cannot
        // feed the next case.
        EXPECT_TRUE(random->Done());
        for (std::size_t i = 0; i < form->Cells().size(); ++i) {
            const Platform::GameObject& card = *form->Cells()[i]->gameObject();
            EXPECT_EQ(card.Name(), "LiveSceneCell_" + std::to_string(i));
            // The cards hang downwards from the top: y is -20, -384 and -748 for the first three.
            EXPECT_FLOAT_EQ(Platform::GetAnchoredPosition(card).y, -(static_cast<float>(i) * 364.0f + 20.0f));
        }
        EXPECT_FALSE(Live().IsNewPlayerGuide);
        form->Close();
        StepFrames(2);
    }
}

TEST_F(LiveChooseSceneTest, DuringTheFirstBroadcastsGuideTheFirstCardIsScene101AndRefreshKeepsIt) {
    GameStateServices::CurrentGuideId = [] { return 1; };
    Unlock({102, 201});
    // Two draws for three cards: 101 is placed without one, which leaves 102 and 201. Index 1
    // takes 201, then 102 is the last.
    random->Expect(0, 2, 1).Expect(0, 1, 0);
    LiveChooseSceneUI* form = OpenWith(NewRecord());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Offer(*form), (std::vector<int32_t>{101, 201, 102}));
    EXPECT_TRUE(Live().IsNewPlayerGuide) << "the broadcast is the guided one";

    // The same pool of two again, this time with index 0 first, so 102 comes before 201 and 101
    // still leads.
    random->Expect(0, 2, 0).Expect(0, 1, 0);
    ASSERT_TRUE(Tap(kScene, "RefreshButton").Accepted());
    EXPECT_EQ(Offer(*form), (std::vector<int32_t>{101, 102, 201}));
    EXPECT_EQ(form->Cells().size(), 3u) << "the cards of the first roll went back";

    // Another guide running: an ordinary draw.
    GameStateServices::CurrentGuideId = [] { return 7; };
    // The guide id is read anew on a refresh: now 101 is in the pool as well, so there are three
    // draws and it can come last.
    random->Expect(0, 3, 2).Expect(0, 2, 1).Expect(0, 1, 0);
    ASSERT_TRUE(Tap(kScene, "RefreshButton").Accepted());
    EXPECT_EQ(Offer(*form), (std::vector<int32_t>{201, 102, 101}));
}

TEST_F(LiveChooseSceneTest, ACardShowsTheSceneItsTagsLevelTheHeatRecordAndThePerfectRewards) {
    AddText(5101, "Rooftop Garden");
    Live().GetLiveSceneUnlockData(101).Level = 3;
    random->Expect(0, 1, 0);
    LiveChooseSceneUI* form = OpenWith(NewRecord());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Cells().size(), 1u);
    const std::string card = "Cards/LiveSceneCell_0/";
    EXPECT_EQ(TextAt(kScene, card + "SceneInfo/Name"), "Rooftop Garden");
    EXPECT_EQ(TextAt(kScene, card + "SceneInfo/Level"), "Lv.3");
    EXPECT_EQ(TextAt(kScene, card + "HeatRecord"), std::to_string(Live().GetHeatRecord()));
    const LiveTagsInfo* tags = form->Cells()[0]->SceneInfo_SceneInfo.Get()->SceneTagsInfo_SceneTagsInfo.Get();
    ASSERT_EQ(tags->PersonalTags().size(), 2u) << "scene 101 wants Cute and Elegant";
    // Only the distance between the tags is checked, not where the row starts: a tag's 120 plus
    // the gap of 10 makes 130.
    const float x0 = Platform::GetAnchoredPosition(*tags->PersonalTags()[0]->gameObject()).x;
    const float x1 = Platform::GetAnchoredPosition(*tags->PersonalTags()[1]->gameObject()).x;
    EXPECT_FLOAT_EQ(x1 - x0, 120.0f + 10.0f) << "left to right, 10 apart";
    const UniversalRewardContent* grid = form->Cells()[0]->universalRewardContent.Get();
    // Compares the number of rewards only, not which ones they are.
    EXPECT_EQ(grid->Rewards().size(), LiveSceneData::GetLiveMaxReward().size());
}

TEST_F(LiveChooseSceneTest, ACardSetsTheSceneAndMovesOnBackDropsTheRecordAndNoRecordClosesTheForm) {
    LiveSceneDataPtr record = NewRecord();
    random->Expect(0, 1, 0);
    ASSERT_NE(OpenWith(record), nullptr);
    ASSERT_TRUE(Tap(kScene, "Cards/LiveSceneCell_0/SelectButton").Accepted());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Form(kScene), nullptr);
    EXPECT_EQ(RecordOf(kAnchor), record);
    // Compares addresses: the record must point at the proxy's own unlock entry, not at a copy.
    EXPECT_EQ(record->LiveSceneUnlockData, &Live().GetLiveSceneUnlockData(101));
    Form(kAnchor)->Close();
    StepFrames(2);

    random->Expect(0, 1, 0);
    ASSERT_NE(OpenWith(NewRecord()), nullptr);
    ASSERT_TRUE(Tap(kScene, "BackButton").Accepted());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Form(kScene), nullptr);
    ASSERT_NE(Form(kPlatform), nullptr);
    EXPECT_EQ(RecordOf(kPlatform), nullptr);
    Form(kPlatform)->Close();
    StepFrames(2);

    // Opened directly with an empty bag, since OpenWith would put a record in. No draw is
    // scripted, so the form must close without rolling an offer.
    UIComponentExtend::OpenUIForm(*ui, kScene, UGUIParams::Create());
    StepFrames(3);
    EXPECT_EQ(Form(kScene), nullptr) << "without a record the form closes itself";
}

}  // namespace
}  // namespace QXGame::LiveSetupTest
