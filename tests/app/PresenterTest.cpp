// The text presenter: its command language, and scripts run against test forms.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PresenterCommands.h"
#include "PresenterGameViews.h"
#include "ScriptRunner.h"
#include "business/EconomyFixture.h"
#include "core/launch/AndroidExitUI.h"
#include "ui/FormTestFixture.h"
#include "ui/UiDriver.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "ui/ProgressLiner.h"
#include "ui/popup/Toast.h"
#include "ui/widgets/OpenHyperlink.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame::App {
namespace {

// Checks the command language in two layers: first the pure functions that turn a line into a
// command and a string into printable text, then whole scripts played through RunScript and
// RunTextShell. The played tests judge a run by three things together: its exit code, the text it
// wrote, and how far the host's frame counter moved. A tripwire command such as "step 100" after
// the point of interest shows, by that counter, whether play went on. A script ends at its first
// failure with 1, while the shell goes on and returns 0. Form templates, toasts and
// GameEntry::WebRequest are reached through static calls or pointers, so tests that change them
// put them back themselves.
TEST(PresenterCommandsTest, Parsing) {
    // What one line must parse to. The columns after ok are compared for accepted lines alone, so
    // the refused rows fill them with placeholders. formId is 0 for a command that names no form
    // and -1 for the word "scene".
    struct Case {
        const char* line;
        bool ok;
        CommandKind kind;
        int32_t formId;
        const char* target;
        const char* text;
    };
    // The rows show where checking happens. "wait soon" is refused here even behind expect-fail,
    // because it is not a number, while "expect-fail wait 1e30" parses and its size is left for
    // the run to refuse. A drag of 1e9 is already refused at parsing. Unquoted words after the
    // target join into the text ("Mia Sol"), and quotes keep the inner and outer spaces or allow
    // an empty text.
    const Case cases[] = {
        {"forms", true, CommandKind::Forms, 0, "", ""},
        {"show SettingUI", true, CommandKind::Show, 10001, "", ""},
        {"show 10025", true, CommandKind::Show, 10025, "", ""},
        {"click 10003 button", true, CommandKind::Click, 10003, "button", ""},
        {"click LaunchUI buttonPanel/button   # the start button", true, CommandKind::Click, 10003,
         "buttonPanel/button", ""},
        {"type NameUI Input Mia Sol", true, CommandKind::Type, 10007, "Input", "Mia Sol"},
        {"type NameUI Input \"  two  spaces \"", true, CommandKind::Type, 10007, "Input", "  two  spaces "},
        {"expect-text SettingUI Title Settings # trailing comment", true, CommandKind::ExpectText, 10001, "Title",
         "Settings"},
        {"expect-text SettingUI Title \"\"", true, CommandKind::ExpectText, 10001, "Title", ""},
        {"expect-state GameState_Home", true, CommandKind::ExpectState, 0, "", "GameState_Home"},
        {"sound", true, CommandKind::Sound, 0, "", ""},
        {"expect-muted Music", true, CommandKind::ExpectMuted, 0, "", "Music"},
        {"expect-muted", false, CommandKind::Help, 0, "", ""},
        {"sound Music", false, CommandKind::Help, 0, "", ""},
        {"toggle SettingUI Music maybe", false, CommandKind::Help, 0, "", ""},
        {"click SettingUI", false, CommandKind::Help, 0, "", ""},
        {"click NoSuchForm X", false, CommandKind::Help, 0, "", ""},
        {"wait soon", false, CommandKind::Help, 0, "", ""},
        {"wait -1", false, CommandKind::Help, 0, "", ""},
        {"step 2.5", false, CommandKind::Help, 0, "", ""},
        {"forms now", false, CommandKind::Help, 0, "", ""},
        {"dance", false, CommandKind::Help, 0, "", ""},
        {"type NameUI Input \"open", false, CommandKind::Help, 0, "", ""},
        {"expect-fail wait 1e30", true, CommandKind::ExpectFail, 0, "", ""},
        {"expect-fail click SettingUI Close  # under the mask", true, CommandKind::ExpectFail, 0, "", ""},
        {"expect-fail", false, CommandKind::Help, 0, "", ""},
        {"expect-fail dance", false, CommandKind::Help, 0, "", ""},
        {"expect-fail wait soon", false, CommandKind::Help, 0, "", ""},
        {"expect-fail expect-fail wait 1e30", false, CommandKind::Help, 0, "", ""},
        {"drag camera 0 -300", true, CommandKind::Drag, 0, "", ""},
        {"drag BuildingInfoAnchorSelectUI panel/List 0 -200.5", true, CommandKind::Drag, 10504, "panel/List", ""},
        {"click scene BusinessScene/BusinessManager/BusinessModule/Buildings/Bar", true, CommandKind::Click, -1,
         "BusinessScene/BusinessManager/BusinessModule/Buildings/Bar", ""},
        {"show scene", true, CommandKind::Show, -1, "", ""},
        {"drag camera up 3", false, CommandKind::Help, 0, "", ""},
        {"drag camera 1", false, CommandKind::Help, 0, "", ""},
        {"drag camera 1e9 0", false, CommandKind::Help, 0, "", ""},
        {"ad next-show closed-early", true, CommandKind::Ad, 0, "next-show", "closed-early"},
        {"ad next-load no-fill", true, CommandKind::Ad, 0, "next-load", "no-fill"},
        {"ad next-load watched", false, CommandKind::Help, 0, "", ""},
        {"ad next-show ok", false, CommandKind::Help, 0, "", ""},
        {"ad next-click fail", false, CommandKind::Help, 0, "", ""},
        {"ad next-show", false, CommandKind::Help, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedLine p = ParseCommandLine(c.line);
        EXPECT_EQ(p.error.empty(), c.ok) << p.error;
        // An accepted line has a command and no error, a refused one an error and no command. This
        // has to be an ASSERT, because the checks below dereference the optional.
        ASSERT_EQ(p.command.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(p.command->kind, c.kind);
        EXPECT_EQ(p.command->formId, c.formId);
        EXPECT_EQ(p.command->target, c.target);
        EXPECT_EQ(p.command->text, c.text);
    }
    // Switches, seconds, frame counts and drag distances land in fields of their own that the
    // table has no columns for, so they are checked one by one: 2.5 arrives in number, 12 in
    // frames, and "12 -300" in dx and dy.
    ParsedLine numbers = ParseCommandLine("toggle SettingUI Music on");
    ASSERT_TRUE(numbers.command);
    EXPECT_TRUE(numbers.command->on);
    numbers = ParseCommandLine("until-form ShopUI 2.5");
    ASSERT_TRUE(numbers.command);
    EXPECT_DOUBLE_EQ(numbers.command->number, 2.5);
    numbers = ParseCommandLine("step 12");
    ASSERT_TRUE(numbers.command);
    EXPECT_EQ(numbers.command->frames, 12);
    numbers = ParseCommandLine("drag camera 12 -300");
    ASSERT_TRUE(numbers.command);
    EXPECT_TRUE(numbers.command->camera);
    EXPECT_FLOAT_EQ(numbers.command->dx, 12.0f);
    EXPECT_FLOAT_EQ(numbers.command->dy, -300.0f);
    numbers = ParseCommandLine("drag BuildingInfoAnchorSelectUI panel/List 0 -200.5");
    ASSERT_TRUE(numbers.command);
    EXPECT_FALSE(numbers.command->camera);
    EXPECT_FLOAT_EQ(numbers.command->dy, -200.5f);
    // expect-fail carries the command it wraps as a complete parsed command in inner, which is why
    // its own target and text are empty in the table. The trailing comment is cut before the inner
    // command is read, so the target is "Close" and nothing more.
    ParsedLine fail = ParseCommandLine("expect-fail click SettingUI Close  # under the mask");
    ASSERT_TRUE(fail.command && fail.command->inner);
    EXPECT_EQ(fail.command->inner->kind, CommandKind::Click);
    EXPECT_EQ(fail.command->inner->formId, 10001);
    EXPECT_EQ(fail.command->inner->target, "Close");
    // Blank and comment lines are a third outcome, with neither an error nor a command. A caller
    // that takes "no command" for a failure would stop at the first blank line of a script.
    for (const char* quiet : {"", "   ", "# a comment"}) {
        ParsedLine p = ParseCommandLine(quiet);
        EXPECT_TRUE(p.error.empty());
        EXPECT_FALSE(p.command);
    }
}

// Text from forms and scripts ends up on a terminal, where raw control bytes would move the cursor
// or set the title. Valid UTF-8 passes through, control codes become visible escapes, and a byte
// that is not valid UTF-8 becomes U+FFFD (EF BF BD).
TEST(PresenterCommandsTest, PrintableTextHoldsNoControlBytes) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Some literals are split in two, as in "\x9b" "31m", because a hex escape takes in all the
    // hex digits that follow it: written in one piece, the 31 would be read as part of the escape.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"Caf\xc3\xa9 \xe2\x82\xac", "Caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays
        {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"del\x7f", "del\\x7f"},
        {"csi \xc2\x9b" "31m", "csi \\u009b31m"},                 // a C1 control in UTF-8
        {"lone \x9b" "31m", "lone \xef\xbf\xbd" "31m"},          // an ill-formed byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(Printable(c.in), c.out);
    }
    // The length is given because a string built from the bare literal would end at the NUL. The 8
    // is 3 bytes of "nul", the NUL itself and 4 bytes of "here".
    EXPECT_EQ(Printable(std::string("nul\0here", 8)), "nul\\x00here");
}

class PresenterScriptTest : public Testing::FormFixture {
protected:
    // The base SetUp comes first, since the driver is built over the host and the ui that the
    // fixture provides. Both forms are known from here on but not open; a test opens the ones it
    // needs.
    void SetUp() override {
        FormFixture::SetUp();
        AddForm({10005, "Default"});
        AddForm({10001, "Dialog", false, false, UIFormBase::ScaleDialog});
        driver = std::make_unique<UiDriver>(GetHost(), *ui);
    }
    // The driver was built on the fixture's ui, so it goes before the fixture takes that down.
    void TearDown() override {
        driver.reset();
        FormFixture::TearDown();
    }
    // Empties out first, so that afterwards it holds the output of this one script. Tests that
    // call RunScript or RunTextShell directly clear it themselves when they run more than once.
    // "test.txt" is just the name that messages carry, as in "test.txt:1: stopped"; no such file
    // is read.
    int Run(const std::string& script) {
        std::istringstream in(script);
        out.str("");
        return RunScript(*driver, in, out, "test.txt");
    }
    std::unique_ptr<UiDriver> driver;
    std::ostringstream out;
};

TEST_F(PresenterScriptTest, AScriptPlaysTheFormsAndChecksThem) {
    UIComponentExtend::OpenUIForm(*ui, 10005);
    const char* script =
        "# open the settings over the main form\n"
        "until-form UIMainForm 1\n"
        "expect-form 10005\n"
        "expect-no-form SettingUI\n"
        "forms\n";
    EXPECT_EQ(Run(script), 0) << out.str();
    EXPECT_NE(out.str().find("UIMainForm"), std::string::npos);

    UIComponentExtend::OpenUIForm(*ui, 10001);
    // SettingUI is closed by the time quit is reached, so the expect-form after it would fail. An
    // exit code of 0 therefore shows that quit ends the script there.
    EXPECT_EQ(Run("until-form SettingUI 1\nwait 0.3\nshow SettingUI\nexpect-text SettingUI panel/Title title\n"
                  "click SettingUI Close\nwait 0.2\nexpect-no-form SettingUI\nquit\nexpect-form SettingUI\n"),
              0)
        << out.str();
    // The listing gives the full path panel/Close although the script clicked plain "Close": a
    // target can be the last part of a path.
    EXPECT_NE(out.str().find("button  panel/Close [Close]"), std::string::npos) << out.str();
}

// Nothing opens SettingUI here, so the first line of each script fails, by a check, a click, a
// timeout or the parser. The bound is below 100 frames rather than 0 because until-form plays
// frames of its own before it gives up.
TEST_F(PresenterScriptTest, TheFirstFailureStopsTheScript) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"expect-form SettingUI\nstep 100\n", "expected SettingUI (10001) to be open"},
        {"click SettingUI Close\nstep 100\n", "SettingUI is not open"},
        {"until-form SettingUI 0.5\nstep 100\n", "SettingUI (10001) did not open within 0.5 s"},
        {"dance\nstep 100\n", "unknown command 'dance'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const int64_t before = Frame();
        EXPECT_EQ(Run(c.script), 1);
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
        EXPECT_LT(Frame() - before, 100) << "the lines after the failure must not run";
    }
}

