// Weak finger hints: a soft finger per key that points at the next button without blocking
// anything, moves on to the next key when its button is tapped, goes with its form, hides under
// a strong guide, and shows nothing (one log line, nothing left waiting) when its row or a node
// is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "business/map/BusinessMap.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UICanvas.h"
#include "progression/UnifyMissionManager.h"
#include "progression/guide/GuideFormFixture.h"
#include "progression/guide/GuideHelperTool.h"
#include "progression/guide/GuideManager.h"
#include "progression/guide/GuideUI.h"
#include "support/TableRows.h"

namespace QXGame {
namespace {

// The expected log texts further down spell these ids out as digits, such as "formtype = 20013"
// and "form 20012 did not open", so a changed id must be changed in those strings too.
constexpr int32_t kList = 20011;    // a list of cells; a cell's tap opens the detail form
constexpr int32_t kDetail = 20012;  // one upgrade button
constexpr int32_t kNever = 20013;   // never opened

using K = WeaklyGuideKey;

// Each test gets a fresh fixture with two real forms and two hint rows. A tap on a list cell opens
// the detail form, which gives the second key of a chain somewhere to point. The tests start hints
// by key, drive the forms through Tap, Close and StepFrames, and judge the outcome from the
// manager's state, the tap records and the captured log.
class WeakHintsTest : public Testing::GuideFormFixture {
protected:
    void SetUp() override {
        // The company marker's hooks are installed afresh by the guides.
        CompanyInfo::RegisterClickCompanyFinger = nullptr;
        CompanyInfo::DespawnClickCompanyFinger = nullptr;
        // The hooks are cleared before this call, not after it, so that hooks installed during the
        // base set-up survive into the test. The last test needs both of them.
        GuideFormFixture::SetUp();

        AddCustomForm<Testing::ProbeForm<UGuiForm>>(
            Testing::TestForm(kList, "Default"), [this](Platform::GameObject& root, Testing::ProbeForm<UGuiForm>&) {
                using namespace Platform;
                BuildBody(root, 0, false);
                auto& scroll = UIBuild::Widget<ScrollRect>(root, "List");
                scroll.viewport = UIBuild::Node(root, "List/Viewport").Ref();
                scroll.content = UIBuild::Node(root, "List/Viewport/Content").Ref();
                // The content is 1000 tall in a viewport of 150, which leaves 850 of travel. The
                // scroll test needs 360 of it to bring up Cell_3.
                UIBuild::Node(root, "List/Viewport").GetComponent<RectTransform>()->sizeDelta = {300, 150};
                UIBuild::Node(root, "List/Viewport/Content").GetComponent<RectTransform>()->sizeDelta = {300, 1000};
                // Counting starts at 1 so that a hint's text "3" names Cell_3, and so that 0 stays
                // free in the tap record for the Other button.
                for (int i = 1; i <= 3; ++i) {
                    const std::string cell = "List/Viewport/Content/Cell_" + std::to_string(i);
                    auto& button = UIBuild::Widget<Button>(root, cell);
                    UIBuild::Widget<Image>(root, cell).GetComponent<RectTransform>()->sizeDelta = {300, 100};
                    // Cells are 100 tall and placed 120 apart, at -120, -240 and -360. The scroll
                    // test's expected 360 comes from this factor times cell 3.
                    SetAnchoredPosition(UIBuild::Node(root, cell), {0, -120.0f * static_cast<float>(i)});
                    UIBuild::Widget<Text>(root, cell + "/Name", "Cell " + std::to_string(i));
                    // The index is captured by value because the tap comes long after the loop has
                    // ended. The tap is recorded before the detail form opens, so the record holds
                    // even if nothing follows.
                    button.onClick.AddListener([this, i] {
                        tapped.push_back(i);
                        Open(kDetail);
                    });
                }
                // This button records 0 and opens nothing. It serves both as a tap beside the hint
                // and, in the test of a chain that leads elsewhere, as a hinted button after which
                // no form comes.
                auto& other = UIBuild::Widget<Button>(root, "Other");
                UIBuild::Widget<Image>(root, "Other");
                other.onClick.AddListener([this] { tapped.push_back(0); });
            });
        AddCustomForm<Testing::ProbeForm<UGuiForm>>(
            Testing::TestForm(kDetail, "Fullscreen"), [this](Platform::GameObject& root, Testing::ProbeForm<UGuiForm>&) {
                using namespace Platform;
                BuildBody(root, 0, false);
                // The button sits one level below Page so that a row can point its finger at one
                // node and wait for the tap on another.
                auto& upgrade = UIBuild::Widget<Button>(root, "Page/UpgradeButton");
                UIBuild::Widget<Image>(root, "Page/UpgradeButton");
                UIBuild::Widget<Text>(root, "Page/UpgradeButton/Label", "Upgrade");
                upgrade.onClick.AddListener([this] { ++upgrades; });
            });
        // The form is registered but no test opens it, so a hint into it fails by waiting too long
        // and not because the id is unknown.
        AddForm(Testing::TestForm(kNever, "Default"));

        // The hint's text replaces {0}: "3" gives Cell_3. The button path is left at its default,
        // so the cell is both the finger's target and the button that is tapped.
        Hint(K::ClickAnchor, std::to_string(kList), "List/Viewport/Content/Cell_{0}");
        // Here the button path is taken from the target: Page and UpgradeButton together give
        // Page/UpgradeButton, which is what the reported buttonPath must be.
        Hint(K::ClickAnchorUpgradeButton, std::to_string(kDetail), "Page", "UpgradeButton");
    }
    void TearDown() override {
        // The hooks belong to the class and not to a fixture object, so they would outlive this
        // test if they were left set.
        CompanyInfo::RegisterClickCompanyFinger = nullptr;
        CompanyInfo::DespawnClickCompanyFinger = nullptr;
        GuideFormFixture::TearDown();
    }

public:
    using GuideFormFixture::StepFrames;
    // Adds one table row for a key. This and the helpers after it are public because the case
    // tables call them through a WeakHintsTest reference, and a test's derived class has no
    // protected access through a base reference. The default button "-1" stands for no separate
    // button path, and the default scene goes with a root that is a form id.
    void Hint(K key, std::string root, std::string path, std::string button = "-1", std::string scene = "UI") {
        DRWeeklyFingerGuide r;
        // The row is found by the key's number, which is why tests can start the same hints with
        // plain numbers: 14 is ClickAnchor and 15 is ClickAnchorUpgradeButton.
        r.Id = static_cast<int32_t>(key);
        r.SceneName = std::move(scene);
        r.RootName = std::move(root);
        r.HighLightTargetPath = std::move(path);
        r.ButtonPath = std::move(button);
        r.Pivot = {0.5f, 0.5f};
        Testing::AddRowsTo(*tables, {r});
    }
    Platform::GameObject* Node(int32_t form, const std::string& path) {
        UGuiForm* f = Form(form);
        // Gives null while the form is not open, so a caller that uses the result directly must
        // have opened the form first.
        return f ? f->gameObject()->Find(path).Get() : nullptr;
    }
    void OpenAndSettle(int32_t form) {
        Open(form);
        // A hint does not look for its target until the opening animation is over, hence the wait
        // of up to 30 frames and two more for the finger to appear. A failed assertion here leaves
        // only this helper; the calling test carries on.
        ASSERT_TRUE(StepUntil([&] { return Form(form) && Form(form)->UIAnimationFinish(); }, 30));
        StepFrames(2);
    }
    void Close(int32_t form) {
        UIComponentExtend::CloseUIForm(*ui, form);
        StepFrames(3);
    }
    void Tap(int32_t form, const std::string& path) {
        Platform::GameObject* node = Node(form, path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_TRUE(Platform::InputRouting::Click(node)) << path;
        // The extra frames let the tap's effects run, such as a finger going away or the next hint
        // starting. A test that needs two taps with no frame between them must click directly
        // instead.
        StepFrames(3);
    }
    // Fingers showing on the form (a finger its form took down stays down when the form is back).
    int ActiveFingersIn(int32_t form) {
        int n = 0;
        UGuiForm* f = Form(form);
        // A form that is not open counts as having no fingers, so zero alone does not tell a
        // closed form from an open one without a hint.
        if (!f) return 0;
        for (FingerGuide* finger : f->gameObject()->GetComponentsInChildren<FingerGuide>(true))
            if (finger->gameObject()->ActiveInHierarchy()) ++n;
        return n;
    }
    // The path under its form of what the key's finger points at; empty without a finger.
    static std::string PointsAt(K key) {
        for (const WeakHintPointing& p : GuideManager::WeakHints())
            if (p.key == key) return p.targetPath;
        return {};
    }
    // The hint's own lines (its start line aside), which every failure must come to exactly one of.
    static std::vector<std::string> HintLines(const Platform::ScopedLogCapture& capture) {
        std::vector<std::string> out;
        // Failures are worded in two ways: errors carry "guide Step=" and quiet endings carry
        // "weak hint". Both are collected so that a failure logged twice under different wordings
        // is noticed.
        for (const auto& line : capture.Lines())
            if (line.text.find("guide Step=") != std::string::npos || line.text.find("weak hint") != std::string::npos)
                out.push_back(line.text);
        return out;
    }

    // Taps in the order they happened: 1 to 3 for the cells and 0 for Other.
    std::vector<int> tapped;
    int upgrades = 0;
};

TEST_F(WeakHintsTest, AChainPointsAtEachButtonInTurnWithoutBlockingAndEndsAfterTheLast) {
    std::vector<std::string> actions;
    // The text and the action belong to the first key only. The action receives the target when
    // the finger is placed, so it must run once here, with Cell_3, and not again for key 15.
    GuideManager::StartWeaklyFingerGuide({14, 15}, "3", [&](Platform::GameObject& t) { actions.push_back(t.Name()); });
    // The list is not up yet: the hint waits for it.
    EXPECT_TRUE(GuideManager::WeakHintWaiting(K::ClickAnchor));
    EXPECT_EQ(GuideManager::WeakFinger(K::ClickAnchor), nullptr);
    OpenAndSettle(kList);

    FingerGuide* finger = GuideManager::WeakFinger(K::ClickAnchor);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->Target(), Node(kList, "List/Viewport/Content/Cell_3"));
    EXPECT_FALSE(finger->IsForce());
    EXPECT_TRUE(finger->GraphicShown());
    EXPECT_EQ(finger->WeaklyGuideKey, K::ClickAnchor);
    EXPECT_EQ(actions, std::vector<std::string>{"Cell_3"});
    EXPECT_FALSE(GuideManager::WeakHintWaiting(K::ClickAnchor));
    const std::vector<WeakHintPointing> hints = GuideManager::WeakHints();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].formId, kList);
    EXPECT_EQ(hints[0].targetPath, "List/Viewport/Content/Cell_3");
    EXPECT_EQ(hints[0].buttonText, "Cell 3");
    // Nothing is darkened or locked: every other button still takes its tap.
    EXPECT_TRUE(GetHost().Input().Enabled());
    EXPECT_EQ(Form(GuideManager::GuideFormId), nullptr);
    Tap(kList, "Other");
    EXPECT_EQ(tapped, std::vector<int>{0});
    EXPECT_EQ(PointsAt(K::ClickAnchor), "List/Viewport/Content/Cell_3");

