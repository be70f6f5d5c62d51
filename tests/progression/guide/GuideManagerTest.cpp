// Strong guides: chains of Guide rows shown in the guide form, finger steps that lift their
// targets and press the real button through the tap area, dialog steps, the wait for a step's
// form, and every way a step can fail (which ends its chain with input back on).
#include <gtest/gtest.h>

#include "core/assets/ResourceIdentificationTool.h"

#include <memory>
#include <string>
#include <vector>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "core/states/GameStateServices.h"
#include "core/tools/BoundsTool.h"
#include "core/tools/EventSystemTool.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/Localization.h"
#include "platform/ui/InputRouting.h"
#include "progression/guide/GuideHelperTool.h"
#include "progression/guide/GuideManager.h"
#include "progression/guide/GuideUI.h"
#include "support/TableRows.h"
#include "progression/guide/GuideFormFixture.h"
#include "ui/UiDriver.h"

namespace QXGame {
namespace {

constexpr int32_t kTargetForm = 20001;
// The failing-step test spells this id out in an expected error text ("formtype = 20002"), so the
// two have to change together.
constexpr int32_t kLateForm = 20002;
// The queue test registers a second dialog under this id plus one, so 20004 has to stay free as
// well.
constexpr int32_t kMutexDialog = 20003;

// Fixture for tests that write guide rows, start a chain and tap through it. Guide adds the step
// itself, and Finger or Dialog adds the detail row under the same id, which the step needs to
// show. The tests then read the outcome from GuideManager, from the open guide form and from the
// counters presses and finished.
class GuideManagerTest : public Testing::GuideFormFixture {
protected:
    // The base set-up has to run first: the form and row helpers below work on what it prepares,
    // such as the tables and the asset source.
    void SetUp() override {
        GuideFormFixture::SetUp();

        // The target form's sizes and places are fixed because the tests calculate with them:
        // GoButton is 200 x 80 at (100, -300), Second is 100 x 100 at (-200, 200). Second gets an
        // image but no button, which one of the failing cases depends on.
        AddCustomForm<Testing::ProbeForm<UGuiForm>>(
            Testing::TestForm(kTargetForm, "Default"), [this](Platform::GameObject& root, Testing::ProbeForm<UGuiForm>&) {
                using namespace Platform;
                BuildBody(root, 0, false);
                auto& go = UIBuild::Widget<Button>(root, "Panel/GoButton");
                UIBuild::Widget<Image>(root, "Panel/GoButton").GetComponent<RectTransform>()->sizeDelta = {200, 80};
                UIBuild::Node(root, "Panel/GoButton").SetLocalPosition({100, -300, 0});
                // The label serves twice: its text is what Pointing reports as buttonText, and its
                // path is tapped through the driver to show that a tap on a child of the button
                // also lands on the tap area.
                UIBuild::Widget<Text>(root, "Panel/GoButton/Label", "Go!");
                go.onClick.AddListener([this] { ++presses; });
                UIBuild::Widget<Image>(root, "Panel/Second").GetComponent<RectTransform>()->sizeDelta = {100, 100};
                UIBuild::Node(root, "Panel/Second").SetLocalPosition({-200, 200, 0});
            });
        // Registered but not opened here, so a step that needs this form either waits for it or
        // fails.
        AddForm(Testing::TestForm(kLateForm, "Default"));
        AddForm(Testing::TestForm(kMutexDialog, "Dialog", true));

        // The speaker's name takes two lookups: a Dialog row's AnchorID 1 finds this row, and its
        // Name "2001" is a text key that the localization below turns into "Mia".
        DRAnchor mia;
        mia.Id = 1;
        mia.Name = "2001";
        Testing::AddRowsTo(*tables, {mia});
        localization = std::make_unique<Platform::LocalizationService>(assets);
        localization->AddRawString("2001", "Mia");
        localization->AddRawString("8006", "Welcome, manager!");
        // GameEntry gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // clear it before the service is destroyed.
        GameEntry::Localization = localization.get();
    }
    void TearDown() override {
        // Cleared before the base tears down, so that GameEntry is not left pointing at a service
        // that dies with this fixture.
        GameEntry::Localization = nullptr;
        GuideFormFixture::TearDown();
    }

public:
    // Adds one step of a chain. A wait of -1 means there is no form to wait for, and a next of 0
    // ends the chain; a next without a row of its own makes the chain fail once this step is done.
    void Guide(int32_t id, int32_t wait, GuideStyle style, int32_t next) {
        DRGuide r;
        r.Id = id;
        r.WaitUIOpenType = wait;
        r.GuideType = static_cast<int32_t>(style);
        r.NextId = next;
        Testing::AddRowsTo(*tables, {r});
    }
    // Adds the targets of a finger step. With the scene "UI" the root is a form id written as
    // text; with another scene it is looked up by name. Paths are separated by commas, and spaces
    // around them do not count. A button of "-1" takes the button on the first target itself. The
    // pivot runs from (0, 0) at the button's lower left to (1, 1) at its upper right, while (-1,
    // -1) stands for the button's own position.
    void Finger(int32_t id, std::string root, std::string paths, std::string button = "-1",
                Platform::Vec2 pivot = {0.5f, 0.5f}, std::string scene = "UI") {
        DRFingerGuide r;
        r.Id = id;
        r.SceneName = std::move(scene);
        r.RootName = std::move(root);
        r.HigtLightTargetPath = std::move(paths);
        r.ButtonPath = std::move(button);
        r.Pivot = pivot;
        Testing::AddRowsTo(*tables, {r});
    }
    // Adds the line of a dialog step. The id has to match the Guide row; the content is the text
    // key "8006", shown as "Welcome, manager!".
    void Dialog(int32_t id) {
        DRDialogGuide r;
        r.Id = id;
        r.AnchorID = 1;
        r.ClothID = 1;
        r.Content = "8006";
        Testing::AddRowsTo(*tables, {r});
    }

