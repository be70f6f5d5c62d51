// The investment screen: what it shows of the current level, one paid step per tap with the
// input off for the 1.5-second animation (virtual time), the point rewards, the level reward,
// the event forms it opens, the road's preview, and the price colour.
#include <gtest/gtest.h>

#include <vector>

#include "business/invest/InvestFormFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "ui/ProgressLiner.h"
#include "ui/rewards/RewardItemShow.h"

namespace QXGame::InvestTest {
namespace {

using T = GameItemType;

// Points per level 5, steps per point 10 (50 steps a level); the bar is 800 wide.
constexpr std::int64_t kLevel1Price = 19460;  // 1946 experience x 1 x 10
// A completed point in level 1 pays this amount, and the level 1 reward holds the same amount.
constexpr std::int32_t kLevel1Exp = 1946;

// Helpers to open, step and read the screen. The tests set the step count and the cash through the
// fixture first and then compare what the form shows.
class InvestMainUITest : public InvestFormFixture {
protected:
    InvestMainUI* OpenMain() { return OpenForm<InvestMainUI>(kMain); }
    // The two frames let the close finish, so a test can open the form again at once.
    void CloseMain() {
        UIComponentExtend::CloseUIForm(*ui, kMain);
        StepFrames(2);
    }
    // One flag for each marker, from left to right along the bar.
    static std::vector<bool> Markers(InvestMainUI& form) {
        std::vector<bool> complete;
        for (InvestRewardPoint* p : form.investProgress->Points()) complete.push_back(p->IsComplete());
        return complete;
    }
    static std::vector<std::string> GridItems(UniversalRewardContent& grid) {
        std::vector<std::string> items;
        for (const GameItemData& item : grid.Rewards())
            items.push_back(GameItemTypeName(item.GameItemType) + " " + std::to_string(item.Count));
        return items;
    }
    // The tests expect signed angles in degrees that are not wrapped: -29 stays -29 and does not
    // become 331.
    static float Z(const Platform::GameObjectRef& node) { return node.Get()->LocalEulerAngles().z; }
    // Horizontal place along the 800-wide bar, so a share of the bar times 800 gives the expected
    // value.
    static float X(const Platform::GameObjectRef& node) { return Platform::GetAnchoredPosition(*node.Get()).x; }
    // Taps, then plays the whole animation.
    void Step(InvestMainUI& form) {
        ASSERT_TRUE(Tap(kMain, "InvestButton").Accepted());
        // The extra 0.1 s carries the clock past the end of the animation, so what happens at the
        // end has run before the check.
        StepSeconds(InvestMainUI::AnimDuration + 0.1);
        ASSERT_FALSE(form.StepPlaying());
    }
};

// Opens the screen afresh for a range of step counts and checks that everything shown follows from
// that number.
TEST_F(InvestMainUITest, OpensOnTheCurrentLevelWithItsMarkersPriceRoadAndLevelReward) {
    struct Case {
        // Steps paid so far. 27 steps are 2 full points of 10, so the level text is "1-3" and two
        // markers are complete; the bar stands at 27 / 50 = 0.54. 57 steps leave 7 in level 2,
        // which gives "2-1" and 0.14.
        std::int32_t times;
        const char* level;
        std::vector<bool> markers;
        float percent;
        const char* price;
        InvestRewardType preview;  // what the next step brings, on the segment ahead
        std::vector<std::string> reward;
    };
    const std::vector<std::string> level1Reward = {"RollerBrush 5", "AnchorUpgradeExp 1946"};
    // The preview looks one step ahead: step 28 lies inside a point and brings nothing, step 30
    // completes point 3, and step 50 completes the level. The level 2 price follows the same sum
    // as level 1, 2020 x 2 x 10 = 40400, shown as "40.4K".
    const Case cases[] = {
        {0, "1-1", {false, false, false, false}, 0.0f, "19.5K", InvestRewardType::None, level1Reward},
        {27, "1-3", {true, true, false, false}, 0.54f, "19.5K", InvestRewardType::None, level1Reward},
        {29, "1-3", {true, true, false, false}, 0.58f, "19.5K", InvestRewardType::Exp, level1Reward},
        {49, "1-5", {true, true, true, true}, 0.98f, "19.5K", InvestRewardType::CompleteEvent, level1Reward},
        {57, "2-1", {false, false, false, false}, 0.14f, "40.4K", InvestRewardType::None, {"RollerBrush 5", "AnchorUpgradeExp 2020"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        // Set before the opening, since the form is expected to show this count from the start.
        Data().investTimes = c.times;
        InvestMainUI* form = OpenMain();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->levelText->GetText(), c.level);
        EXPECT_EQ(Markers(*form), c.markers);
        // The four markers stand at 1/5 to 4/5 of the bar; its end (the level's last point) has none.
        const auto& points = form->investProgress->Points();
        ASSERT_EQ(points.size(), 4u);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(Platform::GetAnchoredPosition(*points[i]->gameObject()).x, 160.0f * static_cast<float>(i + 1));
            EXPECT_EQ(points[i]->image->AtlasName(), "InvestUI/InvestMainUI");
            EXPECT_EQ(points[i]->image->SpriteName(), c.markers[i] ? "icon_node-completed" : "icon_node");
        }
        EXPECT_FLOAT_EQ(form->investProgress->progressLiner->Percent(), c.percent);
        EXPECT_FLOAT_EQ(X(form->investProgress->car), c.percent * 800.0f);
        // The effect on the bar is off only when the bar is empty, at the start of a level.
        EXPECT_EQ(Shown(form->investProgress->progressEffect), c.times % 50 != 0);
        EXPECT_EQ(form->priceText->GetText(), c.price);
        EXPECT_EQ(GridItems(*form->rewardContent.Get()), c.reward);
        // The first segment is the one the car stands on and previews nothing; the second lies
        // ahead and carries the preview.
        EXPECT_EQ(form->investHighWay1->RewardType(), InvestRewardType::None);
        EXPECT_EQ(form->investHighWay1->BuildingId(), 1);
        EXPECT_EQ(form->investHighWay2->RewardType(), c.preview);
        EXPECT_EQ(form->investHighWay2->BuildingId(), 2);
        EXPECT_EQ(form->investHighWay2->buildingImage->SpriteName(), "Invest/Buiding2_mts_1024");
        const char* icon = c.preview == InvestRewardType::CompleteEvent ? "icon_gift" : "icon_event";
        EXPECT_EQ(form->investHighWay2->rewardIcon->gameObject()->ActiveSelf(), c.preview != InvestRewardType::None);
        if (c.preview != InvestRewardType::None) {
            EXPECT_EQ(form->investHighWay2->rewardIcon->SpriteName(), icon);
        }
        // One road step is 29 degrees, so the segment ahead starts one step off.
        EXPECT_FLOAT_EQ(Z(form->rotate2), -29.0f);
        EXPECT_FALSE(Shown(form->carEffect));
        CloseMain();
    }
}

// Follows one step through its animation at chosen moments, then a second step, and then a tap
// without enough cash.
TEST_F(InvestMainUITest, ATapPaysOneStepAndLocksTheInputUntilTheAnimationEnds) {
    // Pays for exactly two steps with 5 left over: 38925, then 19465, then 5.
    SetCount(T::Cash, 2 * kLevel1Price + 5);
    InvestMainUI* form = OpenMain();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Tap(kMain, "InvestButton").Accepted());
    // The step is final at once; only its showing waits.
    EXPECT_EQ(Count(T::Cash), kLevel1Price + 5);
    EXPECT_EQ(Data().investTimes, 1);
    EXPECT_TRUE(form->StepPlaying());
    EXPECT_TRUE(Shown(form->carEffect));
    // The cash would still cover another step here, so the refusal reason shows that the input
    // lock stopped the tap and not the price.
    const Platform::InputResult second = Tap(kMain, "InvestButton");
    EXPECT_EQ(second.refusal, Platform::InputRefusal::InputDisabled);
    EXPECT_EQ(Count(T::Cash), kLevel1Price + 5) << "a second tap during the animation pays nothing";
    ASSERT_EQ(sound->History().size(), 1u);
    EXPECT_EQ(sound->History()[0].assetName, "Assets/GameAsset/Sounds/Effect/Click82000.ogg");

