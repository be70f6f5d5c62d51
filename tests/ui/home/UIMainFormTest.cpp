// The main form: which anchor it shows, the speech bubble it keeps under the figure, a tap on
// the figure, and the bubble given back when the form closes.
#include <gtest/gtest.h>

#include "anchors_live/AnchorProxy.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "platform/resources/PrefabRegistry.h"
#include "ui/FormTestFixture.h"
#include "ui/home/UIMainForm.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/widgets/UniversalBubble.h"

namespace QXGame::Testing {
namespace {

// Opens the main form through the shared form fixture and checks what it borrows while open: a
// speech bubble and a currency row, both taken from prefab pools. SetUp ties asset ids to prefab
// paths in a small resource list and registers the templates under those paths, so the pool
// manager can resolve what the form asks for. The tests then read the pools' used counts before
// and after a close to see that each object went back. The choice of anchor is checked apart from
// this, as a static function that needs no open form.
constexpr int32_t kMain = static_cast<int32_t>(UIFormType::UIMainForm);
constexpr int32_t kShortfall = static_cast<int32_t>(UIFormType::InsufficientResourcesUI);

class UIMainFormTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        TestForm form(kMain, "Default");
        // The template comes from UIMainForm::RegisterTemplate below, so the row only has to carry
        // the form's real asset path.
        form.registered = false;
        form.path = std::string(UIMainForm::AssetPath);
        AddForm(form);
        // The shortfall dialog gets a row as well, so that its absence in the last test comes from
        // a refusal and not from an unknown form id.
        AddForm(TestForm(kShortfall, "Dialog", false, false, UIFormBase::ScaleDialog));
        UIMainForm::RegisterTemplate();
        UniversalBubble::RegisterTemplates();
        DynamicCurrencyGroup::RegisterTemplate();
        // The tool is a singleton; disposing it first means the ids below are read into a fresh
        // instance, with nothing left from an earlier test.
        ResourceIdentificationTool::Dispose();
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(
            "<Resources><Resource AssetID=\"10005\" AssetPath=\"" + std::string(UIMainForm::AssetPath) +
            "\"/><Resource AssetID=\"30005\" AssetPath=\"" + std::string(UniversalBubble::WideAssetPath) +
            "\"/><Resource AssetID=\"30002\" AssetPath=\"" + std::string(DynamicCurrencyGroup::AssetPath) +
            "\"/><Resource AssetID=\"10017\" AssetPath=\"" + PathOf(kShortfall) + "\"/></Resources>"));
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
    }
    void TearDown() override {
        // A static outlives the fixture, so it is cleared before the next test can see it.
        UIMainForm::TrainingPlansShowAnchor = nullptr;
        FormTemplates::Unregister(kMain);
        Platform::PrefabRegistry::Unregister(std::string(UniversalBubble::AssetPath));
        Platform::PrefabRegistry::Unregister(std::string(UniversalBubble::WideAssetPath));
        Platform::PrefabRegistry::Unregister(std::string(DynamicCurrencyGroup::AssetPath));
        RewardFlyTargetManager::Dispose();
        FormFixture::TearDown();
    }
    // Waits for the form to appear, because opening takes some steps. The expectation does not
    // stop the test, and the cast gives null for a missing form or one of another type, so callers
    // assert on the result. It can be called again after a close, which gives a new pointer.
    UIMainForm* OpenMain() {
        Open(kMain);
        EXPECT_TRUE(StepUntil([&] { return Form(kMain) != nullptr; }, 5));
        return dynamic_cast<UIMainForm*>(Form(kMain));
    }
    // A pool may not exist until its prefab is first asked for, so a missing pool counts as
    // nothing in use.
    static int32_t RowsInUse() {
        const auto* pool = PrefabObjectPoolManager::Instance()->FindPool(DynamicCurrencyGroup::AssetId);
        return pool ? pool->UsedCount() : 0;
    }
    static int32_t BubblesInUse() {
        const auto* pool = PrefabObjectPoolManager::Instance()->FindPool(UIMainForm::BubbleAssetId);
        return pool ? pool->UsedCount() : 0;
    }
};

TEST_F(UIMainFormTest, ShowsTheCurrentPlansAnchorWhenUnlockedElseTheCompletedPlans) {
    AnchorProxy anchors("AnchorProxy_Key");
    // Only anchor 2 is unlocked by the test. In the {3, 1} case plan 3 fails the unlock check and
    // the result falls back to 1, although the test never unlocks anchor 1.
    anchors.GetAnchorData(2)->isUnlock = true;
    struct Case {
        int32_t current, completed, shown;
    };
    const Case cases[] = {
        {2, 1, 2},  // unlocked: the current plan's anchor
        {3, 1, 1},  // still locked: the completed plan's
        {0, 1, 1},  // no record: the completed plan's
        {0, 0, 0},  // neither has a record: no figure
        {3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.completed));
        EXPECT_EQ(UIMainForm::ChooseShownAnchor(&anchors, c.current, c.completed), c.shown);
    }
    // Without a proxy there are no records to look up, so the same 2 and 1 that showed anchor 2
    // above now give 0.
    EXPECT_EQ(UIMainForm::ChooseShownAnchor(nullptr, 2, 1), 0);
}

