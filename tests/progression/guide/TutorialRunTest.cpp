// The first run's tutorial in a whole game on the shipped content, with the real strong guides:
// the scouting guide's three-card draw, then the guide to the first broadcast step by step (the
// anchor list, the live tab, the platform's Start, the scene guide's line, the guided scene,
// auto-assign, Start), the broadcast to its settlement, the claim into the second story and the
// home with the mission tracker's finger; and a player who quits somewhere on the way and starts
// again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/LiveProxy.h"
#include "anchors_live/screens/AnchorListUI.h"
#include "anchors_live/setup/LiveChooseSceneUI.h"
#include "anchors_live/setup/LiveSettlementUI.h"
#include "core/boot/BootFixture.h"
#include "core/data/UserProxy.h"
#include "progression/guide/GuideManager.h"
#include "progression/guide/GuideUI.h"
#include "ui/GameItemManager.h"

namespace QXGame::Testing {
namespace {

constexpr int32_t Form(UIFormType t) { return static_cast<int32_t>(t); }
constexpr int32_t kDialog = 0;

// One guide step as the player meets it: a dialog (tapped anywhere) or a finger on a form's node.
struct GuideStep {
    int32_t id;
    int32_t form;        // kDialog for a dialog step
    const char* target;  // the finger's main target under that form
};

// The guide to the first broadcast, from the anchor list after the guided draw.
const std::vector<GuideStep> kBroadcastGuide = {
    {8, kDialog, ""},
    {3, Form(UIFormType::BottomFunctionTabUI), "Bar/Tabs/Live"},
    {4, Form(UIFormType::LiveChoosePlatformUI), "StartButton"},
    {1, kDialog, ""},
    {5, Form(UIFormType::LiveChooseSceneUI), "Cards/LiveSceneCell_0"},
    {11, Form(UIFormType::LiveChooseAnchorUI), "AutoAssignButton"},
    {12, Form(UIFormType::LiveChooseAnchorUI), "StartButton"},
};

class TutorialRunTest : public ShippedBootFixture {
protected:
    void TearDown() override {
        GuideManager::Reset();
        ShippedBootFixture::TearDown();
    }
    // A run whose guides are the game's own (the fixture records guide starts instead). The
    // launch page's button was pressed in an earlier run, so a start with no anchor signed goes
    // straight to the anchor list and its draw guide.
    void StartRunWithGuides() {
        SeedButtonPressedEarlier();
        GameStateServices::ExecuteGuide = nullptr;
        GuideManager::Reset();
        ASSERT_TRUE(StartShippedRun());
        BootToMainGame(false);
        ASSERT_TRUE(StepUntil([] { return GameStateManager::IsGameState() && !GameStateManager::IsSwitching(); }, 1200));
    }
    void Restart() {
        NextRun(3600 * 1000);
        StartRunWithGuides();
    }

    GuideUI* GuideForm() { return dynamic_cast<GuideUI*>(Driver().FindForm(Form(UIFormType::GuideUI))); }
    // The guide form shows step `id`, ready for the player's tap.
    bool Showing(int32_t id) {
        GuideUI* form = GuideForm();
        if (!form || form->GuideID() != id || !form->UIAnimationFinish() || GuideManager::CurrentGuideId() != id) return false;
        if (form->dialogCell && form->dialogCell->gameObject()->ActiveSelf()) return !form->dialogCell->IsTyping();
        return GuideManager::Pointing().has_value();
    }
    void WaitFor(int32_t id, double seconds = 10.0) {
        ASSERT_TRUE(StepUntil([&] { return Showing(id); }, static_cast<int>(seconds * 60)))
            << "guide " << id << " did not show; the running guide is " << GuideManager::CurrentGuideId();
    }
    // Waits for the step and taps where its finger points (or anywhere on a dialog).
    void Follow(const GuideStep& s) {
        SCOPED_TRACE("guide " + std::to_string(s.id));
        WaitFor(s.id);
        if (s.form == kDialog) {
            ASSERT_FALSE(GuideForm()->fingerCell->gameObject()->ActiveSelf());
            ASSERT_TRUE(Driver().Click(Form(UIFormType::GuideUI), "Button").ok);
            return;
        }
        const std::optional<GuidePointing> p = GuideManager::Pointing();
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->formId, s.form);
        EXPECT_EQ(p->targetPath, s.target);
        const DriverResult r = Driver().Click(p->formId, p->buttonPath);
        ASSERT_TRUE(r.ok) << r.reason;
    }
    void Tap(UIFormType form, const char* node) {
        const DriverResult r = Driver().Click(Form(form), node);
        ASSERT_TRUE(r.ok) << node << ": " << r.reason;
    }
    bool Active(UIFormType form, const std::string& node) {
        std::optional<FormDescription> d = Driver().Describe(Form(form));
        const WidgetInfo* w = d ? Node(*d, node) : nullptr;
        return w && w->active;
    }