    using FormFixture::SetPathKnown;

protected:
    // The guides' own error lines (every one names the step); the asset loaders add theirs.
    static int GuideErrors(const Platform::ScopedLogCapture& capture) {
        // The error for a missing Guide row reads "DRGuide is null id=40" without "Step=", hence
        // the second text to look for. A line holding both would still count once.
        int n = 0;
        for (const auto& line : capture.Lines())
            if (line.level == Platform::LogLevel::Error &&
                (line.text.find("Step=") != std::string::npos || line.text.find("DRGuide") != std::string::npos))
                ++n;
        return n;
    }
    // Null while the guide form is not open, which the tests use as their sign that a chain has
    // ended.
    GuideUI* GuideForm() { return dynamic_cast<GuideUI*>(Form(GuideManager::GuideFormId)); }
    bool InputOn() { return GetHost().Input().Enabled(); }
    // Null when the form is not open. The pointer is borrowed from the form, so it is good only as
    // long as that form lives.
    Platform::GameObject* Node(int32_t form, const char* path) {
        UGuiForm* f = Form(form);
        return f ? f->gameObject()->Find(path).Get() : nullptr;
    }
    // A failed ASSERT leaves just this helper, not the test that called it, so tests that need the
    // button's node check it for null themselves.
    void OpenTarget() {
        Open(kTargetForm);
        ASSERT_TRUE(StepUntil([&] { return Form(kTargetForm) != nullptr; }, 10));
    }
    // Counts the chain's end in finished and steps three frames, which gives the guide form time
    // to open and show its step. Tests that have to watch those frames call ExecuteGuide directly.
    void Start(int32_t id) {
        GuideManager::ExecuteGuide(id, [this] { ++finished; });
        StepFrames(3);
    }
    // Taps the area that ends a dialog step. The click itself is expected to arrive during a
    // finger step too, though it has no effect there. The two frames let the next step show or the
    // form close.
    void TapFullScreen() {
        ASSERT_NE(GuideForm(), nullptr);
        EXPECT_TRUE(Platform::InputRouting::Click(GuideForm()->gameObject()->Find("Button").Get()));
        StepFrames(2);
    }
    // Taps the finger step's own area, which passes the press on to the real button under it.
    void TapArea() {
        ASSERT_NE(GuideForm(), nullptr);
        EXPECT_TRUE(Platform::InputRouting::Click(GuideForm()->fingerCell->GuideButton_Button->gameObject()));
        StepFrames(2);
    }

