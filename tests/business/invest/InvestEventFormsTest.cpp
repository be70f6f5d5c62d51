// The investment's event forms: the two-choice story (either answer, the same feedback and the
// reward granted once, at the opening), the dispatch with its anchor picker (choosing, choosing
// again, the reward by style and rarity, granted on the claim), the anchor select cell, and the
// event cycles each form takes its event out of.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "business/invest/InvestFormFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "tables/Constant.h"

namespace QXGame::InvestTest {
namespace {

using T = GameItemType;

// Adds the dictionary texts and five anchors to the shared form fixture. The anchors' rarity and
// style pairs are chosen so that the picker's order and the dispatch reward can each be worked out
// by hand.
class InvestEventFormsTest : public InvestFormFixture {
protected:
    // The base SetUp must come first: it installs the scripted random and registers the form
    // templates that these tests open.
    void SetUp() override {
        InvestFormFixture::SetUp();
        // The keys are the ones the fixture's event rows name: 100 to 104 and 200 to 204 for the
        // two-choice events 1 and 2, 300 and 400 with their descriptions for the dispatch events.
        // 2301 to 2304 are reached through the style rows, which hold the key as a string.
        for (auto [key, text] : std::vector<std::pair<int32_t, const char*>>{
                 {100, "A Sponsor Calls"}, {101, "A brand wants an anchor."}, {102, "Take the deal"},
                 {103, "Ask for more"}, {104, "The brand agrees."}, {200, "Viral Clip"}, {201, "A clip spreads."},
                 {202, "Say thanks"}, {203, "Plan a stream"}, {204, "Fans love it."}, {300, "Plush Toy Launch"},
                 {301, "A sweet face is wanted."}, {400, "Gala Dinner"}, {401, "A graceful host is wanted."},
                 {2301, "Cute"}, {2302, "Elegant"}, {2303, "Sexy"}, {2304, "Dynamic"}})
            AddText(key, text);
        // Unlocked in an order that is not the picker's.
        for (int32_t id : {10, 6, 9, 7, 8}) Anchors().AddGirlCharacterData(id);
    }
    // The base rows stay in place and the anchors are added to them. As (rarity, style) they are 6
    // (1, 1), 7 (2, 2), 8 (3, 3), 9 (2, 4) and 10 (1, 2), so two pairs tie on rarity and only the
    // style orders them.
    void FillTables() override {
        InvestFormFixture::FillTables();
        auto anchor = [](int32_t id, int32_t rarity, int32_t style) {
            DRAnchor row = AnchorRow(id, rarity, 0);
            row.PersonalStyle = style;
            return row;
        };
        DRAnchor ssr = anchor(8, 3, 3);
        // Anchor 8 alone gets clothes, and it is the one whose portrait the dispatch test looks
        // at.
        ssr.AllClothes = {81};
        AddRows<DRAnchor>({anchor(6, 1, 1), anchor(7, 2, 2), ssr, anchor(9, 2, 4), anchor(10, 1, 2)});
        AddRows<DRAnchorClothes>({{.Id = 81, .PathId = 1}});
    }

