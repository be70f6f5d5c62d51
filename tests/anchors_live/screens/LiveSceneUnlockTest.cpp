// The scene unlock form: the style tabs and scene cards, the price and its shortfall dialog, the
// unlock and the upgrades with roller brushes, the assistant seats and the room markers.
#include <gtest/gtest.h>

#include "anchors_live/screens/AnchorScreensFixture.h"

namespace QXGame::AnchorScreensTest {
namespace {

// Drives the form through the driver as a player would, by node path, and compares what it shows
// with the widgets' own state and the proxy's record.
class LiveSceneUnlockTest : public AnchorScreensFixture {
protected:
    static constexpr auto kForm = UIFormType::LiveSceneUnlockUI;
    LiveSceneUnlockSceneInfo* Info(LiveSceneUnlockUI& form) { return form.tabPanel->sceneInfo; }
    // Reads the text below the scene details panel by path. A text that is not on show reads
    // "<hidden>", which the last-level case below relies on.
    std::string Details(const std::string& part) { return TextOf(kForm, "TabPanel/SceneInfo/" + part); }
    // Records a failure with the driver's reason and also returns the result, so the caller can
    // wrap it in ASSERT_TRUE and stop there.
    bool Click(const std::string& target) {
        const DriverResult r = driver->Click(static_cast<std::int32_t>(kForm), target);
        EXPECT_TRUE(r.ok) << target << ": " << r.reason;
        return r.ok;
    }
    // Finds the card of a scene on the current tab. Cards without a record are skipped, and a
    // scene of another tab gives null.
    LiveSceneUnlockSceneCell* Card(LiveSceneUnlockUI& form, std::int32_t id) {
        for (LiveSceneUnlockSceneCell* card : form.tabPanel->Cards())
            if (card->Record() && card->Record()->Id == id) return card;
        return nullptr;
    }
};

TEST_F(LiveSceneUnlockTest, OpensOnTheDailyTabWithItsSmallestSceneAndSwitchesTabsCleanly) {
    auto* form = OpenForm<LiveSceneUnlockUI>(kForm);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->tabPanel->Cards().size(), 2u);  // 101 and 102
    ASSERT_NE(Info(*form)->Record(), nullptr);
    EXPECT_EQ(Info(*form)->Record()->Id, 101);
    // Scene 101 is unlocked from the start: the upgrade button for level 1's price.
    EXPECT_EQ(Info(*form)->titleText->GetText(), "Bedroom <color=#ffffff>Lv.1</color>");
    EXPECT_EQ(Details("UnlockButton/Text"), "Upgrade");
    // The price stands in the row of the level the scene is on, not the one it goes to: level 1's
    // row asks 40, level 2's asks 80.
    EXPECT_EQ(Details("UnlockButton/Price/PriceText"), "40");
    // One tag per personal style plus one for the dance: 2 + 1 here, and 1 + 1 for scene 201
    // below.
    EXPECT_EQ(Info(*form)->TagCount(), 3);  // Cute, Elegant and Daily

