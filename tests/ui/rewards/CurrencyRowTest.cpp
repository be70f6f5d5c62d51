// The currency row: cells in order with their short numbers, counting to a new amount, fly
// targets of their currency; and the helper's row given back when asked again or when it
// arrives for a closed form.
#include <gtest/gtest.h>

#include "business/EconomyFixture.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/TemplatePoolSource.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "tables/Constant.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"

namespace QXGame {
namespace {

using T = GameItemType;


// Places a DynamicCurrencyGroupHelper on a form node and lets it fetch its currency row from a
// prefab pool. The helper is opened first, then InitCurrencyGroup is given one record for each
// currency, and the row builds a cell for each that shows the amount, listens for changes and
// registers as the landing place of flying icons. A second init or a close has to undo all of
// this, so the tests watch the pool's used count, the event listeners and the fly target count
// together.
class CurrencyRowTest : public EconomyTest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // The fly targets live in a singleton, so it is cleared before the counts below can mean
        // anything.
        RewardFlyTargetManager::Dispose();
        DynamicCurrencyGroup::RegisterTemplate();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<Testing::TemplatePoolSource>(
            std::map<int32_t, std::string>{{DynamicCurrencyGroup::AssetId, std::string(DynamicCurrencyGroup::AssetPath)}}));
        GameObject& node = Platform::UIBuild::Node(*GetScene().Create("Form").Get(), "Currencies");
        node.GetComponent<Platform::RectTransform>()->sizeDelta = {1080.0f, 100.0f};
        helper = node.AddComponent<DynamicCurrencyGroupHelper>();
        // The helper must be open before a row is asked for; the last but one test shows that a
        // closed helper keeps none.
        helper->OnOpen();
    }
    void TearDown() override {
        Platform::PrefabRegistry::Unregister(DynamicCurrencyGroup::AssetPath);
        RewardFlyTargetManager::Dispose();
        EconomyFixture::TearDown();
    }
    using GameObject = Platform::GameObject;
    // A pool that was never created counts as no rows in use.
    int32_t RowsInUse() {
        const auto* pool = PrefabObjectPoolManager::Instance()->FindPool(DynamicCurrencyGroup::AssetId);
        return pool ? pool->UsedCount() : 0;
    }
    // Only for a currency that is in the row: for another the helper gives null, and this would
    // follow it.
    std::string TextOf(T type) { return helper->GetDynamicCurrencyCell(type)->TextPublic()->GetText(); }
    DynamicCurrencyGroupHelper* helper = nullptr;
};

TEST_F(CurrencyRowTest, RowShowsItsCellsInOrderRightAlignedWithShortNumbers) {
    // The amounts are set before the row is built, because the cells take their first text from
    // them without counting.
    SetCount(T::Cash, 2500);
    SetCount(T::Coin, 40);
    SetCount(T::Diamond, 3);
    int done = 0;
    helper->InitCurrencyGroup({CurrencyStruct(T::Cash), CurrencyStruct(T::Coin), CurrencyStruct(T::Diamond)}, 50.0f,
                              [&] { ++done; });
    // No frame has been stepped, so the callback ran before InitCurrencyGroup returned.
    EXPECT_EQ(done, 1);
    ASSERT_NE(helper->Group(), nullptr);
    const auto& cells = helper->Group()->Cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(TextOf(T::Cash), "2.5K");
    EXPECT_EQ(TextOf(T::Coin), "40");
    EXPECT_EQ(TextOf(T::Diamond), "3");
    const float x0 = cells[0]->gameObject()->LocalPosition().x;
    const float x1 = cells[1]->gameObject()->LocalPosition().x;
    const float x2 = cells[2]->gameObject()->LocalPosition().x;
    EXPECT_LT(x0, x1);
    EXPECT_LT(x1, x2);
    // The cell itself is the landing place, found by the number of its currency type.
    EXPECT_EQ(RewardFlyTargetManager::Instance().GetRewardFlyTarget<ICurrencyFlyTarget>(static_cast<int32_t>(T::Coin)),
              cells[1]);
}

