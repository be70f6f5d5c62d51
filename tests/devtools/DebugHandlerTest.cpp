// GM mode: the quick-tap unlock against the configured code, the commands of the table with good
// and bad arguments, the info lines, the panel's tabs and button colours, the archive export and
// import in both forms, and the archive panel's rows and loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "business/EconomyFixture.h"
#include "core/boot/CheckDataCorrectTool.h"
#include "core/framework/PlayerPrefsUtility.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "devtools/DebugDialog.h"
#include "devtools/DebugHandler.h"
#include "devtools/SaveDataPanel.h"
#include "platform/framework/FrameworkComponents.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/TextEncoding.h"
#include "platform/resources/ConfigStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/Widgets.h"
#include "tables/Constant.h"
#include "ui/GameItemManager.h"

namespace QXGame {
namespace {

// Adds to the economy fixture what GM mode reads through GameEntry: a config store holding the
// access code, and a debugger window. Both belong to the fixture, so the global pointers are set
// in SetUp and cleared in TearDown.
class DebugHandlerTest : public EconomyTest::EconomyFixture {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp before the base has been set up, but TearDown still runs.
        // TearDown therefore makes the same check, or it would tear down a base that was never
        // built.
        if (!DebugHandler::Available) GTEST_SKIP() << "this build has no GM mode";
        EconomyFixture::SetUp();
        config = std::make_unique<Platform::ConfigStore>(configAssets);
        config->AddConfig("GM.AccessCode", "MOVRIK");
        GameEntry::Config = config.get();
        GameEntry::Debugger = &debugger;
        // As the launch does: every written setting joins the known keys an export walks.
        settings->SetCheckSettingNameIsCorrectAction(
            [](std::string_view name, bool isWrite) { CheckDataCorrectTool::CheckSettingIsCorrect(name, isWrite); });
        // The handler's state is static and outlives a test, so it is cleared on the way in as
        // well as on the way out.
        DebugHandler::ResetRunState();
        DebugHandler::Dispose();
    }
    void TearDown() override {
        if (!DebugHandler::Available) return;
        DebugHandler::Dispose();
        DebugHandler::ResetRunState();
        // The pointers are cleared before the members they point to are destroyed with the
        // fixture.
        GameEntry::Config = nullptr;
        GameEntry::Debugger = nullptr;
        EconomyFixture::TearDown();
    }

    // Runs the command of that name with the argument, as the panel does.
    void Run(std::string_view name, const std::string& argument = {}) {
        const CommandData* c = DebugHandler::Instance().FindCommand(name);
        // A failed ASSERT leaves only this helper, not the calling test. It still keeps a null
        // command from being called.
        ASSERT_NE(c, nullptr) << name;
        c->Action(argument);
    }
    // `count` taps of the home tab, `gapSeconds` apart.
    void Taps(int count, double gapSeconds) {
        for (int i = 0; i < count; ++i) {
            // No wait comes before the first tap, so nine taps at 0.1 s span 0.8 s. A caller that
            // needs a gap before the series has to step the clock itself.
            if (i > 0) StepSeconds(gapSeconds);
            DebugHandler::TriggerDebugger();
        }
    }
    std::int64_t Held(GameItemType type) { return GameItemManager::GetItemCount(type); }

