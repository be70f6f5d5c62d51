// The building dialog, its hire button and anchor slots, the anchor picker, and the building and
// company upgrade dialogs, on the small economy: level 1 hires cost 20 per staff already there
// (staff x 2 x 1 x 10), the staff limit is 10, 20 and 40 at player levels 1 to 3, buildings and
// the company top out at level 3.
#include <gtest/gtest.h>

#include <numeric>

#include "BusinessScreensFixture.h"
#include "platform/media/Particles.h"
#include "platform/ui/RectTransform.h"
#include "ui/ProgressLiner.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/widgets/ButtonWithScale.h"
#include "ui/widgets/UIUniversalAnimation.h"

namespace QXGame::EconomyTest {
namespace {

// The colours the dialogs wrap around a price or count in rich text tags: blue when what is held
// covers it, red when it is short. Tests rebuild the whole tagged string, so a changed shade fails
// them too.
constexpr const char* kBlue = "#5E70A8";
constexpr const char* kRed = "#ff4e4e";

// Shared helpers for the dialog tests. They reach the dialogs as a player would, opening them and
// clicking nodes by name through the driver, then read the widgets' public fields. AnchorSlotTest
// builds on them with unlocked slots and owned anchors.
class BuildingDialogTest : public BusinessScreensFixture {
protected:
    // Waits up to two seconds for the form, then steps another 0.3 seconds before handing it out,
    // so tests don't read widgets while the dialog is still opening. The building record, cash and
    // user level should be set before the call, as the dialog is filled from them.
    BuildingInfoUI* OpenBuilding(std::int32_t id) {
        BuildingInfoUI::OpenUI(static_cast<BuildingType>(id));
        EXPECT_TRUE(driver->UntilForm(static_cast<std::int32_t>(UIFormType::BuildingInfoUI), 2.0));
        StepSeconds(0.3);
        return FindForm<BuildingInfoUI>(UIFormType::BuildingInfoUI);
    }
    // The building dialog must already be open and the slot unlocked, since the click goes to its
    // node "Slot0", "Slot1" and so on, and a locked slot refuses it. The picker then works for the
    // slot clicked here.
    BuildingInfoAnchorSelectUI* OpenPicker(BuildingInfoUI* dialog, std::int32_t slot) {
        EXPECT_TRUE(driver->Click(static_cast<std::int32_t>(UIFormType::BuildingInfoUI), "Slot" + std::to_string(slot)).ok);
        EXPECT_TRUE(driver->UntilForm(static_cast<std::int32_t>(UIFormType::BuildingInfoAnchorSelectUI), 2.0));
        StepSeconds(0.3);
        (void)dialog;
        return FindForm<BuildingInfoAnchorSelectUI>(UIFormType::BuildingInfoAnchorSelectUI);
    }
    // Sums the price of consecutive hires, where the price grows by 20 with every person already
    // there. PriceOf(1, 10) adds 20, 40 up to 200 and gives 1100; PriceOf(11, 1) is a single hire
    // at 11 staff, 220.
    static std::int64_t PriceOf(std::int32_t fromStaff, std::int32_t count) {
        std::int64_t sum = 0;
        for (std::int32_t s = fromStaff; s < fromStaff + count; ++s) sum += 20LL * s;
        return sum;
    }
    // An empty reference reads as hidden instead of being dereferenced.
    static bool Shown(const Platform::GameObjectRef& node) { return node.Get() && node->ActiveSelf(); }
    // Returns the driver's reason for refusing the click, empty when the click went through. An
    // empty reason says nothing about a hire: at the staff limit or without cash the click still
    // lands and the button itself declines, so tests check staff and cash separately.
    std::string Hire() { return driver->Click(static_cast<std::int32_t>(UIFormType::BuildingInfoUI), "HireStaffButton").reason; }
};

// What the hire button shows and does against the cash and the staff limit. The caption and
// long press take the price as covered only when it is strictly below the cash; a tap hires as
// soon as the price is at most the cash.
TEST_F(BuildingDialogTest, TheHireButtonAgainstCashAndStaffLimit) {
    // One state of player and building, followed by what the hire button should show for it.
    struct Case {
        const char* name;
        std::int32_t userLevel, staff;
        std::int64_t cash;
        std::int32_t maxMultiple;  // affordable, at most 10
        // The two cash flags are not opposites. With cash 20 and price 20 the button is neither
        // enough (20 is not below 20) nor red (20 is not short of 20), so both are false.
        // checkArea is the multi-hire tick area, shown from two possible hires upward.
        bool checkArea, enough, red;
        std::int64_t price;        // of a single hire
    };
    // The possible hires are the smallest of what the cash buys, the room under the staff limit,
    // and ten. At level 3 with 10 staff the cash buys 25 and the room is 30, so ten wins. At level
    // 1 with 7 staff the million would buy far more than the 3 places left below 10.
    const Case cases[] = {
        {"cash for exactly one hire: no multi-hire, the price not red, no long press", 1, 1, 20, 1, false, false, false, 20},
        {"a little more than one hire", 1, 1, 21, 1, false, true, false, 20},
        {"short of one hire: red", 1, 1, 19, 0, false, false, true, 20},
        {"25 hires affordable with room for 30: ten at most", 3, 10, PriceOf(10, 25), 10, true, true, false, 200},
        {"the staff limit caps the affordable hires", 1, 7, 1000000, 3, true, true, false, 140},
    };
    // The cases share one running game, so user level, staff and cash are all set anew before the
    // dialog opens, and nothing carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        User().userLevel = c.userLevel;
        UnlockBuilding(1, c.staff);
        SetCount(GameItemType::Cash, c.cash);
        BuildingInfoUI* dialog = OpenBuilding(1);
        ASSERT_NE(dialog, nullptr);
        BuildingInfoHireStaffButton* hire = dialog->hireButton;
        EXPECT_EQ(hire->maxMultiple, c.maxMultiple);
        EXPECT_EQ(Shown(hire->checkArea), c.checkArea);
        EXPECT_EQ(hire->isEnoughMoney, c.enough);
        EXPECT_EQ(hire->Price(), c.price);
        EXPECT_EQ(hire->priceText->GetText(), std::string("<color=") + (c.red ? kRed : kBlue) + ">" +
                                                   GameItemManager::ConversionNumToString(c.price) + "</color>");
        // The multiple's own caption and sum are checked only where a multi-hire is on offer. Ten
        // hires from 10 staff cost 2900; three from 7 staff cost 140 + 160 + 180 = 480.
        if (c.maxMultiple > 1) {
            EXPECT_EQ(hire->multipleText->GetText(), "x" + std::to_string(c.maxMultiple));
            EXPECT_EQ(hire->multipleHireStaffCash, PriceOf(c.staff, c.maxMultiple));
        }
        // The dialog must be gone before the next round, or OpenBuilding would find the old form,
        // filled for the previous case.
        dialog->Close();
        StepSeconds(0.5);
    }
}

TEST_F(BuildingDialogTest, ATapHiresWhenThePriceEqualsTheCashAndRefusesWhenShort) {
    // Recording starts before the first hire so that its reports end up in missions.
    RecordMissions();
    UnlockBuilding(1, 1);
    // Exactly the price at one staff, 20 x 1, which tests the boundary where a tap hires although
    // isEnoughMoney would be false.
    SetCount(GameItemType::Cash, 20);
    BuildingInfoUI* dialog = OpenBuilding(1);
    EXPECT_EQ(Hire(), "");
    EXPECT_EQ(Business().GetBuildingData(1).hireStaffCount, 2);
    EXPECT_EQ(Count(GameItemType::Cash), 0);
    EXPECT_EQ(dialog->staffText->GetText(), "2");
    EXPECT_TRUE(dialog->staffParticle->IsPlaying()) << "more staff than shown before";
    // Stops here when reports are missing, because the next two lines index into the list. Their
    // order is checked as well: the report for this building comes before the general hire count.
    ASSERT_GE(missions.size(), 2u);
    EXPECT_EQ(missions[0].type, UnifyMissionType::HireStaffInTargetBuilding);
    EXPECT_EQ(missions[1].type, UnifyMissionType::HireStaffTimes);

    // The second tap is accepted as a click, but the next hire costs 20 x 2 = 40 and the cash is
    // 0. Comparing the whole toast list also shows that the successful first hire raised no toast.
    EXPECT_EQ(Hire(), "");
    StepFrames(2);
    EXPECT_EQ(Business().GetBuildingData(1).hireStaffCount, 2) << "40 needed, none held";
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough cash"});
}

TEST_F(BuildingDialogTest, AtTheStaffLimitTheButtonGreysAndATapOnlySaysSo) {
    // Ten staff is the limit at player level 1, and the large cash below rules out money as the
    // reason for a refusal.
    UnlockBuilding(1, 10);
    SetCount(GameItemType::Cash, 1000000);
    BuildingInfoUI* dialog = OpenBuilding(1);
    BuildingInfoHireStaffButton* hire = dialog->hireButton;
    EXPECT_FALSE(Shown(hire->normalCaption));
    EXPECT_TRUE(Shown(hire->greyCaption));
    EXPECT_FALSE(hire->priceText->gameObject()->ActiveSelf());
    // With no room left the possible hires are zero, however much cash there is.
    EXPECT_EQ(hire->maxMultiple, 0);
    EXPECT_EQ(Hire(), "");
    StepFrames(2);
    EXPECT_EQ(Business().GetBuildingData(1).hireStaffCount, 10);
    EXPECT_EQ(Count(GameItemType::Cash), 1000000);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Staff limit"});
}

TEST_F(BuildingDialogTest, MultiHireTakesTheSumOfTenAndFallsBackToSingleHires) {
    // Level 3 raises the staff limit to 40, so here cash and the cap of ten decide the multiple,
    // not the limit.
    User().userLevel = 3;
    UnlockBuilding(1, 1);
    // Eleven hires from one staff cost 1320. A ten-hire takes 1100 and leaves 220, exactly the
    // price of the hire from 11 to 12.
    SetCount(GameItemType::Cash, PriceOf(1, 11));  // eleven hires in all
    BuildingInfoUI* dialog = OpenBuilding(1);
    BuildingInfoHireStaffButton* hire = dialog->hireButton;
    ASSERT_EQ(hire->maxMultiple, 10);
    // A multi-hire is offered but not switched on by itself; the player has to tick it, and from
    // then on Price() gives the sum of ten instead of one hire.
    EXPECT_FALSE(hire->MultiHireOn());
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(UIFormType::BuildingInfoUI), "MultipleCheck").ok);
    EXPECT_TRUE(hire->MultiHireOn());
    EXPECT_TRUE(Shown(hire->tickMark));
    EXPECT_EQ(hire->Price(), PriceOf(1, 10));

    EXPECT_EQ(Hire(), "");
    EXPECT_EQ(Business().GetBuildingData(1).hireStaffCount, 11);
    EXPECT_EQ(Count(GameItemType::Cash), PriceOf(11, 1));
    // 220 buys the hire at 11 staff but not the next one at 240, so the multiple drops to 1. The
    // tick has to go with it, or the button would go on asking for a group that can't be paid.
    EXPECT_EQ(hire->maxMultiple, 1);
    EXPECT_FALSE(hire->MultiHireOn()) << "fewer than two hires affordable: single hires again";
    EXPECT_FALSE(Shown(hire->checkArea));
    EXPECT_EQ(Hire(), "");
    EXPECT_EQ(Business().GetBuildingData(1).hireStaffCount, 12);
    EXPECT_EQ(Count(GameItemType::Cash), 0);
    // The cash is used up and the next hire would cost 240. The click goes through, yet neither
    // staff nor cash may move.
    EXPECT_EQ(Hire(), "");
    EXPECT_EQ(Business().GetBuildingData(1).hireStaffCount, 12);
    EXPECT_EQ(Count(GameItemType::Cash), 0) << "no cash is ever taken without staff";
}