    std::unique_ptr<Platform::LocalizationService> localization;
    // Presses that reached GoButton's own listener, whichever way the tap came.
    int presses = 0;
    // Runs of the callback handed to Start; a chain that fails or is cut short leaves it at 0.
    int finished = 0;
};

TEST_F(GuideManagerTest, AChainShowsItsStepsInTurnAndRunsItsCallbackOnceAtTheEnd) {
    // 6 (dialog) -> 7 (finger) -> 9 (dialog), the callback given at the start.
    Guide(6, -1, GuideStyle::Dialog, 7);
    // The target form is opened before the chain starts, so this step finds it up and does not
    // wait.
    Guide(7, kTargetForm, GuideStyle::Finger, 9);
    Guide(9, -1, GuideStyle::Dialog, 0);
    Dialog(6);
    Dialog(9);
    Finger(7, std::to_string(kTargetForm), "Panel/GoButton");
    OpenTarget();

    Start(6);
    ASSERT_NE(GuideForm(), nullptr);
    EXPECT_EQ(GuideManager::CurrentGuideId(), 6);
    EXPECT_TRUE(GuideHelperTool::IsGuidingByKey(GuideHelperToolKey::GuideUI));
    EXPECT_TRUE(GuideForm()->dialogCell->gameObject()->ActiveSelf());
    EXPECT_FALSE(GuideForm()->fingerCell->gameObject()->ActiveSelf());
    EXPECT_EQ(GuideForm()->dialogCell->nameText->VisibleText(), "Mia");
    // A dialog step leaves the background clear; the finger step after it darkens the same
    // background, so the value has to be set anew for each kind of step.
    EXPECT_FLOAT_EQ(GuideForm()->backGround->Alpha(), 0.0f);
    // A second start of the running step, or of no step, changes nothing.
    GuideManager::ExecuteGuide(6, [this] { finished += 100; });
    GuideManager::ExecuteGuide(0);
    GuideManager::ExecuteGuide(-3);
    EXPECT_EQ(GuideManager::CurrentGuideId(), 6);

    TapFullScreen();
    ASSERT_NE(GuideForm(), nullptr);
    EXPECT_EQ(GuideManager::CurrentGuideId(), 7);
    EXPECT_TRUE(GuideForm()->fingerCell->Ready());
    EXPECT_FLOAT_EQ(GuideForm()->backGround->Alpha(), GuideUI::FingerDarkening);
    // The full-screen area does nothing during a finger step.
    TapFullScreen();
    EXPECT_EQ(GuideManager::CurrentGuideId(), 7);
    EXPECT_EQ(presses, 0);

    // One tap does two things: it presses the real button and moves the chain on to step 9. The
    // callback stays unused, since step 9 is still to come.
    TapArea();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(GuideManager::CurrentGuideId(), 9);
    EXPECT_EQ(finished, 0);
    TapFullScreen();
    // Exactly 1 also proves that the repeated start of step 6 did not bring in its own callback,
    // which would have added 100.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(GuideManager::CurrentGuideId(), -1);
    EXPECT_FALSE(GuideManager::HasFinishCallback());
    EXPECT_EQ(GuideForm(), nullptr);
    EXPECT_FALSE(GuideHelperTool::IsGuiding());
    EXPECT_TRUE(InputOn());
}

TEST_F(GuideManagerTest, ADialogStepTappedWhileItsLineTypesEndsAtOnce) {
    Guide(6, -1, GuideStyle::Dialog, 0);
    Dialog(6);
    Start(6);
    ASSERT_NE(GuideForm(), nullptr);
    ASSERT_TRUE(GuideForm()->dialogCell->IsTyping());
    // Makes sure the tap below comes in the middle of the line. That single tap ends the step;
    // there is no first tap that merely completes the text.
    EXPECT_NE(GuideForm()->dialogCell->dialogText->VisibleText(), "Welcome, manager!");
    TapFullScreen();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(GuideForm(), nullptr);
}

// The cases share one fixture and run in order. Each uses step ids of its own, so rows added by an
// earlier case cannot change a later one.
TEST_F(GuideManagerTest, AFailingStepEndsItsChainWithInputOnAndOneErrorLine) {
    struct Case {
        const char* rule;
        std::function<void(GuideManagerTest&)> setUp;
        int32_t start;
        const char* error;
    };
    // The first case runs before any guide form was made (a made one is kept for reuse).
    const std::vector<Case> cases = {
        {"a guide form that cannot be loaded",
         [](GuideManagerTest& t) {
             t.Guide(47, -1, GuideStyle::Dialog, 0);
             t.Dialog(47);
             // Without its template the form cannot be made. The loop registers it again at the
             // end of this case.
             FormTemplates::Unregister(GuideManager::GuideFormId);
         },
         47, "the guide form did not open, guide Step=47"},
        {"a step without a Guide row", [](GuideManagerTest&) {}, 40, "DRGuide is null id=40"},
        {"a chain whose next row is missing",
         [](GuideManagerTest& t) {
             // Step 41 itself is sound and shows its dialog. The error comes only when a tap ends
             // it and row 99 is looked up.
             t.Guide(41, -1, GuideStyle::Dialog, 99);
             t.Dialog(41);
         },
         41, "DRGuide is null id=99"},
        {"the step's form is not open",
         [](GuideManagerTest& t) {
             // The wait is -1 on purpose: the step then looks for the late form at once and fails.
             // Waiting for that form would hold it back for up to 300 frames, far beyond the few
             // this test steps.
             t.Guide(42, -1, GuideStyle::Finger, 0);
             t.Finger(42, std::to_string(kLateForm), "Panel");
         },
         42, "Cant find form formtype = 20002  guide Step=42"},
        {"a target path that is not there",
         [](GuideManagerTest& t) {
             // The first path exists and the second does not, so one missing target is enough to
             // fail the step. The error names "Panel/Nothing" without the space that follows the
             // comma.
             t.Guide(43, -1, GuideStyle::Finger, 0);
             t.Finger(43, std::to_string(kTargetForm), "Panel/GoButton, Panel/Nothing");
         },
         43, "Cant find targetTrans path = Panel/Nothing  guide Step=43"},
        {"a scene root that is not there",
         [](GuideManagerTest& t) {
             // Outside the scene "UI" the root is searched by name. It fails before the target
             // path "A" matters, so the error names the root.
             t.Guide(44, -1, GuideStyle::Finger, 0);
             t.Finger(44, "NoRoot", "A", "-1", {0.5f, 0.5f}, "NoScene");
         },
         44, "Cant find targetTrans path = NoRoot  guide Step=44"},
        {"a target without a button",
         [](GuideManagerTest& t) {
             // The target is found, but it carries no button for "-1" to take. The error therefore
             // prints the button path, not the target's.
             t.Guide(45, -1, GuideStyle::Finger, 0);
             t.Finger(45, std::to_string(kTargetForm), "Panel/Second");
         },
         45, "Cant find targetTrans path = -1  guide Step=45"},
        {"a finger step without its FingerGuide row", [](GuideManagerTest& t) { t.Guide(46, -1, GuideStyle::Finger, 0); },
         46, "no FingerGuide row, guide Step=46"},
    };
    OpenTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        c.setUp(*this);
        finished = 0;
        // A fresh capture for each case, so the count of one error below cannot include lines from
        // the case before.
        Platform::ScopedLogCapture capture;
        GuideManager::ExecuteGuide(c.start, [this] { ++finished; });
        StepFrames(3);
        // Needed for the chain with the missing next row, whose first step has to be tapped away
        // before it fails. A case that shows no dialog skips the tap.
        if (GuideForm() && GuideForm()->dialogCell->gameObject()->ActiveSelf()) TapFullScreen();
        StepFrames(3);
        EXPECT_EQ(GuideManager::CurrentGuideId(), -1);
        EXPECT_FALSE(GuideManager::HasFinishCallback());
        // A failed chain drops its callback without running it.
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(InputOn());
        EXPECT_EQ(GuideForm(), nullptr);
        EXPECT_FALSE(GuideHelperTool::IsGuiding());
        EXPECT_EQ(GuideErrors(capture), 1);
        EXPECT_TRUE(capture.Contains(c.error));
        // Puts back the template that the first case removed; otherwise the later cases would fail
        // because the form cannot open, not for the reason they test.
        if (!FormTemplates::Find(GuideManager::GuideFormId)) GuideUI::RegisterTemplate();
    }
}

// The driver asks where a tap lands from the boot's first frame, before the asset-id table is
// read: no guide is up then, and asking used to log that the table was missing.
TEST_F(GuideManagerTest, BeforeTheAssetIdsAreReadNoGuideIsUpAndAskingLogsNothing) {
    // The form is opened while the table is still there, so that TapAreaOver is asked about a real
    // button and not about null.
    OpenTarget();
    Platform::GameObject* go = Node(kTargetForm, "Panel/GoButton");
    ASSERT_NE(go, nullptr);
    ResourceIdentificationTool::Dispose();
    Platform::ScopedLogCapture capture;
    EXPECT_EQ(GuideManager::TapAreaOver(go), nullptr);
    EXPECT_FALSE(GuideManager::Pointing().has_value());
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);
}

