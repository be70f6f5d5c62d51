// Reward cells, the reward grid and the rewards bubble: what a cell shows, how a grid sizes and
// centres itself, and that the grid's AddReward and FlyReward cover rewards scrolled out of view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "business/EconomyFixture.h"
#include "platform/media/Particles.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/Constant.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/rewards/RewardFly.h"
#include "ui/rewards/RewardItemShow.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vec2;
using T = GameItemType;

// Checks single reward cells, the cost label, the grid that scrolls over many cells and the bubble
// that shows a few. A grid keeps the full list of records and builds cells only for those in view,
// so granting and announcing must work from the records and not from the cells. The fixture
// supplies item tables and amounts, and a screen node sized 1080 by 1920 holds what is built and
// serves as the fly manager's root. Both fly singletons are disposed around each test.
class RewardCellsTest : public EconomyTest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        screen = GetScene().Create("Screen");
        screen->AddComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
        RewardFlyManager::Instance().Init(*screen);
    }
    void TearDown() override {
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        EconomyFixture::TearDown();
    }
    // The counter is shared with Cell() and makes each node name under the screen unique.
    UniversalRewardContent& Grid(Vec2 size, CircleScrollAxis axis) {
        return UniversalRewardContent::Build(Platform::UIBuild::Node(*screen, "Grid" + std::to_string(++grids)), size, axis);
    }
    RewardItemShow& Cell() { return RewardItemShow::Build(Platform::UIBuild::Node(*screen, "Cell" + std::to_string(++grids))); }
    // Each record is worth 10 coins, so n of them add up to 10 n.
    static std::vector<GameItemData> Coins(int n) {
        std::vector<GameItemData> items;
        for (int i = 0; i < n; ++i) items.push_back(Item(T::Coin, 10));
        return items;
    }
    Vec2 ViewSize(UniversalRewardContent& g) { return g.circleScrollRect->SelfRectTransform()->sizeDelta; }

    Platform::GameObjectRef screen;
    int grids = 0;
};

TEST_F(RewardCellsTest, CellShowsAmountHidesItForZeroAndResetsItsButtonAndMarks) {
    RewardItemShow& cell = Cell();
    cell.Init(Item(T::Coin, 1500));
    EXPECT_EQ(cell.numText->GetText(), "+1.5K");
    EXPECT_TRUE(cell.textBg->ActiveSelf());
    // Without a click action the button is off, so the cell does not react to taps.
    EXPECT_FALSE(cell.button->interactable);
    cell.SetClaim(true);
    EXPECT_TRUE(cell.IsClaimShown());
    int clicks = 0;
    // Setting an action is also what turns the button on.
    cell.SetClickAction([&] { ++clicks; });
    EXPECT_TRUE(cell.button->interactable);
    cell.button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);

    // Cells are reused, so Init has to undo what the last use left: the amount, its background,
    // the button and the claim mark.
    cell.Init(T::Diamond, 0);
    EXPECT_EQ(cell.numText->GetText(), "");
    EXPECT_FALSE(cell.textBg->ActiveSelf());
    EXPECT_FALSE(cell.button->interactable) << "a fresh Init disables the button again";
    EXPECT_FALSE(cell.IsClaimShown());

    // Without the amount shown the cell still holds the full record.
    cell.Init(Item(T::Coin, 250), false);
    EXPECT_EQ(cell.numText->GetText(), "");
    EXPECT_EQ(cell.GetGameItemData().Count, 250);
}