    // The hinted button does its own work, its finger goes, and the next key takes over on the
    // form that tap opened, without the first one's text or action.
    Tap(kList, "List/Viewport/Content/Cell_3");
    EXPECT_EQ(tapped, (std::vector<int>{0, 3}));
    EXPECT_EQ(GuideManager::WeakFinger(K::ClickAnchor), nullptr);
    // The next key cannot point until the detail form has opened and settled, so the finger is
    // given up to 60 frames to arrive.
    ASSERT_TRUE(StepUntil([] { return GuideManager::WeakFinger(K::ClickAnchorUpgradeButton) != nullptr; }, 60));
    EXPECT_EQ(GuideManager::WeakFinger(K::ClickAnchorUpgradeButton)->Target(), Node(kDetail, "Page"));
    EXPECT_EQ(actions.size(), 1u);
    const std::vector<WeakHintPointing> second = GuideManager::WeakHints();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].formId, kDetail);
    EXPECT_EQ(second[0].buttonPath, "Page/UpgradeButton");
    EXPECT_EQ(second[0].buttonText, "Upgrade");

    Tap(kDetail, "Page/UpgradeButton");
    EXPECT_EQ(upgrades, 1);
    StepFrames(5);
    EXPECT_TRUE(GuideManager::WeakHints().empty());
    EXPECT_FALSE(GuideManager::WeakHintWaiting(K::ClickAnchorUpgradeButton));
    // The finger went back to the pool: the next hint reuses it.
    const auto* pool = PrefabObjectPoolManager::Instance()->FindPool(FingerGuide::AssetId);
    ASSERT_NE(pool, nullptr);
    // The count covers both fingers of the chain: a finger that was taken off its button but not
    // handed back would still be counted as used.
    EXPECT_EQ(pool->UsedCount(), 0);
    // The buttons are ordinary again.
    Tap(kDetail, "Page/UpgradeButton");
    // The second tap must reach the button's own listener and start no hint, which shows that the
    // chain's listener was removed and the button's own was not.
    EXPECT_EQ(upgrades, 2);
    EXPECT_TRUE(GuideManager::WeakHints().empty());
}

