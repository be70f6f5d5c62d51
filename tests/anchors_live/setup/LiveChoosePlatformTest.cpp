// The platform choice: which platform an opening starts on, the level gates and the start
// button's grey-out, the wheel's snapping, the live-power rule shared with the anchor choice and
// the start into the scene choice; the scene studio's entry on the wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anchors_live/screens/LiveSceneUnlockUI.h"
#include "anchors_live/setup/SetupFixture.h"
#include "platform/ui/Image.h"
#include "tables/Constant.h"
#include "ui/UIHelper.h"
#include "ui/popup/Toast.h"

namespace QXGame::LiveSetupTest {
namespace {

using T = GameItemType;

// Three platforms gated at player levels 1, 5 and 10, so each of them can be the target, be locked
// or lie between two gates. The helpers translate between a platform's id, its cell and its place
// on the wheel.
class LiveChoosePlatformTest : public SetupFixture {
protected:
    // Set in the constructor because that runs before SetUp, so the rows are there when the
    // fixture is set up.
    LiveChoosePlatformTest() {
        livePlatforms = {{.Id = 1, .LocationName = "4201", .TargetHeatValue = 1000, .Watchers = "1.2K", .UnlockByPlayerLevel = 1},
                         {.Id = 2, .LocationName = "4202", .TargetHeatValue = 2000, .Watchers = "8K", .UnlockByPlayerLevel = 5},
                         {.Id = 3, .LocationName = "4203", .TargetHeatValue = 3000, .Watchers = "30K", .UnlockByPlayerLevel = 10}};
    }
    // The texts need the localization the base prepares. Key 119 is the tip of a locked cell, with
    // the gate's level put in for {0}.
    void SetUp() override {
        SetupFixture::SetUp();
        AddText(119, "Opens at level {0}");
        AddText(4201, "Starlight");
    }
    // The two frames let the wheel lay out its cells before a test reads scales or positions.
    LiveChoosePlatformUI* Open() {
        auto* form = OpenForm<LiveChoosePlatformUI>(kPlatform);
        StepFrames(2);
        return form;
    }
    // Null when the platform has no cell at the moment, so callers must check it or go through
    // ScaleOf.
    LivePlatformInfoCell* Cell(int32_t id) {
        Platform::GameObject* node = Node(kPlatform, "ScrollView/Content/PlatformInfoCell_" + std::to_string(id));
        return node ? node->GetComponent<LivePlatformInfoCell>() : nullptr;
    }
    // A missing cell gives -1, which no expected scale equals, so the check fails cleanly instead
    // of reading through null.
    float ScaleOf(int32_t id) {
        LivePlatformInfoCell* cell = Cell(id);
        return cell ? cell->gameObject()->LocalScale().x : -1.0f;
    }
    CircleScrollRect& Scroll(LiveChoosePlatformUI& form) { return *form.ScrollView_CircleScrollRect.Get(); }
    // Where the content stands with platform `id` on the centre mark.
    float CentredY(LiveChoosePlatformUI& form, int32_t id) {
        // Turns a node's place in the content into the content position that centres it: a node at
        // -700 in a view 600 high needs 700 - 300 = 400. It asks the wheel's nodes, not its cells,
        // so it works for a platform without a cell too.
        for (const auto& node : Scroll(form).GetCirculateNodes())
            if (auto* n = dynamic_cast<LiveChoosePlatformUI::CirculateNode*>(node.get()); n && n->DrLivePlatform->Id == id)
                return -n->AnchorPositionY_Public() - Scroll(form).SelfRectTransform()->Size().y / 2.0f;
        // An unknown platform gives NAN, and as no comparison with NAN holds, the expectation
        // using it fails.
        return NAN;
    }
};

// The start is the last platform whose gate the level has reached. Level 7 passes the gates 1 and
// 5 but not 10 and so lands on platform 2.
TEST_F(LiveChoosePlatformTest, AnOpeningStartsOnTheHighestPlatformTheLevelOpenedCentredAndLitOnlyWhenOpen) {
    struct Case {
        const char* rule;
        int32_t level;
        int32_t target;
        bool lit;
    };
    for (const Case& c : {Case{"a new player starts on the first platform", 1, 1, true},
                          Case{"between two gates the lower one is taken", 7, 2, true},
                          Case{"past every gate the last platform is taken", 20, 3, true}}) {
        SCOPED_TRACE(c.rule);
        // Set before opening, since the starting platform is chosen then.
        User().userLevel = c.level;
        LiveChoosePlatformUI* form = Open();
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->TargetPlatform(), nullptr);
        EXPECT_EQ(form->TargetPlatform()->Id, c.target);
        EXPECT_EQ(form->CanClickButton(), c.lit);
        EXPECT_FLOAT_EQ(ScaleOf(c.target), 1.0f) << "the target sits on the centre mark";
        for (int32_t other : {1, 2, 3}) {
            // Cells off the mark are drawn at 0.6. A platform without a cell at the moment is
            // passed over, as there is nothing to measure.
            if (other != c.target && Cell(other)) {
                EXPECT_FLOAT_EQ(ScaleOf(other), 0.6f);
            }
        }
        form->Close();
        StepFrames(2);
    }
}

// The default player is below level 5, so one opening shows an open cell and a locked one side by
// side.
TEST_F(LiveChoosePlatformTest, CellsShowTheirRowAndALockedCellItsLevelTip) {
    LiveChoosePlatformUI* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextAt(kPlatform, "ScrollView/Content/PlatformInfoCell_1/Title"), "Starlight");
    EXPECT_EQ(TextAt(kPlatform, "ScrollView/Content/PlatformInfoCell_1/Level"), "1");
    EXPECT_EQ(TextAt(kPlatform, "ScrollView/Content/PlatformInfoCell_1/Watchers"), "1.2K");
    EXPECT_FALSE(Shown(Node(kPlatform, "ScrollView/Content/PlatformInfoCell_1/Locked")));
    EXPECT_TRUE(Shown(Node(kPlatform, "ScrollView/Content/PlatformInfoCell_2/Locked")));
    // The two looks exclude each other: a cell showing its lock must not show the open part as
    // well.
    EXPECT_FALSE(Shown(Node(kPlatform, "ScrollView/Content/PlatformInfoCell_2/Unlocked")));
    EXPECT_EQ(TextAt(kPlatform, "ScrollView/Content/PlatformInfoCell_2/Locked/LockTip/Text"), "Opens at level 5");
}