// Follows one finger step from start to end: how it lifts its targets, where it places the tap
// area and the finger, which taps get through, and how the targets return to normal afterwards.
TEST_F(GuideManagerTest, AFingerStepLiftsItsTargetsAndOnlyItsTapAreaReachesTheButton) {
    Guide(7, kTargetForm, GuideStyle::Finger, 0);
    Finger(7, std::to_string(kTargetForm), "Panel/GoButton , Panel/Second");
    OpenTarget();
    Platform::GameObject* go = Node(kTargetForm, "Panel/GoButton");
    Platform::GameObject* second = Node(kTargetForm, "Panel/Second");
    Start(7);
    GuideUI* guide = GuideForm();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->fingerCell->Ready());
    EXPECT_TRUE(InputOn());

    // Both targets draw above the guide form, neither takes taps of its own.
    for (Platform::GameObject* lifted : {go, second}) {
        auto* canvas = lifted->GetComponent<Platform::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_TRUE(canvas->overrideSorting);
        EXPECT_EQ(canvas->sortingOrder, GuideFingerCell::LiftedSortingOrder);
        // Drawing above the darkening is not meant to make a target tappable: with its raycaster
        // off, a tap has to go through the guide's tap area.
        EXPECT_FALSE(lifted->GetComponent<Platform::GraphicRaycaster>()->Enabled());
    }
    // The tap area lies exactly over the first target; the finger points at its button.
    Platform::GameObject* area = guide->fingerCell->GuideButton_Button->gameObject();
    // Both bounds are measured relative to the guide form, so they can be compared although the
    // button belongs to another form. The expected 200 x 80 is the size given to GoButton in
    // SetUp.
    const Platform::Bounds over = BoundsTool::GetBounds(guide->gameObject(), area);
    const Platform::Bounds target = BoundsTool::GetBounds(guide->gameObject(), go);
    EXPECT_NEAR(over.center.x, target.center.x, 0.01f);
    EXPECT_NEAR(over.center.y, target.center.y, 0.01f);
    EXPECT_NEAR(over.size.x, 200.0f, 0.01f);
    EXPECT_NEAR(over.size.y, 80.0f, 0.01f);
    ASSERT_NE(guide->fingerCell->Finger(), nullptr);
    EXPECT_EQ(guide->fingerCell->Finger()->Target(), go);
    EXPECT_TRUE(guide->fingerCell->Finger()->IsForce());
    const std::optional<GuidePointing> pointing = GuideManager::Pointing();
    ASSERT_TRUE(pointing);
    // Pointing names the form and the path as the rows gave them, for the first target; Second is
    // lifted but not pointed at.
    EXPECT_EQ(pointing->formId, kTargetForm);
    EXPECT_EQ(pointing->targetPath, "Panel/GoButton");
    EXPECT_EQ(pointing->buttonText, "Go!");

    // A tap meant for anything else finds the darkening.
    EXPECT_FALSE(Platform::InputRouting::Click(Node(kTargetForm, "Close")));
    // Even the lifted button refuses a direct click while its raycaster is off, so presses stays
    // 0.
    EXPECT_FALSE(Platform::InputRouting::Click(go));
    EXPECT_EQ(presses, 0);
    // A tap on the button's spot of the screen lands on the tap area and presses the button once;
    // the presenter lists the button as tappable and the close button as covered.
    UiDriver driver(GetHost(), *ui);
    const std::optional<FormDescription> shown = driver.Describe(kTargetForm);
    ASSERT_TRUE(shown);
    for (const WidgetInfo& w : shown->widgets) {
        if (w.path == "Panel/GoButton") {
            EXPECT_TRUE(w.clickable) << w.refusal;
        }
        if (w.path == "Close") {
            EXPECT_FALSE(w.clickable);
        }
    }
    // The driver is given the button's label, yet the tap lands on the guide's area at that spot.
    // This presses the button once and ends the chain, since step 7 has no next.
    EXPECT_TRUE(driver.Click(kTargetForm, "Panel/GoButton/Label"));
    StepFrames(2);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(GuideForm(), nullptr);
    // The canvas stays on each target with its override off, and the raycaster is on again, so the
    // form draws and takes taps as it did before.
    for (Platform::GameObject* lifted : {go, second}) {
        EXPECT_FALSE(lifted->GetComponent<Platform::Canvas>()->overrideSorting);
        EXPECT_TRUE(lifted->GetComponent<Platform::GraphicRaycaster>()->Enabled());
    }
    // Back to an ordinary button.
    EXPECT_TRUE(driver.Click(kTargetForm, "Panel/GoButton"));
    EXPECT_EQ(presses, 2);
}