    // The start-up draw guide: the greeting, the draw button, the three-card draw, its reveals and
    // the results back to the anchor list.
    void PlayGuidedDraw() {
        Follow({6, kDialog, ""});
        Follow({2, Form(UIFormType::AnchorDataShowUI), "DrawCardEnterButton"});
        Follow({7, Form(UIFormType::DrawCardUI), "MultiDraw"});
        ASSERT_TRUE(StepUntil(
            [&] {
                if (FormOpen(UIFormType::DrawCardSettlementUI)) return true;
                if (Frame() % 30 == 0) Driver().Click(Form(UIFormType::DrawCardProcessUI), "TapArea");
                return false;
            },
            60 * 60));
        StepSeconds(1.0);
        Tap(UIFormType::DrawCardSettlementUI, "GuideClaim");
    }
    void PlayBroadcastGuideTo(size_t steps) {
        for (size_t i = 0; i < steps; ++i) {
            Follow(kBroadcastGuide[i]);
            if (HasFailure()) return;
        }
    }
    void UntilSettlementPage() {
        ASSERT_TRUE(Driver().UntilForm(Form(UIFormType::LiveSettlement), 300.0));
        StepSeconds(1.0);
    }
    LiveSettlementUI* Settlement() { return dynamic_cast<LiveSettlementUI*>(Driver().FindForm(Form(UIFormType::LiveSettlement))); }
    // Taps through a story, taking the first choice where one is offered, until its form closes.
    void PlayStoryToEnd() {
        ASSERT_TRUE(Driver().UntilForm(Form(UIFormType::PlotUI), 5.0));
        for (int taps = 0; taps < 40 && FormOpen(UIFormType::PlotUI); ++taps) {
            StepSeconds(3.0);
            if (!FormOpen(UIFormType::PlotUI)) break;
            if (Active(UIFormType::PlotUI, "Dialog/Choices/Choice1")) Tap(UIFormType::PlotUI, "Dialog/Choices/Choice1");
            else if (Active(UIFormType::PlotUI, "Transition/Tap")) Tap(UIFormType::PlotUI, "Transition");
            else Tap(UIFormType::PlotUI, "Dialog");
        }
        ASSERT_TRUE(StepUntil([&] { return !FormOpen(UIFormType::PlotUI); }, 300));
    }