// The first tap on a platform off the mark moves the wheel; a tap on the one already there is
// about its lock. The button is grey during the move and stays grey afterwards, each time for a
// different reason.
TEST_F(LiveChoosePlatformTest, TappingALockedPlatformScrollsToItThenShakesItsLockAndStartStaysGrey) {
    LiveChoosePlatformUI* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Tap(kPlatform, "ScrollView/Content/PlatformInfoCell_2").Accepted());
    EXPECT_TRUE(form->IsSwitching());
    EXPECT_FALSE(form->CanClickButton());
    // Long enough for the scroll to end, after which the target is the tapped platform.
    StepSeconds(0.6f);
    EXPECT_FALSE(form->IsSwitching());
    EXPECT_EQ(form->TargetPlatform()->Id, 2);
    EXPECT_NEAR(Scroll(*form).ContentPosition().y, CentredY(*form, 2), 0.01f);
    EXPECT_FALSE(form->CanClickButton()) << "a locked target keeps the button grey";
    // The lock is lifted by an animation of its own after the scroll, so it gets its own time.
    StepSeconds(0.6f);
    Platform::GameObject* lock = Node(kPlatform, "ScrollView/Content/PlatformInfoCell_2/Locked/LockIcon");
    ASSERT_NE(lock, nullptr);
    EXPECT_NEAR(Platform::GetAnchoredPosition(*lock).y, 43.0f, 0.01f) << "the chosen locked platform lifts its lock";

    ASSERT_TRUE(Tap(kPlatform, "ScrollView/Content/PlatformInfoCell_2").Accepted());
    // Looked at shortly after the tap, while the lock is still turning; a finished shake would
    // leave no angle to see.
    StepSeconds(0.05f);
    EXPECT_NE(lock->LocalEulerAngles().z, 0.0f) << "a second tap shakes the lock";
    EXPECT_EQ(form->TargetPlatform()->Id, 2);
}