TEST_F(RewardCellsTest, ParticleOfTheRarityBackgroundScaledToTheCell) {
    RewardItemShow& cell = Cell();
    cell.Init(Item(T::CompanyUpgradeTicket, 1));  // a yellow background in the test rows
    // Comes after Init, since the item decides which background and so which particle is used.
    cell.SetParticle(true);
    EXPECT_TRUE(cell.particleHolder->ActiveSelf());
    EXPECT_FALSE(cell.uiParticles[0]->System()->IsPlaying());
    EXPECT_FALSE(cell.uiParticles[1]->System()->IsPlaying());
    // One system plays for each background, and yellow is the one at index 2; the other two must
    // stay still.
    EXPECT_TRUE(cell.uiParticles[2]->System()->IsPlaying());
    // The factor works out at about 225.6.
    EXPECT_FLOAT_EQ(cell.uiParticles[2]->gameObject()->LocalScale().x, 100.0f / 72.0f * 162.4f);
    cell.SetParticle(false);
    EXPECT_FALSE(cell.particleHolder->ActiveSelf());
}

TEST_F(RewardCellsTest, CostLabelIsRedBelowTheNeedAndGreenAtIt) {
    auto& label = *Platform::UIBuild::Node(*screen, "Cost").AddComponent<ShowItemNeedNum>();
    // The label is put together by hand here, so its text has to be connected before Init writes
    // to it.
    label.numText = &Platform::UIBuild::Widget<Platform::Text>(*screen, "Cost/Num", "");
    SetCount(T::Coin, 499);
    label.Init(T::Coin, 500);
    // The text shows what is needed, 500, and not the 499 owned.
    EXPECT_EQ(label.numText->GetText(), "500");
    EXPECT_EQ(label.numText->GetColor(), (Platform::Color{1, 0, 0, 1}));
    SetCount(T::Coin, 500);
    // Init is called again because it is where the owned amount is compared. Having exactly 500 is
    // already enough for green.
    label.Init(T::Coin, 500);
    EXPECT_EQ(label.numText->GetColor(), (Platform::Color{0, 1, 0, 1}));
}