    static std::vector<int32_t> Signed() {
        std::vector<int32_t> ids;
        for (AnchorData* a : ProxyManager::AnchorProxy()->GetAllUnlockAnchorDataList()) ids.push_back(a->id);
        return ids;
    }
    static int64_t Count(GameItemType t) { return GameItemManager::GetItemCount(t); }
    static int64_t Fans() { return UserProxy::UserData()->GetFans(); }
};

TEST_F(TutorialRunTest, TheGuidedDrawLeadsThroughTheFirstBroadcastAndTheSecondStoryToTheHome) {
    StartRunWithGuides();
    ASSERT_EQ(GameStateManager::CurrentStateName(), "GameState_Anchor");
    PlayGuidedDraw();
    ASSERT_FALSE(HasFailure());
    const std::vector<int32_t> team = Signed();
    ASSERT_EQ(team.size(), 3u) << "the guided draw signs three anchors";

    // Back on the anchor list, the guide to the first broadcast begins over the signed anchors only.
    WaitFor(8);
    auto* list = dynamic_cast<AnchorDataShowUI*>(Driver().FindForm(Form(UIFormType::AnchorDataShowUI)));
    ASSERT_NE(list, nullptr);
    std::vector<int32_t> listed;
    for (const DRAnchor* row : list->panel->Rows()) listed.push_back(row->Id);
    EXPECT_EQ(listed, team);
    EXPECT_FALSE(ProxyManager::AnchorProxy()->IsGuiding) << "the list consumed the draw guide's mark";

    const int64_t freePower = Count(GameItemType::FreeLivePower);
    PlayBroadcastGuideTo(kBroadcastGuide.size());
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(GuideManager::CurrentGuideId(), -1) << "the chain ends at the anchor choice's Start";
    EXPECT_TRUE(ProxyManager::LiveProxy()->IsNewPlayerGuide) << "the guided scene marks the broadcast";
    ASSERT_TRUE(Driver().UntilForm(Form(UIFormType::LiveUI), 10.0));
    EXPECT_EQ(Count(GameItemType::FreeLivePower), freePower - 1);

    UntilSettlementPage();
    Tap(UIFormType::LiveSettlement, "ScorePanel/ContinueButton");
    StepSeconds(1.0);
    LiveSettlementUI* settlement = Settlement();
    ASSERT_TRUE(settlement && settlement->Rewards());
    const std::vector<GameItemData> rewards = *settlement->Rewards();
    std::map<std::pair<GameItemType, std::vector<int32_t>>, int64_t> before, paid;
    for (const GameItemData& r : rewards) {
        before[{r.GameItemType, r.CustomDataInt}] = GameItemManager::GetItemCount(r.GameItemType, r.CustomDataInt);
        paid[{r.GameItemType, r.CustomDataInt}] += r.Count;
    }
    const int64_t fans = Fans();
    Tap(UIFormType::LiveSettlement, "RewardPanel/ClaimButton");
    StepSeconds(0.5);
    for (const auto& [key, amount] : paid)
        EXPECT_EQ(GameItemManager::GetItemCount(key.first, key.second) - before[key], amount)
            << "reward of item type " << static_cast<int>(key.first);
    EXPECT_GT(Fans(), fans);
    EXPECT_FALSE(ProxyManager::LiveProxy()->IsNewPlayerGuide) << "the claim ends the guided broadcast";

    // The second story, then home, where the tracker's finger opens the first training plan.
    EXPECT_EQ(GameStateManager::CurrentStateName(), "GameState_Plot");
    PlayStoryToEnd();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(StepUntilState("GameState_Home"));
    Follow({18, Form(UIFormType::UIMainForm), "MissionInfo/TaskRound"});
    EXPECT_TRUE(Driver().UntilForm(Form(UIFormType::TrainingPlansUI), 5.0));
    EXPECT_EQ(GuideManager::CurrentGuideId(), -1);
    EXPECT_EQ(Signed(), team);
}

TEST_F(TutorialRunTest, NothingUnderAGuideStepCanBePressed) {
    StartRunWithGuides();
    // The greeting and then the finger on the draw button lie over the list of every anchor: a
    // cell pressed under them would take the list (and the guide's form) away.
    for (int32_t step : {6, 2}) {
        SCOPED_TRACE("guide " + std::to_string(step));
        WaitFor(step);
        const std::optional<FormDescription> d = Driver().Describe(Form(UIFormType::AnchorDataShowUI));
        ASSERT_TRUE(d.has_value());
        // Only the finger's target takes a tap (through the guide's tap area over it).
        const std::optional<GuidePointing> finger = GuideManager::Pointing();
        int cells = 0;
        for (const WidgetInfo& w : d->widgets) {
            if (w.kind != WidgetKind::Button || !w.active) continue;
            if (finger && w.path.rfind(finger->targetPath, 0) == 0) continue;
            cells += w.path.find("AnchorDataShowCell_") != std::string::npos;
            EXPECT_FALSE(w.clickable) << w.path;
        }
        EXPECT_GE(cells, 9) << "the list shows every anchor before the first draw";
        if (step == 6) Follow({6, kDialog, ""});
    }
}

// A player who quits on the way and starts an hour later. Guides are not saved: a start with no
// anchor signed goes back to the anchor list and its draw guide; once the draw has signed the
// first anchor a start goes home, where the tracker's finger waits. Only what the draw and a
// claimed settlement granted is kept, once; a broadcast left unclaimed pays nothing.
struct QuitPoint {
    const char* name;
    size_t broadcastSteps;  // steps of the broadcast guide followed before quitting
    bool drawn;
    bool onAir;
    bool claimed;
    const char* resumesIn;
    int32_t resumedGuide;
};
// gtest names the case by its quit point instead of dumping the struct's bytes.
void PrintTo(const QuitPoint& q, std::ostream* os) { *os << q.name; }

class TutorialQuitTest : public TutorialRunTest, public ::testing::WithParamInterface<QuitPoint> {};

TEST_P(TutorialQuitTest, StartingAgainResumesAtASensibleStepWithNothingLostOrPaidTwice) {
    const QuitPoint& q = GetParam();
    StartRunWithGuides();
    WaitFor(6);
    const int64_t tickets = Count(GameItemType::CardTicket);
    std::vector<int32_t> team;
    int64_t freePower = Count(GameItemType::FreeLivePower);
    int64_t diamonds = Count(GameItemType::Diamond);
    int64_t fans = Fans();
    if (q.drawn) {
        PlayGuidedDraw();
        ASSERT_FALSE(HasFailure());
        team = Signed();
        PlayBroadcastGuideTo(q.broadcastSteps);
        ASSERT_FALSE(HasFailure());
        if (q.onAir) {
            ASSERT_TRUE(Driver().UntilForm(Form(UIFormType::LiveUI), 10.0));
            StepSeconds(3.0);
            freePower = Count(GameItemType::FreeLivePower);
        }
        if (q.claimed) {
            UntilSettlementPage();
            Tap(UIFormType::LiveSettlement, "ScorePanel/ContinueButton");
            StepSeconds(1.0);
            Tap(UIFormType::LiveSettlement, "RewardPanel/ClaimButton");
            ASSERT_TRUE(Driver().UntilForm(Form(UIFormType::PlotUI), 5.0));
            diamonds = Count(GameItemType::Diamond);
            fans = Fans();
            ASSERT_GT(diamonds, 0) << "the first broadcast's rewards hold diamonds";
        }
    }

    Restart();
    EXPECT_EQ(GameStateManager::CurrentStateName(), q.resumesIn);
    WaitFor(q.resumedGuide);
    EXPECT_EQ(Signed(), team);
    EXPECT_EQ(Count(GameItemType::CardTicket), q.drawn ? tickets - 3 : tickets) << "no second top-up, no lost ticket";
    EXPECT_EQ(Count(GameItemType::FreeLivePower), freePower);
    EXPECT_EQ(Count(GameItemType::Diamond), diamonds);
    EXPECT_EQ(Fans(), fans);

    // With no anchor signed the tutorial plays again from its draw to the home.
    if (!q.drawn) {
        PlayGuidedDraw();
        PlayBroadcastGuideTo(kBroadcastGuide.size());
        ASSERT_FALSE(HasFailure());
        UntilSettlementPage();
        Tap(UIFormType::LiveSettlement, "ScorePanel/ContinueButton");
        StepSeconds(1.0);
        Tap(UIFormType::LiveSettlement, "RewardPanel/ClaimButton");
        PlayStoryToEnd();
        ASSERT_TRUE(StepUntilState("GameState_Home"));
        WaitFor(18);
        EXPECT_EQ(Signed().size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    QuitPoints, TutorialQuitTest,
    ::testing::Values(QuitPoint{"AtTheDrawGuidesGreeting", 0, false, false, false, "GameState_Anchor", 6},
                      QuitPoint{"AtThePlatformsFinger", 2, true, false, false, "GameState_Home", 18},
                      QuitPoint{"DuringTheBroadcast", kBroadcastGuide.size(), true, true, false, "GameState_Home", 18},
                      QuitPoint{"InTheSecondStoryAfterTheClaim", kBroadcastGuide.size(), true, true, true, "GameState_Home",
                                18}),
    [](const ::testing::TestParamInfo<QuitPoint>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace QXGame::Testing