// The distance is judged when the drag ends. 100 layout units make one world unit, so 60 and 99
// units are 0.6 and 0.99 and snap, while 250 is 2.5 and stays where it was let go.
TEST_F(LiveChoosePlatformTest, TheWheelSnapsOnlyWhenAPlatformIsWithinOneWorldUnitOfTheMark) {
    LiveChoosePlatformUI* form = Open();
    ASSERT_NE(form, nullptr);
    CircleScrollRect& scroll = Scroll(*form);
    // Taken once before any drag, as the fixed point all three offsets are measured from.
    const float second = CentredY(*form, 2);
    struct Case {
        const char* rule;
        float offset;  // layout units from platform 2 on the mark (100 make one world unit)
        bool snaps;
    };
    for (const Case& c : {Case{"60 units away: within the window, it glides home", 60.0f, true},
                          Case{"99 units away: still within", -99.0f, true},
                          Case{"half-way between two platforms nothing is close enough", 250.0f, false}}) {
        SCOPED_TRACE(c.rule);
        // The drag handlers are called directly with the position set between them, which puts the
        // wheel at an exact offset that a simulated finger could hardly hit.
        scroll.OnBeginDrag(*scroll.gameObject());
        EXPECT_FALSE(form->CanClickButton()) << "a drag greys the button";
        scroll.SetContentPosition({0.0f, second + c.offset});
        scroll.OnEndDrag(*scroll.gameObject());
        StepSeconds(1.0f);
        if (c.snaps) {
            EXPECT_NEAR(scroll.ContentPosition().y, second, 0.01f);
            EXPECT_EQ(form->TargetPlatform()->Id, 2);
            EXPECT_FLOAT_EQ(ScaleOf(2), 1.0f);
        } else {
            // With no platform close enough there is no valid target to start with, so the button
            // has to stay grey too.
            EXPECT_NEAR(scroll.ContentPosition().y, second + c.offset, 0.01f) << "nothing moved";
            EXPECT_FALSE(form->CanClickButton());
        }
    }
    // Back onto the open first platform: the button lights up again.
    scroll.OnBeginDrag(*scroll.gameObject());
    // 30 units is 0.3 of a world unit and snaps. It also shows that the drag without a snap before
    // it has not left the wheel stuck.
    scroll.SetContentPosition({0.0f, CentredY(*form, 1) + 30.0f});
    scroll.OnEndDrag(*scroll.gameObject());
    StepSeconds(1.0f);
    EXPECT_EQ(form->TargetPlatform()->Id, 1);
    EXPECT_TRUE(form->CanClickButton());
}

// One function serves both the question and the payment. With true it answers which power would be
// used, 13 for free, 14 for paid and 0 for none, and takes nothing; with false it takes one and
// answers 0.
TEST_F(LiveChoosePlatformTest, PowerFreeFirstThenPaidAndTheButtonShowsWhatWillBeSpent) {
    struct Case {
        const char* rule;
        int64_t free, paid;
        int32_t tried;
        const char* icon;
        int64_t freeAfter, paidAfter;
    };
    // Free power comes first even when more paid power is held: 2 and 5 become 1 and 5. In the
    // last case both counts stay at 0 and do not go negative.
    for (const Case& c : {Case{"free power is spent while any is held", 2, 5, 13, "FreeLivePower", 1, 5},
                          Case{"then paid power", 0, 5, 14, "LivePower", 0, 4},
                          Case{"with none the paid icon shows and nothing is taken", 0, 0, 0, "LivePower", 0, 0}}) {
        SCOPED_TRACE(c.rule);
        SetCount(T::FreeLivePower, c.free);
        SetCount(T::LivePower, c.paid);
        EXPECT_EQ(LiveChoosePlatformUI::TryOrReduceGameItem(true), c.tried);
        EXPECT_EQ(Count(T::FreeLivePower), c.free) << "a try takes nothing";
        // Opened between the try and the payment, so the icon shows what the next start would use
        // and not what is left after it.
        LiveChoosePlatformUI* form = Open();
        ASSERT_NE(form, nullptr);
        const Platform::Image* icon = form->CurrencyIcon_Image.Get();
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon->SpriteName().find(c.icon), std::string::npos) << icon->SpriteName();
        EXPECT_EQ(LiveChoosePlatformUI::TryOrReduceGameItem(false), 0);
        EXPECT_EQ(Count(T::FreeLivePower), c.freeAfter);
        EXPECT_EQ(Count(T::LivePower), c.paidAfter);
        form->Close();
        StepFrames(2);
    }
}