TEST_F(GuideManagerTest, ClosedAnotherWayTheStepPutsItsTargetsBackOnceAndEndsItsChain) {
    Guide(7, kTargetForm, GuideStyle::Finger, 0);
    Finger(7, std::to_string(kTargetForm), "Panel/GoButton");
    OpenTarget();
    Platform::GameObject* go = Node(kTargetForm, "Panel/GoButton");
    // The target has a canvas of its own already: its own sorting comes back.
    auto* own = go->AddComponent<Platform::Canvas>();
    own->overrideSorting = true;
    // The order 5 is the value to be restored. It differs from the lifted order and from the 9 set
    // later, so each check can tell which of them is in force.
    own->sortingOrder = 5;
    Start(7);
    ASSERT_TRUE(GuideForm() && GuideForm()->fingerCell->Ready());
    EXPECT_EQ(own->sortingOrder, GuideFingerCell::LiftedSortingOrder);
    Platform::ScopedLogCapture capture;
    // Closes the form without a tap, so the step has to clean up on closing and not on being
    // finished.
    UIComponentExtend::CloseUIForm(*ui, GuideManager::GuideFormId);
    StepFrames(2);
    EXPECT_EQ(GuideForm(), nullptr);
    // With its step gone the chain ends: no guide counts as running, its callback is dropped.
    EXPECT_EQ(GuideManager::CurrentGuideId(), -1);
    EXPECT_FALSE(GuideManager::HasFinishCallback());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "guide Step=7 was closed before it ended"));
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(own->overrideSorting);
    EXPECT_EQ(own->sortingOrder, 5);
    EXPECT_TRUE(go->GetComponent<Platform::GraphicRaycaster>()->Enabled());
    EXPECT_FALSE(GuideHelperTool::IsGuiding());
    // Later changes to the canvas are the form's own: nothing from the guide runs again.
    own->sortingOrder = 9;
    // Opens and closes the guide form once more with no step running. If the step's clean-up ran a
    // second time, it would put back the old order 5 over the 9 set above.
    Open(GuideManager::GuideFormId);
    StepFrames(2);
    UIComponentExtend::CloseUIForm(*ui, GuideManager::GuideFormId);
    StepFrames(2);
    EXPECT_EQ(own->sortingOrder, 9);
    EXPECT_EQ(presses, 0);
}