    static std::string Shows(const Platform::ComponentRef<Platform::Text>& text) { return text->GetText(); }
    // Turns each item into text such as "Diamond 20", so one comparison checks kind, count and
    // order, and a failure prints readably. The extra data of an item is not compared.
    static std::vector<std::string> Items(const std::vector<GameItemData>& items) {
        std::vector<std::string> out;
        for (const GameItemData& item : items)
            out.push_back(GameItemTypeName(item.GameItemType) + " " + std::to_string(item.Count));
        return out;
    }
    // Gives null both when the picker is not open and when no cell shows the anchor. The cell
    // belongs to the open picker, so look it up again after each opening instead of keeping the
    // pointer.
    InvestAnchorSelectCell* PickerCell(int32_t anchorId) {
        auto* picker = dynamic_cast<InvestDispatchChooseAnchorUI*>(Form(kPicker));
        if (!picker) return nullptr;
        for (InvestAnchorSelectCell* cell : picker->ShownCells())
            if (cell->AnchorId() == anchorId) return cell;
        return nullptr;
    }
    // Opens the picker from `target` of the dispatch form and taps the anchor's cell in it.
    void Pick(std::string_view target, int32_t anchorId) {
        // A failed ASSERT in this helper returns from Pick only, as gtest's fatal checks do; the
        // calling test carries on with its next line.
        ASSERT_TRUE(Tap(kDispatch, target).Accepted()) << target;
        // The form may need some frames to appear after the tap, so its cells are looked up only
        // once it is there.
        ASSERT_TRUE(StepUntil([&] { return Form(kPicker) != nullptr; }, 5));
        ASSERT_NE(PickerCell(anchorId), nullptr) << anchorId;
        // The cells are named by their anchor.
        ASSERT_TRUE(Tap(kPicker, "Panel/AnchorList/Content/Anchor_" + std::to_string(anchorId)).Accepted());
        StepFrames(2);
        EXPECT_EQ(Form(kPicker), nullptr) << "a choice closes the picker";
    }
    // Returns a copy of the event ids still to be drawn, so a value taken earlier does not change
    // with later events.
    std::vector<int32_t> ChooseCycle() { return Invest().Data.DrInvestChooseEvents; }
    std::vector<int32_t> DispatchCycle() { return Invest().Data.DrInvestDispatchEvents; }
};

// Both answers run in one economy, one after the other, so the second case starts from the cycle
// the first one left. Reordering the cases would break their draws.
TEST_F(InvestEventFormsTest, EitherAnswerGivesTheSameFeedbackAndTheRewardGrantedOnceAtTheOpening) {
    struct Case {
        const char* answer;
        // The draw is an index into the cycle and its range is the cycle's size. Index 1 of [1, 2]
        // gives event 2; after that claim, index 0 of [1] gives event 1.
        int32_t drawIndex, drawCount;
        int32_t eventId;
        const char *title, *content, *option1, *option2, *feedback;
        // The whole cycle once this case's claim is done, not just the id that left it.
        std::vector<int32_t> cycleAfterClaim;
    };
    // The cycle starts full ([1, 2]); a claimed event leaves it.
    ASSERT_NE(OpenForm<InvestMainUI>(kMain), nullptr) << "under the event, its currency row takes the icons";
    const Case cases[] = {
        {"Option1", 1, 2, 2, "Viral Clip", "A clip spreads.", "Say thanks", "Plan a stream", "Fans love it.", {1}},
        {"Option2", 0, 1, 1, "A Sponsor Calls", "A brand wants an anchor.", "Take the deal", "Ask for more",
         "The brand agrees.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both balances start from zero in each case, so the totals below are exactly what this
        // event granted.
        SetCount(T::Diamond, 0);
        SetCount(T::AnchorUpgradeExp, 0);
        // Scripted before the opening because the form draws its event while it opens. A draw with
        // another range would leave this entry in the script, and TearDown would fail on it.
        random->Expect(0, c.drawCount, c.drawIndex);
        auto* form = OpenForm<InvestTwoChooseOneUI>(kChoose);
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->Event(), nullptr);
        EXPECT_EQ(form->Event()->Id, c.eventId);
        EXPECT_EQ(Shows(form->titleText), c.title);
        EXPECT_EQ(Shows(form->contentText), c.content);
        EXPECT_EQ(Shows(form->option1Text), c.option1);
        EXPECT_EQ(Shows(form->option2Text), c.option2);
        EXPECT_EQ(form->contentImage->AtlasName(), "InvestUI/InvestEvent");
        EXPECT_EQ(form->contentImage->SpriteName(), "Event" + std::to_string(c.eventId));
        // Before an answer only the two options can be used; the reward area and the back button
        // take their place afterwards.
        EXPECT_TRUE(Shown(form->optionGroup));
        EXPECT_FALSE(Shown(form->rewardArea));
        EXPECT_FALSE(Shown(form->backButton));
        EXPECT_EQ(Count(T::Diamond), 20) << "granted as the form opens";
        EXPECT_EQ(Count(T::AnchorUpgradeExp), 1500);

        ASSERT_TRUE(Tap(kChoose, c.answer).Accepted());
        EXPECT_FALSE(Shown(form->optionGroup));
        EXPECT_TRUE(Shown(form->rewardArea));
        EXPECT_TRUE(Shown(form->backButton));
        EXPECT_EQ(Shows(form->contentText), c.feedback);
        // The list only shows the reward. Its items come from the fixture's reward row for event
        // type 1 and are the same for either answer.
        EXPECT_EQ(Items(form->rewardContent->Rewards()), (std::vector<std::string>{"Diamond 20", "AnchorUpgradeExp 1500"}));

        // The back button is the claim in this form: it closes the form, takes the event out of
        // the cycle and starts the flight of the icons.
        ASSERT_TRUE(Tap(kChoose, "BackButton").Accepted());
        StepFrames(2);
        EXPECT_EQ(Form(kChoose), nullptr);
        EXPECT_EQ(ChooseCycle(), c.cycleAfterClaim);
        StepSeconds(0.3);
        EXPECT_FALSE(RewardFlyManager::Instance().FlyingElements().empty()) << "the claim flies the reward home";
        // Three seconds give the icons time to land, so a second grant made on landing would show
        // in the two counts below.
        StepSeconds(3.0);
        EXPECT_EQ(Count(T::Diamond), 20) << "the claim grants nothing more";
        EXPECT_EQ(Count(T::AnchorUpgradeExp), 1500);
    }
    // Saves may still be waiting, so they are written out before the stored text is searched. Both
    // events have been claimed by now, which leaves an empty list.
    ProxyManager::Instance()->FlushPendingSaves();
    EXPECT_NE(Stored(Constant::Setting::InvestProxy).find("\"DrInvestChooseEvents\":[]"), std::string::npos);
}

// Closing by code skips the back button. The reward of 20 diamonds has already been granted at the
// opening, yet event 1 can still be drawn again, because only the claim removes it.
TEST_F(InvestEventFormsTest, ATwoChooseEventClosedBeforeItsClaimStaysInItsCycle) {
    random->Expect(0, 2, 0);
    ASSERT_NE(OpenForm<InvestTwoChooseOneUI>(kChoose), nullptr);
    EXPECT_EQ(Count(T::Diamond), 20);
    UIComponentExtend::CloseUIForm(*ui, kChoose);
    StepFrames(2);
    EXPECT_EQ(ChooseCycle(), (std::vector<int32_t>{1, 2}));
}

// ComputeReward is static and works on its arguments alone, so this test needs neither the fixture
// nor an open form.
TEST(InvestDispatchRewardTest, HalvedUnlessTheStyleIsWantedThenTimesTheRarity) {
    const GameItemData fragment{T::AnchorFragment, 4, {3}, {"x"}};
    struct Case {
        const char* rule;
        int32_t count;
        std::vector<int32_t> wanted;
        int32_t style, rarity;
        int32_t given;
    };
    // Three times this value does not fit in 32 bits, so the last case shows that the product is
    // capped and does not wrap round.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Halving comes before the multiplication, and the second case proves it: 5 / 2 gives 2, and 2
    // x 3 gives 6, while multiplying first would give 15 / 2 = 7. In the fourth, 1 / 2 is already
    // 0, so no rarity can bring it back.
    const Case cases[] = {
        {"a wanted style keeps the count, times the rarity", 5, {2, 3}, 3, 3, 15},
        {"another style halves it first", 5, {2, 3}, 1, 3, 6},
        {"halving rounds toward zero", 7, {1}, 4, 1, 3},
        {"a count of 1 halved is nothing", 1, {1}, 2, 2, 0},
        {"the product is held inside the count's range", kMax, {4}, 4, 3, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The coin carries the case's count. The fragment carries custom data, to show that the
        // result leaves it out while the input keeps it.
        const std::vector<GameItemData> rewards = {{T::Coin, c.count, {}, {}}, fragment};
        const std::vector<GameItemData> given = InvestDispatchUI::ComputeReward(rewards, c.wanted, c.style, c.rarity);
        ASSERT_EQ(given.size(), 2u);
        EXPECT_EQ(given[0].GameItemType, T::Coin);
        EXPECT_EQ(given[0].Count, c.given);
        // A new item of the same kind, without the extra data.
        EXPECT_EQ(given[1].GameItemType, T::AnchorFragment);
        EXPECT_TRUE(given[1].CustomDataInt.empty());
        EXPECT_TRUE(given[1].CustomDataString.empty());
        EXPECT_EQ(rewards[1], fragment) << "the table's reward is left as it was";
    }
}

// Follows one dispatch from opening to claim. The steps build on each other: anchor 6 is chosen,
// confirmed again, then replaced by 7, whose style and rarity decide the reward.
TEST_F(InvestEventFormsTest, TheDispatchSendsTheChosenAnchorAndGrantsItsRewardOnTheClaim) {
    int refreshes = 0;
    // Counts how often the chosen anchor really changes. The listener captures the local counter
    // by reference, so the event must not be raised after this test's body has ended.
    Invest().RefreshDispatchAnchor.AddListener(
        EventAction<int32_t>::ListenerType::Make(ListenerOwner::Plain(this), "refreshes", [&](int32_t) { ++refreshes; }));
    Invest().SelectDispatchAnchorID = 6;  // left from an earlier dispatch
    // Index 1 of the cycle [1, 2] is event 2, which wants the styles 2 and 3.
    random->Expect(0, 2, 1);
    auto* form = OpenForm<InvestDispatchUI>(kDispatch);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->Event(), nullptr);
    EXPECT_EQ(form->Event()->Id, 2);
    EXPECT_EQ(DispatchCycle(), (std::vector<int32_t>{1})) << "out of the cycle as soon as it opens";
    // Were the old 6 kept, choosing 6 below would count as the same anchor and raise no refresh.
    EXPECT_EQ(Invest().GetDispatchAnchorID(), -1) << "each dispatch starts without an anchor";
    EXPECT_EQ(Shows(form->titleText), "Gala Dinner");
    EXPECT_EQ(Shows(form->contentText), "A graceful host is wanted.");
    EXPECT_EQ(form->styleTag->Style(), 2) << "the tag shows the first style wanted";
    EXPECT_EQ(Shows(form->styleTag->text), "Elegant");
    EXPECT_EQ(form->styleTag->background->SpriteName(), "style-bg_2");
    EXPECT_TRUE(Shown(form->chooseButton));
    EXPECT_TRUE(Shown(form->greyButton));
    EXPECT_TRUE(Shown(form->conditionPanel));
    for (const auto* hidden : {&form->sendButton, &form->claimButton, &form->rewardPanel}) EXPECT_FALSE(Shown(*hidden));
    EXPECT_FALSE(form->anchorCell->gameObject()->ActiveInHierarchy());
    // The stamp is hidden by a scale of zero, from which it grows after sending.
    EXPECT_EQ(form->successStamp->LocalScale().x, 0.0f);

    // The picker lists the owned anchors by rarity, then style, highest first; nothing is marked.
    ASSERT_TRUE(Tap(kDispatch, "ChooseButton").Accepted());
    ASSERT_TRUE(StepUntil([&] { return Form(kPicker) != nullptr; }, 5));
    auto* picker = dynamic_cast<InvestDispatchChooseAnchorUI*>(Form(kPicker));
    // Rarity 3 puts 8 first; of the two with rarity 2, 9 has style 4 and 7 has style 2; of the two
    // with rarity 1, 10 has style 2 and 6 has style 1. The anchors were unlocked as 10, 6, 9, 7,
    // 8, so the list must have been sorted.
    EXPECT_EQ(picker->ListedAnchors(), (std::vector<int32_t>{8, 9, 7, 10, 6}));
    ASSERT_EQ(picker->ShownCells().size(), 5u);
    for (InvestAnchorSelectCell* cell : picker->ShownCells()) EXPECT_FALSE(Shown(cell->selectedMask)) << cell->AnchorId();
    InvestAnchorSelectCell* ssr = PickerCell(8);
    EXPECT_EQ(ssr->background->SpriteName(), "Bg_3");
    EXPECT_EQ(ssr->background->AtlasName(), "Anchor/RarityBg");
    EXPECT_EQ(ssr->rarityIcon->SpriteName(), "SSR");
    EXPECT_EQ(ssr->portrait->AtlasName(), "Anchor/CardShowImage");
    EXPECT_EQ(ssr->portrait->SpriteName(), "8_Likability1");
    EXPECT_EQ(ssr->styleTag->Style(), 3);
    ASSERT_TRUE(Platform::InputRouting::Click(PickerCell(6)->gameObject()).Accepted());
    StepFrames(2);
    EXPECT_EQ(Form(kPicker), nullptr);
    EXPECT_EQ(refreshes, 1);
    // Compares pointers: the form refers to the anchor proxy's own entry, not to a copy.
    ASSERT_EQ(form->Anchor(), Anchors().GetAnchorData(6));
    EXPECT_TRUE(form->anchorCell->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(form->anchorCell->AnchorId(), 6);
    EXPECT_FALSE(Shown(form->anchorCell->selectedMask)) << "the cell in the dispatch is not a picker cell";
    EXPECT_TRUE(Shown(form->sendButton));
    EXPECT_FALSE(Shown(form->chooseButton));
    EXPECT_FALSE(Shown(form->greyButton));

    // Tapping the chosen anchor reopens the picker with it marked; the same anchor changes nothing.
    ASSERT_TRUE(Tap(kDispatch, "Panel/AnchorCell").Accepted());
    ASSERT_TRUE(StepUntil([&] { return Form(kPicker) != nullptr; }, 5));
    for (InvestAnchorSelectCell* cell : dynamic_cast<InvestDispatchChooseAnchorUI*>(Form(kPicker))->ShownCells())
        EXPECT_EQ(Shown(cell->selectedMask), cell->AnchorId() == 6) << cell->AnchorId();
    ASSERT_TRUE(Platform::InputRouting::Click(PickerCell(6)->gameObject()).Accepted());
    StepFrames(2);
    EXPECT_EQ(refreshes, 1) << "the same anchor again raises no change";
    // Another anchor replaces it: 7 is an SR of a wanted style.
    Pick("Panel/AnchorCell", 7);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(form->anchorCell->AnchorId(), 7);

    // Taken before sending, so the checks below measure what this dispatch alone adds.
    const int64_t diamonds = Count(T::Diamond), coins = Count(T::Coin);
    ASSERT_TRUE(Tap(kDispatch, "SendButton").Accepted());
    // The table holds 10 diamonds and 5 coins. Anchor 7 has style 2, which is wanted, so nothing
    // is halved, and its rarity 2 doubles both to 20 and 10.
    EXPECT_EQ(Items(form->Reward()), (std::vector<std::string>{"Diamond 20", "Coin 10"}));
    EXPECT_EQ(Items(form->rewardContent->Rewards()), Items(form->Reward()));
    EXPECT_EQ(Count(T::Diamond), diamonds) << "nothing is granted before the claim";
    EXPECT_FALSE(Shown(form->sendButton));
    EXPECT_TRUE(Shown(form->claimButton));
    EXPECT_FALSE(Shown(form->conditionPanel));
    EXPECT_FALSE(Tap(kDispatch, "Panel/AnchorCell").Accepted()) << "after sending the anchor cannot be changed";
    // At 0.15 s the stamp is still growing; by 0.4 s it has reached full size, and only then does
    // the reward panel show.
    StepSeconds(0.15);
    EXPECT_GT(form->successStamp->LocalScale().x, 0.0f);
    EXPECT_LT(form->successStamp->LocalScale().x, 1.0f);
    EXPECT_FALSE(Shown(form->rewardPanel));
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(form->successStamp->LocalScale().x, 1.0f);
    EXPECT_TRUE(Shown(form->rewardPanel));

    ASSERT_TRUE(Tap(kDispatch, "ClaimButton").Accepted());
    StepFrames(2);
    EXPECT_EQ(Form(kDispatch), nullptr);
    EXPECT_EQ(Count(T::Diamond), diamonds + 20);
    EXPECT_EQ(Count(T::Coin), coins + 10);
    // Event 2 already left at the opening, so the claim takes nothing more out of the cycle.
    EXPECT_EQ(DispatchCycle(), (std::vector<int32_t>{1}));
    // The one listener left is the counter added by this test.
    EXPECT_EQ(Invest().RefreshDispatchAnchor.Count(), 1) << "the closed form stopped listening";
}

// Unlike the two-choice event, a dispatch uses up its event on opening, though its reward is
// granted only on the claim. Closing early therefore loses the reward.
TEST_F(InvestEventFormsTest, ADispatchNeverClaimedIsNotShownAgainInItsCycle) {
    random->Expect(0, 2, 0);
    ASSERT_NE(OpenForm<InvestDispatchUI>(kDispatch), nullptr);
    UIComponentExtend::CloseUIForm(*ui, kDispatch);
    StepFrames(2);
    EXPECT_EQ(DispatchCycle(), (std::vector<int32_t>{2}));
    EXPECT_EQ(Count(T::Diamond), 0);
    // One event is left, so the second draw has the range 0 to 1 and can only give event 2.
    random->Expect(0, 1, 0);
    auto* again = OpenForm<InvestDispatchUI>(kDispatch);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Event()->Id, 2);
    EXPECT_TRUE(DispatchCycle().empty());
}

}  // namespace
}  // namespace QXGame::InvestTest