// `play FILE` runs another checked-in script in place of its line, one level deep.
TEST_F(PresenterScriptTest, AScriptPlaysAnotherScriptOfTheCheckedInSetOneLevelDeep) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "agency-play-XXXXXX").string();
    // mkdtemp writes the unique name over the XXXXXX in place, so the pattern must be a writable
    // string and root can be built from it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root(pattern);
    const fs::path scripts = root / "tests" / "scripts";
    fs::create_directories(scripts / "common");
    fs::create_directories(root / "other");
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
    // A played file's header is only a comment.
    write(scripts / "common" / "part.txt", "# agency: --seed 9 --clock 1 --tz 0\nstep 3\nexpect-form UIMainForm\n");
    write(scripts / "common" / "failing.txt", "step 1\nexpect-form SettingUI\nstep 40\n");
    write(scripts / "common" / "nested.txt", "step 1\nplay part.txt\nstep 40\n");
    write(scripts / "self.txt", "play self.txt\n");
    write(scripts / "notes.md", "step 40\n");
    // This file and notes.md really exist, so their refusals come from the folder and the
    // extension and cannot be mistaken for a missing file.
    write(root / "other" / "outside.txt", "step 40\n");
    UIComponentExtend::OpenUIForm(*ui, 10005);
    // Opening is not immediate: the form is still loading until a frame has run. It is stepped
    // here, before the frame counts are taken, because part.txt expects the form to be open.
    StepFrames(1);

    struct Case {
        const char* line;
        int exitCode;
        int frames;  // moved by the whole script, the line after the play included (1 frame)
        const char* says;
    };
    // The frame counts follow from the files. part.txt steps 3 and the playing script 1 more,
    // which makes 4. failing.txt and nested.txt step 1 and stop at their second line, so neither
    // their step 40 nor the outer step 1 runs. A file refused before it starts moves none, and
    // self.txt fails on its first line, so a script that plays itself cannot loop.
    const Case cases[] = {
        {"play common/part.txt", 0, 4, "played common/part.txt"},
        {"play common/failing.txt", 1, 1,
         "common/failing.txt:2 (played from " /* the including line follows */},
        {"play common/nested.txt", 1, 1, "a played script cannot play another (one level only)"},
        {"play self.txt", 1, 0, "a played script cannot play another"},
        {"play common/missing.txt", 1, 0, "there is no script common/missing.txt"},
        {"play notes.md", 1, 0, "notes.md is not a .txt script inside tests/scripts"},
        {"play ../../other/outside.txt", 1, 0, "is not a .txt script inside tests/scripts"},
        {"play /etc/hostname", 1, 0, "play takes a path relative to the playing script's folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::istringstream in(std::string(c.line) + "\nstep 1\n");
        out.str("");
        const int64_t before = Frame();
        // top.txt is never written: the script text comes from the stream, and the path gives the
        // folder from which play resolves relative names.
        EXPECT_EQ(RunScript(*driver, in, out, (scripts / "top.txt").string()), c.exitCode);
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
        EXPECT_EQ(Frame() - before, c.frames) << "a failure stops the played file and the playing one";
    }
    // Outside a script there is no folder to name a file from.
    std::istringstream shell("play common/part.txt\nquit\n");
    out.str("");
    RunTextShell(*driver, shell, out);
    EXPECT_NE(out.str().find("FAILED: play runs only in a script file"), std::string::npos) << out.str();
    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST_F(PresenterScriptTest, TheShellGoesOnAfterAFailure) {
    std::istringstream in("expect-form SettingUI\nstep 2\nquit\nstep 50\n");
    const int64_t before = Frame();
    // The failed check does not change the shell's exit code. The 2 frames come from "step 2"; the
    // "step 50" behind quit would make them 52.
    EXPECT_EQ(RunTextShell(*driver, in, out), 0);
    EXPECT_EQ(Frame() - before, 2);
    EXPECT_NE(out.str().find("FAILED: expected SettingUI"), std::string::npos);
}

TEST_F(PresenterScriptTest, CommandsSayWhatHappenedAndNeverEchoControlBytes) {
    struct Case {
        const char* script;
        int exitCode;
        const char* says;
    };
    // The limit is applied when the command runs, before any time moves: 30 days is 30 * 86400 =
    // 2592000 s. expect-fail turns the result around, so a refusal passes, while "step 0", which
    // is carried out, makes the script fail. The rows with escape bytes cover the echoed line, the
    // expected text and an unknown command name.
    const Case cases[] = {
        {"back\n", 0, "back key: nothing happened"},
        {"expect-fail wait 1e30\n", 0,
         "refused, as expected: waiting 1e+30 s is more than the 30 days (2592000 s) of game time allowed at once"},
        {"wait 1e30\n", 1, "FAILED: waiting 1e+30 s is more than the 30 days"},
        {"expect-fail pause 1e16\n", 0, "refused, as expected: a pause of 1e+16 s"},
        {"expect-fail until-form SettingUI 1e30\n", 0, "refused, as expected: waiting 1e+30 s"},
        {"expect-fail step 0\n", 1, "FAILED: expected the command to be refused; it was carried out"},
        {"click SettingUI \x1b[2J\n", 1, "> click SettingUI \\x1b[2J\nFAILED: SettingUI is not open"},
        {"expect-text UIMainForm Title \"\x1b]0;x\x07\"\n", 1, "to show \"\\x1b]0;x\\x07\""},
        {"dance\x1b[31m\n", 1, "unknown command 'dance\\x1b[31m'"},
    };
    UIComponentExtend::OpenUIForm(*ui, 10005);
    StepFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const int64_t before = Frame();
        EXPECT_EQ(Run(c.script), c.exitCode);
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find('\x07'), std::string::npos) << out.str();
        EXPECT_LE(Frame() - before, 1) << "a refused wait moves no time";
    }

    // A form still on its way is "still loading" to show as to click.
    UIComponentExtend::OpenUIForm(*ui, 10001);
    // No frame runs between the open above and these two scripts, so the form stays in its loading
    // state for both. A step or a wait in between would let it open and change the message.
    EXPECT_EQ(Run("show SettingUI\n"), 1);
    EXPECT_NE(out.str().find("FAILED: SettingUI is still loading"), std::string::npos) << out.str();
    EXPECT_EQ(Run("expect-text SettingUI panel/Title x\n"), 1);
    EXPECT_NE(out.str().find("FAILED: SettingUI is still loading"), std::string::npos) << out.str();
}