TEST_F(WeakHintsTest, WhatEndsAHintAndWhatDoesNot) {
    struct Case {
        const char* rule;
        std::function<void(WeakHintsTest&)> act;
        bool fingerStays;     // the first hint still points at its cell
        int nextStarts;       // how often the next key was started
    };
    const std::vector<Case> cases = {
        {"a tap on the hinted button: its finger goes and the next hint starts",
         [](WeakHintsTest& t) { t.Tap(kList, "List/Viewport/Content/Cell_2"); }, false, 1},
        {"a tap on anything else: the hint stays",
         [](WeakHintsTest& t) {
             t.Tap(kList, "Other");
             t.Tap(kList, "Other");
         },
         true, 0},
        {"its form closes: the finger goes with it, and the form's next opening has none",
         [](WeakHintsTest& t) {
             // Closing and reopening may bring back the same form instance, so the tap afterwards
             // checks that no chain listener was left on its cell.
             t.Close(kList);
             t.OpenAndSettle(kList);
             t.Tap(kList, "List/Viewport/Content/Cell_2");
         },
         false, 0},
        {"two quick taps on the hinted button: the next hint starts once",
         [](WeakHintsTest& t) {
             Platform::GameObject* cell = t.Node(kList, "List/Viewport/Content/Cell_2");
             // Both clicks land in the same frame, before the manager can tidy up between them.
             // Tap would step three frames after the first and hide a double start.
             Platform::InputRouting::Click(cell);
             Platform::InputRouting::Click(cell);
             t.StepFrames(3);
         },
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        GuideManager::Reset();
        // A case that taps the cell leaves the detail form open. It is closed, and the list
        // reopened if needed, so that each case starts from the list alone.
        if (Form(kDetail)) Close(kDetail);
        if (!Form(kList)) OpenAndSettle(kList);
        GuideManager::StartWeaklyFingerGuide({14, 15}, "2");
        StepFrames(2);
        ASSERT_EQ(PointsAt(K::ClickAnchor), "List/Viewport/Content/Cell_2");
        Platform::ScopedLogCapture capture;
        c.act(*this);
        EXPECT_EQ(PointsAt(K::ClickAnchor), c.fingerStays ? "List/Viewport/Content/Cell_2" : "");
        EXPECT_EQ(ActiveFingersIn(kList), c.fingerStays ? 1 : 0);
        // Starts are counted from the log because the state cannot show them: a key started twice
        // replaces its own waiting hint and looks the same as one started once.
        int starts = 0;
        for (const auto& line : capture.Lines())
            if (line.text.find("key = ClickAnchorUpgradeButton_15") != std::string::npos) ++starts;
        EXPECT_EQ(starts, c.nextStarts);
        // The next hint may still be waiting for the detail form or may already have its finger,
        // depending on how far the form has opened. Either one means the chain went on.
        const bool next = GuideManager::WeakHintWaiting(K::ClickAnchorUpgradeButton) ||
                          GuideManager::WeakFinger(K::ClickAnchorUpgradeButton) != nullptr;
        EXPECT_EQ(next, c.nextStarts > 0);
    }
}

TEST_F(WeakHintsTest, AStrongGuideHidesTheFingersUntilItsFormCloses) {
    OpenAndSettle(kList);
    GuideManager::StartWeaklyFingerGuide({14, 15}, "1");
    StepFrames(2);
    FingerGuide* finger = GuideManager::WeakFinger(K::ClickAnchor);
    ASSERT_NE(finger, nullptr);
    ASSERT_TRUE(finger->GraphicShown());

    // The guide form is opened by itself, without running a strong guide, since its being open is
    // what hides the fingers.
    OpenAndSettle(GuideManager::GuideFormId);
    ASSERT_TRUE(GuideHelperTool::IsGuidingByKey(GuideHelperToolKey::GuideUI));
    EXPECT_FALSE(finger->GraphicShown());
    ASSERT_EQ(GuideManager::WeakHints().size(), 1u);
    EXPECT_FALSE(GuideManager::WeakHints()[0].shown);
    // Hidden, not ended: it still points at its cell and still chains.
    EXPECT_EQ(finger->Target(), Node(kList, "List/Viewport/Content/Cell_1"));

    Close(GuideManager::GuideFormId);
    EXPECT_TRUE(finger->GraphicShown());
    EXPECT_TRUE(GuideManager::WeakHints()[0].shown);
    Tap(kList, "List/Viewport/Content/Cell_1");
    EXPECT_TRUE(StepUntil([] { return GuideManager::WeakFinger(K::ClickAnchorUpgradeButton) != nullptr; }, 60));
}

TEST_F(WeakHintsTest, AHintThatCannotBeShownLogsOneLineAndLeavesNothingWaiting) {
    struct Case {
        const char* rule;
        K key;
        std::function<void(WeakHintsTest&)> setUp;
        std::string text;
        Platform::LogLevel level;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"a key without a row: nothing shows and no error is logged", K::ClickPlayerUpgrade, [](WeakHintsTest&) {}, "",
         Platform::LogLevel::Info, "weak hint ClickPlayerUpgrade_3 has no WeeklyFingerGuide row"},
        {"a form that never opens: given up after 300 frames", K::ClickInvestButton,
         [](WeakHintsTest& t) { t.Hint(K::ClickInvestButton, std::to_string(kNever), "Title"); }, "",
         Platform::LogLevel::Error, "Cant find form formtype = 20013  guide Step=7"},
        {"a scene root that is not there", K::ClickCompany,
         [](WeakHintsTest& t) { t.Hint(K::ClickCompany, "NoRoot", "A", "-1", "NoScene"); }, "",
         Platform::LogLevel::Error, "Cant find targetTrans path = NoRoot  guide Step=5"},
        {"a target that is not there (its unformatted path is named)", K::ClickTargetBuilding,
         [](WeakHintsTest& t) { t.Hint(K::ClickTargetBuilding, std::to_string(kList), "List/Viewport/Content/Cell_{0}"); },
         "9", Platform::LogLevel::Error, "Cant find targetTrans path = List/Viewport/Content/Cell_{0}  guide Step=6"},
        {"a target without a button", K::ClickBuildingInfoHireStaffButton,
         [](WeakHintsTest& t) { t.Hint(K::ClickBuildingInfoHireStaffButton, std::to_string(kList), "Title"); }, "",
         Platform::LogLevel::Error, "Cant find targetTrans path = -1  guide Step=8"},
        {"a target destroyed while the hint waits for it to show", K::ClickLivePlatformStartButton,
         [](WeakHintsTest& t) {
             // The cell is hidden first so that the hint finds it and waits. The loop destroys it
             // during that wait, which makes this a different failure from a path that never
             // existed. Cell_3 is gone for the rest of the test, so a later case could not use it.
             t.Hint(K::ClickLivePlatformStartButton, std::to_string(kList), "List/Viewport/Content/Cell_3");
             t.Node(kList, "List/Viewport/Content/Cell_3")->SetActive(false);
         },
         "", Platform::LogLevel::Error, "Cant find targetTrans path = List/Viewport/Content/Cell_3  guide Step=9"},
    };
    OpenAndSettle(kList);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        c.setUp(*this);
        Platform::ScopedLogCapture capture;
        GuideManager::StartWeaklyFingerGuide(c.key, c.text, {K::ClickAnchorUpgradeButton});
        if (c.key == K::ClickInvestButton) {
            // Ten frames short of the limit the hint must still be waiting. The longer step below
            // then passes the limit, so the two checks enclose the moment of giving up.
            StepFrames(GuideManager::WeakWaitFormFrames - 10);
            EXPECT_TRUE(GuideManager::WeakHintWaiting(c.key)) << "gave up early";
        }
        if (c.key == K::ClickLivePlatformStartButton) {
            StepFrames(10);
            EXPECT_TRUE(GuideManager::WeakHintWaiting(c.key));
            // Destroying the cell before these ten frames had shown the hint waiting would test a
            // missing target instead of a lost one.
            GetHost().Scene().Destroy(Node(kList, "List/Viewport/Content/Cell_3")->Ref());
        }
        StepFrames(GuideManager::WeakWaitFormFrames + 5);
        EXPECT_FALSE(GuideManager::WeakHintWaiting(c.key));
        EXPECT_EQ(GuideManager::WeakFinger(c.key), nullptr);
        EXPECT_TRUE(GuideManager::WeakHints().empty());
        // The chain stops there: its next key never starts.
        EXPECT_FALSE(GuideManager::WeakHintWaiting(K::ClickAnchorUpgradeButton));
        const std::vector<std::string> lines = HintLines(capture);
        // Must be fatal, because the next check reads the first line for its message.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(capture.Contains(c.level, c.line)) << lines[0];
        EXPECT_EQ(capture.Count(Platform::LogLevel::Error), c.level == Platform::LogLevel::Error ? 1 : 0);
    }
}