TEST_F(BuildingDialogTest, TheButtonLightsUpOnceTheIncomeCoversThePrice) {
    UnlockBuilding(1, 1);
    SetCount(GameItemType::Cash, 0);
    BuildingInfoUI* dialog = OpenBuilding(1);
    BuildingInfoHireStaffButton* hire = dialog->hireButton;
    ASSERT_FALSE(hire->isEnoughMoney);
    // Cash arrives while the dialog stays open and nothing is tapped, so the button must notice
    // the change by itself within the frames stepped below.
    SetCount(GameItemType::Cash, 1000);
    StepFrames(181);
    EXPECT_TRUE(hire->isEnoughMoney);
}

TEST_F(BuildingDialogTest, TitleSlotsAndTheUpgradeHintFollowTheBuilding) {
    // Building 1 gets 5 staff at level 2, where an upgrade asks for 10 staff and 50 coins. With 49
    // coins both conditions start out unmet.
    UnlockBuilding(1, 5, 2);
    SetCount(GameItemType::Coin, 49);
    BuildingInfoUI* dialog = OpenBuilding(1);
    EXPECT_EQ(dialog->title->GetText(), "B1 Lv.2");
    ASSERT_EQ(dialog->slots.size(), 3u);
    // Slots open at levels 1, 3 and 5.
    EXPECT_TRUE(dialog->slots[0]->slotButton->interactable);
    EXPECT_FALSE(dialog->slots[1]->slotButton->interactable);
    EXPECT_TRUE(Shown(dialog->slots[1]->lockedLook));
    EXPECT_EQ(dialog->slots[1]->levelText->GetText(), "Lv.3");
    // The driver refuses the click because the slot's button is not interactable, so no picker
    // opens.
    EXPECT_FALSE(driver->Click(static_cast<std::int32_t>(UIFormType::BuildingInfoUI), "Slot1").ok);
    EXPECT_FALSE(dialog->upgradeHint->AnimationStart()) << "staff short of 10 and coins short of 50";
    // Staff reaches 10 while the coins stay at 49: one condition met is not enough for the hint.
    Business().GetBuildingData(1).AddHireStaffCount(5);
    EXPECT_FALSE(dialog->upgradeHint->AnimationStart()) << "coins still short";
    SetCount(GameItemType::Coin, 50);
    // The level is written straight into the record, so the test raises RefreshInfoEvent itself;
    // that event is what makes the open dialog redraw its title and slots.
    Business().GetBuildingData(1).level = 3;
    Business().GetBuildingData(1).RefreshInfoEvent.Invoke();
    EXPECT_TRUE(dialog->slots[1]->slotButton->interactable);
    EXPECT_EQ(dialog->title->GetText(), "B1 Lv.3");
}

