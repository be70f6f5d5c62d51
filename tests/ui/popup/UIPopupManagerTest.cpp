// The popup queue: what it opens, in what order, when it waits (guides, dialogs, the form
// queue), the identity of its actions and the facility rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "core/time/TimeManager.h"
#include "core/tools/CUtility.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "tables/Constant.h"
#include "ui/FormTestFixture.h"
#include "ui/popup/UIPopupManager.h"

namespace QXGame::Testing {
namespace {

// Drives the static popup queue with a small guide system of its own. Three hooks set in SetUp
// keep the names of the running guides and write starts and finishes into one event log, and the
// offline entry writes to the same log, so a test can read the whole order from a single list. A
// queued action waits while another guide runs or a dialog is open, and the tests open and lift
// such blocks between frames. Settings live in a memory file system, where the time of the last
// popup is stamped.
constexpr int32_t kDialog = 10106;

class UIPopupManagerTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        prefs = std::make_unique<Platform::PreferenceStore>(fs, "/data");
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        // A raw pointer into the fixture: TearDown sets it back to null before the settings object
        // is destroyed.
        GameEntry::Setting = settings.get();
        UIPopupManager::Reset();
        // The hooks capture this fixture, so they may only be called while it lives; TearDown
        // resets the manager first.
        UIPopupManager::StartGuiding = [this](std::string_view key) {
            guides.insert(std::string(key));
            popups.Add("start " + std::string(key));
        };
        UIPopupManager::FinishGuiding = [this](std::string_view key, bool) {
            guides.erase(std::string(key));
            popups.Add("finish " + std::string(key));
        };
        // The caller's own guide must not count as a block. With only UIStartPopUp running and
        // passed as the exception the answer is false; once SomeGuide is added it is true.
        UIPopupManager::IsGuidingExceptType = [this](std::string_view except) {
            for (const std::string& g : guides)
                if (g != except) return true;
            return false;
        };
        AddForm(TestForm(kDialog, "Dialog", true));
    }
    void TearDown() override {
        UIPopupManager::Reset();
        GameEntry::Setting = nullptr;
        FormFixture::TearDown();
    }
    // The offline-income entry as the business feature plugs it in: pops while cash waits.
    void AddOfflineEntry() {
        // An entry is a name, a condition and an opening action. The building type is ignored
        // here, as offline income does not depend on it.
        UIPopupManager::AddStartPopup({"OfflineProfitUI", [this](BuildingType) { return offlineCash > 0; },
                                       [this](BuildingType) {
                                           popups.Add("offline");
                                           UIComponentExtend::OpenUIForm(*ui, kDialog);
                                       }});
    }
    // Gives -1 when no time has been stamped yet.
    int64_t Stamp() { return CUtility::GetLong(Constant::Setting::LastUIPopOutTimeStamp, -1); }

    // Declared in order of dependence: members are destroyed in reverse, so the settings go before
    // the preference store they refer to.
    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
    std::set<std::string> guides;
    EventLog popups;
    int64_t offlineCash = 0;
};

TEST_F(UIPopupManagerTest, StartOfGameOpensWhatHoldsThenFinishesItsGuideAndStampsTheTime) {
    struct Case {
        int64_t cash;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"start UIStartPopUp", "finish UIStartPopUp"}},
        {5000, {"start UIStartPopUp", "offline", "finish UIStartPopUp"}},
    };
    AddOfflineEntry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        popups.Clear();
        // Clears the stamp of the round before; without this the check for -1 below would see the
        // old time.
        settings->RemoveSetting(Constant::Setting::LastUIPopOutTimeStamp);
        offlineCash = c.cash;
        UIPopupManager::UIPopup(StartType::Cold);
        StepFrames(3);
        EXPECT_EQ(Form(kDialog) != nullptr, c.cash > 0);
        // The finishing action, too, waits for the screen: it runs once the dialog has closed.
        if (Form(kDialog)) {
            EXPECT_EQ(popups.events.back(), "offline");
            // The stamp is still missing while the dialog is open, because it is written only when
            // the finishing action runs.
            EXPECT_EQ(Stamp(), -1);
            UIComponentExtend::CloseUIForm(*ui, kDialog);
            StepFrames(3);
        }
        // Without cash the entry is skipped but the guide is still started and finished; with 5000
        // the offline popup lies between the two.
        EXPECT_EQ(popups.events, c.expected);
        EXPECT_EQ(Stamp(), TimeManager::NowTimeStampSeconds());
        EXPECT_TRUE(UIPopupManager::PendingActions().empty());
    }
}

TEST_F(UIPopupManagerTest, WaitsForOtherGuidesDialogsAndQueuedFormsBeforeEachAction) {
    AddOfflineEntry();
    offlineCash = 5000;
    // Each blocker brings its own way to be lifted, so one loop can check both kinds.
    struct Blocker {
        const char* name;
        std::function<void()> block;
        std::function<void()> release;
    };
    const Blocker blockers[] = {
        {"another guide", [this] { guides.insert("SomeGuide"); }, [this] { guides.erase("SomeGuide"); }},
        {"an open dialog", [this] { UIComponentExtend::OpenUIForm(*ui, kDialog); },
         [this] { UIComponentExtend::CloseUIForm(*ui, kDialog); }},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.name);
        popups.Clear();
        b.block();
        // Gives the dialog time to open, so that it is already in the way when the popups are
        // queued.
        StepFrames(2);
        UIPopupManager::UIPopup();
        // Thirty frames are ten times what the queue needs once it is free, so silence here means
        // it is waiting.
        StepFrames(30);
        // The guide starts at once even when blocked; only the queued actions are held back.
        EXPECT_EQ(popups.events, std::vector<std::string>{"start UIStartPopUp"});
        b.release();
        StepFrames(3);
        EXPECT_EQ(popups.events, (std::vector<std::string>{"start UIStartPopUp", "offline"}));
        // In the dialog case this is a second opening of the same form: the release closed the
        // first and the offline entry opened it again.
        EXPECT_NE(Form(kDialog), nullptr);
        UIComponentExtend::CloseUIForm(*ui, kDialog);
        StepFrames(3);
        EXPECT_EQ(popups.events, (std::vector<std::string>{"start UIStartPopUp", "offline", "finish UIStartPopUp"}));
    }
}

