// Gifts, intimacy and love levels, and the clothes panel: what a gift costs, how it fills the
// bar across love levels, the love-level form, and previewing, wearing and the bonuses of clothes.
#include <gtest/gtest.h>

#include "anchors_live/screens/AnchorScreensFixture.h"
#include "core/states/GameStateManager.h"

namespace QXGame::AnchorScreensTest {
namespace {

// Drives gifts, love levels and the clothes panel through the real forms: a test sets an anchor's
// data and the stock directly, clicks by control name, steps the clock, then reads back both the
// data and the shown texts. The data changes as soon as a click is handled, while bars, labels and
// forms follow as time is stepped, so many checks depend on how far the clock has moved. The gift
// tests share the helpers that open the intimacy tab, send a gift and close the love-level forms.
// The clothes tests work on a detail form they open themselves.
class AnchorCareTest : public AnchorScreensFixture {
protected:
    static constexpr auto kDetail = UIFormType::AnchorDetailUI;
    static constexpr auto kLove = UIFormType::ImprovedLikeabilityUI;

    // Returns null when the form does not open, so callers assert on the result. The click is
    // checked with EXPECT because gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    AnchorDetailUI* OpenIntimacy(std::int32_t id) {
        AnchorDetailUI* form = OpenDetail(id);
        if (form) {
            EXPECT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "IntimacyTab").ok);
        }
        return form;
    }
    std::string Page(const std::string& part) { return TextOf(kDetail, "DetailPanel/Pages/IntimacyPage/" + part); }
    // Picks the gift through the manager instead of tapping its cell, then clicks the real button.
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void Send(std::int32_t giftId) {
        Anchors().SelectGift(giftId);
        ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "SendGift").ok);
    }
    // Closes every love-level form once its opening has played.
    int CloseLoveForms() {
        int closed = 0;
        // The bound of ten rounds ends the loop even if a form refuses to close. Each round steps
        // 1 s first, so that the opening is over and the form accepts the click, and 0.5 s after
        // it, so that the closed form is gone before the next count.
        for (int i = 0; i < 10 && OpenCount(kLove) > 0; ++i) {
            StepSeconds(1.0);
            auto* form = FindForm<ImprovedLikeabilityUI>(kLove);
            if (!form) break;
            EXPECT_TRUE(form->CanClick());
            driver->Click(static_cast<std::int32_t>(kLove), "Close");
            StepSeconds(0.5);
            ++closed;
        }
        return closed;
    }
};