    // The Summer tab: every card, seat, tag and marker of the Daily tab went back first.
    ASSERT_TRUE(Click("DancingStyleContent/Summer"));
    ASSERT_EQ(form->tabPanel->Cards().size(), 1u);
    EXPECT_EQ(Info(*form)->Record()->Id, 201);
    EXPECT_EQ(Info(*form)->Seats_().size(), 3u);
    // Six markers is the count without assistants; each open seat adds one, so two seats make
    // eight and three make nine.
    EXPECT_EQ(Info(*form)->RoomMarks(), 6);
    EXPECT_EQ(Info(*form)->TagCount(), 2);
    // Counts the children in the object tree as well as the widgets' lists, because a cell dropped
    // from a list but left under its parent would show up only here.
    EXPECT_EQ(form->gameObject()->Find("TabPanel/SceneInfo/Assistants").Get()->Children().size(), 3u);
    EXPECT_EQ(form->gameObject()->Find("TabPanel/SceneInfo/LiveRoomSlotContent").Get()->Children().size(), 6u);
}

// Each case sets level and brushes, opens a fresh form, taps once and then checks the record, the
// panel, the card, the dialog and the reports together.
TEST_F(LiveSceneUnlockTest, BrushesUnlockAndUpgradeAScene) {
    struct Case {
        const char* rule;
        std::int32_t levelBefore;
        std::int64_t brushes;
        std::int32_t levelAfter;
        std::int64_t brushesAfter;
        const char* button;      // its text after the tap
        const char* price;       // after the tap; "<hidden>" when no button shows
        std::int32_t rooms;      // markers after the tap
        std::vector<bool> seatsLocked;
        bool shortfall;
    };
    // Traced for the third case: level 3's row asks 90, so 100 brushes leave 10, and the new level
    // 4 shows its own price of 100.
    const Case cases[] = {
        {"a locked scene, 30 of 50 brushes: the dialog, nothing changes", 0, 30, 0, 30, "Unlock", "50", 6,
         {true, true, true}, true},
        {"a locked scene, 60 brushes: unlocked at level 1 with 10 left", 0, 60, 1, 10, "Upgrade", "40", 6,
         {true, true, true}, false},
        {"level 3 to 4: the second seat opens, two assistants mean eight rooms", 3, 100, 4, 10, "Upgrade", "100", 8,
         {false, false, true}, false},
        {"level 5 to the last level: no button, every seat open", 5, 120, 6, 0, "<hidden>", "<hidden>", 9,
         {false, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Written before the form opens, so the card and the details are built from the case's
        // level. The level left by the case before is overwritten.
        ProxyManager::LiveProxy()->GetLiveSceneUnlockData(102).Level = c.levelBefore;
        SetCount(T::RollerBrush, c.brushes);
        // Drops the reports of the previous case, or the check for an empty list at the end would
        // see them.
        missions.clear();
        auto* form = OpenForm<LiveSceneUnlockUI>(kForm);
        ASSERT_NE(form, nullptr);
        // The form opens on scene 101, so 102 has to be chosen before its button can be tapped.
        ASSERT_TRUE(Click("TabPanel/SceneScrollView/Content/Scene_102"));
        ASSERT_EQ(Info(*form)->Record()->Id, 102);
        EXPECT_EQ(Details("UnlockButton/Text"), c.levelBefore > 0 ? "Upgrade" : "Unlock");
        ASSERT_TRUE(Click("UnlockButton"));
        StepSeconds(0.5);
        EXPECT_EQ(ProxyManager::LiveProxy()->GetLiveSceneUnlockData(102).Level, c.levelAfter);
        EXPECT_EQ(Count(T::RollerBrush), c.brushesAfter);
        EXPECT_EQ(Details("UnlockButton/Text"), c.button);
        EXPECT_EQ(Details("UnlockButton/Price/PriceText"), c.price);
        EXPECT_EQ(Info(*form)->titleText->GetText(), "Cafe <color=#ffffff>Lv." + std::to_string(c.levelAfter) + "</color>");
        EXPECT_EQ(Info(*form)->RoomMarks(), c.rooms);
        std::vector<bool> locked;
        // A seat opens once the level's AssistanceCount covers it: level 4 has 2, so the first two
        // are open and the third stays locked.
        for (LiveSceneUnlockAssistantCell* seat : Info(*form)->Seats_()) locked.push_back(seat->IsLocked());
        EXPECT_EQ(locked, c.seatsLocked);
        // The card follows the record.
        LiveSceneUnlockSceneCell* card = Card(*form, 102);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->lockedState->ActiveSelf(), c.levelAfter == 0);
        if (c.levelAfter > 0) {
            EXPECT_EQ(card->levelText->GetText(), "Lv." + std::to_string(c.levelAfter));
        }
        InsufficientResourcesUI* dialog = Shortfall();
        EXPECT_EQ(dialog != nullptr, c.shortfall);
        if (dialog) {
            EXPECT_EQ(dialog->RequestedType(), T::RollerBrush);
            // Closed here so the next case's search for the dialog cannot find this one.
            UIComponentExtend::CloseUIForm(*ui, UIFormType::InsufficientResourcesUI);
        }
        // A refused tap must report no mission and a paid one must report something, so the list
        // is empty exactly in the shortfall case.
        EXPECT_EQ(missions.empty(), c.shortfall);
        UIComponentExtend::CloseUIForm(*ui, kForm);
        // Gives the close time to finish before the next case opens the same form.
        StepSeconds(0.5);
    }
}

// A seat's level is the first row at which AssistanceCount reaches its number: 1 at level 2, 2 at
// level 4, 3 at level 6. At level 4 two seats are open already, and their texts must still be
// right.
TEST_F(LiveSceneUnlockTest, SeatsShowTheLevelThatOpensThem) {
    ProxyManager::LiveProxy()->GetLiveSceneUnlockData(101).Level = 4;
    auto* form = OpenForm<LiveSceneUnlockUI>(kForm);
    ASSERT_NE(form, nullptr);
    std::vector<std::string> levels;
    for (LiveSceneUnlockAssistantCell* seat : Info(*form)->Seats_()) levels.push_back(seat->levelText->GetText());
    EXPECT_EQ(levels, (std::vector<std::string>{"Lv.2", "Lv.4", "Lv.6"}));
}

}  // namespace
}  // namespace QXGame::AnchorScreensTest