// The cap is 3 in both rounds. Holding 12 must read 12/3: the cap is not a limit on what the cell
// shows.
TEST_F(LiveChoosePlatformTest, TheFreePowerCellCountsAgainstTheCapEvenAboveIt) {
    for (auto [held, shown] : std::vector<std::pair<int64_t, const char*>>{{2, "2/3"}, {12, "12/3"}}) {
        SetCount(T::FreeLivePower, held);
        LiveChoosePlatformUI* form = Open();
        ASSERT_NE(form, nullptr);
        StepFrames(3);
        const DynamicCurrencyGroupHelper* row = form->dynamicCurrencyGroupHelper.Get();
        ASSERT_NE(row, nullptr);
        const DynamicCurrencyCell* cell = row->GetDynamicCurrencyCell(T::FreeLivePower);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->TextPublic(), nullptr);
        EXPECT_EQ(cell->TextPublic()->GetText(), shown);
        form->Close();
        StepFrames(2);
    }
}

// Runs both outcomes of one button on the same form: the dialog with no power, then the swap once
// power is there. The refused start must leave the form ready for the second tap.
TEST_F(LiveChoosePlatformTest, StartMakesTheRecordOfTheTargetAndSwapsToTheSceneChoiceOrAsksForPower) {
    // Both counts are cleared, as either kind of power is enough to start.
    SetCount(T::FreeLivePower, 0);
    SetCount(T::LivePower, 0);
    LiveChoosePlatformUI* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Tap(kPlatform, "StartButton").Accepted());
    ASSERT_TRUE(StepUntil([&] { return Form(kShortfall) != nullptr; }, 5)) << "no power: the shortfall dialog";
    EXPECT_EQ(Form(kScene), nullptr);
    Form(kShortfall)->Close();
    StepFrames(2);

    SetCount(T::LivePower, 1);
    // Queued before the tap, because the draw happens while the scene choice opens.
    random->Expect(0, 1, 0);  // the scene choice draws from the one unlocked scene
    ASSERT_TRUE(Tap(kPlatform, "StartButton").Accepted());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Form(kPlatform), nullptr);
    LiveSceneDataPtr record = RecordOf(kScene);
    ASSERT_NE(record, nullptr);
    // The record carries the platform of the wheel's target, here the first one.
    EXPECT_EQ(record->DrLivePlatform->Id, 1);
    EXPECT_EQ(Count(T::LivePower), 1) << "the power is spent by the anchor choice, not here";
}

// Platform 3 opens at level 10, so at level 1 it can be centred but not started.
TEST_F(LiveChoosePlatformTest, StartIsIgnoredWhileTheButtonIsGrey) {
    User().userLevel = 1;
    LiveChoosePlatformUI* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Tap(kPlatform, "ScrollView/Content/PlatformInfoCell_3").Accepted());
    StepSeconds(0.6f);
    ASSERT_EQ(form->TargetPlatform()->Id, 3);
    // The result of the tap is left unchecked on purpose: whether the grey button takes the input
    // or not, no scene choice may open.
    Tap(kPlatform, "StartButton");
    StepFrames(5);
    EXPECT_EQ(Form(kScene), nullptr);
    EXPECT_NE(Form(kPlatform), nullptr);
}

}  // namespace
}  // namespace QXGame::LiveSetupTest