TEST_F(AnchorCareTest, AGiftIsTakenFromTheStockOrBoughtWithDiamondsAndNeverWasted) {
    struct Case {
        const char* rule;
        std::int32_t anchor;
        std::int32_t love;
        std::int32_t owned;        // of gift 1 (+10, 20 diamonds)
        std::int64_t diamonds;
        std::int32_t intimacyAfter;
        std::int32_t ownedAfter;
        std::int64_t diamondsAfter;
        // True when the tap must end in the shop state.
        bool toShop;
    };
    const Case cases[] = {
        {"an owned gift is given first", kMia, 1, 2, 100, 10, 1, 100, false},
        {"none owned: bought with diamonds", kMia, 1, 0, 100, 10, 0, 80, false},
        {"none owned and too few diamonds: to the shop, nothing spent", kMia, 1, 0, 19, 0, 0, 19, true},
        {"a locked anchor: nothing spent", kCleo, 1, 2, 100, 0, 2, 100, false},
        {"the top love level: nothing spent", kMia, 5, 2, 100, 0, 2, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Entered anew for each case, because the case with too few diamonds leaves the game in
        // the shop.
        EnterState<GameState_Anchor>();
        A(c.anchor).loveNum = c.love;
        A(c.anchor).intimacy = 0;
        Anchors().GetGiftData(1).giftNum = c.owned;
        SetCount(T::Diamond, c.diamonds);
        // Emptied so that the report count below covers this case's gift alone.
        missions.clear();
        ASSERT_NE(OpenIntimacy(c.anchor), nullptr);
        // The button's face depends on the owned count alone: the locked and the top-level case
        // still show "Send", although the tap then gives nothing.
        EXPECT_EQ(Page("SendButton/SendText"), c.owned > 0 ? "Send" : "<hidden>");
        EXPECT_EQ(Page("SendButton/PriceGroup/PriceText"), c.owned > 0 ? "<hidden>" : "20");
        Send(1);
        StepSeconds(0.5);
        EXPECT_EQ(A(c.anchor).intimacy, c.intimacyAfter);
        EXPECT_EQ(Anchors().GetGiftData(1).giftNum, c.ownedAfter);
        EXPECT_EQ(Count(T::Diamond), c.diamondsAfter);
        // Intimacy starts at 0 in each case, so any value above 0 means a gift went through, and
        // exactly one report must go with it. Refused gifts report nothing.
        EXPECT_EQ(Reports(UnifyMissionType::SendGift), c.intimacyAfter > 0 ? 1 : 0);
        // Gives the change to the shop time to finish before the state is read.
        StepSeconds(1.0);
        EXPECT_EQ(GameStateManager::IsState<GameState_Shop>(), c.toShop);
        UIComponentExtend::CloseUIForm(*ui, kDetail);
        StepSeconds(0.5);
    }
}

TEST_F(AnchorCareTest, AGiftAcrossTwoLoveLevelsFillsTheBarOnceForEachAndOpensTheLoveForm) {
    A(kMia).loveNum = 1;
    A(kMia).intimacy = 60;  // of 120 to level 2
    Anchors().GetGiftData(3).giftNum = 1;
    ASSERT_NE(OpenIntimacy(kMia), nullptr);
    auto* bar = FindForm<AnchorDetailUI>(kDetail)->gameObject()->GetComponentInChildren<AnchorIntimacyPanel>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Page("Intimacy/Progress/Text"), "60/120");
    EXPECT_FLOAT_EQ(bar->Percent(), 0.5f);

    // +500: 60 + 500 = 120 (to level 2) + 300 (to level 3) + 140 of the 600 to level 4.
    Send(3);
    // The data already holds the final level and remainder, before the bar has played any of it.
    EXPECT_EQ(A(kMia).GetLoveNum(), 3);
    EXPECT_EQ(A(kMia).intimacy, 140);
    // Level 2's clothes came with the crossing.
    EXPECT_TRUE(A(kMia).HaveClothes(12));
    // The bar plays from where it stands: each crossing fills its bar in 0.3 s, then restarts.
    StepSeconds(0.15);
    // Halfway through the first 0.3 s run: the bar has left 0.5, but the label still shows the old
    // level and no form has opened, although the data is at level 3.
    EXPECT_GT(bar->Percent(), 0.5f);
    EXPECT_EQ(Page("Intimacy/LoveLevel"), "1");
    EXPECT_EQ(OpenCount(kLove), 0);
    StepSeconds(0.3);
    EXPECT_EQ(Page("Intimacy/LoveLevel"), "3");  // the final level, shown at the first crossing
    // 0.45 s in all: the first run ended at 0.3 s and the second is about halfway, so the bar has
    // restarted and is not full.
    EXPECT_LT(bar->Percent(), 1.0f);
    StepSeconds(1.0);
    EXPECT_EQ(Page("Intimacy/Progress/Text"), "140/600");
    EXPECT_NEAR(bar->Percent(), 140.0f / 600.0f, 1e-6);
    EXPECT_EQ(bar->PendingRuns(), 0);
    // Each crossing asks for the love-level form; the form is single-instance, so the second
    // ask, made while the first form still shows, adds no second form.
    EXPECT_EQ(CloseLoveForms(), 1);
}

TEST_F(AnchorCareTest, QuickGiftsQueueTheirRunsAndEachCrossingOpensTheLoveForm) {
    A(kMia).loveNum = 2;
    A(kMia).intimacy = 0;
    Anchors().GetGiftData(2).giftNum = 3;  // +150 each
    ASSERT_NE(OpenIntimacy(kMia), nullptr);
    auto* bar = FindForm<AnchorDetailUI>(kDetail)->gameObject()->GetComponentInChildren<AnchorIntimacyPanel>(true);
    ASSERT_NE(bar, nullptr);
    // 450 in total: level 2 needs 300, then 150 of level 3's 600.
    Send(2);
    Send(2);
    Send(2);
    // The run now playing counts as pending too, so three quick gifts give three.
    EXPECT_EQ(bar->PendingRuns(), 3);
    // Runs take 0.3, 0.15 and 0.1 s one after the other.
    StepSeconds(1.0);
    EXPECT_EQ(bar->PendingRuns(), 0);
    // 3 x 150 = 450; less the 300 of level 2, that leaves 150 towards level 4. Only one threshold
    // is crossed, hence the single form below.
    EXPECT_EQ(Page("Intimacy/Progress/Text"), "150/600");
    EXPECT_EQ(Page("Intimacy/LoveLevel"), "3");
    EXPECT_EQ(CloseLoveForms(), 1);
}

