// The anchor detail form and its upgrade and skill pages: stepping through the anchors, the
// level-up from the page with its costs, the shortfall dialog it opens instead, the top level,
// the next level's skill and the skill list.
#include <gtest/gtest.h>

#include "anchors_live/screens/AnchorScreensFixture.h"

namespace QXGame::AnchorScreensTest {
namespace {

class AnchorDetailTest : public AnchorScreensFixture {
protected:
    static constexpr auto kDetail = UIFormType::AnchorDetailUI;
    std::string Upgrade(const std::string& part) { return TextOf(kDetail, "DetailPanel/Pages/UpgradePage/" + part); }
};

TEST_F(AnchorDetailTest, NextAndPreviousWrapAroundEveryAnchorOfTheList) {
    AnchorDetailUI* form = OpenDetail(kCleo);
    ASSERT_NE(form, nullptr);
    // The list order: Mia, Bea, Cleo.
    struct Step {
        const char* button;
        std::int32_t shows;
    };
    for (const Step& s : {Step{"Next", kMia}, Step{"Next", kBea}, Step{"Last", kMia}, Step{"Last", kCleo}}) {
        ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), s.button).ok) << s.button;
        EXPECT_EQ(form->Anchor()->id, s.shows) << s.button;
        EXPECT_EQ(Anchors().GetSelectCharacter(), s.shows) << s.button;
        // The page follows the shown anchor.
        EXPECT_EQ(Upgrade("LevelBlock/NextLevel"), "Lv.2") << s.button;
    }
}

// The game quits with the form open: the resource component goes first, then the UI closes
// every form. Its resets (tabs back to none, sprites of the tabs) used to load sprites then.
TEST_F(AnchorDetailTest, QuittingWithTheFormOpenLoadsNothing) {
    ASSERT_NE(OpenDetail(kMia), nullptr);
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "DetailPanel/Tabs/Skill").ok);
    Platform::ScopedLogCapture capture;
    GameEntry::Resource = nullptr;
    ui.reset();
    GameEntry::UI = nullptr;
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);
}

TEST_F(AnchorDetailTest, ALockedAnchorShowsASilhouetteAndAGreyClothesButtonThatDoesNothing) {
    AnchorDetailUI* form = OpenDetail(kCleo);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(PageOf<AnchorSpineShowPanel>(*form)->Tint(), (Platform::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(form->clothesButtonImage->GetColor().r, AnchorDetailUI::LockedClothesGrey);
    driver->Click(static_cast<std::int32_t>(kDetail), "ClothesButton");
    EXPECT_FALSE(form->IsInClothesPanel());
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "Last").ok);  // Bea, owned
    EXPECT_EQ(PageOf<AnchorSpineShowPanel>(*form)->Tint(), Platform::Color::White());
    EXPECT_FLOAT_EQ(form->clothesButtonImage->GetColor().r, 1.0f);
}

TEST_F(AnchorDetailTest, TheUpgradeButtonLevelsUpOrAsksForWhatIsShort) {
    struct Case {
        const char* rule;
        std::int32_t anchor;
        std::int32_t fragments;
        std::int64_t exp;
        std::int32_t level;             // after the tap
        std::int32_t fragmentsLeft;
        std::int64_t expLeft;
        GameItemType shortfall;         // None: no dialog
    };
    const Case cases[] = {
        {"both held: she levels up and both are paid", kMia, 7, 600, 2, 2, 100, T::None},
        {"fragments short: the dialog asks for fragments", kMia, 4, 600, 1, 4, 600, T::AnchorFragment},
        {"both short: fragments are asked for first", kMia, 4, 100, 1, 4, 100, T::AnchorFragment},
        {"experience short: the dialog asks for experience", kMia, 5, 499, 1, 5, 499, T::AnchorUpgradeExp},
        {"a locked anchor holding both: nothing happens", kCleo, 5, 500, 1, 5, 500, T::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        A(c.anchor).level = 1;
        A(c.anchor).fragmentNum = c.fragments;
        SetCount(T::AnchorUpgradeExp, c.exp);
        missions.clear();
        AnchorDetailUI* form = OpenDetail(c.anchor);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Upgrade("UpgradeBlock/Fragments/Progress/Text"), std::to_string(c.fragments) + "/5");
        ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "UpgradeButton").ok);
        StepSeconds(0.5);
        EXPECT_EQ(A(c.anchor).level, c.level);
        EXPECT_EQ(A(c.anchor).fragmentNum, c.fragmentsLeft);
        EXPECT_EQ(Count(T::AnchorUpgradeExp), c.expLeft);
        InsufficientResourcesUI* dialog = Shortfall();
        if (c.shortfall == T::None) {
            EXPECT_EQ(dialog, nullptr);
        } else {
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->RequestedType(), c.shortfall);
            EXPECT_EQ(dialog->CustomDataInt(), (std::vector<std::int32_t>{c.anchor}));
            UIComponentExtend::CloseUIForm(*ui, UIFormType::InsufficientResourcesUI);
        }
        if (c.level == 2) {
            // The page shows the next price at once, and the values their gain.
            EXPECT_EQ(Upgrade("LevelBlock/CurrentLevel"), "Lv.2");
            EXPECT_EQ(Upgrade("UpgradeBlock/ExpText"), "100/650");
            EXPECT_EQ(Upgrade("UpgradeBlock/Fragments/Progress/Text"), "2/8");
            EXPECT_EQ(TextOf(kDetail, "DetailPanel/Data/Values/Charm/Add"), "+40");
        }
        UIComponentExtend::CloseUIForm(*ui, kDetail);
        StepSeconds(0.5);
    }
}