TEST_F(GuideManagerTest, AStepWaitsForItsFormWithInputOffAndShowsAfterAtMost300Steps) {
    struct Case {
        const char* rule;
        int32_t waitFor;
        // The -1 works without a check of its own, because the frame counter starts at 0 and so
        // never equals it.
        int openAfter;  // frames before the awaited form is asked to open; 0: open already; -1: never
        bool locks;     // input is off while the step waits
        int asksBy;     // the guide form is asked for within this many frames
    };
    const std::vector<Case> cases = {
        {"no form to wait for: no wait and no input lock", -1, -1, false, 0},
        {"the form is up already", kTargetForm, 0, false, 0},
        {"the form opens after 100 steps", kLateForm, 100, true, 103},
        {"a form that never opens: shown after 300 steps anyway", kLateForm, -1, true, 300},
    };
    // Each case takes the next id, so its rows do not clash with those of the case before.
    int32_t id = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Guide(id, c.waitFor, GuideStyle::Dialog, 0);
        Dialog(id);
        if (c.openAfter == 0) OpenTarget();
        GuideManager::ExecuteGuide(id++);
        int frames = 0;
        bool locked = false;
        // Counts the frames until the guide form is asked for, not until it is shown. The limit of
        // 400 lies above the longest allowed wait of 300, so a guide that never comes fails the
        // check below instead of looping forever.
        while (!Layer().IsExist(GuideManager::GuideFormId) && frames < 400) {
            // Looked at before each step. When nothing is waited for, the guide form is asked for
            // at once, the loop body does not run and locked stays false.
            if (!InputOn()) locked = true;
            if (frames == c.openAfter) Open(c.waitFor);
            StepFrames(1);
            ++frames;
        }
        EXPECT_EQ(locked, c.locks);
        EXPECT_LE(frames, c.asksBy);
        if (c.locks) {
            // The lower bound proves that the step really waited: the form opened at frame 100
            // gives 99 to 103, and the one that never opens gives 296 to 300.
            EXPECT_GE(frames, c.asksBy - 4);
        }
        StepFrames(2);
        ASSERT_NE(GuideForm(), nullptr);
        EXPECT_TRUE(InputOn());
        TapFullScreen();
        // The late form opened by the third case has to be gone before the fourth, which expects
        // it never to come up.
        UIComponentExtend::CloseUIForm(*ui, kTargetForm);
        UIComponentExtend::CloseUIForm(*ui, kLateForm);
        StepFrames(2);
    }
}

