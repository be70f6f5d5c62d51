// The reveal and results forms of the card draw on the real form layer: the reveal's steps and
// taps, the skip button, a duplicate's card turning into fragments, the results' layouts for 1, 3
// and 10 cards, and the reveal's first wait dying with the form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/draw/DrawCardForms.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/framework/SaveGate.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UIText.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "support/TableRows.h"
#include "ui/FormTestFixture.h"
#include "anchors_live/draw/DrawCardTipUI.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/GameItemProxy.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {
namespace {

using Class = DrawCardClassType;
// The form calls below take plain integer ids, so the enum values are cast once here.
constexpr std::int32_t kProcess = static_cast<std::int32_t>(UIFormType::DrawCardProcessUI);
constexpr std::int32_t kResults = static_cast<std::int32_t>(UIFormType::DrawCardSettlementUI);
constexpr std::int32_t kDraw = static_cast<std::int32_t>(UIFormType::DrawCardUI);
constexpr std::int32_t kRates = static_cast<std::int32_t>(UIFormType::DrawCardTipUI);

// Runs the real draw forms over hand-made rows and an in-memory file system. SetUp works in
// dependency order: the stores, then form paths and templates, then table rows, then the proxies.
// A test can therefore open a form straight away. TearDown takes the shared state down again,
// because the managers and GameEntry's pointers are global and would otherwise reach the next
// test.
class DrawCardFormsTest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        SaveGate::Reset();
        // The settings store works on the preference store, which works on the memory file system.
        // GameEntry gets raw pointers only, so the fixture stays the owner and has to clear them
        // in TearDown.
        prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
        // Ties each form id to the asset path its own class declares. The templates themselves
        // come from the four RegisterTemplate calls after the loop.
        for (auto [id, path] : {std::pair{kProcess, DrawCardProcessUI::AssetPath},
                                std::pair{kResults, DrawCardSettlementUI::AssetPath},
                                std::pair{kDraw, DrawCardUI::AssetPath},
                                std::pair{kRates, DrawCardTipUI::AssetPath}}) {
            Testing::TestForm form(id, "Fullscreen");
            form.registered = false;
            form.path = std::string(path);
            AddForm(form);
        }
        DrawCardProcessUI::RegisterTemplate();
        DrawCardSettlementUI::RegisterTemplate();
        DrawCardUI::RegisterTemplate();
        DrawCardTipUI::RegisterTemplate();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
        // The rows go in before InitProxy, so the proxies never start on empty tables. One anchor
        // per rarity is enough for a card of each anchor class.
        Testing::AddRowsTo<DRGameItem>(*tables, {ItemRow(GameItemType::AnchorFragment, 1), ItemRow(GameItemType::Anchor, 1),
                                                 ItemRow(GameItemType::AnchorUpgradeExp, 0), ItemRow(GameItemType::CardTicket, 0)});
        Testing::AddRowsTo<DRAnchor>(*tables, {Anchor(1, 1), Anchor(2, 2), Anchor(3, 3)});
        DRAnchorCardRandom draw;
        draw.Id = 0;
        // The weights go from SSR down to R for the anchors (100, 200, 300), then likewise for the
        // fragments (400, 500, 600), with experience last. They add up to 10,000, so a weight
        // divided by 100 is its percentage: 7900 is 79%. Changing one breaks the strings in the
        // rates test.
        draw.Random = Int32Cells{100, 200, 300, 400, 500, 600, 7900};
        draw.GuaranteesNum = 10;
        draw.ExpRange = Int32Cells{20, 30};
        draw.FragmentNum = Int32Cells{5, 7, 11};
        Testing::AddRowsTo<DRAnchorCardRandom>(*tables, {draw});
        // What a duplicate turns into, by rarity: an SR anchor (2) gives 20. This is separate from
        // FragmentNum above, which holds the amounts of the fragment cards.
        Testing::AddRowsTo<DRAnchorCardChangetoFragment>(*tables, {{.Id = 1, .Rarity = 1, .FragmentCout = 10},
                                                                   {.Id = 2, .Rarity = 2, .FragmentCout = 20},
                                                                   {.Id = 3, .Rarity = 3, .FragmentCout = 30}});
        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = {ProxyInitData::Of<GameItemProxy>(), ProxyInitData::Of<UserProxy>(),
                                      ProxyInitData::Of<UnifyFunctionUnlockProxy>(), ProxyInitData::Of<AnchorProxy>(),
                                      ProxyInitData::Of<DrawCardProxy>()};
        bool ready = false;
        // The proxies report readiness through a callback, so frames are stepped until it arrives.
        // The lambda writes to a local by reference, which holds because SetUp waits here for it.
        manager->InitProxy([&] { ready = true; });
        ASSERT_TRUE(StepUntil([&] { return ready; }, 100));
        // With tweens finishing at once, the time the tests step through is spent on the reveal's
        // own wait and its skeleton animation, not on card movements.
        Platform::Tweens::SetInstantComplete(true);
    }
    void TearDown() override {
        FormTemplates::Unregister(kProcess);
        FormTemplates::Unregister(kResults);
        FormTemplates::Unregister(kDraw);
        FormTemplates::Unregister(kRates);
        // CurrentGuideId, which the draw form test sets, is static and would outlive that test.
        GameStateServices::Reset();
        ProxyManager::Dispose();
        FormFixture::TearDown();
        GameStateManager::ResetRunState();
        EventManager::Dispose();
        RedPointSystem::Dispose();
        // The stores are members and are destroyed only after TearDown, so the pointers are
        // cleared while they still point at live objects.
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
    }

    // The data count is 1 for the items that name an anchor, fragments and anchors, and 0 for
    // plain amounts such as experience and tickets.
    static DRGameItem ItemRow(GameItemType type, std::int32_t dataCount) {
        DRGameItem row;
        row.Id = static_cast<std::int32_t>(type);
        row.DataCount = dataCount;
        return row;
    }
    // Gives the anchor a single outfit numbered from her id: anchor 3 has outfit 31.
    static DRAnchor Anchor(std::int32_t id, std::int32_t rarity) {
        DRAnchor row;
        row.Id = id;
        row.Rarity = rarity;
        row.Name = "Name" + std::to_string(id);
        row.AllClothes = Int32Cells{id * 10 + 1};
        return row;
    }

    // The list is shared, not copied: Bag puts another pointer to the same vector into the
    // parameters. A test that keeps its own pointer therefore sees what the form changes in the
    // cards.
    DrawCardList Cards(std::vector<AnchorDrawCardData> cards) {
        return std::make_shared<std::vector<AnchorDrawCardData>>(std::move(cards));
    }
    UGUIParamsPtr Bag(const DrawCardList& cards) {
        UGUIParamsPtr bag = UGUIParams::Create();
        bag->AddValue(DrawCardProxy::DrawCardListKey, DrawCardList(cards));
        return bag;
    }
    // Null while the form is not open, so tests assert on it before going further.
    DrawCardProcessUI* Reveal() { return dynamic_cast<DrawCardProcessUI*>(Form(kProcess)); }
    DrawCardSettlementUI* Results() { return dynamic_cast<DrawCardSettlementUI*>(Form(kResults)); }
    // Calls the handler directly, so a tap arrives even while the form refuses taps. That way the
    // form's own check is what gets tested.
    void Tap() { Reveal()->InvokeHandler("OnClick_TapArea", {}); }
    bool SkipShown() { return Reveal()->skipButton.Get()->ActiveSelf(); }

    // Declared in dependency order: members are destroyed in reverse, so the settings store goes
    // before the preference store it refers to.
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
};