TEST_F(AnchorDetailTest, TheLastLevelShowsTheMaxViewAndReadsNoMissingRow) {
    // At the top level there is no next row: the page shows the max view and leaves the
    // progress as it was.
    A(kMia).level = 3;
    AnchorDetailUI* form = OpenDetail(kMia);
    ASSERT_NE(form, nullptr);
    auto* page = PageOf<AnchorUpgradeUI>(*form);
    EXPECT_EQ(page->NextRow(), nullptr);
    EXPECT_EQ(Upgrade("MaxLevelBlock"), "Max level");
    EXPECT_EQ(Upgrade("UpgradeBlock/Fragments/Progress/Text"), "<hidden>");
    EXPECT_EQ(Upgrade("NextSkillText"), "<hidden>");
    EXPECT_FALSE(driver->Click(static_cast<std::int32_t>(kDetail), "UpgradeButton").ok);

    // Reaching the top level from the page switches to that view at once.
    A(kBea).level = 2;
    A(kBea).fragmentNum = 8;
    SetCount(T::AnchorUpgradeExp, 650);
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "Next").ok);
    EXPECT_EQ(Upgrade("LevelBlock/NextLevel"), "Lv.3");
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "UpgradeButton").ok);
    EXPECT_EQ(A(kBea).level, 3);
    EXPECT_EQ(Upgrade("MaxLevelBlock"), "Max level");
    EXPECT_EQ(Upgrade("LevelBlock/NextLevel"), "<hidden>");
}

TEST_F(AnchorDetailTest, ALevelThatBringsASkillShowsItAndTheSkillTabClearsItsBadge) {
    A(kMia).level = 2;
    A(kMia).fragmentNum = 8;
    SetCount(T::AnchorUpgradeExp, 650);
    AnchorDetailUI* form = OpenDetail(kMia);
    ASSERT_NE(form, nullptr);
    auto* page = PageOf<AnchorUpgradeUI>(*form);
    const std::string text = Upgrade("NextSkillText");
    EXPECT_EQ(text.rfind("At level 3: ", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("At level 3: ").size());
    EXPECT_FLOAT_EQ(page->pagePanel->sizeDelta.y, AnchorUpgradeUI::SkillPageHeight);

    // The level-up brings the skill: its tab shows new until the player looks at it.
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "UpgradeButton").ok);
    EXPECT_TRUE(A(kMia).hasNewSkill);
    auto* skillBadge = form->gameObject()->Find("DetailPanel/Tabs/Skill/Badge").Get()->GetComponent<RedPoint>();
    EXPECT_EQ(skillBadge->Shown(), RedPointType::New);
    EXPECT_EQ(A(kMia).GetRePointCount(), -1);
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "SkillTab").ok);
    EXPECT_FALSE(A(kMia).hasNewSkill);
    EXPECT_EQ(skillBadge->Shown(), RedPointType::None);
    EXPECT_EQ(A(kMia).GetRePointCount(), 0);

    // The skill list: her one skill, reached now, without its lock.
    auto* skills = PageOf<AnchorSkillShowPanel>(*form);
    ASSERT_EQ(skills->Nodes().size(), 1u);
    EXPECT_FALSE(skills->Nodes()[0]->lockOverlay->ActiveSelf());
    EXPECT_FALSE(page->gameObject()->ActiveSelf());
}

TEST_F(AnchorDetailTest, ASkillNotReachedShowsItsLevelAndTheFormReopensOnTheUpgradeTab) {
    AnchorDetailUI* form = OpenDetail(kMia);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Upgrade("NextSkillText"), "<hidden>");  // level 2 brings no skill
    EXPECT_FLOAT_EQ(PageOf<AnchorUpgradeUI>(*form)->pagePanel->sizeDelta.y, AnchorUpgradeUI::PlainPageHeight);
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "SkillTab").ok);
    auto* skills = PageOf<AnchorSkillShowPanel>(*form);
    ASSERT_EQ(skills->Nodes().size(), 1u);
    EXPECT_TRUE(skills->Nodes()[0]->lockOverlay->ActiveSelf());
    EXPECT_EQ(skills->Nodes()[0]->levelText->GetText(), "Lv.3");
    // Switching anchors keeps the tab and rebuilds it: Bea has no skills.
    ASSERT_TRUE(driver->Click(static_cast<std::int32_t>(kDetail), "Next").ok);
    EXPECT_TRUE(skills->Nodes().empty());
    UIComponentExtend::CloseUIForm(*ui, kDetail);
    StepSeconds(0.5);
    form = OpenDetail(kMia);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(PageOf<AnchorUpgradeUI>(*form)->gameObject()->ActiveSelf());
    EXPECT_FALSE(PageOf<AnchorSkillShowPanel>(*form)->gameObject()->ActiveSelf());
}

}  // namespace
}  // namespace QXGame::AnchorScreensTest
