// The UI driver: what it reports of the open forms and what the player's hands can do.
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>

#include "core/launch/AndroidExitUI.h"
#include "ui/FormTestFixture.h"
#include "platform/kernel/Host.h"
#include "platform/ui/InputRouting.h"
#include "ui/UiDriver.h"
#include "ui/rewards/DynamicCurrency.h"
#include "ui/rewards/RewardFly.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/ProgressLiner.h"
#include "ui/widgets/RedPoint.h"
#include "ui/widgets/UniversalTimeCountdown.h"
#include "ui/widgets/WebPage.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Testing::TestForm;

// Drives forms through UiDriver the way a player would and compares its answers with what the
// forms, the input and the clock really did. SettingsProbe is a small dialog that writes its
// clicks and toggles into a list, so a test can tell an action that arrived from one that was only
// reported. The fixture registers the forms and makes the driver; tests then open a form, let
// frames pass until it has loaded and popped open, and act on it. Frames advance only when a test
// steps them, so the order of opening, waiting and acting decides each result.
class SettingsProbe : public ScaleDialog {
public:
    // Static because the form system constructs the dialog, which leaves no way to hand it the
    // list. The fixture sets the pointer before a form can open and clears it at the end.
    static inline std::vector<std::string>* calls = nullptr;
    SettingsProbe() {
        // The name given here is a tag, not a node. The form's builder ties it to a widget with
        // UIBuild::Bind.
        RegisterClick("Confirm", [] { calls->push_back("confirm"); });
        RegisterToggle("Music", [](bool on) { calls->push_back(on ? "music on" : "music off"); });
    }
};

class UiDriverTest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Must be set before the first dialog opens, since the click handlers use the pointer
        // without checking it.
        SettingsProbe::calls = &calls;
        AddForm({10005, "Default"});
        AddCustomForm<SettingsProbe>({10001, "Dialog", false, false, UIFormBase::ScaleDialog},
                                     [](GameObject& root, SettingsProbe& f) {
                                         using namespace Platform;
                                         GameObject& panel = UIBuild::Node(root, "panel");
                                         f.panel = panel.Ref();
                                         UIBuild::Widget<Text>(panel, "Title", "Settings");
                                         // The node is called Ok but bound to the tag Confirm, so
                                         // the tests can tell a lookup by tag from one by path.
                                         // The Image goes on the same node as the button.
                                         auto& confirm = UIBuild::Widget<Button>(panel, "Ok");
                                         UIBuild::Widget<Image>(panel, "Ok");
                                         auto& locked = UIBuild::Widget<Button>(panel, "Locked");
                                         UIBuild::Widget<Image>(panel, "Locked");
                                         // Still listed, but not clickable, so the tests have a
                                         // widget whose refusal needs a reason.
                                         locked.interactable = false;
                                         auto& music = UIBuild::Widget<Toggle>(panel, "Music");
                                         UIBuild::Widget<Image>(panel, "Music");
                                         auto& group = UIBuild::Widget<ToggleGroup>(panel, "Tabs");
                                         auto& tab = UIBuild::Widget<Toggle>(panel, "Tabs/One");
                                         UIBuild::Widget<Image>(panel, "Tabs/One");
                                         tab.SetGroup(&group);
                                         // Switched on without notice, so the group starts with
                                         // its one tab selected and no handler runs during the
                                         // build.
                                         tab.SetIsOnWithoutNotify(true);
                                         UIBuild::Widget<Slider>(panel, "Volume");
                                         UIBuild::Widget<InputField>(panel, "Name");
                                         UIBuild::Widget<Image>(panel, "Name");
                                         auto& icon = UIBuild::Widget<Image>(panel, "Icon");
                                         // The names are stored with the image. The description
                                         // reports them as its atlas and sprite.
                                         icon.SetSpriteByName("GameItem/GameItemIcon", "Diamond",
                                                              std::make_shared<Sprite>(Sprite{"Diamond", {}}));
                                         UIBuild::Bind(root, "Confirm", confirm);
                                         UIBuild::Bind(root, "Music", music);
                                     });
        // Made last, because it works on the host and the UI that the base SetUp has prepared.
        driver = std::make_unique<UiDriver>(GetHost(), *ui);
    }
    void TearDown() override {
        // The driver refers to the host and the UI, so it goes before the base class takes them
        // down.
        driver.reset();
        SettingsProbe::calls = nullptr;
        FormFixture::TearDown();
    }
    // Finds a widget by its exact path, or returns null. The pointer leads into the description's
    // own list, so it is valid only as long as that description lives.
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
    // Before any frame has run, both forms are still loading. The dialog, asked for first, stands
    // first although its group lies above Default.
    EXPECT_TRUE(forms[0].loading);
    EXPECT_EQ(forms[0].formId, 10001);
    EXPECT_EQ(forms[0].group, "Dialog");
    EXPECT_EQ(forms[0].name, "SettingUI");
    // One frame completes the loading, and the order changes to that of the groups: Default before
    // Dialog.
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
    // A quarter of a second is enough for the opening animation to end.
    driver->Wait(0.25);
    EXPECT_TRUE(driver->Forms()[1].animationFinished);
}