TEST_F(WeakHintsTest, AHintedTapThatLeadsElsewhereEndsTheChainQuietly) {
    // The hinted button opens nothing (a building the player cannot afford shows a shortfall
    // dialog, not its page): the next hint has no form to point into. That is the player's way,
    // not a fault: one info line and no error, and the chain is over.
    Hint(K::ClickTargetBuilding, std::to_string(kList), "Other");
    OpenAndSettle(kList);
    GuideManager::StartWeaklyFingerGuide({6, 15});
    StepFrames(2);
    ASSERT_EQ(PointsAt(K::ClickTargetBuilding), "Other");
    Platform::ScopedLogCapture capture;
    Tap(kList, "Other");
    EXPECT_EQ(tapped, std::vector<int>{0});
    // Tap has already used three frames, so with a limit of 300 this check falls at about frame
    // 293 and the one after the next step at about 313, one on each side of the limit.
    StepFrames(GuideManager::WeakWaitFormFrames - 10);
    EXPECT_TRUE(GuideManager::WeakHintWaiting(K::ClickAnchorUpgradeButton)) << "the tap's form may still come";
    StepFrames(20);
    EXPECT_FALSE(GuideManager::WeakHintWaiting(K::ClickAnchorUpgradeButton));
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info,
                                 "weak hint ClickAnchorUpgradeButton_15: form 20012 did not open after the tap"));
    // The form opened later by other means has no finger.
    OpenAndSettle(kDetail);
    StepFrames(5);
    EXPECT_TRUE(GuideManager::WeakHints().empty());
}

