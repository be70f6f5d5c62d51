// The UI driver: what it reports of the open forms and what the player's hands can do.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/FormTestFixture.h"
#include "platform/kernel/Host.h"
#include "ui/UiDriver.h"
#include "ui/ProgressLiner.h"
#include "ui/widgets/RedPoint.h"
#include "ui/widgets/UniversalTimeCountdown.h"
#include "ui/widgets/WebPage.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Testing::TestForm;

class SettingsProbe : public ScaleDialog {
public:
    static inline std::vector<std::string>* calls = nullptr;
    SettingsProbe() {
        RegisterClick("Confirm", [] { calls->push_back("confirm"); });
        RegisterToggle("Music", [](bool on) { calls->push_back(on ? "music on" : "music off"); });
    }
};

class UiDriverTest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        SettingsProbe::calls = &calls;
        AddForm({10005, "Default"});
        AddCustomForm<SettingsProbe>({10001, "Dialog", false, false, UIFormBase::ScaleDialog},
                                     [](GameObject& root, SettingsProbe& f) {
                                         using namespace Platform;
                                         GameObject& panel = UIBuild::Node(root, "panel");
                                         f.panel = panel.Ref();
                                         UIBuild::Widget<Text>(panel, "Title", "Settings");
                                         auto& confirm = UIBuild::Widget<Button>(panel, "Ok");
                                         UIBuild::Widget<Image>(panel, "Ok");
                                         auto& locked = UIBuild::Widget<Button>(panel, "Locked");
                                         UIBuild::Widget<Image>(panel, "Locked");
                                         locked.interactable = false;
                                         auto& music = UIBuild::Widget<Toggle>(panel, "Music");
                                         UIBuild::Widget<Image>(panel, "Music");
                                         auto& group = UIBuild::Widget<ToggleGroup>(panel, "Tabs");
                                         auto& tab = UIBuild::Widget<Toggle>(panel, "Tabs/One");
                                         UIBuild::Widget<Image>(panel, "Tabs/One");
                                         tab.SetGroup(&group);
                                         tab.SetIsOnWithoutNotify(true);
                                         UIBuild::Widget<Slider>(panel, "Volume");
                                         UIBuild::Widget<InputField>(panel, "Name");
                                         UIBuild::Widget<Image>(panel, "Name");
                                         auto& icon = UIBuild::Widget<Image>(panel, "Icon");
                                         icon.SetSpriteByName("GameItem/GameItemIcon", "Diamond",
                                                              std::make_shared<Sprite>(Sprite{"Diamond", {}}));
                                         UIBuild::Bind(root, "Confirm", confirm);
                                         UIBuild::Bind(root, "Music", music);
                                     });
        driver = std::make_unique<UiDriver>(GetHost(), *ui);
    }
    void TearDown() override {
        driver.reset();
        SettingsProbe::calls = nullptr;
        FormFixture::TearDown();
    }
    const WidgetInfo* Widget(const FormDescription& d, const std::string& path) {
        auto it = std::find_if(d.widgets.begin(), d.widgets.end(), [&](const WidgetInfo& w) { return w.path == path; });
        return it == d.widgets.end() ? nullptr : &*it;
    }

    std::vector<std::string> calls;
    std::unique_ptr<UiDriver> driver;
};

TEST_F(UiDriverTest, ListsLoadingAndOpenFormsBottomGroupFirst) {
    Open(10001);
    Open(10005);
    std::vector<OpenFormInfo> forms = driver->Forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_TRUE(forms[0].loading);
    EXPECT_EQ(forms[0].formId, 10001);
    EXPECT_EQ(forms[0].group, "Dialog");
    EXPECT_EQ(forms[0].name, "SettingUI");
    StepFrames(1);
    forms = driver->Forms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].name, "UIMainForm");
    EXPECT_EQ(forms[0].group, "Default");
    EXPECT_TRUE(forms[0].animationFinished);
    EXPECT_EQ(forms[1].name, "SettingUI");
    EXPECT_FALSE(forms[1].loading);
    EXPECT_FALSE(forms[1].animationFinished) << "still popping open";
    EXPECT_GT(forms[1].serialId, 0);
    driver->Wait(0.25);
    EXPECT_TRUE(driver->Forms()[1].animationFinished);
}