TEST_F(BuildingDialogTest, ProfitCountsToItsNewValueAfterAHire) {
    UnlockBuilding(1, 1);
    SetCount(GameItemType::Cash, 20);
    BuildingInfoUI* dialog = OpenBuilding(1);
    EXPECT_EQ(dialog->profitText->GetText(), "20") << "1 staff x 10 x 1 x 2";
    Hire();
    // The number runs up to its new value over time, so the text is read after half a second. Two
    // staff give 2 x 10 x 1 x 2 = 40.
    StepSeconds(0.5);
    EXPECT_EQ(dialog->profitText->GetText(), "40");
    EXPECT_TRUE(dialog->profitParticle->IsPlaying());
}

// ---- anchor slots and the picker ----

class AnchorSlotTest : public BuildingDialogTest {
protected:
    // Level 3 opens slots 0 and 1 in both buildings, and anchors 1, 2 and 3 belong to the player
    // but work nowhere yet. Tests add their own placements on top.
    void SetUp() override {
        BuildingDialogTest::SetUp();
        UnlockBuilding(1, 1, 3);  // two slots open
        UnlockBuilding(2, 1, 3);
        for (std::int32_t id : {1, 2, 3}) OwnAnchor(id);
    }
    // The list is indexed by slot and holds anchor ids, with -1 for an empty slot. It may be
    // shorter than the number of open slots: a building that never had an anchor has an empty
    // list.
    std::vector<std::int32_t> Slots(std::int32_t building) { return Business().GetBuildingData(building).hireAnchor; }
};