    // Halfway through, the bar lies between 0 and 1 / 50 = 0.02 and the road between 0 and 29
    // degrees, so both move gradually.
    StepSeconds(0.75);
    EXPECT_GT(form->investProgress->progressLiner->Percent(), 0.0f);
    EXPECT_LT(form->investProgress->progressLiner->Percent(), 0.02f);
    EXPECT_GT(Z(form->rotatePoint), 0.0f);
    EXPECT_LT(Z(form->rotatePoint), 29.0f);
    StepSeconds(0.6);
    EXPECT_TRUE(EventSystemTool::IsHolding()) << "still locked at 1.35 s";
    EXPECT_EQ(form->RotateTimes(), 0);

    // This brings the time to 1.6 s, past the 1.5 s of the animation.
    StepSeconds(0.25);
    EXPECT_FALSE(EventSystemTool::IsHolding());
    EXPECT_FALSE(form->StepPlaying());
    EXPECT_FALSE(Shown(form->carEffect));
    EXPECT_EQ(form->RotateTimes(), 1);
    // One step of 50 is 0.02 of the bar, and 0.02 x 800 puts the car at 16.
    EXPECT_FLOAT_EQ(form->investProgress->progressLiner->Percent(), 0.02f);
    EXPECT_FLOAT_EQ(X(form->investProgress->car), 16.0f);
    EXPECT_EQ(form->investProgress->ShownInvestTimes(), 1);
    // The road turned one step; the segment left behind comes round to the front.
    EXPECT_FLOAT_EQ(Z(form->rotatePoint), 29.0f);
    // The segment left behind moves to two steps ahead of its start, -2 x 29 = -58. After the next
    // step the other one goes to -3 x 29 = -87.
    EXPECT_FLOAT_EQ(Z(form->rotate1), -58.0f);
    EXPECT_FLOAT_EQ(Z(form->rotate2), -29.0f);
    // The road opened with pictures 1 and 2, so the segment that comes round takes 3.
    EXPECT_EQ(form->investHighWay1->BuildingId(), 3);
    EXPECT_EQ(form->investHighWay2->RewardType(), InvestRewardType::None);
    EXPECT_EQ(form->levelText->GetText(), "1-1");