TEST_F(WeakHintsTest, AKeyStartedAgainReplacesItsWaitingHint) {
    // Two Go taps before the list is up: only the later one's hint shows, and only its cell chains.
    std::vector<std::string> actions;
    // Both starts come before the list is open, so the first is still waiting when the second
    // replaces it. The "first" and "second" prefixes show whose action ran.
    GuideManager::StartWeaklyFingerGuide({14, 15}, "1", [&](Platform::GameObject& t) { actions.push_back("first " + t.Name()); });
    GuideManager::StartWeaklyFingerGuide({14, 15}, "3", [&](Platform::GameObject& t) { actions.push_back("second " + t.Name()); });
    OpenAndSettle(kList);
    EXPECT_EQ(PointsAt(K::ClickAnchor), "List/Viewport/Content/Cell_3");
    EXPECT_EQ(actions, std::vector<std::string>{"second Cell_3"});
    // Cell_1 was the replaced hint's target. Its tap still opens the detail form, as it does for
    // anyone, but must not start key 15, so the form is closed again before the real target is
    // tapped.
    Tap(kList, "List/Viewport/Content/Cell_1");
    EXPECT_FALSE(GuideManager::WeakHintWaiting(K::ClickAnchorUpgradeButton));
    Close(kDetail);
    Tap(kList, "List/Viewport/Content/Cell_3");
    EXPECT_TRUE(GuideManager::WeakHintWaiting(K::ClickAnchorUpgradeButton) ||
                GuideManager::WeakFinger(K::ClickAnchorUpgradeButton));
}