TEST_F(AnchorCareTest, TheTopLoveLevelLeavesTheBarFull) {
    A(kMia).loveNum = 4;
    A(kMia).intimacy = 900;  // of 1000 to level 5, the top
    Anchors().GetGiftData(2).giftNum = 1;
    ASSERT_NE(OpenIntimacy(kMia), nullptr);
    auto* bar = FindForm<AnchorDetailUI>(kDetail)->gameObject()->GetComponentInChildren<AnchorIntimacyPanel>(true);
    Send(2);
    StepSeconds(1.0);
    // 900 + 150 = 1050 passes the 1000 needed. With no further level to fill, the bar stays at 1
    // instead of restarting.
    EXPECT_EQ(A(kMia).GetLoveNum(), 5);
    EXPECT_FLOAT_EQ(bar->Percent(), 1.0f);
    // The text keeps the last value it showed.
    EXPECT_EQ(Page("Intimacy/Progress/Text"), "1000/1000");
    EXPECT_EQ(CloseLoveForms(), 1);
}

TEST_F(AnchorCareTest, TheLoveFormShowsTheClothesOfTheNewLevelAndClosesOnlyAfterItsOpening) {
    struct Case {
        const char* rule;
        std::int32_t anchor;
        std::int32_t love;
        std::int32_t clothes;  // 0: none
        bool closesAtOnce;
    };
    const Case cases[] = {
        {"Mia's level 2 brings clothes 12: the form waits for its animation", kMia, 2, 12, false},
        {"Mia's level 3 brings none: it closes at once", kMia, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        A(c.anchor).loveNum = c.love;
        // The form is opened without naming an anchor, so the selection has to be made first.
        Anchors().SelectCharacter(c.anchor);
        auto* form = OpenForm<ImprovedLikeabilityUI>(kLove);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Clothes() ? form->Clothes()->Id : 0, c.clothes);
        EXPECT_EQ(TextOf(kLove, "Panel/Widgets/LastLevel/Num"), std::to_string(c.love - 1));
        EXPECT_EQ(TextOf(kLove, "Panel/Widgets/NewLevel/Num"), std::to_string(c.love));
        // The result is not asserted: with new clothes to show, this early click must leave the
        // form open, which the count below checks.
        driver->Click(static_cast<std::int32_t>(kLove), "Close");
        StepSeconds(0.5);
        EXPECT_EQ(OpenCount(kLove), c.closesAtOnce ? 0 : 1);
        StepSeconds(1.0);
        // By now the opening is over, so the click closes the waiting form. In the other case the
        // form has already gone and the click has nothing to hit.
        driver->Click(static_cast<std::int32_t>(kLove), "Close");
        StepSeconds(0.5);
        EXPECT_EQ(OpenCount(kLove), 0);
    }
}

// ---- clothes ----

TEST_F(AnchorCareTest, ClothesPreviewWithoutWearingAndTheWornOnesComeBackOnClose) {
    AnchorDetailUI* form = OpenDetail(kMia);
    ASSERT_NE(form, nullptr);
    const std::int32_t charm = A(kMia).GetCharmValue();
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "ClothesButton").ok);
    ASSERT_TRUE(form->IsInClothesPanel());
    auto* panel = form->clothesPanel;
    auto* spine = PageOf<AnchorSpineShowPanel>(*form);
    ASSERT_EQ(panel->clothesList->Nodes().size(), 3u);

    struct Case {
        const char* rule;
        std::int32_t tap;
        std::int32_t worn;
        std::int32_t shown;
        bool silhouette;
        // Cells start at -w and go right in steps of w, so two bonuses sit at -w and 0 rather than
        // centred.
        std::vector<float> buffX;  // the bonus cells' x, in cell widths
        AnchorClothesUnLockButton::UnLockType unlock;  // None: the button is hidden
    };
    const float w = AnchorShowClothesPanel::BuffCellWidth;
    using U = AnchorClothesUnLockButton::UnLockType;
    const Case cases[] = {
        {"locked clothes of love level 2: previewed, two bonuses at -w and 0, earned by intimacy", 12, 11, 12, true,
         {-w, 0}, U::LoveNumUnlock},
        {"locked clothes of the missions: previewed, three bonuses at -w, 0, +w", 13, 11, 13, true, {-w, 0, w},
         U::MissionUnlock},
        {"her own default clothes: worn, no bonus, no unlock button", 11, 11, 11, false, {}, U::None},
    };
    // The cases share one open panel and their order matters: the last tap must clear the three
    // bonus cells and the silhouette left by the preview before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail),
                                  "ClothesPanel/Clothes/List/Content/ClothNode_" + std::to_string(c.tap))
                        .ok);
        // Dressed and selected clothes are separate values: a tap on locked clothes moves only the
        // selected one.
        EXPECT_EQ(A(kMia).GetDressedClothes(), c.worn);
        EXPECT_EQ(A(kMia).GetSelectClothes(), c.shown);
        EXPECT_EQ(spine->Tint(), c.silhouette ? (Platform::Color{0, 0, 0, 1}) : Platform::Color::White());
        std::vector<float> xs;
        for (ClothesAddBuffCell* cell : panel->BuffCells())
            xs.push_back(cell->gameObject()->GetComponent<Platform::RectTransform>()->AnchoredPosition().x);
        EXPECT_EQ(xs, c.buffX);
        EXPECT_EQ(panel->unlockButton->gameObject()->ActiveSelf(), c.unlock != U::None);
        // The type is compared only while the button shows; a hidden button's type is left
        // unchecked.
        if (c.unlock != U::None) {
            EXPECT_EQ(panel->unlockButton->Type(), c.unlock);
        }
    }
    // The preview shows its bonuses in the values; closing the panel puts the worn clothes back.
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "ClothesPanel/Clothes/List/Content/ClothNode_13").ok);
    EXPECT_GT(A(kMia).GetCharmValue(), charm);
    // In the clothes panel this click closes just the panel; the detail form stays open and its
    // pointers remain in use below.
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "Close").ok);
    EXPECT_FALSE(form->IsInClothesPanel());
    EXPECT_EQ(A(kMia).GetSelectClothes(), 11);
    EXPECT_EQ(A(kMia).GetCharmValue(), charm);
    EXPECT_EQ(spine->Tint(), Platform::Color::White());
}