TEST_F(DrawCardFormsTest, TheRevealWaitsThenTakesTwoTapsPerAnchorAndOnePerOtherCard) {
    // An owned anchor's card (a duplicate), a new one, and two of experience (four cards: three
    // would be the guide's draw, which never offers the skip button).
    ProxyManager::AnchorProxy()->AddGirlCharacterData(2);
    DrawCardList cards = Cards({{Class::AnchorSR, 2, false, 1}, {Class::AnchorSSR, 3, true, 1},
                                {Class::UpgradeExperence, -1, false, 40}, {Class::UpgradeExperence, -1, false, 50}});
    Open(kProcess, Bag(cards));
    StepFrames(2);
    ASSERT_NE(Reveal(), nullptr);
    EXPECT_FALSE(Reveal()->CanClick()) << "taps wait for the first 2.1 s";
    // This tap comes inside the wait and must be dropped, not remembered: a second later no card
    // is dealt and the reveal panel is still hidden.
    Tap();
    StepSeconds(1.0);
    EXPECT_EQ(Reveal()->Index(), 0);
    EXPECT_FALSE(Reveal()->revealPanel.Get()->ActiveSelf());

    // The index counts the cards already dealt, so it stays put while an anchor's reveal plays and
    // rises when her card slides in. The skin is that of the last anchor revealed, which is why it
    // remains SSR through the experience cards.
    struct Step {
        const char* what;
        double seconds;  // time given before looking
        std::int32_t index;
        bool revealShown, skip;
        std::string skin;
    };
    // Two anchors at two steps each and two other cards at one make six steps. The first starts by
    // itself after the wait, so five taps finish the list.
    const Step steps[] = {
        {"after the wait: the first anchor's reveal plays by itself", 1.2, 0, true, false, "SR"},
        {"her reveal done: the tap slides in her card", 0.0, 1, false, false, "SR"},
        {"the second anchor: her reveal, the skip button shows from the second card on", 0.0, 1, true, false, "SSR"},
        {"her card", 0.0, 2, false, true, "SSR"},
        {"experience: a card at once", 0.0, 3, false, true, "SSR"},
        {"the last card", 0.0, 4, false, true, "SSR"},
    };
    bool first = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (first) {
            first = false;
        } else {
            Tap();
        }
        // The first step adds 1.2 + 1.5 = 2.7 s to the second already spent, about 3.7 s in all,
        // which covers the 2.1 s wait and the 1.2 s animation. Later steps have 1.5 s for the
        // animation alone.
        StepSeconds(s.seconds + 1.5);  // the reveal skeleton's "Start" lasts 1.2 s
        EXPECT_TRUE(Reveal()->CanClick());
        EXPECT_EQ(Reveal()->Index(), s.index);
        EXPECT_EQ(Reveal()->revealPanel.Get()->ActiveSelf(), s.revealShown);
        EXPECT_EQ(SkipShown(), s.skip);
        EXPECT_EQ(Reveal()->RevealSkin(), s.skin);
        EXPECT_LE(Reveal()->Cells().size(), 1u) << "the card before goes back to the pool";
    }
    // The duplicate's card shows, and the shared list keeps, the fragments she gave.
    EXPECT_EQ((*cards)[0].type, Class::FragmentSR);
    // SR is rarity 2, so the count comes from the duplicate table's 20, not from the 7 of an SR
    // fragment card. The new SSR anchor keeps her type.
    EXPECT_EQ((*cards)[0].count, 20);
    EXPECT_EQ((*cards)[1].type, Class::AnchorSSR);
    ASSERT_EQ(Reveal()->Cells().size(), 1u);
    EXPECT_EQ(Reveal()->Cells()[0]->Data().count, 50);
}

