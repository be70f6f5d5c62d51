// The training-plan introductions on the main missions: which form a plan opens, the cards' ticks,
// greys and order from the plans done and met, the finished plan's tick and the new plan's card
// coming into place, the offer made once per plan and never after the last, and the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "business/EconomyFormLayer.h"
#include "core/states/GameStateServices.h"
#include "progression/MissionFixture.h"
#include "platform/ui/RectTransform.h"
#include "progression/missions/MainMissionForms.h"
#include "progression/missions/TrainingPlansUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "ui/widgets/UIGray.h"

namespace QXGame {
namespace {

using K = UnifyMissionType;
using T = GameItemType;
using Ints = std::vector<std::int32_t>;

// Plans 1 and 3 open the first form and plans 2 and 4 the second, so both layouts are covered by
// the four plans.
constexpr std::int32_t kPlans = 10006;
constexpr std::int32_t kPlans2 = 10018;
constexpr std::int32_t kMissions = 10002;

// Adds form handling to the mission fixture. Each override calls the layer's own version, which
// the tables and templates here build on.
class TrainingPlansUITest : public EconomyTest::EconomyFormLayer<MissionTest::MissionFixture> {
    using Layer = EconomyTest::EconomyFormLayer<MissionTest::MissionFixture>;

protected:
    void FillTables() override {
        Layer::FillTables();
        // One mission per group; the plans' anchors and forms as the game ships them.
        // Group 1 is a plan's group: its reward is Mia's outfit 14.
        AddRows<DRMainMissionGroupReward>(
            {{.Id = 1, .Group = 1, .Rewards = {Item(T::AnchorClothes, 1, {1, 14}), Item(T::Diamond, 50)}, .GroupType = 1}});
        // Eight groups with one mission each, so a single claim finishes a group's missions. Group
        // 1 already has its reward row above, hence the check that skips it here.
        for (std::int32_t g = 1; g <= 8; ++g) {
            AddRows<DRMainMission>({{.Id = g, .Mission = MissionTest::Spec(K::ClickCompany, 1), .Group = g}});
            if (g > 1) AddRows<DRMainMissionGroupReward>({{.Id = g, .Group = g, .Rewards = {Item(T::Coin, 1)}, .GroupType = 2}});
        }
        // Name is a text key that SetUp fills in, and PathId 3 is the number the outfit's sprite
        // name must end up with.
        AddRows<DRAnchorClothes>({{.Id = 14, .LoveLevel = 0, .PathId = 3, .Name = "8014"}});
        // Plan p covers groups 2p-1 and 2p, for instance plan 3 groups 5 and 6. PlayUpTo relies on
        // this layout and on the anchors' order 1, 9, 6, 11.
        AddRows<DRTrainingPlans>({{.Id = 1, .AnchorID = 1, .MainMissionGroups = {1, 2}, .UIForm = kPlans},
                                  {.Id = 2, .AnchorID = 9, .MainMissionGroups = {3, 4}, .UIForm = kPlans2},
                                  {.Id = 3, .AnchorID = 6, .MainMissionGroups = {5, 6}, .UIForm = kPlans},
                                  {.Id = 4, .AnchorID = 11, .MainMissionGroups = {7, 8}, .UIForm = kPlans2}});
    }
    void SetUp() override {
        Layer::SetUp();
        TrainingPlansUI::RegisterTemplate();
        TrainingPlansUI2::RegisterTemplate();
        MainMissionUI::RegisterTemplate();
        AddText(104, "Finish the plan to unlock the outfit {0}");
        AddText(8014, "Agency Signature");
        // Guides are recorded instead of run, so a test can check which ones were started and how
        // often. The handler holds the fixture's pointer, so TearDown has to reset the services.
        GameStateServices::ExecuteGuide = [this](std::int32_t id) { guides.push_back(id); };
    }
    void TearDown() override {
        GameStateServices::Reset();
        for (std::int32_t id : {kPlans, kPlans2, kMissions}) FormTemplates::Unregister(id);
        Layer::TearDown();
    }