namespace QXGame::LiveSetupTest {
namespace {

// Uses the shared setup unchanged; what differs is that the game state opens the form here instead
// of the test.
class LiveStateEntryTest : public SetupFixture {};

// The wheel belongs to entering the live state from elsewhere. A form swap also passes through
// that state again when it ends, and must not count as an entry, or the wheel would come up over
// the scene choice.
TEST_F(LiveStateEntryTest, TheLiveStateOpensTheWheelWhenEnteredAndNotAgainWhenASwapComesBack) {
    // Gives a swap a form to pass through, and is taken out again at the end because the
    // registration is not tied to this test's forms.
    ASSERT_TRUE(FormTemplates::RegisterPlaceholder(10005, UIComponentExtend::AssetPathOf(10005)));
    // The game starts in the home state, so the change to the live state is a real entry.
    GameStateManager::RunState<GameState_Home>();
    GameStateManager::ChangeGameState<GameState_Live>();
    ASSERT_TRUE(StepUntil([&] { return Form(kPlatform) != nullptr && GameStateManager::IsState<GameState_Live>(); }, 20));
    auto* wheel = dynamic_cast<LiveChoosePlatformUI*>(Form(kPlatform));
    ASSERT_NE(wheel, nullptr);
    random->Expect(0, 1, 0);
    ASSERT_TRUE(Tap(kPlatform, "StartButton").Accepted());
    ASSERT_TRUE(Settle());
    StepFrames(5);
    EXPECT_NE(Form(kScene), nullptr);
    EXPECT_EQ(Form(kPlatform), nullptr) << "re-entering the live node after the swap must not open the wheel again";
    // Looks at open and loading forms separately: a wheel just asked for would still be loading
    // and not be found as an open form.
    EXPECT_TRUE(ui->GetUIForms(UIComponentExtend::AssetPathOf(kPlatform)).empty());
    EXPECT_FALSE(ui->IsLoadingUIForm(UIComponentExtend::AssetPathOf(kPlatform)));
    FormTemplates::Unregister(10005);
}

}  // namespace
}  // namespace QXGame::LiveSetupTest

namespace QXGame::LiveSetupTest {
namespace {

// The scene studio's entry follows its function's row: shown locked from player level 3, open
// from level 5 (the shipped row shows it from level 1 and opens it with the third mission
// group; the rules are the same).
class SceneStudioEntryTest : public SetupFixture {
protected:
    // The id the entry's row points to. A placeholder is registered for it, so these tests cover
    // the way to the studio and not the studio itself.
    static constexpr int32_t kStudio = 10307;
    static constexpr const char* kEntry = "LiveSceneUnlockEnterButton";