TEST_F(DrawCardFormsTest, ThreeCardsNeverOfferTheSkipButton) {
    Open(kProcess, Bag(Cards({{Class::UpgradeExperence, -1, false, 1}, {Class::UpgradeExperence, -1, false, 2},
                              {Class::UpgradeExperence, -1, false, 3}})));
    // 2.5 s is past the 2.1 s wait, so the first card is dealt without a tap and two taps bring
    // the index to 3. The loop looks at indexes 2 and 3, where the four-card list does show the
    // button.
    StepSeconds(2.5);
    for (int i = 0; i < 2; ++i) {
        Tap();
        StepFrames(2);
        EXPECT_FALSE(SkipShown());
    }
    EXPECT_EQ(Reveal()->Index(), 3);
}

TEST_F(DrawCardFormsTest, ClosingTheRevealDuringItsWaitStopsTheDelayedStep) {
    Open(kProcess, Bag(Cards({{Class::UpgradeExperence, -1, false, 40}})));
    StepFrames(2);
    ASSERT_NE(Reveal(), nullptr);
    DrawCardProcessUI* form = Reveal();
    StepSeconds(1.0);
    UIComponentExtend::CloseUIForm(*ui, UIFormType::DrawCardProcessUI);
    // One second before closing and three after go well past the 2.1 s mark. A delayed step that
    // survived the close would deal the experience card and move the index to 1.
    StepSeconds(3.0);
    EXPECT_TRUE(form->Cells().empty()) << "no card was dealt into a closed form";
    EXPECT_FALSE(form->CanClick());
    EXPECT_EQ(form->Index(), 0);
}