TEST_F(UIPopupManagerTest, ANewDayWhileWaitingAddsItsEntryButNotASecondFinish) {
    AddOfflineEntry();
    offlineCash = 5000;
    guides.insert("SomeGuide");
    UIPopupManager::UIPopup();
    StepFrames(2);
    UIPopupManager::NextDayOpenUI();
    // The first call queued the offline entry and the finish. The new day adds its offline entry
    // after them, while its finish is the action already waiting and is not added again. The
    // blocked entry stays at the front until it may run.
    ASSERT_EQ(UIPopupManager::PendingActions().size(), 3u);
    EXPECT_EQ(UIPopupManager::PendingActions()[1], UIPopupManager::FinishAction());
    guides.erase("SomeGuide");
    // Each action waits for the dialog the one before it opened.
    StepFrames(3);
    // The guide is started twice but its name is kept in a set, so the single finish is enough to
    // clear it.
    EXPECT_EQ(popups.events, (std::vector<std::string>{"start UIStartPopUp", "start UIStartPopUp", "offline"}));
    // With the dialog gone the finish runs and opens nothing, so the new day's entry can follow
    // within the same few frames.
    UIComponentExtend::CloseUIForm(*ui, kDialog);
    StepFrames(3);
    EXPECT_EQ(popups.events.back(), "offline") << "the finish ran, then the new day's dialog opened";
    UIComponentExtend::CloseUIForm(*ui, kDialog);
    StepFrames(3);
    EXPECT_EQ(std::count(popups.events.begin(), popups.events.end(), "offline"), 2);
    EXPECT_EQ(std::count(popups.events.begin(), popups.events.end(), "finish UIStartPopUp"), 1);
    EXPECT_TRUE(UIPopupManager::PendingActions().empty());
}

TEST_F(UIPopupManagerTest, TheSameActionIsQueuedOnceAndOneRoutineRuns) {
    guides.insert("SomeGuide");  // keep the routine waiting
    int runs = 0;
    // An action is compared by the handle MakeAction returns, not by what it does, so the handle
    // must be kept to be recognised as a duplicate.
    const UIPopupManager::OpenAction action = UIPopupManager::MakeAction([&] { ++runs; });
    UIPopupManager::EnqueueUIOpenAction(action);
    UIPopupManager::EnqueueUIOpenAction(action);
    UIPopupManager::EnqueueUIOpenAction(nullptr);
    UIPopupManager::EnqueueUIOpenAction(UIPopupManager::MakeAction({}));
    // A second callable doing the same is another action.
    UIPopupManager::EnqueueUIOpenAction(UIPopupManager::MakeAction([&] { ++runs; }));
    // Of five calls two leave something behind: the repeated handle, the null and the empty
    // callable are all dropped.
    EXPECT_EQ(UIPopupManager::PendingActions().size(), 2u);
    UIPopupManager::StartUIPopUI();
    // The second start must find the first routine still waiting and add none of its own.
    UIPopupManager::StartUIPopUI();
    StepFrames(2);
    guides.clear();
    StepFrames(3);
    EXPECT_EQ(runs, 2) << "two routines would have run each action twice";
}

TEST_F(UIPopupManagerTest, FacilityPopupsRotateTheThirdTierAndHonourTheCoolDown) {
    std::vector<std::string> opened;
    // The name is captured by value because the loop variable changes, while opened is captured by
    // reference, so these entries may only run inside this test.
    for (const char* name : {"A", "B", "C"})
        UIPopupManager::AddFacilityPopup(2, {name, [](BuildingType) { return true; },
                                             [&opened, name](BuildingType) { opened.push_back(name); }});
    const int64_t now = TimeManager::NowTimeStampSeconds();
    // The rotation moves on before it picks, so the first to open is the second entry, B. After C
    // it wraps round to A.
    for (const char* expected : {"B", "C", "A", "B"}) {
        SCOPED_TRACE(expected);
        // Sets the last popup 210 seconds back in each round, which is just enough for the
        // cool-down to have passed.
        CUtility::SetLong(Constant::Setting::LastUIPopOutTimeStamp, now - 210);
        UIPopupManager::UIPopup_InOutFacility(BuildingType::None);
        StepFrames(3);
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back(), expected);
    }
    // Within the cool-down nothing pops.
    const size_t before = opened.size();
    // One second less than the 210 that was enough above, so the two values pin the limit from
    // both sides.
    CUtility::SetLong(Constant::Setting::LastUIPopOutTimeStamp, now - 209);
    UIPopupManager::UIPopup_InOutFacility(BuildingType::None);
    StepFrames(3);
    EXPECT_EQ(opened.size(), before);
}

}  // namespace
}  // namespace QXGame::Testing