    Step(*form);
    EXPECT_EQ(Count(T::Cash), 5);
    EXPECT_EQ(Data().investTimes, 2);
    EXPECT_FLOAT_EQ(Z(form->rotate2), -87.0f);
    // Too little cash: the tap gets through and nothing happens.
    ASSERT_TRUE(Tap(kMain, "InvestButton").Accepted());
    EXPECT_EQ(Count(T::Cash), 5);
    EXPECT_EQ(Data().investTimes, 2);
    EXPECT_FALSE(form->StepPlaying());
    EXPECT_FALSE(EventSystemTool::IsHolding());
    EXPECT_EQ(sound->History().size(), 2u) << "only the two paid steps sound";
}

// Separates what is paid at the tap from what is shown when the animation ends. The cases share
// one economy, so each sets its own step count, event point and balances.
TEST_F(InvestMainUITest, EachStepPaysItsPointRewardAndShowsItWhenTheAnimationEnds) {
    struct Case {
        const char* rule;
        std::int32_t start;
        std::int64_t expAtOnce;  // experience added at the tap
        // 1 stands for the two-choice event and 2 for the dispatch, the two results of a draw from
        // 1 up to but not including 3.
        std::int32_t eventTypeDraw;  // 0: no event drawn
        int32_t opens;          // the form open after the animation, 0 for none
        bool flies;             // experience icons fly
        std::vector<bool> markersAfter;
    };
    // Step 4 lies inside a point, step 10 completes point 1, and step 30 completes point 3, which
    // is the event point set below. Each event form opens only once in this test, so its cycle
    // still holds both events when it draws.
    const Case cases[] = {
        {"a step inside a point pays nothing", 3, 0, 0, 0, false, {false, false, false, false}},
        {"a point pays its experience at once and flies it at the end", 9, kLevel1Exp, 0, 0, true,
         {true, false, false, false}},
        {"the event point pays nothing itself and opens the two-choice event", 29, 0, 1, kChoose, false,
         {true, true, true, false}},
        {"or the dispatch event, with even chance", 29, 0, 2, kDispatch, false, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Data().investTimes = c.start;
        Data().eventPoint = 3;
        SetCount(T::Cash, kLevel1Price);
        SetCount(T::AnchorUpgradeExp, 0);
        InvestMainUI* form = OpenMain();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(Tap(kMain, "InvestButton").Accepted());
        EXPECT_EQ(Count(T::AnchorUpgradeExp), c.expAtOnce);
        // Scripted after the tap on purpose: the draws belong to the end of the animation, and one
        // made at the tap would miss the script and leave it unused. The type comes first, then
        // the event form's own draw.
        if (c.eventTypeDraw) {
            random->Expect(1, 3, c.eventTypeDraw);
            random->Expect(0, 2, 0);  // the event form draws its event
        }
        StepSeconds(1.0);
        EXPECT_EQ(Form(c.opens ? c.opens : kChoose), nullptr) << "nothing shows before the animation ends";
        StepSeconds(0.6);
        EXPECT_EQ(Markers(*form), c.markersAfter);
        EXPECT_FALSE(EventSystemTool::IsHolding());
        if (c.opens) {
            EXPECT_TRUE(StepUntil([&] { return Form(c.opens) != nullptr; }, 5));
        } else {
            StepFrames(5);
            EXPECT_EQ(Form(kChoose), nullptr);
            EXPECT_EQ(Form(kDispatch), nullptr);
        }
        StepSeconds(0.3);
        // The two-choice form grants its reward as it opens but flies nothing until its claim, so
        // no icons are expected in that case.
        EXPECT_EQ(!RewardFlyManager::Instance().FlyingElements().empty(), c.flies);
        if (c.opens) {
            // The event dialog covers the road: no step is bought underneath it.
            SetCount(T::Cash, kLevel1Price);
            // The cash was just refilled to the full price, so a refused tap can only come from
            // the dialog on top.
            const std::int32_t steps = Data().investTimes;
            EXPECT_FALSE(Tap(kMain, "InvestButton").Accepted());
            EXPECT_EQ(Data().investTimes, steps);
        }
        // Lets the icons land and clears the screen, so the next case does not see anything left
        // over from this one.
        StepSeconds(3.0);
        for (int32_t id : {kChoose, kDispatch}) UIComponentExtend::CloseUIForm(*ui, id);
        CloseMain();
        // Checked in every case as well as in TearDown, so a leftover draw is reported under the
        // case that caused it.
        EXPECT_TRUE(random->Done());
    }
}

// Step 50 ends level 1. Reward, new event point and new price take effect at the tap; the popup,
// the emptied bar and the new level text wait for the animation.
TEST_F(InvestMainUITest, TheLevelsLastStepPaysTheOldLevelsRewardResetsTheBarAndShowsThePopup) {
    RecordMissions();
    Data().investTimes = 49;
    // Differs from the 2 drawn below, so the later check proves that the point was drawn anew.
    Data().eventPoint = 3;
    SetCount(T::Cash, kLevel1Price);
    InvestMainUI* form = OpenMain();
    ASSERT_NE(form, nullptr);
    // The upper bound is exclusive, so the event point is one of 1 to 4 and does not fall on the
    // level's last point. Scripted before the tap, because this draw is made at the tap.
    random->Expect(1, 5, 2);  // the new level's event point
    ASSERT_TRUE(Tap(kMain, "InvestButton").Accepted());
    // Priced at level 1, the level just finished.
    EXPECT_EQ(Count(T::RollerBrush), 5);
    // Exactly the level reward's experience: the last point adds no pay of its own, and the amount
    // is level 1's 1946, not level 2's 2020.
    EXPECT_EQ(Count(T::AnchorUpgradeExp), kLevel1Exp);
    EXPECT_EQ(Data().eventPoint, 2);
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(log.Joined(), "mission:13x1 mission:20x1");
    EXPECT_EQ(form->priceText->GetText(), "40.4K") << "the next step is priced at level 2 at once";
    EXPECT_EQ(Form(kRewardPopup), nullptr);

    StepSeconds(InvestMainUI::AnimDuration + 0.1);
    ASSERT_TRUE(StepUntil([&] { return Form(kRewardPopup) != nullptr; }, 5));
    auto* popup = dynamic_cast<GeneralRewardUI*>(Form(kRewardPopup));
    ASSERT_EQ(popup->Items().size(), 2u);
    EXPECT_EQ(popup->Items()[0], Item(T::RollerBrush, 5));
    EXPECT_EQ(popup->Items()[1], Item(T::AnchorUpgradeExp, kLevel1Exp));
    // The grid has moved on to the reward of level 2, while the popup still lists what level 1
    // paid.
    EXPECT_EQ(GridItems(*form->rewardContent.Get()), (std::vector<std::string>{"RollerBrush 5", "AnchorUpgradeExp 2020"}));
    EXPECT_EQ(Markers(*form), (std::vector<bool>{false, false, false, false}));
    EXPECT_FLOAT_EQ(form->investProgress->progressLiner->Percent(), 0.0f);
    EXPECT_FLOAT_EQ(X(form->investProgress->car), 0.0f);
    EXPECT_FALSE(Shown(form->investProgress->progressEffect));
    EXPECT_EQ(form->investProgress->ShownInvestTimes(), 0);
    EXPECT_EQ(form->levelText->GetText(), "2-1");
    // After one step the first segment is the one ahead, and step 51 lies inside a point, so it
    // has nothing to preview.
    EXPECT_EQ(form->investHighWay1->RewardType(), InvestRewardType::None);
    // Nothing more is paid when the popup is tapped away: it only flies what was added.
    UIComponentExtend::CloseUIForm(*ui, kRewardPopup);
    // Long enough for the flying icons to land, so a second payment on landing would show in the
    // counts.
    StepSeconds(3.0);
    EXPECT_EQ(Count(T::RollerBrush), 5);
    EXPECT_EQ(Count(T::AnchorUpgradeExp), kLevel1Exp);
    EXPECT_EQ(Data().investTimes, 50);
}

// The two segments take turns being ahead. The test notes the picture ahead at the opening and
// after each of nine steps.
TEST_F(InvestMainUITest, TheRoadPreviewsTheNextStepAndCyclesItsSevenPictures) {
    // All nine steps lie in level 1, so they cost the same and the cash runs out exactly.
    SetCount(T::Cash, 9 * kLevel1Price);
    InvestMainUI* form = OpenMain();
    ASSERT_NE(form, nullptr);
    std::vector<std::int32_t> previewed = {form->investHighWay2->BuildingId()};
    for (int i = 1; i <= 9; ++i) {
        Step(*form);
        // After an odd step the first segment is ahead, after an even one the second.
        InvestHighWay* ahead = i % 2 == 1 ? form->investHighWay1.Get() : form->investHighWay2.Get();
        InvestHighWay* behind = i % 2 == 1 ? form->investHighWay2.Get() : form->investHighWay1.Get();
        previewed.push_back(ahead->BuildingId());
        EXPECT_EQ(behind->RewardType(), InvestRewardType::None);
        EXPECT_FALSE(behind->rewardIcon->gameObject()->ActiveSelf()) << "the segment left behind is cleared";
        // The angle adds up over the steps and is not reset: after nine it is 9 x 29 = 261.
        EXPECT_FLOAT_EQ(Z(form->rotatePoint), 29.0f * static_cast<float>(i));
    }
    // Ten entries, the opening and nine steps, are enough to pass picture 7 and see the count
    // start again at 1.
    EXPECT_EQ(previewed, (std::vector<std::int32_t>{2, 3, 4, 5, 6, 7, 1, 2, 3, 4}));
    // Step 10 completes point 1: the segment ahead shows the point's icon and its effect 0.
    InvestHighWay& ahead = *form->investHighWay1.Get();
    EXPECT_EQ(ahead.RewardType(), InvestRewardType::Exp);
    EXPECT_TRUE(ahead.rewardIcon->gameObject()->ActiveSelf());
    EXPECT_TRUE(ahead.effects[0].Get()->ActiveSelf());
    EXPECT_FALSE(ahead.effects[1].Get()->ActiveSelf());
}

// The colour may lag behind the cash by up to 30 frames, so each change is followed by that many
// frames before the check.
TEST_F(InvestMainUITest, ThePriceTurnsRedWithin30FramesOfTheCashFallingShortAndWhiteAgain) {
    SetCount(T::Cash, kLevel1Price);
    InvestMainUI* form = OpenMain();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->priceText->GetColor(), InvestMainUI::AffordableColor) << "cash equal to the price is enough";
    // One below the price is the nearest amount that no longer pays for a step.
    SetCount(T::Cash, kLevel1Price - 1);
    StepFrames(30);
    EXPECT_EQ(form->priceText->GetColor(), InvestMainUI::ShortColor);
    SetCount(T::Cash, kLevel1Price);
    StepFrames(30);
    EXPECT_EQ(form->priceText->GetColor(), InvestMainUI::AffordableColor);
}

// The form holds the input while it animates, so closing it early must release that hold, or the
// whole game would stay locked.
TEST_F(InvestMainUITest, ClosingDuringTheAnimationGivesTheInputBackAndShowsNothing) {
    // The next step is the tenth and completes point 1. With the event point at 3 it pays
    // experience and draws no event.
    Data().investTimes = 9;
    Data().eventPoint = 3;
    SetCount(T::Cash, kLevel1Price);
    InvestMainUI* form = OpenMain();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Tap(kMain, "InvestButton").Accepted());
    StepSeconds(0.5);
    ASSERT_TRUE(EventSystemTool::IsHolding());
    CloseMain();
    EXPECT_FALSE(EventSystemTool::IsHolding());
    // Checks the host's input as well as the hold, since the hold ending must also switch the
    // input back on.
    EXPECT_TRUE(GetHost().Input().Enabled());
    // Goes well past the moment the animation would have ended, so a callback that outlived the
    // form would fly its icons by now.
    StepSeconds(2.0);
    EXPECT_TRUE(RewardFlyManager::Instance().FlyingElements().empty());
    EXPECT_EQ(Count(T::AnchorUpgradeExp), kLevel1Exp) << "the point was paid at the tap";
}

}  // namespace
}  // namespace QXGame::InvestTest