TEST_F(DrawCardFormsTest, TheResultsLayOutOneThreeOrTenCards) {
    struct Case {
        const char* rule;
        std::size_t n;
        bool one, ten, normalButtons, guideClaim;
        std::size_t firstView;
    };
    const Case cases[] = {
        {"one card: the single large view", 1, true, false, true, false, 0},
        {"the guide's three cards: the middle views and only the guide claim", 3, false, true, false, true, 3},
        {"ten cards: every view", 10, false, true, true, false, 0},
    };
    // The same form is opened for one, three and ten cards in turn, so each case also checks that
    // the other layout's views and buttons are off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        std::vector<AnchorDrawCardData> list;
        // The counts start at 100 and differ per card, so the checks below tell which card landed
        // in which view.
        for (std::size_t i = 0; i < c.n; ++i)
            list.push_back({Class::UpgradeExperence, -1, false, static_cast<std::int64_t>(100 + i)});
        Open(kResults, Bag(Cards(list)));
        StepSeconds(2.0);
        DrawCardSettlementUI* form = Results();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->oneCard.Get()->gameObject()->ActiveSelf(), c.one);
        EXPECT_EQ(form->tenCardGroup.Get()->ActiveSelf(), c.ten);
        EXPECT_EQ(form->normalButtonGroup.Get()->ActiveSelf(), c.normalButtons);
        EXPECT_EQ(form->guideClaimButton.Get()->ActiveSelf(), c.guideClaim);
        if (c.one) {
            EXPECT_EQ(form->oneCard.Get()->Data().count, 100);
            EXPECT_FLOAT_EQ(form->oneCard.Get()->gameObject()->LocalScale().x, 1.28f);
        } else {
            ASSERT_EQ(form->Cells().size(), 10u);
            for (std::size_t k = 0; k < 10; ++k) {
                // Three cards fill views 3, 4 and 5 of the ten: view 4 shows 100 + 4 - 3 = 101,
                // and the other seven are inactive.
                const bool used = k >= c.firstView && k < c.firstView + c.n;
                EXPECT_EQ(form->Cells()[k]->gameObject()->ActiveSelf(), used) << k;
                if (used) {
                    EXPECT_EQ(form->Cells()[k]->Data().count, static_cast<std::int64_t>(100 + k - c.firstView)) << k;
                    EXPECT_FLOAT_EQ(form->Cells()[k]->gameObject()->LocalScale().x, 1.0f) << k;
                }
            }
        }
        UIComponentExtend::CloseUIForm(*ui, UIFormType::DrawCardSettlementUI);
        StepFrames(2);
    }
}

TEST_F(DrawCardFormsTest, TheDrawFormShowsTheGuaranteeTheGuideSizeAndStepsItsShowcase) {
    struct Case {
        const char* rule;
        std::int32_t runningGuide, counter;
        const char* multiNum;
        const char* progress;
        float fill;
    };
    // The fill is the counter over the guarantee of 10 from the draw row: 4 gives 0.4. Guide 6 is
    // there to show that a running guide alone does not shrink the draw to three.
    const Case cases[] = {
        {"no guide: the ten-draw", -1, 0, "X10", "<color=#FFEC98>0</color>/10", 0.0f},
        {"the draw guide (7): the three-card guide draw", 7, 4, "X3", "<color=#FFEC98>4</color>/10", 0.4f},
        {"another guide: the ten-draw", 6, 9, "X10", "<color=#FFEC98>9</color>/10", 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The id is captured by value because the callback stays installed after this pass of the
        // loop. It and the counter are set before the form opens.
        GameStateServices::CurrentGuideId = [g = c.runningGuide] { return g; };
        ProxyManager::DrawCardProxy()->Data.Counters()[AnchorRarity::SSR] = c.counter;
        Open(kDraw);
        StepFrames(2);
        auto* form = dynamic_cast<DrawCardUI*>(Form(kDraw));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->multiDrawButton.Get()->buttonNumText.Get()->GetText(), c.multiNum);
        EXPECT_EQ(form->progress.Get()->text.Get()->GetText(), c.progress);
        EXPECT_FLOAT_EQ(form->progress.Get()->fillImage.Get()->FillAmount(), c.fill);
        UIComponentExtend::CloseUIForm(*ui, UIFormType::DrawCardUI);
        StepFrames(2);
    }

    // The showcase goes through every row, one every 400 frames, and goes on where it stopped.
    Open(kDraw);
    StepFrames(2);
    auto* form = dynamic_cast<DrawCardUI*>(Form(kDraw));
    ASSERT_NE(form, nullptr);
    // The starting row is read, not assumed to be 0, because the form has been open three times
    // already and keeps its place. The modulo 3 is the number of anchor rows.
    const std::int32_t start = form->Index();
    StepFrames(DrawCardUI::ShowcaseFrames);
    EXPECT_EQ(form->Index(), (start + 1) % 3);
    StepFrames(DrawCardUI::ShowcaseFrames);
    EXPECT_EQ(form->Index(), (start + 2) % 3);
}