TEST_F(WeakHintsTest, ABuildingHintScrollsItsListToTheTargetBeforeItPoints) {
    OpenAndSettle(kList);
    Platform::GameObject* content = Node(kList, "List/Viewport/Content");
    ASSERT_FLOAT_EQ(Platform::GetAnchoredPosition(*content).y, 0.0f);
    // The scroll function is passed as the hint's action, so it receives the cell as its target.
    // It moves the content over time, and the position is read only after the full duration and a
    // small margin.
    GuideManager::StartWeaklyFingerGuide({14}, "3", UnifyMissionManager::ScrollIntoView);
    StepSeconds(UnifyMissionManager::ScrollSeconds + 0.1f);
    // Cell 3 sits 360 below the content's top: the content rises by as much.
    EXPECT_FLOAT_EQ(Platform::GetAnchoredPosition(*content).y, 360.0f);
    EXPECT_EQ(PointsAt(K::ClickAnchor), "List/Viewport/Content/Cell_3");
}

TEST_F(WeakHintsTest, AHintWaitsAsLongAsItsTargetIsHidden) {
    OpenAndSettle(kList);
    Platform::GameObject* cell = Node(kList, "List/Viewport/Content/Cell_2");
    cell->SetActive(false);
    GuideManager::StartWeaklyFingerGuide({14}, "2");
    // Twice the limit for a form that never opens: a target that exists but is hidden is not given
    // up on by that count.
    StepFrames(2 * GuideManager::WeakWaitFormFrames);
    EXPECT_TRUE(GuideManager::WeakHintWaiting(K::ClickAnchor));
    EXPECT_EQ(GuideManager::WeakFinger(K::ClickAnchor), nullptr);
    cell->SetActive(true);
    StepFrames(2);
    EXPECT_EQ(PointsAt(K::ClickAnchor), "List/Viewport/Content/Cell_2");
}

