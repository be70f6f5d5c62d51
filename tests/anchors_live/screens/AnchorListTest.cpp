// The anchor list and the anchor badges: the order of the cards, what a card shows for an owned,
// a top-level and a locked anchor, and how the anchor tab combines the anchors' badges.
#include <gtest/gtest.h>

#include "anchors_live/screens/AnchorScreensFixture.h"
#include "progression/tabbar/BottomFunctionBar.h"

namespace QXGame::AnchorScreensTest {
namespace {

TEST(AnchorBadgeTest, CombinesCountsWithNewWinningOverDots) {
    struct Case {
        const char* rule;
        std::vector<std::int32_t> counts;
        std::int32_t combined;
        RedPointType shown;
    };
    const Case cases[] = {
        {"no anchors: no badge", {}, 0, RedPointType::None},
        {"nothing to do anywhere: no badge", {0, 0}, 0, RedPointType::None},
        {"one anchor can level up: a dot", {0, 1}, 1, RedPointType::Point},
        {"counts never add up to a number: still a dot", {2, 1}, 1, RedPointType::Point},
        {"something new: new", {-1, 0}, -1, RedPointType::New},
        {"a new and a dot do not cancel out: new", {-1, 1}, -1, RedPointType::New},
        {"a dot before a new: still new", {1, -1}, -1, RedPointType::New},
    };
    for (const Case& c : cases) {
        const std::int32_t combined = AnchorBadge::Combine(c.counts);
        EXPECT_EQ(combined, c.combined) << c.rule;
        EXPECT_EQ(AnchorBadge::TypeOf(combined), c.shown) << c.rule;
    }
}

class AnchorListTest : public AnchorScreensFixture {};

TEST_F(AnchorListTest, ListsOwnedThenRarerAnchorsAndShowsEachCardsState) {
    A(kMia).level = 3;  // the top level: no fragment progress
    A(kBea).fragmentNum = 2;
    auto* list = OpenForm<AnchorDataShowUI>(UIFormType::AnchorDataShowUI);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->panel, nullptr);
    std::vector<std::int32_t> order;
    for (const DRAnchor* row : list->panel->Rows()) order.push_back(row->Id);
    // Owned SSR, owned R, locked SSR.
    EXPECT_EQ(order, (std::vector<std::int32_t>{kMia, kBea, kCleo}));

    const std::string cell = "AnchorDataShowPanel/List/Content/AnchorDataShowCell_";
    struct Card {
        std::int32_t id;
        const char* level;
        const char* fragments;
        bool locked;
    };
    for (const Card& c : {Card{kMia, "Lv 3", "<hidden>", false}, Card{kBea, "Lv 1", "2/5", false},
                          Card{kCleo, "", "<hidden>", true}}) {
        const std::string at = cell + std::to_string(c.id);
        EXPECT_EQ(TextOf(UIFormType::AnchorDataShowUI, at + "/Level"), c.level) << c.id;
        EXPECT_EQ(TextOf(UIFormType::AnchorDataShowUI, at + "/Fragments/Progress/Text"), c.fragments) << c.id;
        AnchorDataShowUICell* view = nullptr;
        for (AnchorDataShowUICell* v : list->panel->Cells())
            if (v->Anchor() && v->Anchor()->id == c.id) view = v;
        ASSERT_NE(view, nullptr) << c.id;
        EXPECT_EQ(view->lockIcon->ActiveSelf(), c.locked) << c.id;
        EXPECT_FLOAT_EQ(view->picture->GetColor().r, c.locked ? AnchorDataShowUICell::LockedGrey : 1.0f) << c.id;
    }
}

TEST_F(AnchorListTest, ANewGiftMarksEveryCardNewWhileTheTabCountsOwnedAnchorsOnly) {
    auto* bar = OpenForm<BottomFunctionTabUI>(UIFormType::BottomFunctionTabUI);
    ASSERT_NE(bar, nullptr);
    auto* list = OpenForm<AnchorDataShowUI>(UIFormType::AnchorDataShowUI);
    ASSERT_NE(list, nullptr);
    auto* tabBadge = bar->gameObject()->Find("Bar/Tabs/Anchor/Badge").Get()->GetComponent<RedPoint>();
    EXPECT_EQ(tabBadge->Shown(), RedPointType::None);

    // Mia can level up (a dot) while Cleo, locked, has something new: the tab shows a dot.
    A(kMia).fragmentNum = 5;
    SetCount(T::AnchorUpgradeExp, 500);
    A(kCleo).isNew = true;
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorRedPointPath(kMia));
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorRedPointPath(kCleo));
    EXPECT_EQ(tabBadge->Shown(), RedPointType::Point);

    // Bea gets something new as well: a new and a dot side by side read as new, they do not
    // cancel out.
    A(kBea).isNew = true;
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorRedPointPath(kBea));
    EXPECT_EQ(tabBadge->Shown(), RedPointType::New);

    // A gift in the shared stock is new for every anchor, locked ones too.
    A(kBea).isNew = false;
    A(kCleo).isNew = false;
    Anchors().AddGift(1, 1);
    for (std::int32_t id : {kMia, kBea, kCleo}) RedPointSystem::Notify(Constant::RedPointPath::GetAnchorRedPointPath(id));
    for (AnchorDataShowUICell* view : list->panel->Cells())
        EXPECT_EQ(view->badge->Shown(), RedPointType::New) << view->Anchor()->id;
    EXPECT_EQ(tabBadge->Shown(), RedPointType::New);
}

TEST_F(AnchorListTest, ACardTapSelectsTheAnchorAndSwapsTheListForHerDetails) {
    EnterState<GameState_Anchor>();
    ASSERT_NE(OpenForm<AnchorDataShowUI>(UIFormType::AnchorDataShowUI), nullptr);
    // A locked anchor opens her details too.
    driver->Click(static_cast<std::int32_t>(UIFormType::AnchorDataShowUI),
                  "AnchorDataShowPanel/List/Content/AnchorDataShowCell_" + std::to_string(kCleo));
    ASSERT_TRUE(driver->UntilForm(static_cast<std::int32_t>(UIFormType::AnchorDetailUI), 2.0));
    StepSeconds(0.5);
    EXPECT_EQ(Anchors().GetSelectCharacter(), kCleo);
    EXPECT_EQ(OpenCount(UIFormType::AnchorDataShowUI), 0);
    auto* detail = FindForm<AnchorDetailUI>(UIFormType::AnchorDetailUI);
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->Anchor(), nullptr);
    EXPECT_EQ(detail->Anchor()->id, kCleo);
}

}  // namespace
}  // namespace QXGame::AnchorScreensTest