// Slot s of building 1 is chosen; the anchor tapped was where the case says.
TEST_F(AnchorSlotTest, ATapPlacesMovesOrTakesOutAndAnAnchorHoldsOneSlotOnly) {
    // Placements in both buildings before the tap, the chosen slot of building 1, and the
    // placements expected afterwards.
    struct Case {
        const char* name;
        std::vector<std::int32_t> building1, building2;
        std::int32_t slot;
        std::vector<std::int32_t> after1, after2;
    };
    // The tapped anchor is number 2 in every case. Placing it in slot 1 of an empty list pads slot
    // 0 with -1, giving {-1, 2}. Taking an anchor out writes -1 in its place and does not shorten
    // the list, so the other slots keep their index. In the last case anchor 3 is displaced and
    // ends up in neither building.
    const Case cases[] = {
        {"a free anchor goes into the empty slot", {}, {}, 1, {-1, 2}, {}},
        {"the anchor filling the chosen slot is taken out", {-1, 2}, {}, 1, {-1, -1}, {}},
        {"from another slot of the same building it moves over", {2, -1}, {}, 1, {-1, 2}, {}},
        {"from another building it moves here and leaves there", {}, {2}, 0, {2}, {-1}},
        {"it takes the place of the anchor in the slot", {3}, {2}, 0, {2}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Business().GetBuildingData(1).hireAnchor = c.building1;
        Business().GetBuildingData(2).hireAnchor = c.building2;
        // The choice is called directly with no picker open, so the placement rule is tested apart
        // from the cells that show it.
        BuildingInfoAnchorSelectUI::SelectAnchor(Business().GetBuildingData(1), c.slot, *Anchors().GetAnchorData(2));
        EXPECT_EQ(Slots(1), c.after1);
        EXPECT_EQ(Slots(2), c.after2);
        // Counts anchor 2 across both buildings. One place is the most allowed; zero is right for
        // the case that takes it out.
        int places = 0;
        for (std::int32_t b : {1, 2})
            for (std::int32_t id : Slots(b)) places += id == 2;
        EXPECT_LE(places, 1);
    }
}

TEST_F(AnchorSlotTest, ThePickerListsOwnedAnchorsByRarityMarksWhereTheyWorkAndTellsTheBonus) {
    // The capture has to exist before the picker opens, since the rarity marks are requested while
    // its cells are being built.
    Platform::ScopedLogCapture marks;
    // Anchor 1 starts at work in the other building, so the list holds a busy anchor beside two
    // free ones.
    Business().GetBuildingData(2).hireAnchor = {1};
    BuildingInfoUI* dialog = OpenBuilding(1);
    BuildingInfoAnchorSelectUI* picker = OpenPicker(dialog, 1);
    ASSERT_NE(picker, nullptr);
    // The chosen slot is kept in the business proxy while the picker is open and goes back to -1
    // when it closes.
    EXPECT_EQ(Business().BuildingInfoAnchorSlotIndex, 1);
    std::vector<BuildingInfoAnchorSelectCell*> cells = picker->Cells();
    ASSERT_EQ(cells.size(), 3u);
    // The order is anchor 3, 2, 1, so further down cells[1] stands for anchor 2 and cells[2] for
    // anchor 1.
    EXPECT_EQ(cells[0]->Anchor()->id, 3) << "SSR first";
    // The rarity marks ask for the atlas's R, SR and SSR, as everywhere else (no sprite files
    // here, so the asks show as failed loads).
    EXPECT_TRUE(marks.Contains("Sprites/Anchor/RarityIcon/SSR.png"));
    EXPECT_EQ(cells[2]->Anchor()->id, 1);
    EXPECT_EQ(cells[2]->WorksIn(), &Business().GetBuildingData(2));
    EXPECT_TRUE(Shown(cells[2]->selectedMask));
    EXPECT_EQ(cells[2]->buildingName->GetText(), "B2");
    // The bottom panel sits higher for an anchor that works somewhere, 60 against 20.5 for a free
    // one; the working cell also shows its building's name.
    EXPECT_FLOAT_EQ(Platform::GetAnchoredPosition(*cells[2]->bottomPanel.Get()).y, 60.0f);
    EXPECT_FLOAT_EQ(Platform::GetAnchoredPosition(*cells[1]->bottomPanel.Get()).y, 20.5f);
    EXPECT_EQ(cells[1]->bonusText->GetText(), "+20%");

    // Anchor 2 (operating value 20) into slot 1: its cell and the dialog behind follow.
    cells[1]->OnClick();
    EXPECT_EQ(Slots(1), (std::vector<std::int32_t>{-1, 2}));
    EXPECT_EQ(cells[1]->WorksIn(), &Business().GetBuildingData(1));
    ASSERT_GE(dialog->ShownAnchors().size(), 2u);
    EXPECT_EQ(dialog->ShownAnchors()[1], Anchors().GetAnchorData(2));
    EXPECT_TRUE(Shown(dialog->slots[1]->cell));
    EXPECT_EQ(dialog->slots[1]->bonusText->GetText(), "+20%");
    EXPECT_FALSE(marks.Contains("Sprites/Anchor/RarityIcon/Rarity_"));
    // Anchor 1 leaves building 2 for slot 1 here, pushing anchor 2 out.
    cells[2]->OnClick();
    // Anchor 1 takes slot 1 from anchor 2. Building 2 keeps its slot entry, now -1, and anchor 2
    // no longer works in any building.
    EXPECT_EQ(Slots(1), (std::vector<std::int32_t>{-1, 1}));
    EXPECT_EQ(Slots(2), (std::vector<std::int32_t>{-1}));
    EXPECT_EQ(cells[1]->WorksIn(), nullptr);
    // Anchor 1 already fills the chosen slot, so tapping it again takes it out. The next tap puts
    // anchor 2 into the emptied slot.
    cells[2]->OnClick();
    cells[1]->OnClick();  // anchor 2 back: +20 in all

    picker->Close();
    StepSeconds(0.3);
    EXPECT_EQ(Business().BuildingInfoAnchorSlotIndex, -1);
    // The toast tells the change between opening and closing the picker, not each tap in between.
    // The building went from no anchor to anchor 2, so four taps end in a single "+20%".
    EXPECT_EQ(dialog->LastBuffToast(), "+20%");
    EXPECT_TRUE(dialog->LastBuffUp());
    std::vector<AnchorBuffToast*> toasts = dialog->gameObject()->GetComponentsInChildren<AnchorBuffToast>();
    ASSERT_EQ(toasts.size(), 1u) << "the toast rises under the dialog";
    EXPECT_EQ(toasts[0]->text->GetText(), "+20%");
    EXPECT_TRUE(Shown(toasts[0]->upArrow));
    EXPECT_FALSE(Shown(toasts[0]->downArrow));

    picker = OpenPicker(dialog, 1);
    // The list is sorted by rarity as before, so index 1 is still anchor 2. It fills slot 1, which
    // makes this tap a removal, and the bonus falls from 20 to 0.
    picker->Cells()[1]->OnClick();  // takes anchor 2 out
    picker->Close();
    StepSeconds(0.3);
    EXPECT_EQ(dialog->LastBuffToast(), "-20%");
    EXPECT_FALSE(dialog->LastBuffUp());
    toasts = dialog->gameObject()->GetComponentsInChildren<AnchorBuffToast>();
    ASSERT_EQ(toasts.size(), 1u) << "the earlier toast ended before this one began";
    EXPECT_TRUE(Shown(toasts[0]->downArrow));
    EXPECT_FALSE(Shown(toasts[0]->upArrow));
}

TEST_F(AnchorSlotTest, ClosingThePickerWithoutAChangeShowsNoBonusToast) {
    // Building 1 has no anchors and nothing is tapped, so the bonus is the same before and after
    // and the toast text stays empty.
    BuildingInfoUI* dialog = OpenBuilding(1);
    BuildingInfoAnchorSelectUI* picker = OpenPicker(dialog, 0);
    picker->Close();
    StepSeconds(0.3);
    EXPECT_EQ(dialog->LastBuffToast(), "");
}

TEST_F(AnchorSlotTest, TheDialogLetsGoOfTheBuildingWhenItCloses) {
    BuildingInfoUI* dialog = OpenBuilding(1);
    // The proxy points at the record of the building being shown, and the pointer must be cleared
    // on closing so that nothing goes on treating the building as open.
    EXPECT_EQ(Business().CurrentBuildingInfoBuildingData, &Business().GetBuildingData(1));
    dialog->Close();
    StepSeconds(0.3);
    EXPECT_EQ(Business().CurrentBuildingInfoBuildingData, nullptr);
    // Events of the record reach no closed dialog.
    Business().GetBuildingData(1).SetHireAnchor(2, 0);
    Business().GetBuildingData(1).AddHireStaffCount(1);
}

// ---- upgrades ----

TEST_F(BuildingDialogTest, TheBuildingUpgradeShowsBothLevelsAndSwitchesToTheMaximumLayout) {
    // Building 1 has 30 staff at level 2, one below the top level, so a single upgrade leads into
    // the maximum layout. TrainingCentre is the type of building 1, as the checks on its record
    // show.
    UnlockBuilding(1, 30, 2);
    SetCount(GameItemType::Coin, 50);
    BuildingUpgradeUI::OpenUI(BuildingType::TrainingCentre);
    ASSERT_TRUE(driver->UntilForm(static_cast<std::int32_t>(UIFormType::BuildingUpgradeUI), 2.0));
    StepSeconds(0.3);
    auto* form = FindForm<BuildingUpgradeUI>(UIFormType::BuildingUpgradeUI);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Shown(form->normalContent));
    EXPECT_FALSE(Shown(form->maxContent));
    EXPECT_EQ(form->currentLevel->GetText(), "2");
    EXPECT_EQ(form->nextLevel->GetText(), "3");
    EXPECT_EQ(form->currentProfit->GetText(), "900") << "30 x 10 x 1 x 3";
    EXPECT_EQ(form->nextProfit->GetText(), "1.5K") << "30 x 10 x 1 x 5";
    // The text gives the true count, while the progress bar stops at full: 30 of 10 shows "30/10"
    // but a percentage of 1.0.
    EXPECT_EQ(form->staffText->GetText(), "30/10") << "above the requirement, unclipped";
    EXPECT_FLOAT_EQ(form->staffProgress->Percent(), 1.0f);
    EXPECT_EQ(form->priceText->GetText(), std::string("<color=") + kBlue + ">50</color>/50") << "exactly the price";
    EXPECT_EQ(form->UpgradeNeedCoin(), 50);

    // The form stays open after the upgrade and switches its layout in place; staff 30 and profit
    // 1.5K are then shown without a next level.
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(UIFormType::BuildingUpgradeUI), "UpgradeButton").ok);
    EXPECT_EQ(Business().GetBuildingData(1).level, 3);
    EXPECT_EQ(Count(GameItemType::Coin), 0);
    EXPECT_TRUE(Shown(form->maxContent));
    EXPECT_FALSE(Shown(form->normalContent));
    // The background panel is resized for the maximum layout as well, not just its contents
    // swapped.
    EXPECT_FLOAT_EQ(form->panelBackGround->GetComponent<Platform::RectTransform>()->sizeDelta.y, 515.0f);
    EXPECT_EQ(form->maxProfit->GetText(), "1.5K");
    EXPECT_EQ(form->maxStaff->GetText(), "30");
    EXPECT_TRUE(form->particle->IsPlaying());
    EXPECT_FALSE(driver->Click(static_cast<std::int32_t>(UIFormType::BuildingUpgradeUI), "UpgradeButton").ok)
        << "the button belongs to the normal layout";
}