// The exit dialog's confirm asks the game to quit: both loops end there, and the quit is still
// waiting to be delivered by the app (one frame), not lost in frames played after it.
class PresenterExitTest : public PresenterScriptTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PresenterExitTest, TheExitDialogsConfirmEndsTheLoop) {
    const bool shell = GetParam();
    // The test form takes the dialog's own asset path, so that the template registered below is
    // the one that gets opened. The registration is a static call that does not end with the
    // fixture, hence the Unregister as the last step.
    Testing::TestForm exit{11000, "Dialog-0", false, false, UIFormBase::PopUpDialog};
    exit.registered = false;
    exit.path = AndroidExitUI::AssetPath;
    AddForm(exit);
    AndroidExitUI::RegisterTemplate();
    int quits = 0;
    GetHost().Lifecycle().AddQuitListener([&] { ++quits; });
    UIComponentExtend::OpenUIForm(*ui, 11000);

    // The wait 5 is the tripwire. At 60 frames a second, as the boot run tests count, wait 0.5
    // takes 30 frames and wait 5 would add 300, far past the bound of 60 below.
    const std::string script = "until-form AndroidExitUI 1\nwait 0.5\nclick AndroidExitUI Confirm\nwait 5\n";
    const int64_t before = Frame();
    int code = 0;
    if (shell) {
        std::istringstream in(script);
        code = RunTextShell(*driver, in, out);
    } else {
        code = Run(script);
    }
    EXPECT_EQ(code, 0) << out.str();
    EXPECT_LT(Frame() - before, 60) << "the wait after the confirm must not run";
    EXPECT_TRUE(GetHost().Lifecycle().QuitPending());
    EXPECT_EQ(quits, 0) << "delivered by the app's quit frame, not during play";
    EXPECT_NE(out.str().find("the game is quitting"), std::string::npos) << out.str();
    // The confirm just leaves a quit pending; the listener is called during the next host step.
    // That is why the count is 0 before this frame and 1 after it.
    GetHost().Step();
    EXPECT_EQ(quits, 1);
    FormTemplates::Unregister(11000);
}