TEST_F(WeakHintsTest, AHintWhoseFormThePlayerClosesWhileItWaitsEndsQuietly) {
    struct Case {
        const char* rule;
        bool releaseClosedForms;  // a closed form's instance is destroyed, not kept for reuse
        bool closeBeforeSettled;  // closed while still opening, before its target was looked for
    };
    const std::vector<Case> cases = {
        {"closed while its target is hidden; the form is kept for reuse", false, false},
        {"closed while its target is hidden; the form is destroyed with the target in it", true, false},
        {"closed while it is still opening", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        GuideManager::Reset();
        // With a capacity of 0 the closed list is destroyed together with its hidden cell, so the
        // waiting hint loses its target as well as its form. That must still end as a closed form,
        // with the info line and not the missing-target error.
        ui->SetInstanceCapacity(c.releaseClosedForms ? 0 : 16);
        Platform::ScopedLogCapture capture;
        OpenAndSettle(kList);
        // Its opening animation still running, or its cell hidden.
        if (c.closeBeforeSettled) Form(kList)->SetUIAnimationFinish(false);
        else Node(kList, "List/Viewport/Content/Cell_2")->SetActive(false);
        GuideManager::StartWeaklyFingerGuide({14, 15}, "2");
        StepFrames(10);
        ASSERT_TRUE(GuideManager::WeakHintWaiting(K::ClickAnchor));
        Close(kList);
        StepFrames(2);
        EXPECT_FALSE(GuideManager::WeakHintWaiting(K::ClickAnchor));
        EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
        const std::vector<std::string> lines = HintLines(capture);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info,
                                     "weak hint ClickAnchor_14: form 20011 closed while the hint waited; no finger"))
            << lines[0];
        // The form's next opening, its cell showing, has no finger, and its tap chains nothing.
        OpenAndSettle(kList);
        // A form kept for reuse comes back with the cell still hidden from the first half of the
        // case, so it has to be shown again before it can be tapped.
        Node(kList, "List/Viewport/Content/Cell_2")->SetActive(true);
        StepFrames(5);
        EXPECT_TRUE(GuideManager::WeakHints().empty());
        Tap(kList, "List/Viewport/Content/Cell_2");
        EXPECT_FALSE(GuideManager::WeakHintWaiting(K::ClickAnchorUpgradeButton));
        // Both forms are closed so that the next case opens the list anew under its own instance
        // capacity.
        Close(kDetail);
        Close(kList);
    }
}