TEST_F(UiDriverTest, DescribesTheWidgetTree) {
    Open(10001);
    ASSERT_TRUE(driver->UntilForm(10001, 0.5));
    // The description is taken after the pop. While it runs, input is off and the button would not
    // count as clickable.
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
    // Found by its path, yet reported with the tag it is bound to.
    EXPECT_EQ(ok->tag, "Confirm");
    EXPECT_TRUE(ok->clickable);
    const WidgetInfo* locked = Widget(*d, "panel/Locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->clickable);
    // A widget that cannot be clicked has to carry the reason with it.
    EXPECT_FALSE(locked->refusal.empty());
    const WidgetInfo* icon = Widget(*d, "panel/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->kind, WidgetKind::Image);
    EXPECT_EQ(icon->atlas, "GameItem/GameItemIcon");
    EXPECT_EQ(icon->sprite, "Diamond");
    // This form is registered but was not opened, so there is nothing to describe.
    EXPECT_FALSE(driver->Describe(10005));
}

TEST_F(UiDriverTest, HandsReachWidgetsByTagOrPathAndSayWhyNot) {
    {
        SCOPED_TRACE("not open yet");
        // The three stages before a click can work are tried in order: not open, loading, popping.
        // Each gives its own refusal, so the steps between them cannot be swapped.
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
    // Two entries show that the tag and the path reached the same button, once each.
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm", "confirm"}));
    EXPECT_FALSE(driver->Click(10001, "panel/Locked"));
    EXPECT_EQ(driver->Click(10001, "Nope").reason, "SettingUI has no tag or node 'Nope'");

    calls.clear();
    EXPECT_TRUE(driver->Toggle(10001, "Music", true));
    EXPECT_TRUE(driver->Toggle(10001, "Music", true)) << "already on: nothing to do";
    EXPECT_TRUE(driver->Toggle(10001, "Music", false));
    // Three calls succeeded but only two changes are recorded: the second "on" found the toggle
    // already on and did not fire the handler again.
    EXPECT_EQ(calls, (std::vector<std::string>{"music on", "music off"}));
    // The only tab of its group is on, and the group does not let it be switched off directly.
    DriverResult keep = driver->Toggle(10001, "panel/Tabs/One", false);
    EXPECT_FALSE(keep);
    EXPECT_NE(keep.reason.find("toggle group"), std::string::npos);
    // A button is no toggle, so the call is refused rather than turned into a click.
    EXPECT_FALSE(driver->Toggle(10001, "panel/Ok", true));

    EXPECT_TRUE(driver->Slide(10001, "panel/Volume", 0.25f));
    // The description is a temporary that lives to the end of this statement, so the pointer from
    // Widget may be used here but not stored.
    EXPECT_FLOAT_EQ(Widget(*driver->Describe(10001), "panel/Volume")->value, 0.25f);
    EXPECT_TRUE(driver->Type(10001, "panel/Name", "Mia"));
    EXPECT_EQ(Widget(*driver->Describe(10001), "panel/Name")->text, "Mia");

    // Input switched off for the whole host refuses a click on a widget that worked a moment ago.
    // It is switched on again below.
    GetHost().Input().SetEnabled(false);
    DriverResult off = driver->Click(10001, "Confirm");
    EXPECT_FALSE(off);
    EXPECT_FALSE(off.reason.empty());
    GetHost().Input().SetEnabled(true);
}

TEST_F(UiDriverTest, TimeMovesOnlyWhenAskedTo) {
    const int64_t start = Frame();
    driver->Wait(1.0);
    // The test host runs at 60 frames per second, so one second is 60 frames.
    EXPECT_EQ(Frame() - start, 60);
    driver->Step(3);
    EXPECT_EQ(Frame() - start, 63);
    driver->Back();
    EXPECT_EQ(Frame() - start, 64) << "the key goes in with one frame";
    // Back has run its one frame and no other followed, so the key still reads as just pressed.
    EXPECT_TRUE(GetHost().Input().GetKeyDown(Platform::KeyCode::Escape));
    // Waiting for a form that was not opened ends after the given half second with a refusal.
    EXPECT_FALSE(driver->UntilForm(10005, 0.5)) << "never asked for";
    Open(10005);
    EXPECT_TRUE(driver->UntilForm(10005, 0.5));
    driver->Pause(30.0);
    EXPECT_DOUBLE_EQ(GetHost().Lifecycle().LastBackgroundSeconds(), 30.0);
}

// Bounds first: no call moves more than 30 days of game time, and a refused one moves nothing.
TEST_F(UiDriverTest, TimeBeyondTheBoundIsRefusedAndMovesNothing) {
    Open(10005);
    struct Case {
        const char* name;
        std::function<DriverResult()> call;
        const char* says;
    };
    const double bound = UiDriver::kMaxSecondsPerCall;
    // The bound is 2592000 s. At 60 frames per second that is 155520000 frames, so the last case
    // asks for exactly one more. Waiting, stepping and pausing each have to test it themselves, as
    // they take different units or words.
    const Case cases[] = {
        {"wait 1e30", [&] { return driver->Wait(1e30); }, "waiting 1e+30 s is more than the 30 days (2592000 s)"},
        {"wait a second past the bound", [&] { return driver->Wait(bound + 1.0); }, "waiting 2.592e+06 s"},
        {"until-form 1e30", [&] { return driver->UntilForm(10001, 1e30); }, "waiting 1e+30 s is more than"},
        {"pause 1e15", [&] { return driver->Pause(1e15); }, "a pause of 1e+15 s is more than the 30 days"},
        {"pause 1e16", [&] { return driver->Pause(1e16); }, "a pause of 1e+16 s"},
        {"step 2^62", [&] { return driver->Step(int64_t{1} << 62); }, "4611686018427387904 frames are"},
        {"step 30 days and a frame", [&] { return driver->Step(static_cast<int64_t>(bound * 60) + 1); },
         "155520001 frames are"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames and clock are both noted, because a pause moves the clock by its full length
        // without stepping that many frames.
        const int64_t frame = Frame();
        const int64_t clock = GetHost().NowUnixMs();
        const DriverResult r = c.call();
        EXPECT_FALSE(r);
        EXPECT_NE(r.reason.find(c.says), std::string::npos) << r.reason;
        EXPECT_EQ(Frame(), frame);
        EXPECT_EQ(GetHost().NowUnixMs(), clock);
        // A refused pause must not leave the game in the background.
        EXPECT_FALSE(GetHost().Lifecycle().IsPaused());
    }
    // Up to the bound is fine: an hour in the background moves the clock by that hour.
    const int64_t clock = GetHost().NowUnixMs();
    EXPECT_TRUE(driver->Pause(3600.0));
    EXPECT_GE(GetHost().NowUnixMs() - clock, 3600 * 1000);
    // The upper limit leaves less than 100 ms beyond the hour, so the hour may be counted only
    // once.
    EXPECT_LT(GetHost().NowUnixMs() - clock, 3600 * 1000 + 100);
}

// Stepping looks at the stop check and at the game's quit between any two frames.
TEST_F(UiDriverTest, AStopOrAQuitEndsEveryStepBetweenFrames) {
    // A negative value means that no stop is wanted. The check reads the variable by reference, so
    // each case can move the stop.
    int64_t stopAt = -1;
    driver->SetStopCheck([&] { return stopAt >= 0 && Frame() >= stopAt; });
    struct Case {
        const char* name;
        std::function<DriverResult()> call;
    };
    // All lengths are within the 30 days and are not refused for that: 1e6 s is 60000000 frames.
    // Only the stop can end them this early.
    const Case cases[] = {
        {"wait", [&] { return driver->Wait(1e6); }},
        {"step", [&] { return driver->Step(60'000'000); }},
        {"until-form", [&] { return driver->UntilForm(10005, 1e6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stopAt = Frame() + 5;
        const DriverResult r = c.call();
        EXPECT_FALSE(r);
        // Exactly five frames ran. The check sits between frames, so the stop takes effect without
        // one frame more.
        EXPECT_EQ(Frame(), stopAt);
        EXPECT_NE(r.reason.find("a stop was asked for"), std::string::npos) << r.reason;
        // The frame count has not moved since, so the check still holds and the reason stays.
        EXPECT_EQ(driver->StopReason(), "a stop was asked for");
        EXPECT_FALSE(driver->Pause(1.0)) << "nor does a pause start";
        EXPECT_EQ(Frame(), stopAt);
    }
    stopAt = -1;
    // The reason is not kept: once the check no longer asks for a stop, it is empty again.
    EXPECT_TRUE(driver->StopReason().empty());

    // A quit the game asked for (the exit dialog's confirm) is delivered by the next frame, and
    // that is the last one.
    GetHost().Lifecycle().InjectQuit();
    const int64_t before = Frame();
    const DriverResult r = driver->Wait(10.0);
    EXPECT_FALSE(r);
    // The frame that delivers the quit still counts, so the difference is 1 and not 0.
    EXPECT_EQ(Frame() - before, 1);
    EXPECT_TRUE(GetHost().Lifecycle().QuitRequested());
    EXPECT_EQ(driver->StopReason(), "the game has quit");
    // After the quit even a single step is refused, and the frame count below stays where it was.
    EXPECT_FALSE(driver->Step(1));
    EXPECT_EQ(Frame() - before, 1);
}

// What the back key did, as the driver reports it: read off the forms before and after its frame.
TEST_F(UiDriverTest, TheBackKeyReportsWhatItClosedOrOpened) {
    // Runs a case's action in the very frame in which Escape goes down, so its effect falls
    // between the driver's two looks at the forms.
    struct OnBack : Platform::Component {
        std::function<void()> action;
        void Update() override {
            if (action && Platform::Host::Current()->Input().GetKeyDown(Platform::KeyCode::Escape)) action();
        }
    };
    // One handler serves all the cases; only its action is exchanged.
    auto* handler = GetScene().Create("BackKey").Get()->AddComponent<OnBack>();
    struct Case {
        const char* name;
        std::vector<int32_t> open;  // opened (and settled) before the key
        std::function<void()> action;
        std::vector<int32_t> closed, closing, opened;
    };
    // A plain form is gone within the frame and is reported as closed. A dialog still has its
    // animation to play, so the same Close call is reported as closing.
    const Case cases[] = {
        {"nothing", {10005}, nullptr, {}, {}, {}},
        {"closes the top form", {10005}, [&] { Form(10005)->Close(); }, {10005}, {}, {}},
        {"a dialog starts closing", {10001}, [&] { Form(10001)->Close(); }, {}, {10001}, {}},
        {"opens a dialog", {10005}, [&] { Open(10001); }, {}, {}, {10001}},
    };
    auto ids = [](const std::vector<OpenFormInfo>& forms) {
        std::vector<int32_t> out;
        for (const OpenFormInfo& f : forms) out.push_back(f.formId);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t id : c.open) Open(id);
        // Lets the forms finish loading and popping, so that opening them is not mistaken for
        // something the key did.
        driver->Wait(0.5);
        handler->action = c.action;
        const BackResult r = driver->Back();
        EXPECT_EQ(ids(r.closed), c.closed);
        EXPECT_EQ(ids(r.closing), c.closing);
        EXPECT_EQ(ids(r.opened), c.opened);
        // Cleared first, so that the clean-up frames cannot run the action again.
        handler->action = nullptr;
        // Closes whatever the case left open. The next case starts from no forms, once the wait
        // below has let the dialogs finish closing.
        for (int32_t id : {10001, 10005})
            if (Form(id)) UIComponentExtend::CloseUIForm(*ui, id);
        driver->Wait(0.5);
    }
}

// The exit dialog's full-screen mask takes every press meant for the forms below it.
TEST_F(UiDriverTest, TheExitDialogsMaskCoversTheFormsBelow) {
    TestForm exit{11000, "Dialog-0", false, false, UIFormBase::PopUpDialog};
    exit.registered = false;
    exit.path = AndroidExitUI::AssetPath;
    AddForm(exit);
    // Needed before the form is opened, since this dialog is built from its own registered
    // template.
    AndroidExitUI::RegisterTemplate();
    Open(10005);
    Open(11000);
    ASSERT_TRUE(driver->UntilForm(11000, 1.0));
    driver->Wait(0.5);
    const DriverResult below = driver->Click(10005, "Close");
    EXPECT_FALSE(below);
    EXPECT_NE(below.reason.find("is covered by '"), std::string::npos) << below.reason;
    EXPECT_NE(below.reason.find("/maskBg'"), std::string::npos) << below.reason;
    // The refused press must not have reached the button, so the form below is still open.
    EXPECT_TRUE(driver->FindForm(10005));
    const std::optional<FormDescription> home = driver->Describe(10005);
    ASSERT_TRUE(home);
    // The description and the click have to agree: a button covered by the mask is not listed as
    // clickable either.
    for (const WidgetInfo& w : home->widgets) {
        if (w.tag == "Close") {
            EXPECT_FALSE(w.clickable) << "show says so too";
        }
    }

    // Closing the dialog takes its mask away, after which the same press on the form below goes
    // through.
    ASSERT_TRUE(driver->Click(11000, "Cancel"));
    driver->Wait(0.5);
    EXPECT_FALSE(driver->FindForm(11000));
    EXPECT_TRUE(driver->Click(10005, "Close")) << "nothing covers it any more";
    // The template was registered through a static call, so it is removed here by hand and does
    // not stay for later tests.
    FormTemplates::Unregister(11000);
}

}  // namespace
}  // namespace QXGame

namespace QXGame {
namespace {

TEST_F(UiDriverTest, DescribesRewardCellsCurrencyCellsAndIconsInFlight) {
    Open(10001);
    ASSERT_TRUE(driver->UntilForm(10001, 0.5));
    GameObject& panel = *driver->FindForm(10001)->gameObject()->Find("panel");
    // The cells are added to the dialog that is already open, so the descriptions below must read
    // the live tree.
    RewardItemShow& cell = RewardItemShow::Build(Platform::UIBuild::Node(panel, "Reward"));
    cell.Init(GameItemData{GameItemType::Coin, 1500, {}, {}});
    DynamicCurrencyCell& coins = DynamicCurrencyCell::Build(Platform::UIBuild::Node(panel, "Coins"));
    coins.Init(CurrencyStruct(GameItemType::Cash, [] { return int64_t{2500}; }));
    // The manager is a shared instance. It is disposed before use, so that nothing of an earlier
    // test remains, and again at the end, because it was set up on this form's panel.
    RewardFlyManager::Dispose();
    RewardFlyManager::Instance().Init(panel);

    // A copy: the description is gone after the call.
    auto describe = [&](const std::string& path) -> std::optional<WidgetInfo> {
        const std::optional<FormDescription> d = driver->Describe(10001);
        const WidgetInfo* w = d ? Widget(*d, path) : nullptr;
        return w ? std::optional<WidgetInfo>(*w) : std::nullopt;
    };
    // Checked with ASSERT, since the lines below use the result without asking whether it is
    // there.
    ASSERT_NE(describe("panel/Reward"), std::nullopt);
    EXPECT_EQ(describe("panel/Reward")->kind, WidgetKind::Reward);
    EXPECT_EQ(describe("panel/Reward")->text, "Coin +1.5K");
    EXPECT_FALSE(describe("panel/Reward")->isOn);
    // The cell's inner text node exists but is not listed; its content is already part of the
    // cell's own line.
    EXPECT_EQ(describe("panel/Reward/TextBg/NumText"), std::nullopt) << "a cell is one line";
    cell.SetClaim(true);
    // Each call of describe takes a new description, so the claim made just above shows up here.
    EXPECT_TRUE(describe("panel/Reward")->isOn);
    EXPECT_EQ(describe("panel/Coins")->kind, WidgetKind::Currency);
    EXPECT_EQ(describe("panel/Coins")->text, "Cash 2.5K");
    EXPECT_EQ(describe("panel/FlyElement"), std::nullopt) << "icons waiting in the pool are not listed";
    RewardFlyManager::Instance().GetFlySequence({0, 0}, {0, 300}, {}, 3, {});
    // Long enough for an icon to be on its way and too short for the flight to be over. After two
    // more seconds none may be listed.
    StepSeconds(0.2);
    ASSERT_NE(describe("panel/FlyElement"), std::nullopt);
    EXPECT_EQ(describe("panel/FlyElement")->kind, WidgetKind::FlyIcon);
    StepSeconds(2.0);
    EXPECT_EQ(describe("panel/FlyElement"), std::nullopt);
    RewardFlyManager::Dispose();
}

TEST_F(UiDriverTest, DescribesBadgesBarsCountdownsAndOpenedPages) {
    Open(10001);
    ASSERT_TRUE(driver->UntilForm(10001, 0.5));
    GameObject& panel = *driver->FindForm(10001)->gameObject()->Find("panel");
    auto& badgeNode = Platform::UIBuild::Node(panel, "Badge");
    auto* badge = badgeNode.AddComponent<RedPoint>();
    // The badge is wired by hand, part by part, as it has no prefab here: a mark for "new", a
    // holder for the number and the number's text.
    badge->newMark = Platform::UIBuild::Node(badgeNode, "New").Ref();
    badge->numHolder = Platform::UIBuild::Node(badgeNode, "Num").Ref();
    badge->numText = &Platform::UIBuild::Widget<Platform::Text>(badgeNode, "Num/Text", "");
    auto& barNode = Platform::UIBuild::Node(panel, "Bar");
    auto* bar = barNode.AddComponent<ProgressLiner>();
    auto& timer = Platform::UIBuild::Widget<Platform::Text>(panel, "Timer", "");
    // The formatter returns a fixed text whatever time it is given, so the result does not depend
    // on the clock.
    timer.gameObject()->AddComponent<UniversalTimeCountdown>()->SetTime(0, [](int64_t) { return "ends soon"; });

    // Copies the widget out while the temporary description still lives. The path must exist,
    // because the pointer is used unchecked.
    auto describe = [&](const std::string& path) { return *Widget(*driver->Describe(10001), path); };
    EXPECT_EQ(describe("panel/Badge").kind, WidgetKind::Badge);
    // A badge that was not refreshed yet is listed, with an empty text.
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

    // Starts from an empty list, so the two addresses below can only come from this test.
    EXPECT_TRUE(driver->TakeOpenedUrls().empty());
    WebPage::Open("https://example.org/a");
    WebPage::Open("https://example.org/b");
    // The addresses are told in the order they were opened, and taking them empties the list.
    EXPECT_EQ(driver->TakeOpenedUrls(), (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
    EXPECT_TRUE(driver->TakeOpenedUrls().empty()) << "each address is told once";
}

}  // namespace
}  // namespace QXGame

namespace QXGame {
namespace {

// A drag of a list moves its content and leaves the finger on the UI, where no map camera may
// take it; a node that takes no drag refuses it.
TEST_F(UiDriverTest, ADragMovesAListAndKeepsTheFingerOnTheUI) {
    AddCustomForm<UGuiForm>({10008, "Default"}, [](GameObject& root, UGuiForm&) {
        using namespace Platform;
        root.AddComponent<Canvas>();
        GameObject& list = UIBuild::Node(root, "List");
        // The view is 500 high and the content 2000, which leaves 1500 to scroll, far more than
        // the drag of 300 needs.
        list.GetComponent<RectTransform>()->sizeDelta = {500.0f, 500.0f};
        UIBuild::Widget<Image>(root, "List");
        auto* scroll = list.AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject& content = UIBuild::Node(list, "Content");
        auto* c = content.GetComponent<RectTransform>();
        // Anchor and pivot are both at the top left, so the content starts with its top edge at
        // the top of the view and its y grows as it is pulled upwards.
        c->anchorMin = c->anchorMax = {0.0f, 1.0f};
        c->pivot = {0.0f, 1.0f};
        c->sizeDelta = {500.0f, 2000.0f};
        scroll->content = content.Ref();
        // The list is its own viewport, so no extra node is needed.
        scroll->viewport = list.Ref();
        UIBuild::Widget<Text>(root, "Label", "x");
    });
    Open(10008);
    ASSERT_TRUE(driver->UntilForm(10008, 1.0));
    GameObject* content = driver->FindForm(10008)->gameObject()->Find("List/Content").Get();
    // Noted before the drag, because only the direction of the move is checked, not its length.
    const float before = Platform::GetAnchoredPosition(*content).y;
    const DriverResult r = driver->Drag(10008, "List", 0.0f, 300.0f, 5);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_GT(Platform::GetAnchoredPosition(*content).y, before);
    // Still true after the drag has ended: the pointer counts as being over the UI.
    EXPECT_TRUE(Platform::PointerState::Current()->OverUI());
    // The label is plain text with nothing around it that scrolls, so there is nothing to take the
    // drag.
    EXPECT_FALSE(driver->Drag(10008, "Label", 0.0f, 300.0f).ok);
    // A camera drag needs a loaded scene. Here only a form is open, and the reason says so.
    EXPECT_EQ(driver->DragCamera(0.0f, 100.0f).reason, "no scene is loaded");
}

}  // namespace
}  // namespace QXGame