// Bool() runs the test with false and then true, and the lambda names the two instances Script and
// Shell in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(ScriptAndShell, PresenterExitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Shell" : "Script"; });

// Ctrl-C in the app sets the stop flag: a long wait ends at the next frame, and so does the
// script or the shell.
TEST_F(PresenterScriptTest, AStopEndsALongWaitAndTheLoop) {
    int64_t stopAt = -1;
    // The check reads stopAt by reference, so one installed check serves both halves of the test.
    // While stopAt is -1 it asks for no stop.
    driver->SetStopCheck([&] { return stopAt >= 0 && Frame() >= stopAt; });
    stopAt = Frame() + 10;
    int64_t before = Frame();
    // 1e6 s is below the limit of 2592000 s, so the wait is accepted and really starts; a larger
    // one would be refused and never reach the stop. A stopped script returns 1 but prints no
    // FAILED line, while the shell below returns 0 for the same stop.
    EXPECT_EQ(Run("wait 1e6\nstep 1000\n"), 1);
    EXPECT_EQ(Frame() - before, 10);
    EXPECT_NE(out.str().find("stopped after 10 of "), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("test.txt:1: stopped (a stop was asked for); the script ends here"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("FAILED"), std::string::npos) << out.str();

    // The old stopAt has been reached and would stay true, ending the shell before its first
    // frame, so it is moved 10 frames on.
    stopAt = Frame() + 10;
    before = Frame();
    std::istringstream in("wait 1e6\nstep 1000\n");
    out.str("");
    EXPECT_EQ(RunTextShell(*driver, in, out), 0);
    EXPECT_EQ(Frame() - before, 10);
    EXPECT_NE(out.str().find("leaving: a stop was asked for"), std::string::npos) << out.str();
}

// `items` reads the counters: it makes none and asks for no save.
class PresenterItemsTest : public EconomyTest::EconomyFixture {};

TEST_F(PresenterItemsTest, ItemsOnlyRead) {
    StartGame();
    SetCount(GameItemType::Diamond, 12);
    // Setting the count can itself ask for a save. Flushing first gives a clean starting point,
    // without which the last check could not tell whether ItemCounts had asked for one.
    ProxyManager::Instance()->FlushPendingSaves();
    ASSERT_FALSE(Items().HasPendingSave());
    const size_t counters = Items().Data.singleItemDataList.size();
    const std::string saved = Items().ProxyDataJson();

    const std::optional<std::vector<ItemLine>> lines = ItemCounts();
    ASSERT_TRUE(lines);
    EXPECT_GT(lines->size(), counters) << "the list shows counters the game has not made yet";
    // Starts at -1 so that a list without a Diamond line differs from a count of 0.
    int64_t diamonds = -1;
    for (const ItemLine& l : *lines)
        if (l.name == "Diamond") diamonds = l.count;
    EXPECT_EQ(diamonds, 12);
    EXPECT_EQ(Items().Data.singleItemDataList.size(), counters);
    EXPECT_EQ(Items().ProxyDataJson(), saved);
    EXPECT_FALSE(Items().HasPendingSave());
}

}  // namespace
}  // namespace QXGame::App