    MainMissionProxy& Main() { return *ProxyManager::MainMissionProxy(); }
    // Back to a new player's plans: no group claimed, no plan introduced.
    void NewPlayer() {
        // Only the group flags and the list of introduced anchors are cleared; the single
        // missions' records keep their state.
        for (MainMissionGroupData& group : Main().Data.MainMissionGroupDatas) group.isClaimed = false;
        Main().Data.TrainingPlansAlreadyShowAnchorIDs.clear();
    }
    // The plans before `plan` are done (their groups claimed) and were introduced.
    void PlayUpTo(std::int32_t plan) {
        // Must match the AnchorID column of the plan rows. PlayUpTo(3) claims groups 1 to 4 and
        // introduces anchors 1 and 9, PlayUpTo(1) changes nothing, and PlayUpTo(5) finishes all
        // four plans.
        static const Ints kAnchors = {1, 9, 6, 11};
        for (std::int32_t g = 1; g <= 2 * (plan - 1); ++g) Claim(g);
        for (std::int32_t p = 1; p < plan; ++p) Main().SetTrainingPlansShowAnchor(kAnchors[p - 1]);
    }
    // Marks the group as claimed without granting its reward, adding a record first when the proxy
    // has none for that group yet.
    void Claim(std::int32_t groupId) {
        MainMissionGroupData* group = Main().GetMainMissionGroupData(groupId);
        if (!group) {
            group = &Main().Data.MainMissionGroupDatas.emplace_back();
            group->groupID = groupId;
        }
        group->isClaimed = true;
    }
    // Offers the current plan as the home screen does; the form that opened, or none.
    TrainingPlansUI* Offer() {
        // A refusal ends here without waiting. Otherwise the form takes some frames to open, and a
        // null result then means that neither plan form came up.
        if (!Main().CheckAndShowTrainingPlansUI({}, {}, false)) return nullptr;
        StepUntil([&] { return Form(kPlans) || Form(kPlans2); }, 5);
        UGuiForm* form = Form(kPlans) ? Form(kPlans) : Form(kPlans2);
        return dynamic_cast<TrainingPlansUI*>(form);
    }
    // Returns null for an anchor without a card; the tests dereference the result directly, so
    // they ask only for anchors of the four plans.
    TrainingPlansAnchorCell* Card(TrainingPlansUI& form, std::int32_t anchor) {
        for (TrainingPlansAnchorCell* card : form.trainingPlansAnchorCells)
            if (card->AnchorType() == anchor) return card;
        return nullptr;
    }
    // The cards' anchors in the row's order.
    Ints Row(TrainingPlansUI& form) {
        // The order is read from the container's children, since that is what the animation
        // rearranges; children without a card component are passed over.
        Ints order;
        for (Platform::GameObject* node : form.cardContainer.Get()->Children())
            if (auto* card = node->GetComponent<TrainingPlansAnchorCell>()) order.push_back(card->AnchorType());
        return order;
    }
    // The matches keep the row's order, so the expected lists have to be written in that order
    // too.
    Ints Where(TrainingPlansUI& form, bool (*test)(TrainingPlansAnchorCell&)) {
        Ints out;
        for (std::int32_t anchor : Row(form))
            if (test(*Card(form, anchor))) out.push_back(anchor);
        return out;
    }
    // A missing form, node or text gives a message with the path instead of null, so a failed
    // comparison says what was not found.
    std::string TextAt(std::int32_t formId, const std::string& path) {
        Platform::GameObject* node = Form(formId) ? Form(formId)->gameObject()->Find(path).Get() : nullptr;
        const Platform::Text* text = node ? node->GetComponent<Platform::Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + path + ">";
    }
    static bool Ticked(TrainingPlansAnchorCell& c) { return c.TickShown(); }
    // A card without a gray component counts as not grey.
    static bool Grey(TrainingPlansAnchorCell& c) { return c.gray && c.gray->IsGray(); }

