// Guiding keys held by count, the idle predicates over keys, forms and the game-state machine,
// work deferred until idle, and the scroll view that refuses drags under the guide form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/states/GameStateTestFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "progression/guide/GuideHelperTool.h"
#include "ui/popup/UIPopupManager.h"

namespace QXGame {
namespace {

class GuideHelperToolTest : public Testing::GameStateTestFixture {
protected:
    void SetUp() override {
        GameStateTestFixture::SetUp();
        GuideHelperTool::Reset();
    }
    // The held keys and the popup manager's state are static, so without these resets a key left
    // by one test would make the next one look busy.
    void TearDown() override {
        GuideHelperTool::Reset();
        UIPopupManager::Reset();
        GameStateTestFixture::TearDown();
    }
};

// +K takes a hold of K, -K drops one, *K drops every hold of K.
struct KeyCase {
    const char* rule;
    std::vector<std::string> ops;
    // Listed in key order and not in the order taken: the popup key is taken first in one case and
    // still comes second here.
    std::vector<std::string> held;
    // True when some key other than the popup's is held, whether or not the popup's key is held
    // too.
    bool exceptStartPopUp;  // IsGuidingExceptType("UIStartPopUp")
};

TEST_F(GuideHelperToolTest, KeysAreHeldByCountAndReleasedByTheirHolders) {
    const std::vector<KeyCase> cases = {
        {"nothing held", {}, {}, false},
        {"two holds, one release: still held", {"+GuideUI", "+GuideUI", "-GuideUI"}, {"GuideUI"}, true},
        {"two holds, two releases: gone", {"+GuideUI", "+GuideUI", "-GuideUI", "-GuideUI"}, {}, false},
        {"releasing a key not held changes nothing", {"-GuideUI", "+UIStartPopUp", "-Other"}, {"UIStartPopUp"}, false},
        {"release-all drops three holds at once", {"+GuideUI", "+GuideUI", "+GuideUI", "*GuideUI"}, {}, false},
        {"only the popup key: no other guide", {"+UIStartPopUp"}, {"UIStartPopUp"}, false},
        {"the popup key and a guide: another guide runs", {"+UIStartPopUp", "+GuideUI"}, {"GuideUI", "UIStartPopUp"}, true},
        {"keys are exact strings", {"+guideui"}, {"guideui"}, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // The cases share one static set of holds, so each has to start from nothing.
        GuideHelperTool::Reset();
        for (const std::string& op : c.ops) {
            const std::string key = op.substr(1);
            // The second argument of FinishGuiding drops the whole count. A '-' passes false and
            // takes away one hold, so two holds need two of them, while a single '*' clears three.
            if (op[0] == '+') GuideHelperTool::StartGuiding(key);
            else GuideHelperTool::FinishGuiding(key, op[0] == '*');
        }
        std::vector<std::string> held;
        for (const auto& [key, count] : GuideHelperTool::Guiding()) {
            // A fully released key has to be gone, not kept with a count of 0, or it would still
            // show up in the list compared below.
            EXPECT_GE(count, 1) << key;
            held.push_back(key);
        }
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(GuideHelperTool::IsGuiding(), !c.held.empty());
        EXPECT_EQ(GuideHelperTool::IsGuidingByKey("GuideUI"),
                  std::find(c.held.begin(), c.held.end(), "GuideUI") != c.held.end());
        EXPECT_EQ(GuideHelperTool::IsGuidingExceptType("UIStartPopUp"), c.exceptStartPopUp);
    }
}

struct IdleCase {
    const char* rule;
    std::function<void()> arrange;
    // The three predicates grow stricter in this order: whatever makes one busy makes the later
    // ones busy as well. A held key first matters for the second, and being in a state other than
    // home only for the third.
    bool busyWithoutKeys;  // StopContinueGameNoIncludeIsGuiding
    bool busy;             // StopContinueGame
    bool busyUntilHome;    // StopContinueGameUntilGameStateHome
};

TEST_F(GuideHelperToolTest, IdleMeansAHomeOrOtherGameStateWithNoDialogNoLoadNoQueueAndNoKey) {
    // Some cases depend on no frame being stepped after the call. OpenUIForm leaves the form
    // loading and ChangeGameState leaves the switch under way, while Open and SwitchTo carry
    // theirs through.
    const std::vector<IdleCase> cases = {
        {"home, bare screen, no key: idle", [] {}, false, false, false},
        {"a key held: busy, the forms are free", [] { GuideHelperTool::StartGuiding("GuideUI"); }, false, true, true},
        {"a dialog open: busy without any key",
         [this] { Open(10001); }, true, true, true},
        {"a form still loading: busy",
         [this] { UIComponentExtend::OpenUIForm(*ui, 10001); }, true, true, true},
        {"a mutex dialog waiting in the form queue: busy",
         [this] { UIComponentExtend::Layer(*ui).CacheUIInfo.push_back({10106, {}}); }, true, true,
         true},
        {"another top-level state: idle, but not home",
         [this] { ASSERT_TRUE(SwitchTo<GameState_Shop>()); }, false, false, true},
        {"a state switch under way: busy",
         [] { GameStateManager::ChangeGameState<GameState_Shop>(); }, true, true, true},
    };
    for (const IdleCase& c : cases) {
        SCOPED_TRACE(c.rule);
        GuideHelperTool::Reset();
        // The arrangement starts from home, so a busy result comes from the case itself and not
        // from the state the previous case ended in.
        ASSERT_TRUE(SwitchTo<GameState_Home>());
        c.arrange();
        EXPECT_EQ(GuideHelperTool::StopContinueGameNoIncludeIsGuiding(), c.busyWithoutKeys);
        EXPECT_EQ(GuideHelperTool::StopContinueGame(), c.busy);
        EXPECT_EQ(GuideHelperTool::StopContinueGameUntilGameStateHome(), c.busyUntilHome);
        // Back to a bare home screen for the next case.
        UIComponentExtend::Layer(*ui).CacheUIInfo.clear();
        StepUntil([] { return !GameStateManager::IsSwitching(); }, 30);
        // Gives a form that was still loading time to arrive; only then can Form(10001) find it
        // and close it. Left alone, it would open during the next case.
        StepFrames(3);
        if (UGuiForm* dialog = Form(10001)) dialog->Close(true);
        StepFrames(3);
    }
}

TEST_F(GuideHelperToolTest, BeforeTheFirstGameStateTheGameIsBusy) {
    // No state has been entered yet, and this predicate leaves keys out, so the missing state
    // alone makes the game busy.
    EXPECT_TRUE(GuideHelperTool::StopContinueGameNoIncludeIsGuiding());
}

// Two obstacles, a dialog and a key, are removed one at a time. The work has to wait for both,
// which the counter shows by staying at 0 after the first is gone.
TEST_F(GuideHelperToolTest, DeferredWorkRunsOnceWhenTheDialogClosesAndTheKeyIsReleased) {
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    Open(10001);
    GuideHelperTool::StartGuiding(GuideHelperToolKey::GuideUI);
    int runs = 0;
    // The callback refers to a local counter, so it has to run or be dropped before the test ends;
    // the Reset in TearDown comes only after that.
    GuideHelperTool::CallWhenIdle([&] { ++runs; });
    StepFrames(10);
    EXPECT_EQ(runs, 0) << "ran under a dialog";
    Form(10001)->Close(true);
    StepFrames(10);
    EXPECT_EQ(runs, 0) << "ran while a guide holds its key";
    GuideHelperTool::FinishGuiding(GuideHelperToolKey::GuideUI);
    // One frame is enough once the last obstacle is gone. The ten frames after it show that the
    // work is not repeated.
    StepFrames(1);
    EXPECT_EQ(runs, 1);
    StepFrames(10);
    EXPECT_EQ(runs, 1);
}

TEST_F(GuideHelperToolTest, TheHooksWireThePopupQueueAndTheBackKeyToTheKeys) {
    // Before this call the popup queue and the game-state services need not know about the keys.
    // Afterwards a key taken through UIPopupManager shows up in GuideHelperTool and in
    // GameStateServices::Guiding.
    GuideHelperTool::InstallHooks();
    UIPopupManager::StartGuiding(UIPopupManager::StartPopUpGuideKey);
    EXPECT_TRUE(GuideHelperTool::IsGuidingByKey("UIStartPopUp"));
    EXPECT_TRUE(GameStateServices::Guiding());
    // The popup's own key does not count as another guide, so the popup queue does not block
    // itself.
    EXPECT_FALSE(UIPopupManager::IsGuidingExceptType(UIPopupManager::StartPopUpGuideKey));
    UIPopupManager::FinishGuiding(UIPopupManager::StartPopUpGuideKey, true);
    EXPECT_FALSE(GameStateServices::Guiding());
}

TEST_F(GuideHelperToolTest, TheScrollViewIgnoresDragsOnlyWhileTheGuideFormHoldsItsKey) {
    using namespace Platform;
    GameObject& root = *GetHost().Scene().Create("Scroll").Get();
    root.AddComponent<RectTransform>()->sizeDelta = {100.0f, 100.0f};
    GameObject& content = UIBuild::Node(root, "Content");
    auto* c = content.GetComponent<RectTransform>();
    // With anchors and pivot at the top left, a content of 400 in a view of 100 leaves 300 to
    // scroll, so a drag of 60 stays well inside the limits.
    c->anchorMin = c->anchorMax = c->pivot = {0.0f, 1.0f};
    c->sizeDelta = {100.0f, 400.0f};
    auto* scroll = root.AddComponent<ScrollRectCantDragInGuiding>();
    scroll->content = content.Ref();
    scroll->viewport = root.Ref();
    scroll->horizontal = false;
    // Without inertia the content does not coast after release, so its position can be compared
    // with an exact distance.
    scroll->inertia = false;

    const float rest = scroll->ContentPosition().y;
    GuideHelperTool::StartGuiding(GuideHelperToolKey::GuideUI);
    // A second key is held from here to the end, so the later drag succeeds with a guide still
    // running.
    GuideHelperTool::StartGuiding("Other");
    scroll->OnBeginDrag(root);
    // Only the movement is swallowed. Begin and end still reach the scroll view, so its dragging
    // flag is set and cleared as usual.
    scroll->OnDrag(root, {0.0f, 60.0f});
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, rest);
    EXPECT_TRUE(scroll->Dragging()) << "the drag start goes through";
    scroll->OnEndDrag(root);
    EXPECT_FALSE(scroll->Dragging());

    GuideHelperTool::FinishGuiding(GuideHelperToolKey::GuideUI);  // another key does not stop drags
    scroll->OnBeginDrag(root);
    scroll->OnDrag(root, {0.0f, 60.0f});
    scroll->OnEndDrag(root);
    // The content has moved by 60 and not 120, so the drag refused earlier was dropped and not
    // saved up.
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, rest + 60.0f);
}

}  // namespace
}  // namespace QXGame