    // Both conditions have the same form, and the number after the comma is the player level they
    // ask for: "3,3" shows the entry from level 3 and "3,5" opens it from level 5. Levels 3 and 4
    // thus give the locked look.
    void FillTables() override {
        SetupFixture::FillTables();
        DRUnifyFunctionUnlock row;
        row.Id = static_cast<int32_t>(UnifyFunctionType::LiveSceneUnlock);
        row.UnlockCondition = "3,5";
        row.JsutShowCondition = "3,3";
        row.IsFunctionUnlockGuide = false;
        row.LockTipsLocationKey = 4158;
        row.FunctionName = "4108";
        row.GuideId = 0;
        row.GameState = 2;
        row.UIFormType = kStudio;
        AddRows<DRUnifyFunctionUnlock>({row});
    }
    // The toast and the studio form need templates before a tap can bring them up; without them
    // the taps below would have nothing to show.
    void SetUp() override {
        SetupFixture::SetUp();
        AddText(4108, "Scene Studio");
        AddText(4158, "Finish mission chapter 3 to open the scene studio");
        GlobalToast::RegisterTemplate();
        ASSERT_TRUE(FormTemplates::RegisterPlaceholder(kStudio, UIComponentExtend::AssetPathOf(kStudio)));
    }
    // Removes what SetUp registered before the base tears down, so later tests do not find these
    // templates.
    void TearDown() override {
        for (int32_t id : {kStudio, static_cast<int32_t>(UIFormType::GlobalToast)}) FormTemplates::Unregister(id);
        SetupFixture::TearDown();
    }
    LiveChoosePlatformUI* Open() {
        auto* form = OpenForm<LiveChoosePlatformUI>(kPlatform);
        StepFrames(2);
        return form;
    }
    // "hidden", "locked" or "open", as a player sees the entry.
    std::string Look() {
        // Visibility of the whole entry is decided first: the state of its lock means nothing
        // while the entry is hidden.
        Platform::GameObject* entry = Node(kPlatform, kEntry);
        if (!Shown(entry)) return "hidden";
        return Shown(Node(kPlatform, std::string(kEntry) + "/Lock")) ? "locked" : "open";
    }
    // The texts of the toasts now open, in the order the form group lists them. Forms of another
    // type in the group are skipped.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (UGuiForm* form : UIHelper::GetCurrentOpenUIForm("Toast"))
            if (auto* toast = dynamic_cast<GlobalToast*>(form)) out.push_back(toast->Content());
        return out;
    }
    // Sends the refresh as the game does, with the function it concerns; listeners have to compare
    // that with their own.
    static void Notify(UnifyFunctionType type) {
        EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton, NotifyFunctionEnterButtonEventArgs::Create(type));
    }
};

// Level 1 meets neither condition, 3 meets the show condition alone and 5 meets both. The level is
// set before each opening, which is when the look is worked out here.
TEST_F(SceneStudioEntryTest, TheEntryIsHiddenLockedOrOpenByItsFunctionAtEachOpening) {
    struct Case {
        const char* rule;
        int32_t level;
        const char* look;
    };
    for (const Case& c : {Case{"below the show condition the entry is not there", 1, "hidden"},
                          Case{"the show condition alone gives the locked look", 3, "locked"},
                          Case{"the unlock condition opens it", 5, "open"}}) {
        SCOPED_TRACE(c.rule);
        User().userLevel = c.level;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(Look(), c.look);
        // Checked in the hidden case as well: the label is filled in whatever the look.
        EXPECT_EQ(TextAt(kPlatform, std::string(kEntry) + "/Label"), "Scene Studio");
        Form(kPlatform)->Close();
        StepFrames(2);
    }
}

// Covers the entry while the form stays open: a locked tap explains itself and opens nothing, and
// after the level rises the look changes on the event, not by itself.
TEST_F(SceneStudioEntryTest, ALockedTapTellsTheTipAndTheRefreshForItsFunctionOpensTheWayToTheStudio) {
    User().userLevel = 3;
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Look(), "locked");
    ASSERT_TRUE(Tap(kPlatform, kEntry).Accepted());
    StepFrames(3);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Finish mission chapter 3 to open the scene studio"});
    EXPECT_EQ(Form(kStudio), nullptr);

    // The level rose while the wheel was open: the look waits for the refresh of its own function.
    User().userLevel = 5;
    // The level already meets the condition at this point, so an entry that took any refresh for
    // its own would open now.
    Notify(UnifyFunctionType::Invest);
    EXPECT_EQ(Look(), "locked") << "a refresh for another function changes nothing";
    Notify(UnifyFunctionType::LiveSceneUnlock);
    EXPECT_EQ(Look(), "open");
    ASSERT_TRUE(Tap(kPlatform, kEntry).Accepted());
    EXPECT_TRUE(StepUntil([&] { return Form(kStudio) != nullptr; }, 5)) << "the tap opens the scene studio";
    // The count stays at the one toast from the locked tap, so the open entry went straight to the
    // studio.
    EXPECT_EQ(Toasts().size(), 1u) << "no second tip";
}

}  // namespace
}  // namespace QXGame::LiveSetupTest