TEST_F(WeakHintsTest, AFingerPlacedByHandMovesWithItsKeyAndTheCompanyMarkerUsesOne) {
    OpenAndSettle(kList);
    Platform::GameObject* first = Node(kList, "List/Viewport/Content/Cell_1");
    Platform::GameObject* second = Node(kList, "List/Viewport/Content/Cell_2");
    FingerGuide* finger = GuideManager::RegisterWeaklyGuide(K::ClickCompany, *first, Platform::Vec2{0.5f, 0.5f});
    ASSERT_NE(finger, nullptr);
    // The fade has to be complete first. Only from a full alpha of 1 can the next check tell an
    // untouched finger from one whose fade began again.
    StepSeconds(FingerGuide::FadeSeconds + 0.1f);
    ASSERT_FLOAT_EQ(finger->fade->alpha, 1.0f);
    // The same target again changes nothing (no new fade); another target takes the same finger.
    EXPECT_EQ(GuideManager::RegisterWeaklyGuide(K::ClickCompany, *first), finger);
    EXPECT_FLOAT_EQ(finger->fade->alpha, 1.0f);
    EXPECT_EQ(GuideManager::RegisterWeaklyGuide(K::ClickCompany, *second), finger);
    EXPECT_EQ(finger->Target(), second);
    EXPECT_EQ(finger->gameObject()->Parent(), second);
    EXPECT_EQ(GuideManager::WeakHints().size(), 1u);
    GuideManager::DespawnWeeklyFingerGuide(K::ClickCompany);
    EXPECT_TRUE(GuideManager::WeakHints().empty());

    // The company marker's hooks place and take away hint ClickCompany.
    ASSERT_TRUE(CompanyInfo::RegisterClickCompanyFinger && CompanyInfo::DespawnClickCompanyFinger);
    CompanyInfo::RegisterClickCompanyFinger(*first);
    EXPECT_EQ(PointsAt(K::ClickCompany), "List/Viewport/Content/Cell_1");
    CompanyInfo::DespawnClickCompanyFinger();
    EXPECT_EQ(GuideManager::WeakFinger(K::ClickCompany), nullptr);
}

}  // namespace
}  // namespace QXGame