TEST_F(AnchorCareTest, WearingOwnedClothesMovesTheMarkerClearsItsBadgeAndAddsItsBonus) {
    // Added before the form opens, so that the badges are already new when first read.
    A(kMia).AddClothes(13);
    AnchorDetailUI* form = OpenDetail(kMia);
    ASSERT_NE(form, nullptr);
    // Read before wearing, as the baseline for the gain checked below.
    const std::int32_t talent = A(kMia).GetTalentValue();
    EXPECT_EQ(form->clothesRedPoint->Shown(), RedPointType::New);
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "ClothesButton").ok);
    AnchorClothesNode* node = nullptr;
    for (AnchorClothesNode* n : form->clothesPanel->clothesList->Nodes())
        if (n->ClothesId() == 13) node = n;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->redPoint->Shown(), RedPointType::New);
    EXPECT_FALSE(node->lockOverlay->ActiveSelf());
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "ClothesPanel/Clothes/List/Content/ClothNode_13").ok);
    EXPECT_EQ(A(kMia).GetDressedClothes(), 13);
    EXPECT_TRUE(node->equippedMarker->ActiveSelf());
    EXPECT_EQ(node->redPoint->Shown(), RedPointType::None);
    EXPECT_EQ(form->clothesRedPoint->Shown(), RedPointType::None);
    // 1.08 x 80 = 86.4, which the cast cuts to 86.
    EXPECT_EQ(A(kMia).GetTalentValue(), static_cast<std::int32_t>(1.08f * static_cast<float>(80)));
    EXPECT_GT(A(kMia).GetTalentValue(), talent);
    // Still worn once the panel closes.
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "Close").ok);
    // Unlike a preview of locked clothes, owned ones were really put on, so closing has nothing to
    // put back.
    EXPECT_EQ(A(kMia).GetSelectClothes(), 13);
}

TEST_F(AnchorCareTest, TheUnlockButtonOfLoveClothesLeadsToTheIntimacyTab) {
    AnchorDetailUI* form = OpenDetail(kMia);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "ClothesButton").ok);
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "ClothesPanel/Clothes/List/Content/ClothNode_12").ok);
    EXPECT_EQ(TextOf(kDetail, "ClothesPanel/UnlockButton/Love/LoveLevel"), "2");
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "ClothesUnlock").ok);
    // One click does three things: it leaves the clothes panel, drops the preview of 12 for the
    // worn 11, and shows the intimacy page, where love levels are earned.
    EXPECT_FALSE(form->IsInClothesPanel());
    EXPECT_EQ(A(kMia).GetSelectClothes(), 11);
    EXPECT_TRUE(PageOf<IntimacyContentPanel>(*form)->gameObject()->ActiveSelf());
}

}  // namespace
}  // namespace QXGame::AnchorScreensTest