TEST_F(UIMainFormTest, KeepsTheBubbleUnderTheFigureShowsItOnATapAndGivesItBack) {
    UIMainForm* form = OpenMain();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ShownAnchorId(), 0) << "no main missions installed: no figure";
    UniversalBubble* bubble = form->Bubble();
    ASSERT_NE(bubble, nullptr);
    // The pooled bubble must hang under the form's own anchor node, with no sideways offset.
    EXPECT_EQ(bubble->gameObject()->Parent(), form->bubbleAnchor.Get());
    EXPECT_EQ(bubble->gameObject()->LocalPosition().x, 0.0f);
    EXPECT_EQ(BubblesInUse(), 1);
    ASSERT_NE(bubble->universalShowBubbleHelper, nullptr);
    EXPECT_FALSE(bubble->universalShowBubbleHelper->IsShow());

    // Invoke runs the button's handlers directly, without going through input routing.
    form->anchorFigure.Get()->GetComponent<Platform::Button>()->onClick.Invoke();
    StepFrames(1);
    EXPECT_TRUE(bubble->universalShowBubbleHelper->IsShow());
    // The wait covers the showing time, the pop animation and half a second of margin.
    StepSeconds(UIMainForm::BubbleSeconds + UniversalShowBubbleHelper::PopSeconds + 0.5);
    EXPECT_FALSE(bubble->universalShowBubbleHelper->IsShow()) << "hides after 3 s";

    // After this close the old form and bubble pointers are not used again; the form is fetched
    // anew below.
    UIComponentExtend::CloseUIForm(*ui, kMain);
    StepFrames(2);
    EXPECT_EQ(Form(kMain), nullptr);
    EXPECT_EQ(BubblesInUse(), 0);
    // Opened again, it takes a bubble again.
    form = OpenMain();
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->Bubble(), nullptr);
    // One and not two: the bubble of the first opening is no longer counted.
    EXPECT_EQ(BubblesInUse(), 1);
}

TEST_F(UIMainFormTest, OpensTheCurrencyRowOfCashCoinsAndDiamondsAndGivesItBackOnClose) {
    UIMainForm* form = OpenMain();
    ASSERT_NE(form, nullptr);
    DynamicCurrencyGroup* row = form->currencyGroupHelper.Get()->Group();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->gameObject()->Parent(), form->currencyGroup.Get());
    std::vector<GameItemType> order;
    std::vector<float> xs;
    // The stored order and the x positions are collected separately, since cells could be listed
    // correctly and still be placed wrongly.
    for (DynamicCurrencyCell* cell : row->Cells()) {
        order.push_back(cell->GameItemType());
        xs.push_back(cell->gameObject()->LocalPosition().x);
    }
    EXPECT_EQ(order, (std::vector<GameItemType>{GameItemType::Cash, GameItemType::Coin, GameItemType::Diamond}));
    // This one is an assert because the next lines index up to xs[2].
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_LT(xs[0], xs[1]);
    EXPECT_LT(xs[1], xs[2]);
    EXPECT_EQ(RewardFlyTargetManager::Instance().Count(), 3) << "each cell is where its currency's icons land";

    UIComponentExtend::CloseUIForm(*ui, kMain);
    StepFrames(2);
    EXPECT_EQ(RowsInUse(), 0);
    // The targets have to leave together with the row; one left behind would send flying icons to
    // a cell that is back in the pool.
    EXPECT_EQ(RewardFlyTargetManager::Instance().Count(), 0);
    form = OpenMain();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(RowsInUse(), 1) << "one row per opening";
}

// The dialog refuses a currency without a source (this fixture ships no tables), so a tap here
// opens nothing; with sources, ShortfallTest sees a counter tap open the dialog of its currency.
TEST_F(UIMainFormTest, TappingACurrencyWithoutAShortfallSourceOpensNothing) {
    UIMainForm* form = OpenMain();
    ASSERT_NE(form, nullptr);
    DynamicCurrencyCell* coins = form->currencyGroupHelper.Get()->GetDynamicCurrencyCell(GameItemType::Coin);
    ASSERT_NE(coins, nullptr);
    coins->CurrencyCell_Button.Get()->onClick.Invoke();
    // Opening a form takes some steps, so the absence is judged after a few frames and not right
    // after the tap.
    StepFrames(5);
    EXPECT_EQ(Form(kShortfall), nullptr);
}

}  // namespace
}  // namespace QXGame::Testing