TEST_F(BuildingDialogTest, TheBuildingUpgradeIgnoresTooFewStaffAndSendsShortCoinsToTheShortfallDialog) {
    // Level 1 asks for 5 staff and 20 coins. With 4 staff and plenty of coins, staff is the sole
    // obstacle, and that one must not open the shortfall dialog, because buying coins would not
    // help.
    UnlockBuilding(1, 4, 1);
    SetCount(GameItemType::Coin, 1000);
    BuildingUpgradeUI::OpenUI(BuildingType::TrainingCentre);
    ASSERT_TRUE(driver->UntilForm(static_cast<std::int32_t>(UIFormType::BuildingUpgradeUI), 2.0));
    StepSeconds(0.3);
    auto* form = FindForm<BuildingUpgradeUI>(UIFormType::BuildingUpgradeUI);
    EXPECT_TRUE(Shown(form->greyCaption));
    form->OnClickUpgrade();
    EXPECT_EQ(Business().GetBuildingData(1).level, 1) << "4 staff of 5";
    EXPECT_TRUE(shortfalls.empty());

    // Now the staff is enough and one coin is missing, which does lead to the shortfall dialog.
    // The 19 coins must stay untouched.
    Business().GetBuildingData(1).hireStaffCount = 5;
    SetCount(GameItemType::Coin, 19);
    form->OnClickUpgrade();
    EXPECT_EQ(Business().GetBuildingData(1).level, 1);
    EXPECT_EQ(Count(GameItemType::Coin), 19);
    ASSERT_EQ(shortfalls.size(), 1u);
    EXPECT_EQ(shortfalls[0].type, GameItemType::Coin);
    EXPECT_EQ(shortfalls[0].current, 19);
    EXPECT_EQ(shortfalls[0].target, 20);
    SetCount(GameItemType::Coin, 20);
    // Runs the callback that the form handed to the shortfall dialog. It refreshes the form
    // without upgrading: the price still reads 20 of 20, the cost at level 1, and the coins are
    // still there.
    shortfalls[0].onExchange();
    EXPECT_EQ(form->priceText->GetText(), std::string("<color=") + kBlue + ">20</color>/20");
    EXPECT_TRUE(Shown(form->normalCaption));
}