    // Declared ahead of the config store built from it; members are destroyed in reverse order, so
    // the store goes first.
    Platform::FileAssets configAssets;
    std::unique_ptr<Platform::ConfigStore> config;
    Platform::DebuggerComponent debugger;
};

TEST_F(DebugHandlerTest, TheNinthQuickTapWithTheCodeOnTheClipboardTurnsGmModeOn) {
    // Each case: the clipboard, the configured code, and the taps (count, gap in seconds).
    struct Case {
        const char* rule;
        const char* clipboard;
        const char* code;
        std::vector<std::pair<int, double>> series;
        bool on;
    };
    // The two slow-tap cases differ by one tap. After five quick taps the tap 0.5 s later counts
    // as 1; seven more make 8, which is too few, while eight more make 9 and unlock.
    const Case cases[] = {
        {"nine quick taps with the code", "MOVRIK", "MOVRIK", {{9, 0.1}}, true},
        {"eight quick taps never look at the clipboard", "MOVRIK", "MOVRIK", {{8, 0.1}}, false},
        {"a slow tap restarts the count from that tap", "MOVRIK", "MOVRIK", {{5, 0.1}, {1, 0.5}, {7, 0.1}}, false},
        {"the slow tap starts a series of its own", "MOVRIK", "MOVRIK", {{5, 0.1}, {1, 0.5}, {8, 0.1}}, true},
        {"the code compares case and all", "movrik", "MOVRIK", {{9, 0.1}}, false},
        {"an empty configured code never unlocks", "", "", {{9, 0.1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Mode, tap count and window are put back for every case, since an unlock in one would
        // otherwise pass for an unlock in the next.
        DebugHandler::SetEnableDebug(false);
        DebugHandler::ResetRunState();
        debugger.SetActiveWindow(false);
        // The name is already there from SetUp or the previous case, so it is removed before the
        // case's own code is added.
        config->RemoveConfig("GM.AccessCode");
        config->AddConfig("GM.AccessCode", c.code);
        GetHost().Clipboard().Set(c.clipboard);
        StepSeconds(1.0);
        for (const auto& [count, gap] : c.series) {
            // Taps does not wait before its first tap, so the gap between two series comes from
            // here. For {1, 0.5} this step is the whole slow gap.
            StepSeconds(gap);
            Taps(count, gap);
        }
        EXPECT_EQ(DebugHandler::EnableDebug(), c.on);
        EXPECT_EQ(debugger.ActiveWindow(), c.on);
        // Asks for the stored setting only where the case unlocks. Where it does not, an earlier
        // case may have left the setting behind, so nothing is said about it.
        EXPECT_TRUE(settings->HasSetting(Constant::Setting::Test_Player_EnableDebug) || !c.on);
    }
    // A wrong code leaves the count at 0.
    GetHost().Clipboard().Set("WRONG");
    StepSeconds(1.0);
    Taps(9, 0.1);
    // The ninth tap uses up the series even when the code is wrong: the next try needs nine new
    // taps, not one more.
    EXPECT_EQ(DebugHandler::QuickTapCount(), 0);
}

TEST_F(DebugHandlerTest, ItemCommandsParseTheirArgumentsAndNeverWrap) {
    // The argument is an item and an amount with a colon between. The item may be a name in either
    // case or its number: "3:4" adds 4 to Coin.
    Run("ChangeItem", "Cash:250");
    Run("ChangeItem", "diamond:7");
    Run("ChangeItem", "3:4");
    EXPECT_EQ(Held(GameItemType::Cash), 250);
    EXPECT_EQ(Held(GameItemType::Diamond), 7);
    EXPECT_EQ(Held(GameItemType::Coin), 4);
    // Refused: nothing changes.
    for (const char* bad : {"Cash", "Cash:", "Nothing:5", "Cash:5:6", "Cash:lots", ""}) Run("ChangeItem", bad);
    // Four of the refused texts name Cash, so one that was taken in part, such as "Cash:5:6" read
    // as 5, would show here as 255.
    EXPECT_EQ(Held(GameItemType::Cash), 250);
    // Amounts saturate at the ends of the count instead of wrapping round.
    Run("ChangeItem", "Cash:9223372036854775807");
    EXPECT_EQ(Held(GameItemType::Cash), std::numeric_limits<std::int64_t>::max());
    // Item 1 is Cash. Emptying it from the maximum also gives the next command a start of 0, so
    // its 99999 can be checked exactly.
    Run("ClearItem", "1");
    EXPECT_EQ(Held(GameItemType::Cash), 0);
    Run("AddAllItem", "");
    EXPECT_EQ(Held(GameItemType::Cash), 99999) << "an unparsed amount adds 99999";
    EXPECT_EQ(Held(GameItemType::CardTicket), 99999);
    Run("AddAllItem", "5");
    // Both AddAllItem runs add to what was held: 7 + 99999 + 5 = 100011.
    EXPECT_EQ(Held(GameItemType::Diamond), 7 + 99999 + 5);
}

TEST_F(DebugHandlerTest, ClockCommandsMoveTheGameClockWithinBounds) {
    // Each case: the argument and how far AddDays moves the clock.
    struct Case {
        const char* argument;
        std::int64_t days;
    };
    // Only a whole number above zero is taken as given. Zero, negatives, words and fractions count
    // as one day, and a number that is too large is cut to MaxAddDays.
    const Case cases[] = {{"30", 30}, {"0", 1}, {"-2", 1}, {"soon", 1}, {"2.5", 1}, {"99999999", DebugHandler::MaxAddDays}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const std::int64_t before = TimeManager::NowTimeStampMillis();
        Run("AddDays", c.argument);
        // `days` is 64 bits wide, so the product is too: 30 days are already 2,592,000,000 ms,
        // more than a signed 32-bit integer holds.
        EXPECT_NEAR(static_cast<double>(TimeManager::NowTimeStampMillis() - before), static_cast<double>(c.days * 86400000),
                    50.0);
    }
    Run("Left10s\nToNextDay", "");
    EXPECT_EQ(TimeManager::NowTimeStampSeconds(), TimeUtils::GetTodayEndTimeStampSeconds() - 10);
    // The argument counts back from the end of the day, not from the present clock. Going from 10
    // to 90 seconds left therefore sets the clock back by 80 seconds.
    Run("Left10s\nToNextDay", "90");
    EXPECT_EQ(TimeManager::NowTimeStampSeconds(), TimeUtils::GetTodayEndTimeStampSeconds() - 90);
}

TEST_F(DebugHandlerTest, SettingCommandsShowTheirStateAndRefuseBadNumbers) {
    const CommandData* skip = DebugHandler::Instance().FindCommand("SkipLive");
    // State is optional, so both the command and its callback are checked before the callback is
    // used.
    ASSERT_TRUE(skip && skip->State);
    EXPECT_FALSE(skip->State());
    // One run flips the switch, and the state shown and the stored setting have to agree
    // afterwards.
    Run("SkipLive");
    EXPECT_TRUE(skip->State());
    EXPECT_TRUE(settings->GetBool(Constant::Setting::Debugger_SkipLive, false));

    Run("GameSpeed", "2.5");
    // Falls back to 1.0 when there is no Base component, so the line never follows a null pointer.
    EXPECT_FLOAT_EQ(GameEntry::Base ? GameEntry::Base->GameSpeed() : 1.0f, 1.0f) << "a whole number only";

    Run("Open UI", "123456");  // no such form: logged, nothing opens, nothing breaks
    Run("Open UI", "ten");

    // Has to clear the flag and close the debugger window together.
    Run("Disable\nDebug");
    EXPECT_FALSE(DebugHandler::EnableDebug());
    EXPECT_FALSE(debugger.ActiveWindow());
}

TEST_F(DebugHandlerTest, InfoLinesSurviveMissingAndFailingTexts) {
    EXPECT_EQ((InfoData{"Plain", [] { return std::string("x"); }}.GetInfo()), "Plain : x");
    EXPECT_EQ((InfoData{"Missing", nullptr}.GetInfo()), "Missing : ");
    // Throws an int, which a handler for std::exception would miss. The line then shrinks to the
    // bare name without its separator, unlike a missing callback, which keeps it.
    EXPECT_EQ((InfoData{"Throws", []() -> std::string { throw 1; }}.GetInfo()), "Throws");
    const std::string text = DebugHandler::Instance().GetInfoText();
    // rfind with position 0 can match only at the very start, so this is a test for the prefix.
    EXPECT_EQ(text.rfind("TimeStamp : ", 0), 0u);
    EXPECT_NE(text.find("Z, isServer:"), std::string::npos);
    EXPECT_NE(text.find("Scree : ScreenDiagonalInches:"), std::string::npos);
    EXPECT_NE(text.find("PackInfo : PackageName:"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST_F(DebugHandlerTest, AnExportImportsBackAsPlainJsonAndAsBase64AndAnythingElseChangesNothing) {
    settings->SetInt("Tester.Marker", 41);
    settings->Save();
    Run("ChangeItem", "Coin:77");  // its save is still waiting when the export runs
    Run("Export\nArchiving");
    const std::string exported = GetHost().Clipboard().Get();
    // Fatal on purpose: front() on an empty string is undefined.
    ASSERT_FALSE(exported.empty());
    ASSERT_EQ(exported.front(), '{') << "the export is plain JSON";
    // The item record is a JSON string inside the JSON archive, so its quotes appear escaped in
    // the exported text.
    EXPECT_NE(exported.find("\\\"count\\\":77"), std::string::npos) << "the item change waiting to be saved is in the archive";

    settings->SetInt("Tester.Marker", 7);
    settings->Save();
    // Plain words, JSON that is cut short, and text with characters outside the Base64 alphabet.
    // These come before the good imports, because a pending quit from a good one would spoil the
    // check that none was asked for.
    for (const char* bad : {"not an archive", "{\"broken\":", "e30K!!"}) {
        SCOPED_TRACE(bad);
        GetHost().Clipboard().Set(bad);
        Run("Import\nArchiving");
        EXPECT_EQ(settings->GetInt("Tester.Marker", 0), 7);
        EXPECT_FALSE(GetHost().Lifecycle().QuitPending()) << "a refused import does not quit";
    }
    for (const bool base64 : {false, true}) {
        SCOPED_TRACE(base64 ? "Base64" : "plain");
        // Set away from the archived 41 in both rounds, so each form has to restore the value by
        // itself.
        settings->SetInt("Tester.Marker", 7);
        settings->Save();
        GetHost().Clipboard().Set(base64 ? Platform::Base64Encode(exported) : exported);
        Run("Import\nArchiving");
        EXPECT_EQ(settings->GetInt("Tester.Marker", 0), 41);
        EXPECT_TRUE(GetHost().Lifecycle().QuitPending()) << "a good import quits";
        EXPECT_TRUE(DebugHandler::EnableDebug());
    }
}

TEST_F(DebugHandlerTest, TheArchivePanelListsOnlyRowsNearTheViewAndLoadsWhatItLists) {
    // The panel is built on a bare node and no frame is stepped; the rows come from SetArchives,
    // OnInit and OnOpen, called in that order.
    Platform::GameObject& node = *GetScene().Create("Archives").Get();
    SaveDataPanel& panel = SaveDataPanel::Build(node);
    std::vector<ArchiveAsset> archives;
    for (int i = 0; i < 30; ++i) archives.push_back({"Preset" + std::to_string(i), "{}"});
    panel.SetArchives(archives);
    panel.OnInit();
    panel.OnOpen();
    // Entries holds every archive, but only those near the view own a Cell. Listing the entries
    // that have one gives the rows that really exist.
    auto rowsShown = [&] {
        std::vector<std::int32_t> shown;
        for (const SaveDataCellData& d : panel.Entries())
            if (d.Cell) shown.push_back(d.Index);
        return shown;
    };
    // A 500-unit view: rows whose middle lies within 100 units of it (0..600 -> rows 0 to 5).
    EXPECT_EQ(rowsShown(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // Kept only to compare addresses later; by then the cell may be showing another archive.
    const SaveDataCell* first = panel.Entries()[0].Cell;
    // Scrolled by 1000, the band runs from 900 to 1600 and holds rows 9 to 15. That is seven rows
    // against six at the top, where nothing lies above 0 to fill the margin.
    panel.content.Get()->SetAnchoredPosition({0.0f, 1000.0f});
    // Called by hand because the content was moved directly, without a scroll event or a frame.
    panel.RefreshVisibleRows();
    EXPECT_EQ(rowsShown(), (std::vector<std::int32_t>{9, 10, 11, 12, 13, 14, 15}));
    bool reused = false;
    for (const SaveDataCellData& d : panel.Entries()) reused = reused || d.Cell == first;
    EXPECT_TRUE(reused) << "scrolled-out rows are reused";
    panel.OnClose();
    panel.OnOpen();
    EXPECT_EQ(panel.Entries().size(), 30u) << "opening again lists every archive once";

    // A good archive replaces the store and quits; a broken one changes nothing.
    settings->SetInt("Tester.Marker", 1);
    settings->Save();
    const std::string good = PlayerPrefsUtility::GetDataJson();
    settings->SetInt("Tester.Marker", 2);
    settings->Save();
    // This text is well-formed JSON, so it is refused for not having the form of an archive, not
    // for its syntax. The marker stays at 2, neither 5 nor 1.
    EXPECT_FALSE(SaveDataPanel::LoadArchive({"broken", "{\"Tester.Marker\": 5}"}));
    EXPECT_EQ(settings->GetInt("Tester.Marker", 0), 2);
    EXPECT_FALSE(GetHost().Lifecycle().QuitPending());
    EXPECT_TRUE(SaveDataPanel::LoadArchive({"good", good}));
    EXPECT_EQ(settings->GetInt("Tester.Marker", 0), 1);
    EXPECT_TRUE(GetHost().Lifecycle().QuitPending());
    EXPECT_TRUE(DebugHandler::EnableDebug()) << "the next start has GM mode on";

    // The middle entry has a number for a name and no text. It is skipped and its neighbours are
    // kept, while a bundle that is not JSON at all gives an empty list.
    EXPECT_EQ(SaveDataPanel::ParseBundle(R"([{"name":"A","text":"{}"},{"name":3},{"name":"B","text":"{}"}])").size(), 2u);
    EXPECT_TRUE(SaveDataPanel::ParseBundle("not json").empty());
}

TEST_F(DebugHandlerTest, ThePanelsArrowsWrapRoundTheTabsAndButtonsShowTheirState) {
    Platform::GameObject& root = *GetScene().Create("Panel").Get();
    DebugDialog* dialog = root.AddComponent<DebugDialog>();
    DebugDialog::BuildLayout(root, *dialog);

    dialog->RefreshCommandButtons(DebugHandler::DebugType::None);
    // True moves left, false moves right. The path is None, Time, None, Game, so the ends are
    // crossed in both directions.
    dialog->Click_Arrow(true);
    EXPECT_EQ(DebugDialog::CurrentDebugType(), DebugHandler::DebugType::Time) << "left of None is Time";
    dialog->Click_Arrow(false);
    EXPECT_EQ(DebugDialog::CurrentDebugType(), DebugHandler::DebugType::None) << "right of Time is None";
    dialog->Click_Arrow(false);
    EXPECT_EQ(dialog->titleText.Get()->GetText(), "Command Panel - Game");
    std::size_t gameCommands = 0;
    // Adds 1 for each command of type 1, the Game tab now showing; the panel must have built
    // exactly one button for each of them.
    for (const CommandData& c : DebugHandler::Instance().CommandDatas) gameCommands += c.DebugType == 1;
    ASSERT_EQ(dialog->CommandButtons().size(), gameCommands);

    for (DebugCommandButton* b : dialog->CommandButtons()) {
        if (b->Data()->Name == "SkipLive") {
            EXPECT_EQ(b->image.Get()->GetColor(), DebugCommandButton::DisabledColor) << "a state that is off shows red";
            // Goes through the button's own click event, so the command runs and the colour must
            // already have changed when Invoke returns.
            b->button.Get()->onClick.Invoke();
            EXPECT_EQ(b->image.Get()->GetColor(), DebugCommandButton::SelectedColor) << "on shows green";
        } else if (b->Data()->Name == "ChangeItem") {
            EXPECT_EQ(b->image.Get()->GetColor(), DebugCommandButton::NormalColor) << "no state shows grey";
        }
    }
    // The chosen tab is static, so without this the next dialog in the same process would inherit
    // it.
    DebugDialog::ResetRunState();
}

// The presets the build bundles are archives the game takes, listed by their file names.
TEST(ShippedArchives, EveryPresetOfTheBundleIsAnArchiveTheGameAccepts) {
    if (!DebugHandler::Available) GTEST_SKIP() << "this build has no GM mode";
    const char* build = std::getenv("AGENCY_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "AGENCY_BUILD_DIR is not set (run the tests through ctest)";
    // Opened as binary so the bytes reach the parser unchanged. If the file cannot be opened the
    // text stays empty, and the size check below fails.
    std::ifstream in(std::filesystem::path(build) / "assets" / std::string(SaveDataPanel::BundlePath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<ArchiveAsset> archives = SaveDataPanel::ParseBundle(text.str());
    // Fatal, because the next line reads the first element.
    ASSERT_GE(archives.size(), 2u);
    EXPECT_EQ(archives[0].name, "01_after_first_story");
    for (const ArchiveAsset& a : archives) {
        std::string error;
        // Not fatal, so one run names every preset that is refused, each with the parser's reason.
        EXPECT_TRUE(PlayerPrefsUtility::ParseArchive(a.text, &error).has_value()) << a.name << ": " << error;
    }
}

}  // namespace
}  // namespace QXGame