TEST_F(UiDriverTest, DescribesTheWidgetTree) {
    Open(10001);
    ASSERT_TRUE(driver->UntilForm(10001, 0.5));
    driver->Wait(0.25);
    std::optional<FormDescription> d = driver->Describe(10001);
    ASSERT_TRUE(d);
    const WidgetInfo* title = Widget(*d, "panel/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->kind, WidgetKind::Text);
    EXPECT_EQ(title->text, "Settings");
    const WidgetInfo* ok = Widget(*d, "panel/Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->kind, WidgetKind::Button);
    EXPECT_EQ(ok->tag, "Confirm");
    EXPECT_TRUE(ok->clickable);
    const WidgetInfo* locked = Widget(*d, "panel/Locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->clickable);
    EXPECT_FALSE(locked->refusal.empty());
    const WidgetInfo* icon = Widget(*d, "panel/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->kind, WidgetKind::Image);
    EXPECT_EQ(icon->atlas, "GameItem/GameItemIcon");
    EXPECT_EQ(icon->sprite, "Diamond");
    EXPECT_FALSE(driver->Describe(10005));
}

TEST_F(UiDriverTest, HandsReachWidgetsByTagOrPathAndSayWhyNot) {
    {
        SCOPED_TRACE("not open yet");
        EXPECT_EQ(driver->Click(10001, "Confirm").reason, "SettingUI is not open");
        Open(10001);
        EXPECT_EQ(driver->Click(10001, "Confirm").reason, "SettingUI is still loading");
        StepFrames(1);
        DriverResult popping = driver->Click(10001, "Confirm");
        EXPECT_FALSE(popping) << "input is off while the dialog pops";
        EXPECT_FALSE(popping.reason.empty());
        driver->Wait(0.25);
    }
    EXPECT_TRUE(driver->Click(10001, "Confirm"));
    EXPECT_TRUE(driver->Click(10001, "panel/Ok"));
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm", "confirm"}));
    EXPECT_FALSE(driver->Click(10001, "panel/Locked"));
    EXPECT_EQ(driver->Click(10001, "Nope").reason, "SettingUI has no tag or node 'Nope'");

    calls.clear();
    EXPECT_TRUE(driver->Toggle(10001, "Music", true));
    EXPECT_TRUE(driver->Toggle(10001, "Music", true)) << "already on: nothing to do";
    EXPECT_TRUE(driver->Toggle(10001, "Music", false));
    EXPECT_EQ(calls, (std::vector<std::string>{"music on", "music off"}));
    DriverResult keep = driver->Toggle(10001, "panel/Tabs/One", false);
    EXPECT_FALSE(keep);
    EXPECT_NE(keep.reason.find("toggle group"), std::string::npos);
    EXPECT_FALSE(driver->Toggle(10001, "panel/Ok", true));

    EXPECT_TRUE(driver->Slide(10001, "panel/Volume", 0.25f));
    EXPECT_FLOAT_EQ(Widget(*driver->Describe(10001), "panel/Volume")->value, 0.25f);
    EXPECT_TRUE(driver->Type(10001, "panel/Name", "Mia"));
    EXPECT_EQ(Widget(*driver->Describe(10001), "panel/Name")->text, "Mia");

    GetHost().Input().SetEnabled(false);
    DriverResult off = driver->Click(10001, "Confirm");
    EXPECT_FALSE(off);
    EXPECT_FALSE(off.reason.empty());
    GetHost().Input().SetEnabled(true);
}

TEST_F(UiDriverTest, TimeMovesOnlyWhenAskedTo) {
    const int64_t start = Frame();
    driver->Wait(1.0);
    EXPECT_EQ(Frame() - start, 60);
    driver->Step(3);
    EXPECT_EQ(Frame() - start, 63);
    driver->Back();
    EXPECT_EQ(Frame() - start, 63);
    StepFrames(1);
    EXPECT_TRUE(GetHost().Input().GetKeyDown(Platform::KeyCode::Escape));
    EXPECT_FALSE(driver->UntilForm(10005, 0.5)) << "never asked for";
    Open(10005);
    EXPECT_TRUE(driver->UntilForm(10005, 0.5));
    driver->Pause(30.0);
    EXPECT_DOUBLE_EQ(GetHost().Lifecycle().LastBackgroundSeconds(), 30.0);
}

}  // namespace
}  // namespace QXGame

namespace QXGame {
namespace {

TEST_F(UiDriverTest, DescribesBadgesBarsCountdownsAndOpenedPages) {
    Open(10001);
    ASSERT_TRUE(driver->UntilForm(10001, 0.5));
    GameObject& panel = *driver->FindForm(10001)->gameObject()->Find("panel");
    auto& badgeNode = Platform::UIBuild::Node(panel, "Badge");
    auto* badge = badgeNode.AddComponent<RedPoint>();
    badge->newMark = Platform::UIBuild::Node(badgeNode, "New").Ref();
    badge->numHolder = Platform::UIBuild::Node(badgeNode, "Num").Ref();
    badge->numText = &Platform::UIBuild::Widget<Platform::Text>(badgeNode, "Num/Text", "");
    auto& barNode = Platform::UIBuild::Node(panel, "Bar");
    auto* bar = barNode.AddComponent<ProgressLiner>();
    auto& timer = Platform::UIBuild::Widget<Platform::Text>(panel, "Timer", "");
    timer.gameObject()->AddComponent<UniversalTimeCountdown>()->SetTime(0, [](int64_t) { return "ends soon"; });

    auto describe = [&](const std::string& path) { return *Widget(*driver->Describe(10001), path); };
    EXPECT_EQ(describe("panel/Badge").kind, WidgetKind::Badge);
    EXPECT_EQ(describe("panel/Badge").text, "");
    badge->Refresh(RedPointType::New);
    EXPECT_EQ(describe("panel/Badge").text, "new");
    badge->Refresh(RedPointType::Num, 7);
    EXPECT_EQ(describe("panel/Badge").text, "7");
    bar->SetProgress(0.25f);
    EXPECT_EQ(describe("panel/Bar").kind, WidgetKind::Progress);
    EXPECT_FLOAT_EQ(describe("panel/Bar").value, 0.25f);
    EXPECT_EQ(describe("panel/Timer").kind, WidgetKind::Countdown);
    EXPECT_EQ(describe("panel/Timer").text, "ends soon");

    EXPECT_TRUE(driver->TakeOpenedUrls().empty());
    WebPage::Open("https://example.org/a");
    WebPage::Open("https://example.org/b");
    EXPECT_EQ(driver->TakeOpenedUrls(), (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
    EXPECT_TRUE(driver->TakeOpenedUrls().empty()) << "each address is told once";
}

}  // namespace
}  // namespace QXGame