TEST_F(BuildingDialogTest, TheCompanyUpgradeSellsLevelsForTicketsUpToItsMaximumLayout) {
    // Level 2 costs 2 tickets and level 3 costs 3. Four tickets pay for the first step and leave
    // 2, one short for the second, so one run covers both a sale and a refusal.
    SetCount(GameItemType::CompanyUpgradeTicket, 4);
    auto* form = OpenForm<CompanyUpgradeUI>(UIFormType::CompanyUpgradeUI);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title->GetText(), "Level UP!");
    EXPECT_EQ(form->currentLevel->GetText(), "Lv.1");
    EXPECT_EQ(form->nextMultiple->GetText(), "x2");
    EXPECT_EQ(form->nextClickProfit->GetText(), "30");
    EXPECT_EQ(form->priceText->GetText(), std::string("<color=") + kBlue + ">4</color>/2");
    form->OnClickUpgrade();
    EXPECT_EQ(Business().GetCompanyData().level, 2);
    EXPECT_EQ(Count(GameItemType::CompanyUpgradeTicket), 2);
    EXPECT_EQ(form->priceText->GetText(), std::string("<color=") + kRed + ">2</color>/3");

    form->OnClickUpgrade();
    EXPECT_EQ(Business().GetCompanyData().level, 2) << "3 tickets needed";
    ASSERT_EQ(shortfalls.size(), 1u);
    EXPECT_EQ(shortfalls[0].type, GameItemType::CompanyUpgradeTicket);
    EXPECT_EQ(shortfalls[0].target, 3);

    // Exactly the price of the last level, which leaves no tickets and brings up the maximum
    // layout.
    SetCount(GameItemType::CompanyUpgradeTicket, 3);
    form->OnClickUpgrade();
    EXPECT_EQ(Business().GetCompanyData().level, 3);
    EXPECT_EQ(Count(GameItemType::CompanyUpgradeTicket), 0);
    EXPECT_EQ(form->title->GetText(), "Max Level");
    EXPECT_TRUE(Shown(form->maxContent));
    EXPECT_FALSE(Shown(form->normalContent));
    EXPECT_EQ(form->maxLevel->GetText(), "Lv.3");
    EXPECT_EQ(form->maxMultiple->GetText(), "x3");
    EXPECT_EQ(form->maxClickProfit->GetText(), "80");
    EXPECT_FLOAT_EQ(form->panelBackGround->GetComponent<Platform::RectTransform>()->sizeDelta.y, 809.0f);
    // At the top level a further upgrade call must change nothing; it is made directly on the
    // form, past the hidden layout.
    form->OnClickUpgrade();
    EXPECT_EQ(Business().GetCompanyData().level, 3);
}

// ---- the business form ----

TEST_F(BuildingDialogTest, TheBusinessFormShowsTheTotalProfitAndTheThreeCurrencies) {
    UnlockBuilding(1, 3);
    auto* form = OpenForm<BusinessMainUI>(UIFormType::BusinessMainUI);
    ASSERT_NE(form, nullptr);
    // Three staff at level 1 earn 3 x 10 x 1 x 2 = 60 a second.
    EXPECT_EQ(form->profit->text->GetText(), "60/S");
    ASSERT_NE(form->currencies->Group(), nullptr);
    for (GameItemType type : BusinessMainUI::CurrencyTypes) EXPECT_NE(form->currencies->GetDynamicCurrencyCell(type), nullptr);
    // One more member of staff brings 80, and the text is read without stepping a frame, so the
    // total has to follow the record's change at once.
    Business().GetBuildingData(1).AddHireStaffCount(1);
    EXPECT_EQ(form->profit->text->GetText(), "80/S");
    EXPECT_EQ(ProfitPerSecondsInfo::Text(1500), "1.5K/S");
}

}  // namespace
}  // namespace QXGame::EconomyTest