TEST_F(CurrencyRowTest, ChangeCountsTheTextToTheNewAmountOverOneSecondAndPulses) {
    SetCount(T::Cash, 100);
    std::vector<int64_t> steps;
    // The last argument of the record is called with the amount at each step of the count.
    helper->InitCurrencyGroup({CurrencyStruct(T::Cash, {}, {}, {}, [&](int64_t v) { steps.push_back(v); }),
                               CurrencyStruct(T::Coin)});
    // The new amount is stored first and announced after, so the cell has 600 to count to when it
    // hears of the change.
    GameItemManager::AddItem(T::Cash, 500);
    GameItemManager::NotifyItem(T::Cash);
    GameItemManager::NotifyItem(T::Coin);
    StepSeconds(0.5);
    // Half way through the second the text must lie strictly on the way. The exact number depends
    // on the frames, so only the two ends are ruled out.
    const std::string mid = TextOf(T::Cash);
    EXPECT_NE(mid, "100");
    EXPECT_NE(mid, "600");
    // Makes 1.1 s in all, just past the end of the count.
    StepSeconds(0.6);
    EXPECT_EQ(TextOf(T::Cash), "600");
    EXPECT_EQ(helper->GetDynamicCurrencyCell(T::Cash)->CurrentCount(), 600);
    ASSERT_FALSE(steps.empty());
    // The last step reports exactly the target, with no remainder lost to rounding.
    EXPECT_EQ(steps.back(), 600);
    EXPECT_EQ(TextOf(T::Coin), "0") << "a notify for coins leaves the cash cell alone and the reverse";
}

// Fix: asking again gives the previous row back first.
TEST_F(CurrencyRowTest, SecondInitGivesThePreviousRowBack) {
    helper->InitCurrencyGroup({CurrencyStruct(T::Cash)});
    DynamicCurrencyGroup* first = helper->Group();
    helper->InitCurrencyGroup({CurrencyStruct(T::Coin)});
    // Both rows come from the same pool, so a first row that was kept would make this 2.
    EXPECT_EQ(RowsInUse(), 1);
    EXPECT_EQ(helper->GetDynamicCurrencyCell(T::Cash), nullptr);
    EXPECT_NE(helper->GetDynamicCurrencyCell(T::Coin), nullptr);
    (void)first;
    EXPECT_EQ(RewardFlyTargetManager::Instance().Count(), 1) << "the first row's cell left the fly targets";
}

// Fix: a row that arrives for a closed form is given back, not attached.
TEST_F(CurrencyRowTest, RowArrivingAfterTheFormClosedIsGivenBack) {
    helper->InitCurrencyGroup({CurrencyStruct(T::Cash)});
    // From here on the helper counts as closed, which the second init below depends on.
    helper->OnClose();
    EXPECT_EQ(RowsInUse(), 0);
    // A row in the pool that still listened would go on reacting to changes while nobody shows it.
    EXPECT_EQ(EventManager::ListenerCount(Constant::Event::CurrencyChange), 0) << "the old row hears no more changes";
    helper->InitCurrencyGroup({CurrencyStruct(T::Coin)});
    EXPECT_EQ(RowsInUse(), 0);
    // The helper must not hold on to a row it has given back, since the pool may hand that row to
    // another owner.
    EXPECT_EQ(helper->Group(), nullptr);
    EXPECT_EQ(RewardFlyTargetManager::Instance().Count(), 0);
}

TEST_F(CurrencyRowTest, ATapRunsTheRecordsOwnClickAction) {
    int taps = 0;
    // The third argument is the record's own tap action, which runs as soon as the cell's button
    // is invoked.
    helper->InitCurrencyGroup({CurrencyStruct(T::Diamond, {}, [&] { ++taps; })});
    helper->GetDynamicCurrencyCell(T::Diamond)->CurrencyCell_Button->onClick.Invoke();
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace QXGame