TEST_F(RewardCellsTest, GridSizesItselfToItsCells) {
    struct Case {
        const char* name;
        CircleScrollAxis axis;
        int items;
        bool needCenter;
        Vec2 view;
        bool scrollsX, scrollsY;
    };
    // The widths follow from cells 100 wide with gaps of 10: three cells take 3 * 100 + 2 * 10 =
    // 320. Twelve would take 1310, more than the grid's 900, so the view stops at 900 and scrolls.
    // Without centring the view keeps 900 even for three cells.
    const Case cases[] = {
        {"one cell sits centred and still", CircleScrollAxis::Horizontal, 1, true, {100, 100}, false, false},
        {"three cells in a row", CircleScrollAxis::Horizontal, 3, true, {320, 100}, false, false},
        {"a row wider than the grid scrolls sideways", CircleScrollAxis::Horizontal, 12, true, {900, 100}, true, false},
        {"not centred: the row keeps the grid's width", CircleScrollAxis::Horizontal, 3, false, {900, 100}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UniversalRewardContent& grid = Grid({900.0f, 520.0f}, c.axis);
        // Set before OnOpen, which is where the view is sized.
        grid.needCenter = c.needCenter;
        grid.OnOpen(Coins(c.items));
        EXPECT_EQ(ViewSize(grid), c.view);
        EXPECT_EQ(grid.circleScrollRect->horizontal, c.scrollsX);
        EXPECT_EQ(grid.circleScrollRect->vertical, c.scrollsY);
        // When everything fits, the scroll rect is switched off altogether, so the row cannot be
        // dragged.
        EXPECT_EQ(grid.circleScrollRect->Enabled(), c.scrollsX || c.scrollsY);
        grid.OnClose();
        EXPECT_TRUE(grid.ShownCells().empty());
    }
}

// Fix: the whole grid is granted, not only the cells in view; what is out of view is announced.
TEST_F(RewardCellsTest, AddRewardGrantsEveryRewardAndFlyRewardAnnouncesThoseOutOfView) {
    UniversalRewardContent& grid = Grid({900.0f, 520.0f}, CircleScrollAxis::Horizontal);
    grid.showRewardNum = false;
    std::vector<GameItemData> items = Coins(11);
    items.push_back(Item(T::Diamond, 3));  // the 12th cell, far out of view
    grid.OnOpen(items);
    // Makes sure that some cells really are out of view; if all were shown, the checks below would
    // prove nothing.
    ASSERT_LT(grid.ShownCells().size(), items.size());
    ASSERT_FALSE(grid.ShownCells().empty());
    EXPECT_EQ(grid.ShownCells().front()->numText->GetText(), "") << "amounts hidden";
    grid.AddReward();
    // Eleven coin records of 10 make 110. The three diamonds are granted too, although their cell
    // was never built.
    EXPECT_EQ(Count(T::Coin), 110);
    EXPECT_EQ(Count(T::Diamond), 3);

    std::vector<std::string> announced;
    // Added after AddReward, so the log holds only what FlyReward announces.
    EventManager::AddListener(Constant::Event::CurrencyChange,
                              EventManager::EventDelegate::Make(ListenerOwner::Plain(this), "currency",
                                                                [&](const CustomEventArgs* a) {
                                                                    auto* c = dynamic_cast<const CurrencyChangeEventArgs*>(a);
                                                                    if (c) announced.push_back(GameItemTypeName(c->GameItemType) + "=" + std::to_string(c->NewCount));
                                                                }));
    grid.FlyReward();
    // The coins in view have no counter and no target here, so each cell's flight lands at once;
    // the diamonds, out of view, fly nowhere but are announced once, after the cells.
    const size_t shown = grid.ShownCells().size();
    ASSERT_EQ(announced.size(), shown + 1);
    // Each announcement carries the total owned and not the reward of its cell, so all of them
    // read 110 and none reads 10.
    for (size_t i = 0; i < shown; ++i) EXPECT_EQ(announced[i], "Coin=110");
    EXPECT_EQ(announced.back(), "Diamond=3");
}

TEST_F(RewardCellsTest, BubbleShownTwiceKeepsItsFirstCellsUntilDespawned) {
    RewardsBubble::RegisterTemplate();
    // The bubble is made from its registered template, so its helper and cell pool come already
    // connected.
    GameObject* root = Platform::PrefabRegistry::Instantiate(GetScene(), RewardsBubble::BubbleAssetPath).Get();
    ASSERT_NE(root, nullptr);
    auto* bubble = root->GetComponent<RewardsBubble>();
    bubble->SetGameItemDataArray({Item(T::Coin, 40), Item(T::Diamond, 2)});
    bubble->ShowReward();
    ASSERT_EQ(bubble->Cells().size(), 2u);
    EXPECT_EQ(bubble->Cells()[0]->numText->GetText(), "+40");
    EXPECT_TRUE(bubble->universalShowBubbleHelper->IsShow());
    // The new array is stored at once, but cells that exist are not rebuilt; it takes effect at
    // the showing after Despawn.
    bubble->SetGameItemDataArray({Item(T::Coin, 1)});
    bubble->ShowReward();
    ASSERT_EQ(bubble->Cells().size(), 2u);
    EXPECT_EQ(bubble->Cells()[0]->numText->GetText(), "+40") << "the first showing's cells stay";
    // Despawn returns the cells to their pool and leaves the stored rewards alone, which is why
    // the next showing has one cell with +1.
    bubble->Despawn();
    EXPECT_TRUE(bubble->Cells().empty());
    bubble->ShowReward();
    ASSERT_EQ(bubble->Cells().size(), 1u);
    EXPECT_EQ(bubble->Cells()[0]->numText->GetText(), "+1");
    // Two cells were made for the first showing and the last one reused one of them; without the
    // return to the pool this would be 3.
    EXPECT_EQ(bubble->attachParentPrefabPool->CreatedCount(), 2) << "cells come back from the pool";
    Platform::PrefabRegistry::Unregister(RewardsBubble::BubbleAssetPath);
}

}  // namespace
}  // namespace QXGame
