// The text presenter: its command language, and scripts run against test forms.
#include <gtest/gtest.h>

#include <sstream>

#include "PresenterCommands.h"
#include "ScriptRunner.h"
#include "ui/FormTestFixture.h"
#include "ui/UiDriver.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "ui/ProgressLiner.h"
#include "ui/widgets/OpenHyperlink.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame::App {
namespace {

TEST(PresenterCommandsTest, Parsing) {
    struct Case {
        const char* line;
        bool ok;
        CommandKind kind;
        int32_t formId;
        const char* target;
        const char* text;
    };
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
        {"toggle SettingUI Music maybe", false, CommandKind::Help, 0, "", ""},
        {"click SettingUI", false, CommandKind::Help, 0, "", ""},
        {"click NoSuchForm X", false, CommandKind::Help, 0, "", ""},
        {"wait soon", false, CommandKind::Help, 0, "", ""},
        {"wait -1", false, CommandKind::Help, 0, "", ""},
        {"step 2.5", false, CommandKind::Help, 0, "", ""},
        {"forms now", false, CommandKind::Help, 0, "", ""},
        {"dance", false, CommandKind::Help, 0, "", ""},
        {"type NameUI Input \"open", false, CommandKind::Help, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedLine p = ParseCommandLine(c.line);
        EXPECT_EQ(p.error.empty(), c.ok) << p.error;
        ASSERT_EQ(p.command.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(p.command->kind, c.kind);
        EXPECT_EQ(p.command->formId, c.formId);
        EXPECT_EQ(p.command->target, c.target);
        EXPECT_EQ(p.command->text, c.text);
    }
    ParsedLine numbers = ParseCommandLine("toggle SettingUI Music on");
    ASSERT_TRUE(numbers.command);
    EXPECT_TRUE(numbers.command->on);
    numbers = ParseCommandLine("until-form ShopUI 2.5");
    ASSERT_TRUE(numbers.command);
    EXPECT_DOUBLE_EQ(numbers.command->number, 2.5);
    numbers = ParseCommandLine("step 12");
    ASSERT_TRUE(numbers.command);
    EXPECT_EQ(numbers.command->frames, 12);
    for (const char* quiet : {"", "   ", "# a comment"}) {
        ParsedLine p = ParseCommandLine(quiet);
        EXPECT_TRUE(p.error.empty());
        EXPECT_FALSE(p.command);
    }
}

class PresenterScriptTest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        AddForm({10005, "Default"});
        AddForm({10001, "Dialog", false, false, UIFormBase::ScaleDialog});
        driver = std::make_unique<UiDriver>(GetHost(), *ui);
    }
    void TearDown() override {
        driver.reset();
        FormFixture::TearDown();
    }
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
    EXPECT_EQ(Run("until-form SettingUI 1\nwait 0.3\nshow SettingUI\nexpect-text SettingUI panel/Title title\n"
                  "click SettingUI Close\nwait 0.2\nexpect-no-form SettingUI\nquit\nexpect-form SettingUI\n"),
              0)
        << out.str();
    EXPECT_NE(out.str().find("button  panel/Close [Close]"), std::string::npos) << out.str();
}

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

TEST_F(PresenterScriptTest, TheShellGoesOnAfterAFailure) {
    std::istringstream in("expect-form SettingUI\nstep 2\nquit\nstep 50\n");
    const int64_t before = Frame();
    EXPECT_EQ(RunTextShell(*driver, in, out), 0);
    EXPECT_EQ(Frame() - before, 2);
    EXPECT_NE(out.str().find("FAILED: expected SettingUI"), std::string::npos);
}

}  // namespace
}  // namespace QXGame::App

namespace QXGame::App {
namespace {

TEST_F(PresenterScriptTest, ShowsBadgesBarsAndEveryPageTheGameOpened) {
    UIComponentExtend::OpenUIForm(*ui, 10005);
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
    Platform::UIBuild::Widget<Platform::Image>(root, "Link");

    EXPECT_EQ(Run("show UIMainForm\nexpect-text UIMainForm Badge new\nclick UIMainForm Link\n"), 0) << out.str();
    EXPECT_NE(out.str().find("badge   Badge new"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("bar     Bar 0.50"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("opened in the browser: https://example.org/help"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace QXGame::App