namespace QXGame::App {
namespace {

TEST_F(PresenterScriptTest, ShowsBadgesBarsAndEveryPageTheGameOpened) {
    UIComponentExtend::OpenUIForm(*ui, 10005);
    // An ASSERT, because the next statement dereferences the form that FindForm returns, which
    // needs the form to be open.
    ASSERT_EQ(Run("until-form UIMainForm 1\n"), 0) << out.str();
    Platform::GameObject& root = *driver->FindForm(10005)->gameObject();
    auto& badgeNode = Platform::UIBuild::Node(root, "Badge");
    auto* badge = badgeNode.AddComponent<RedPoint>();
    badge->newMark = Platform::UIBuild::Node(badgeNode, "New").Ref();
    badge->Refresh(RedPointType::New);
    Platform::UIBuild::Node(root, "Bar").AddComponent<ProgressLiner>()->SetProgress(0.5f);
    auto& link = Platform::UIBuild::Widget<Platform::Text>(root, "Link", "<link=\"https://example.org/help\">Help</link>");
    link.GetComponent<Platform::RectTransform>()->sizeDelta = {60.0f, 40.0f};  // "Help" fills it: a tap on its middle is on the link
    link.gameObject()->AddComponent<OpenHyperlink>();
    // Asking for a widget under a name that exists reuses that child, so the Image joins the Text
    // and the OpenHyperlink on one node, and "Link" still names a single target.
    Platform::UIBuild::Widget<Platform::Image>(root, "Link");

    EXPECT_EQ(Run("show UIMainForm\nexpect-text UIMainForm Badge new\nclick UIMainForm Link\n"), 0) << out.str();
    EXPECT_NE(out.str().find("badge   Badge new"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("bar     Bar 0.50"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("opened in the browser: https://example.org/help"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace QXGame::App

namespace QXGame::App {
namespace {

// A toast form of the test's own (its pooled text is not needed to say what it shows).
// Cells made from one template share a path (the currency row): expect-text passes when any
// of them shows the text, and a text none shows still fails.
TEST_F(PresenterScriptTest, ExpectTextFindsTheCellOfASharedPath) {
    UIComponentExtend::OpenUIForm(*ui, 10005);
    ASSERT_EQ(Run("until-form UIMainForm 1\n"), 0) << out.str();
    Platform::GameObject& root = *driver->FindForm(10005)->gameObject();
    Platform::UIBuild::Widget<Platform::Text>(root, "Cell", "Cash 10");
    // A second child of the same name (UIBuild would reuse the first).
    Platform::GameObject& twin = *root.GetScene().Create("Cell", root.Ref()).Get();
    twin.AddComponent<Platform::RectTransform>();
    twin.AddComponent<Platform::Text>("Diamond 3");
    // Both texts must pass in one script. A lookup that stopped at the first cell of that path
    // would find one of them and fail the other, whichever cell came first.
    EXPECT_EQ(Run("expect-text UIMainForm Cell \"Diamond 3\"\nexpect-text UIMainForm Cell \"Cash 10\"\n"), 0) << out.str();
    EXPECT_EQ(Run("expect-text UIMainForm Cell \"Coin 0\"\n"), 1) << out.str();
    EXPECT_NE(out.str().find("it shows \"Cash 10\""), std::string::npos) << out.str();
}

TEST_F(PresenterScriptTest, PrintsEachToastOnceWhileItIsUp) {
    Testing::TestForm toast(10004, "Toast", false, true);
    toast.registered = false;
    AddForm(toast);
    FormTemplates::Register<GlobalToast>(10004, PathOf(10004));
    GlobalToast::Toast("Reach");
    // One script: the toast is printed when it is up, once, and not after it has gone.
    EXPECT_EQ(Run("step 2\nstep 2\nwait 3\nwait 1\nstep 2\n"), 0) << out.str();
    const std::string shown = out.str();
    const size_t at = shown.find("toast: Reach");
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_EQ(at, shown.rfind("toast: Reach")) << "printed once: " << shown;
    // The inner find locates the first "> step 2" echo and the outer one, starting a character
    // later, the second. A toast placed before that second echo was printed while the first
    // command ran.
    EXPECT_LT(at, shown.find("> step 2", shown.find("> step 2") + 1)) << "printed by the first command: " << shown;
    EXPECT_EQ(Form(10004), nullptr);
    ToastManager::Dispose();
    FormTemplates::Unregister(10004);
}

}  // namespace
}  // namespace QXGame::App

namespace QXGame::App {
namespace {

// A client whose exchanges end at a given frame (never, for -1).
class PendingUntilFrame final : public Platform::IHttpClient {
public:
    explicit PendingUntilFrame(Platform::Host& host) : _host(host) {}
    Platform::HttpRequestHandle Send(Platform::HttpRequestSpec) override { return {}; }
    bool Cancel(Platform::HttpRequestId) override { return false; }
    void Poll() override {}
    // Plays the part of the network by the frame counter alone, since Send starts nothing. With
    // doneAt at 45, it reports 2 pending up to frame 44 and 0 from frame 45 on.
    int32_t PendingCount() const override {
        return doneAt < 0 || _host.Time().frameCount < doneAt ? 2 : 0;
    }
    int64_t doneAt = -1;

private:
    Platform::Host& _host;
};

TEST_F(PresenterScriptTest, WaitNetPlaysOnUntilNoRequestIsPendingOrFailsAtItsRealTimeLimit) {
    PendingUntilFrame client(GetHost());
    // The global pointer is aimed at a client on this test's stack, so the old value must be back
    // before the test returns. Keep the checks below as EXPECT: a failing ASSERT would return
    // early and leave the pointer at a dead object.
    Platform::IHttpClient* before = GameEntry::WebRequest;
    GameEntry::WebRequest = &client;

    client.doneAt = Frame() + 5;
    const int64_t start = Frame();
    EXPECT_EQ(Run("wait-net 10\nexpect-no-form SettingUI\n"), 0) << out.str();
    EXPECT_EQ(Frame(), client.doneAt) << "stepped exactly until the answers were in";
    EXPECT_NE(out.str().find("no request pending"), std::string::npos) << out.str();
    EXPECT_GT(Frame(), start);

    client.doneAt = -1;
    // steady_clock does not jump when the system time is changed, so the measured span is the real
    // wait. The lower bound shows that the 0.3 s limit was waited out, and the upper one leaves
    // room for a slow machine.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Run("wait-net 0.3\nstep 100\n"), 1);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_NE(out.str().find("2 HTTP request(s) still pending after 0.3 s"), std::string::npos) << out.str();
    EXPECT_GE(took, 0.3);
    EXPECT_LT(took, 5.0) << "the limit is real time, whatever the frames";

    GameEntry::WebRequest = nullptr;
    EXPECT_EQ(Run("wait-net 1\n"), 0) << "no client: nothing can be pending";
    GameEntry::WebRequest = before;
}

}  // namespace
}  // namespace QXGame::App