TEST_F(GuideManagerTest, TheGuideFormNeverWaitsBehindAQueuedDialog) {
    Guide(6, -1, GuideStyle::Dialog, 0);
    Dialog(6);
    AddForm(Testing::TestForm(kMutexDialog + 1, "Dialog", true));
    // The first dialog is given two frames to come up, so that the second, of the same exclusive
    // kind, has to queue behind it.
    Open(kMutexDialog);
    StepFrames(2);
    Open(kMutexDialog + 1);
    StepFrames(1);
    ASSERT_EQ(Queued(), std::vector<int32_t>{kMutexDialog + 1});
    Start(6);
    EXPECT_NE(GuideForm(), nullptr);
    EXPECT_TRUE(InputOn());
    // The waiting dialog is still queued: the guide form went past it without taking its place or
    // letting it out.
    EXPECT_EQ(Queued(), std::vector<int32_t>{kMutexDialog + 1});
}

TEST_F(GuideManagerTest, TheFingerPointsByItsPivotAndTurnsNearTheRightEdge) {
    struct Case {
        const char* rule;
        Platform::Vec2 buttonAt;
        Platform::Vec2 pivot;
        // The offset is (pivot - 0.5) times the size: pivot (0, 0) gives -0.5 x 200 = -100 and
        // -0.5 x 80 = -40. The pair (-1, -1) is not put through this, or it would give (-300,
        // -120) and not (0, 0).
        Platform::Vec2 pointsAt;  // relative to the button's position
        bool mirrored;
    };
    // The button is 200 x 80 around its position; the screen is 1080 wide around x 0.
    const std::vector<Case> cases = {
        {"pivot (0.5, 0.5): the centre of the button", {100, -300}, {0.5f, 0.5f}, {0, 0}, false},
        {"pivot (0, 0): its lower left corner", {100, -300}, {0.0f, 0.0f}, {-100, -40}, false},
        {"pivot (1, 1): its upper right corner", {100, -300}, {1.0f, 1.0f}, {100, 40}, false},
        {"(-1, -1): the button's own position", {100, -300}, {-1.0f, -1.0f}, {0, 0}, false},
        {"within 120 pixels of the right edge: mirrored", {440, -300}, {0.5f, 0.5f}, {0, 0}, true},
    };
    OpenTarget();
    Platform::GameObject* go = Node(kTargetForm, "Panel/GoButton");
    ASSERT_NE(UIComponentExtend::MainCanvas(*ui), nullptr);
    auto* canvasRect = UIComponentExtend::MainCanvas(*ui)->gameObject()->GetComponent<Platform::RectTransform>();
    ASSERT_NE(canvasRect, nullptr);
    // Fixes the width so that the right edge lies at x 540. A button at 440 is then 100 pixels
    // away, within the 120 that mirror the finger, while one at 100 is 440 away and leaves it as
    // it is.
    canvasRect->sizeDelta = {1080.0f, 1920.0f};
    int id = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Moved before the step starts, so that the finger is placed by the new position.
        go->SetLocalPosition({c.buttonAt.x, c.buttonAt.y, 0});
        Guide(id, -1, GuideStyle::Finger, 0);
        Finger(id, std::to_string(kTargetForm), "Panel/GoButton", "-1", c.pivot);
        Start(id++);
        ASSERT_TRUE(GuideForm() && GuideForm()->fingerCell->Finger());
        FingerGuide* finger = GuideForm()->fingerCell->Finger();
        const Platform::Vec3 at = go->Position();
        EXPECT_NEAR(finger->TargetPosition().x - at.x, c.pointsAt.x, 0.01f);
        EXPECT_NEAR(finger->TargetPosition().y - at.y, c.pointsAt.y, 0.01f);
        EXPECT_EQ(finger->IsMirrored(), c.mirrored);
        // A forced finger shows while the guide holds its key.
        StepFrames(1);
        EXPECT_TRUE(finger->GraphicShown());
        // The step is ended by closing its form, which leaves the button unpressed, and Reset then
        // clears the manager so the next case starts with no guide running.
        UIComponentExtend::CloseUIForm(*ui, GuideManager::GuideFormId);
        GuideManager::Reset();
        StepFrames(2);
    }
}

}  // namespace
}  // namespace QXGame