TEST_F(DrawCardFormsTest, WithoutCardsTheFormsCloseThemselves) {
    for (std::int32_t id : {kProcess, kResults}) {
        SCOPED_TRACE(id);
        // Opened without a parameter bag, so there is no card list to find.
        Open(id);
        StepFrames(3);
        EXPECT_EQ(Form(id), nullptr);
    }
}

// The rates: weights per 10,000 shown as percentages. Weights 100, 200, 300 for the anchor classes
// and 400 + 500 + 600 + 7900 for the rest; one anchor of each rarity, so each anchor's share is
// its class's whole weight.
TEST_F(DrawCardFormsTest, TheRatesShowEachClassAndEachAnchorsShareStartingOnTheOverview) {
    Open(kRates);
    ASSERT_TRUE(StepUntil([&] { return Form(kRates) != nullptr; }, 5));
    auto* rates = dynamic_cast<DrawCardTipUI*>(Form(kRates));
    ASSERT_NE(rates, nullptr);
    const auto& cells = rates->overview.Get()->_instructionCells;
    ASSERT_EQ(cells.size(), 4u);
    std::vector<std::string> percents;
    for (const InstructionCell* c : cells) percents.push_back(c->percentText.Get()->GetText());
    EXPECT_EQ(percents, (std::vector<std::string>{"1%", "2%", "3%", "94%"}));
    // A fraction is kept when there is one, while the overview's whole percentages show no
    // decimals. The detail cells below always have two.
    EXPECT_EQ(InstructionCell::GeneralPercent(12.34f), "12.34");
    EXPECT_FALSE(rates->details.Get()->gameObject()->ActiveSelf());

    // The detail cells are looked at only after this switch, since the form opens with that panel
    // hidden.
    rates->tabGroup.Get()->SwitchTab(static_cast<std::int32_t>(DrawCardTabType::Detail));
    DetailsPanel& details = *rates->details.Get();
    ASSERT_EQ(details.anchorShowList.size(), 3u);
    ASSERT_EQ(details.PropShowList.size(), 4u) << "a fragment cell per anchor and the experience cell";
    // Highest rarity first: the SSR anchor's card and fragments, the experience last.
    EXPECT_EQ(details.anchorShowList[0]->percentText.Get()->GetText(), "1.00%");
    EXPECT_EQ(details.anchorShowList[2]->percentText.Get()->GetText(), "3.00%");
    // The prop cells follow the same rarity order: SSR fragments weigh 400, so 4.00%, and
    // experience weighs 7900, so 79.00%.
    EXPECT_EQ(details.PropShowList[0]->percentText.Get()->GetText(), "4.00%");
    EXPECT_EQ(details.PropShowList[3]->percentText.Get()->GetText(), "79.00%");
    // Three anchor cells fit one row, and so do the four prop cells. A row takes 16 + 165 = 181,
    // so the content is two such rows plus 130 outside the grids.
    EXPECT_FLOAT_EQ(details.anchorContent.Get()->sizeDelta.y, 181.0f);
    EXPECT_FLOAT_EQ(details.content.Get()->sizeDelta.y, 181.0f + 181.0f + 130.0f);
    // Both points agree with four columns, x = 16 + 138 x column and y = -16 - 165 x row. Cell 3
    // is row 0, column 3: 16 + 414 = 430. Cell 9 is row 2, column 1: 154 and -16 - 330 = -346.
    EXPECT_EQ(DetailsPanel::CellPosition(3), (Platform::Vec2{430.0f, -16.0f}));
    EXPECT_EQ(DetailsPanel::CellPosition(9), (Platform::Vec2{154.0f, -346.0f}));

    // Back on the overview the detail cells go back to the pool; the next opening starts there.
    rates->tabGroup.Get()->SwitchTab(static_cast<std::int32_t>(DrawCardTabType::Overview));
    EXPECT_TRUE(details.anchorShowList.empty());
    EXPECT_TRUE(details.PropShowList.empty());
}

}  // namespace
}  // namespace QXGame