    std::vector<std::int32_t> guides;
};

// Checks the settled picture for the first, second and last plan: done plans are ticked, anchors
// still to come are grey, and the current anchor stands last with neither.
TEST_F(TrainingPlansUITest, EachPlanOpensItsFormWithTicksGreysAndTheNewAnchorLastOnceTheAnimationEnds) {
    struct Case {
        const char* rule;
        std::int32_t plan;
        std::int32_t form;
        Ints row;     // after the animation
        Ints ticked;  // in row order
        Ints grey;
    };
    for (const Case& c :
         {Case{"the first plan: nothing done, the anchors not met are grey, hers last", 1, kPlans, {11, 6, 9, 1}, {}, {11, 6, 9}},
          Case{"the second: the first plan's card ticked, the new anchor moved to the end", 2, kPlans2, {11, 6, 1, 9}, {1}, {11, 6}},
          Case{"the last: three plans ticked, the last anchor at the end", 4, kPlans2, {1, 9, 6, 11}, {1, 9, 6}, {}}}) {
        SCOPED_TRACE(c.rule);
        NewPlayer();
        PlayUpTo(c.plan);
        TrainingPlansUI* form = Offer();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->UIType(), static_cast<UIFormType>(c.form));
        // The steps of the next test settle within 2.45 seconds, so 3 seconds leave nothing
        // moving.
        StepSeconds(3.0);
        EXPECT_EQ(Row(*form), c.row);
        EXPECT_EQ(Where(*form, Ticked), c.ticked);
        EXPECT_EQ(Where(*form, Grey), c.grey);
        // Every card must end up active and at full size, which catches one left hidden or half
        // scaled by the animation.
        for (std::int32_t anchor : Row(*form)) {
            Platform::GameObject& node = *Card(*form, anchor)->gameObject();
            EXPECT_TRUE(node.ActiveSelf()) << anchor;
            EXPECT_FLOAT_EQ(node.LocalScale().x, 1.0f) << anchor;
        }
        EXPECT_FLOAT_EQ(form->startButton->gameObject()->LocalScale().x, 1.0f);
        // The second and last plans share a form id. The old form has to be gone before the next
        // offer, or the wait would find it instead of the new one.
        form->Close();
        StepFrames(3);
    }
}

// Stops the clock inside the animation for plan 2, where anchor 1 has just been finished and
// anchor 9 is new.
TEST_F(TrainingPlansUITest, TheFinishedPlansTickPopsInWhileTheNewAnchorDropsOutAndComesBackEnlarged) {
    PlayUpTo(2);
    TrainingPlansUI* form = Offer();
    ASSERT_NE(form, nullptr);
    TrainingPlansAnchorCell& finished = *Card(*form, 1);
    TrainingPlansAnchorCell& target = *Card(*form, 9);
    EXPECT_FALSE(finished.TickShown()) << "the tick waits for its animation";
    EXPECT_TRUE(Grey(target)) << "the new anchor is grey until she comes back";
    // The new anchor starts in front and later moves to the back, so 9, 11, 6, 1 turns into 11, 6,
    // 1, 9 with the other cards' order unchanged.
    EXPECT_EQ(Row(*form), (Ints{9, 11, 6, 1})) << "first the new anchor, the finished plan last";
    // Four cards of 0.15 s and the 0.1 s wait: the tick has just popped in, enlarged.
    StepSeconds(0.75);
    EXPECT_TRUE(finished.TickShown());
    // The tick starts at 0.7 s and the clock stands at 0.75 s, so it is only 0.05 s into its 0.3 s
    // and still well above its normal size.
    EXPECT_GT(finished.tick.Get()->LocalScale().x, 1.5f);
    // Past the tick's 0.3 s and the 0.2 s wait the new anchor drops out of the row, still grey.
    StepSeconds(0.55);
    EXPECT_LT(target.GetComponent<Platform::RectTransform>()->AnchoredPosition().y, -400.0f);
    EXPECT_TRUE(Grey(target));
    // At 1.45 s the card has changed places: it loses its grey and becomes the last child while
    // still larger than normal.
    StepSeconds(0.15);
    EXPECT_FALSE(Grey(target));
    EXPECT_EQ(Row(*form).back(), 9);
    EXPECT_GT(target.gameObject()->LocalScale().x, 1.0f) << "she comes back enlarged";
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(target.GetComponent<Platform::RectTransform>()->AnchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(target.gameObject()->LocalScale().x, 1.0f);
}

// Closes the form before its animation has run, to show that the mark is set by the opening and
// needs neither the start button nor a finished animation.
TEST_F(TrainingPlansUITest, APlanIsOfferedOnceEvenWhenClosedAtOnceAndNeverAfterTheLast) {
    TrainingPlansUI* form = Offer();
    ASSERT_NE(form, nullptr);
    form->Close();
    StepFrames(3);
    EXPECT_TRUE(Main().IsTrainingPlansShowAnchor(1));
    EXPECT_EQ(Offer(), nullptr) << "the opening marked the plan as introduced";
    EXPECT_EQ(Main().Data.TrainingPlansAlreadyShowAnchorIDs, (Ints{1}));

    // Anchor 1 is introduced a second time here, yet the list below holds it once, so marking a
    // plan again adds no duplicate.
    PlayUpTo(5);  // every plan done
    EXPECT_EQ(Offer(), nullptr);
    // A null offer alone could also come from a form of the wrong type, so both ids are checked
    // for an open form.
    EXPECT_EQ(Form(kPlans), nullptr);
    EXPECT_EQ(Form(kPlans2), nullptr);
    EXPECT_EQ(Main().Data.TrainingPlansAlreadyShowAnchorIDs, (Ints{1, 9, 6, 11}));
}

// Plans 1 and 3 use the same form id, so a difference in the guides comes from the plan and not
// from the form.
TEST_F(TrainingPlansUITest, StartClosesTheIntroductionForTheMissionsAndOnlyTheFirstPlanGuidesOnToTheirGoButton) {
    struct Case {
        const char* rule;
        std::int32_t plan;
        Ints guides;
    };
    for (const Case& c : {Case{"the first plan starts the guide onto the first Go button", 1, {9}},
                          Case{"a later plan starts none", 3, {}}}) {
        SCOPED_TRACE(c.rule);
        NewPlayer();
        // The list lives as long as the fixture, so the first case's guide would otherwise be
        // counted in the second.
        guides.clear();
        PlayUpTo(c.plan);
        TrainingPlansUI* form = Offer();
        ASSERT_NE(form, nullptr);
        // Read before the tap, because the form closes itself afterwards and must not be touched
        // any more.
        const std::int32_t id = static_cast<std::int32_t>(form->UIType());
        StepSeconds(3.0);
        ASSERT_TRUE(Tap(id, "Start").Accepted());
        // Both conditions are needed: the missions form has opened and the introduction has gone,
        // in whichever order that happens.
        EXPECT_TRUE(StepUntil([&] { return Form(kMissions) != nullptr && Form(id) == nullptr; }, 30));
        EXPECT_EQ(guides, c.guides);
        // Left open, this form would fulfil half of the next case's wait before its start button
        // had done anything.
        Form(kMissions)->Close();
        StepFrames(3);
    }
}

// Group 1 is a plan's group, so the missions form shows the plan card in place of the normal
// reward group.
TEST_F(TrainingPlansUITest, TheMissionsFormsPlanCardNamesTheOutfitAndClaimsThePlanOnlyOnceItsMissionsAreDone) {
    EnterState<GameState_Home>();
    // The claim at the end dresses anchor 1, so her record has to exist first.
    Anchors().AddGirlCharacterData(1);
    auto* form = OpenForm<MainMissionUI>(kMissions);
    ASSERT_NE(form, nullptr);
    StepSeconds(1.5);  // the form's scale, then the card's reveal
    const std::string card = "panel/MainMissionTrainingPlansUI/";
    // Text 104 with its placeholder filled by text 8014, the name of outfit 14.
    EXPECT_EQ(TextAt(kMissions, card + "Description"), "Finish the plan to unlock the outfit Agency Signature");
    EXPECT_EQ(TextAt(kMissions, card + "Count"), Main().GetProgressText());
    const Platform::Image* outfit = form->trainingPlans->clothesImage;
    EXPECT_NE(outfit->SpriteName().find("1_Likability3"), std::string::npos) << outfit->SpriteName();
    EXPECT_TRUE(Shown(form->gameObject()->Find(card + "AnchorClothesBackGround").Get()));
    EXPECT_FALSE(Shown(form->trainingPlans->particle));
    EXPECT_FALSE(Shown(form->gameObject()->Find("panel/MainMissionNormalRewardGroup").Get()));

    // Its mission is left: the card's tap claims nothing.
    ASSERT_TRUE(Tap(kMissions, card + "AnchorClothesBackGround").Accepted());
    // The tap itself was accepted, so the refusal comes from the claim's own check and not from a
    // disabled button.
    EXPECT_FALSE(Main().GetMainMissionGroupData(1)->isClaimed);
    EXPECT_EQ(Count(T::Diamond), 0);

    // Group 1 has a single mission, so marking it as claimed leaves only the plan's reward open.
    // One frame is enough for the card to follow.
    Main().GetLatestMainMissionData()->SetClaimed();
    StepFrames(1);
    EXPECT_TRUE(Shown(form->trainingPlans->particle)) << "a claimable plan sparkles";
    ASSERT_TRUE(Tap(kMissions, card + "AnchorClothesBackGround").Accepted());
    EXPECT_TRUE(Main().GetMainMissionGroupData(1)->isClaimed);
    EXPECT_EQ(Count(T::Diamond), 50);
    // The reward item's extra values 1 and 14 are the anchor and her outfit; claiming it also puts
    // the outfit on.
    EXPECT_EQ(Anchors().GetAnchorData(1)->selectClothes, 14) << "she wears the plan's outfit";
}

// When the plan's card starts the guide onto its outfit.
struct OutfitGuideCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits only.
    const char* name;
    // The group's only mission is claimed before the form opens, so the card comes in already
    // claimable.
    bool claimableAtOpen;
    bool claimWhileOpen;  // the plan's last mission is claimed in the open form
    bool guided;          // the outfit's guide starts, once the card has come in
};

// The fixture already derives from the test base class, so only the parameter interface is added
// to it.
class TrainingPlansOutfitGuideTest : public TrainingPlansUITest, public ::testing::WithParamInterface<OutfitGuideCase> {
protected:
    // Starts of the outfit's guide (the home screen starts its own guides too).
    long OutfitGuides() const { return std::count(guides.begin(), guides.end(), MainMissionTrainingPlansUI::ClaimClothesGuideId); }
};

// Separates two conditions for the guide: the plan can be claimed, and the card has finished
// coming in.
TEST_P(TrainingPlansOutfitGuideTest, ThePlanCardGuidesOntoTheOutfitOnlyOnceItCanBeClaimed) {
    const OutfitGuideCase& c = GetParam();
    EnterState<GameState_Home>();
    Anchors().AddGirlCharacterData(1);
    if (c.claimableAtOpen) Main().GetLatestMainMissionData()->SetClaimed();
    auto* form = OpenForm<MainMissionUI>(kMissions);
    ASSERT_NE(form, nullptr);
    // Two frames are far shorter than the card's entrance, so even a plan claimable from the start
    // must not have started its guide yet.
    StepFrames(2);
    EXPECT_EQ(OutfitGuides(), 0) << "the card is still coming in";
    StepSeconds(1.5);
    if (c.claimWhileOpen) {
        // The card is already in place here, so the guide has nothing to wait for and starts with
        // the next frame.
        Main().GetLatestMainMissionData()->SetClaimed();
        StepFrames(1);
    }
    EXPECT_EQ(OutfitGuides(), c.guided ? 1 : 0);
    EXPECT_EQ(Shown(form->trainingPlans->particle), c.guided);
    // Without a guide the plan is still unfinished and there is nothing to claim.
    if (!c.guided) return;
    // The finger's tap claims the outfit; the refresh that follows starts no second guide.
    ASSERT_TRUE(Tap(kMissions, "panel/MainMissionTrainingPlansUI/AnchorClothesBackGround").Accepted());
    StepFrames(2);
    EXPECT_TRUE(Main().GetMainMissionGroupData(1)->isClaimed);
    EXPECT_EQ(OutfitGuides(), 1);
}

// The last argument names each instance after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrainingPlansOutfitGuideTest,
    ::testing::Values(OutfitGuideCase{"MissionsLeftStartNoGuide", false, false, false},
                      OutfitGuideCase{"ClaimableAtOpeningGuidesOnceTheCardHasComeIn", true, false, true},
                      OutfitGuideCase{"ItsLastMissionClaimedInTheFormGuidesAtOnce", false, true, true}),
    [](const ::testing::TestParamInfo<OutfitGuideCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace QXGame
