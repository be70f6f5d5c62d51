// The anchor choice: the picker's order by match, the seats and which one is current after each
// seating, unseating and swapping from the picker, auto-assign, and Start through the transition
// (the power looked at again, spent once, the broadcast form asked for with the record).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anchors_live/setup/LiveSetupWidgets.h"
#include "anchors_live/setup/SetupFixture.h"
#include "core/data/DataTableAccess.h"
#include "core/framework/EventManager.h"
#include "platform/ui/UICanvas.h"
#include "tables/Constant.h"

namespace QXGame::LiveSetupTest {
namespace {

using T = GameItemType;

// Opens the anchor choice with a prepared record and works it by taps. The record, the seat
// widgets and the picker are three views of one seating, so the helpers read each of them
// separately.
class LiveChooseAnchorTest : public SetupFixture {
protected:
    // The base rows come first and anchors 9 and 10 are added to them, which gives the picker
    // enough anchors for close calls in the order and for five seats.
    void FillTables() override {
        SetupFixture::FillTables();
        // 9: Cute, Summer, 100 + 50; 10: Cute, Daily, 50 + 30.
        AddRows<DRAnchor>({LiveAnchor(9, 100, 50, 1, {2}, {1, 1, 1, 1, 1}), LiveAnchor(10, 50, 30, 1, {1}, {1, 1, 1, 1, 1})});
    }
    // A record on platform 1 and scene `sceneId` at `level` (its assistant seats: level 1 one,
    // level 2 two, a locked scene none).
    LiveSceneDataPtr Record(int32_t sceneId, int32_t level) {
        // The level is written into the proxy's own scene data and the record keeps a pointer to
        // it. A second record for the same scene therefore changes the first one's level too.
        LiveSceneDataPtr record = LiveSceneData::Create(GameTableRow<DRLivePlatform>(1));
        LiveSceneUnlockData& scene = Live().GetLiveSceneUnlockData(sceneId);
        scene.Level = level;
        record->LiveSceneUnlockData = &scene;
        return record;
    }
    // Returns after the opening animations, so scales and positions have settled. Null when the
    // form did not open, which callers check.
    LiveChooseAnchorUI* OpenWith(const LiveSceneDataPtr& record) {
        auto* form = OpenForm<LiveChooseAnchorUI>(kAnchor, Bag(record));
        StepSeconds(0.5f);  // the seats' pop-in and the picker's entrance
        return form;
    }
    // Reads the order from the picker's own list, not from the object tree, so it is the sorted
    // order as the widget holds it.
    std::vector<int32_t> PickerOrder(const LiveChooseAnchorUI& form) {
        std::vector<int32_t> ids;
        for (const AnchorData* a : form.anchorSelectContent.Get()->Anchors()) ids.push_back(a->id);
        return ids;
    }
    // Maps one running index onto two rows of nodes: 0 to 2 are the main seats, and from 3 on the
    // assistants count from 0 again, so seat 4 is AssistantSlot1.
    std::string Seat(int32_t index) { return index < 3 ? "Slots/Main/Slot" + std::to_string(index) : "Slots/Assistants/AssistantSlot" + std::to_string(index - 3); }
    // The assertion leaves this helper only; the test goes on with the failure recorded.
    void TapSeat(int32_t index) { ASSERT_TRUE(Tap(kAnchor, Seat(index)).Accepted()) << Seat(index); }
    // Taps the anchor's picker cell. What that does depends on the current seat, so tests tap a
    // seat first when it matters which one is filled.
    void TapAnchor(int32_t id) {
        const Platform::InputResult r = Tap(kAnchor, "AnchorSelect/ScrollView/Content/Anchor_" + std::to_string(id));
        ASSERT_TRUE(r.Accepted()) << id << ": " << r.reason;
    }
    // Index of the seat the record holds as current, or -1 when it holds none or something other
    // than a seat widget.
    int32_t Current(const LiveSceneData& record) {
        auto* slot = dynamic_cast<AnchorSlotWidget*>(record.CurrentAnchorSlot);
        return slot ? slot->Index : -1;
    }
    // The anchor seated in each seat, 0 for an empty one.
    std::vector<int32_t> Seated(const LiveChooseAnchorUI& form) {
        std::vector<int32_t> ids;
        for (const AnchorSlotWidget* slot : form.anchorSlotContent.Get()->AllSlots()) {
            // A seat may have no record or a record without an anchor; both read as 0, which is no
            // anchor's id here.
            const LiveAnchorData* rec = slot->GetLiveAnchorData();
            ids.push_back(rec && rec->AnchorData ? rec->AnchorData->id : 0);
        }
        return ids;
    }
};

// The sort key is the match percentage times charm plus talent. A matching style counts 60 and a
// matching dance 40, so on scene 102 anchor 9 keeps just the dance: 40 x 150 = 6000. Anchors 1, 6
// and 10 have key 0 there and stay in roster order, which needs a stable sort.
TEST_F(LiveChooseAnchorTest, ThePickerListsTheBestMatchFirstByPercentTimesCharmAndTalent) {
    struct Case {
        const char* rule;
        int32_t scene;
        std::vector<int32_t> order;
    };
    for (int32_t id : {1, 6, 7, 8, 9, 10}) Owned(id);
    for (const Case& c : std::vector<Case>{
             // 101 wants Cute or Elegant, Daily. 9: 60 x 150 = 9000 before 10: 100 x 80 = 8000.
             {"a bigger sum beats a better match: 6 (15000), 7 (12000), 9 (9000), 10 (8000), 8 (4800), then no match",
              101, {6, 7, 9, 10, 8, 1}},
             // 102 wants Sexy, Summer: 9 and 7 match the dance, 8 the style; 6, 10 and 1 nothing.
             {"equal keys, among them every anchor without a match, keep the roster's order", 102, {7, 8, 9, 1, 6, 10}}}) {
        SCOPED_TRACE(c.rule);
        LiveChooseAnchorUI* form = OpenWith(Record(c.scene, 1));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(PickerOrder(*form), c.order);
        // The form has to be gone before the next case opens it with another scene.
        form->Close();
        StepFrames(2);
    }
}

// Anchor 6 matches both wishes, 8 the dance alone and 1 neither. That gives 100, 40 and no badge,
// and each tag without a match fades to 0.35 on its own.
TEST_F(LiveChooseAnchorTest, APickerCellShowsTheMatchAndFadesTheTagsTheSceneDoesNotWant) {
    for (int32_t id : {6, 8, 1}) Owned(id);
    LiveChooseAnchorUI* form = OpenWith(Record(101, 1));
    ASSERT_NE(form, nullptr);
    struct Case {
        int32_t anchor;
        const char* percent;  // empty: hidden
        float personalAlpha, dancingAlpha;
    };
    for (const Case& c : {Case{6, "+100%", 1.0f, 1.0f}, Case{8, "+40%", 0.35f, 1.0f}, Case{1, "", 0.35f, 0.35f}}) {
        SCOPED_TRACE(c.anchor);
        const std::string cell = "AnchorSelect/ScrollView/Content/Anchor_" + std::to_string(c.anchor);
        Platform::GameObject* badge = Node(kAnchor, cell + "/HotPercent");
        EXPECT_EQ(Shown(badge), *c.percent != '\0');
        if (*c.percent) {
            EXPECT_EQ(TextAt(kAnchor, cell + "/HotPercent/Percent"), c.percent);
        }
        EXPECT_FLOAT_EQ(Node(kAnchor, cell + "/Tags/PersonalStyle")->GetComponent<Platform::CanvasGroup>()->alpha, c.personalAlpha);
        EXPECT_FLOAT_EQ(Node(kAnchor, cell + "/Tags/DancingStyle")->GetComponent<Platform::CanvasGroup>()->alpha, c.dancingAlpha);
    }
}

// After a seating the search goes right from the current seat and then starts at seat 0. With 3
// and 4 taken, seating in 2 finds nothing to the right and lands on 0.
TEST_F(LiveChooseAnchorTest, SeatingMovesTheCurrentSeatToTheNextEmptyOneRightFirstThenFromTheLeft) {
    for (int32_t id : {6, 7, 8, 9, 10}) Owned(id);
    struct Case {
        const char* rule;
        std::vector<std::pair<int32_t, int32_t>> before;  // (seat, anchor) seated first
        int32_t current;
        int32_t next;
    };
    for (const Case& c : std::vector<Case>{
             {"the next empty seat to the right", {}, 2, 3},
             {"none to the right: the lowest empty seat on the left", {{3, 9}, {4, 10}}, 2, 0},
             {"every seat full: the current seat stays", {{0, 7}, {1, 8}, {3, 9}, {4, 10}}, 2, 2}}) {
        SCOPED_TRACE(c.rule);
        // Level 2 gives two assistant seats, so there are 3 + 2 = 5 seats and both directions of
        // the search have room.
        LiveSceneDataPtr record = Record(101, 2);
        LiveChooseAnchorUI* form = OpenWith(record);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->anchorSlotContent.Get()->AllSlots().size(), 5u);
        EXPECT_EQ(Current(*record), 0) << "an opening starts on seat 0";
        // Each seating moves the current seat, so the wanted seat is tapped before every anchor
        // instead of trusting where the last one ended.
        for (auto [seat, anchor] : c.before) {
            TapSeat(seat);
            TapAnchor(anchor);
        }
        // The preparation left the current seat somewhere else, so it is chosen again here.
        TapSeat(c.current);
        EXPECT_TRUE(Shown(Node(kAnchor, Seat(c.current) + "/Highlight")));
        TapAnchor(6);
        EXPECT_EQ(Current(*record), c.next);
        EXPECT_TRUE(Shown(Node(kAnchor, Seat(c.next) + "/Highlight")));
        // Anchor 6 always goes to seat 2 in these cases and matches scene 101 fully, so the badge
        // proves who was seated whatever seat is current now.
        EXPECT_EQ(TextAt(kAnchor, Seat(2) + "/HotPercent/Percent"), "+100%");
        form->Close();
        StepFrames(2);
    }
}

// One tap on a picker cell has three outcomes: it seats a free anchor, unseats the one in the
// current seat, or trades places with one seated elsewhere. The test goes through all three on one
// form, so every step builds on the seating before it.
TEST_F(LiveChooseAnchorTest, ThePickerUnseatsTheCurrentSeatsAnchorAndSwapsOneSeatedElsewhere) {
    for (int32_t id : {6, 7, 8}) Owned(id);
    LiveSceneDataPtr record = Record(101, 1);
    LiveChooseAnchorUI* form = OpenWith(record);
    ASSERT_NE(form, nullptr);
    TapAnchor(6);  // seat 0, then seat 1 is current
    TapAnchor(7);  // seat 1
    // Level 1 gives one assistant seat, hence four entries; 0 marks an empty seat.
    ASSERT_EQ(Seated(*form), (std::vector<int32_t>{6, 7, 0, 0}));

    // Seat 2 is current now: pick seat 1 and tap its anchor.
    TapSeat(1);
    TapAnchor(7);
    EXPECT_EQ(Seated(*form), (std::vector<int32_t>{6, 0, 0, 0}));
    EXPECT_EQ(Current(*record), 1) << "the emptied seat stays current";
    EXPECT_FALSE(Shown(Node(kAnchor, Seat(1) + "/HotPercent")));
    // The picker cell has to lose its mark together with the seat, or the anchor would still look
    // taken.
    EXPECT_FALSE(Shown(Node(kAnchor, "AnchorSelect/ScrollView/Content/Anchor_7/Selected")));

    TapAnchor(7);  // seat 1 again
    TapSeat(0);
    // Lets the bounce of the last seating run out, so a scale other than 1 after the next tap can
    // come from the swap alone.
    StepSeconds(1.0f);
    TapAnchor(7);  // 7 moves from seat 1 to seat 0; 6 takes seat 1
    StepFrames(2);
    EXPECT_EQ(Seated(*form), (std::vector<int32_t>{7, 6, 0, 0}));
    EXPECT_NE(Node(kAnchor, Seat(0))->LocalScale().x, 1.0f) << "seat 0 was emptied by the move and bounces as it fills";
    EXPECT_FLOAT_EQ(Node(kAnchor, Seat(1))->LocalScale().x, 1.0f) << "seat 1 changed hands without being empty";
    // A swap must move the two records, not add new ones: still two after three seatings, one
    // removal and the trade.
    EXPECT_EQ(record->LiveAnchorDataList.size(), 2u);
}

// Seats are filled in index order with the picker's best first: 6 (15000), 7 (12000) and 10 (8000)
// take the main seats and 8 (4800) the assistant's. With fewer anchors than empty seats none is
// placed at all.
TEST_F(LiveChooseAnchorTest, AutoAssignFillsEveryEmptySeatBestFirstOrNothingWhenThereAreTooFew) {
    struct Case {
        const char* rule;
        std::vector<int32_t> owned;
        std::vector<int32_t> seated;
    };
    for (const Case& c : std::vector<Case>{{"four empty seats, four anchors: main seats get the best", {8, 6, 7, 10}, {6, 7, 10, 8}},
                                           {"four empty seats, three anchors: nothing", {6, 7, 8}, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.rule);
        // Ownership lives in the proxy and outlasts the form, so the anchors of the previous case
        // are locked again before this case's are given.
        for (int32_t id : {6, 7, 8, 10}) Anchors().GetAnchorData(id)->isUnlock = false;
        for (int32_t id : c.owned) Owned(id);
        LiveChooseAnchorUI* form = OpenWith(Record(101, 1));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(Tap(kAnchor, "AutoAssignButton").Accepted());
        EXPECT_EQ(Seated(*form), c.seated);
        // The result is all or nothing, so the last seat alone tells whether every seat is filled.
        // Start and auto-assign then take turns: exactly one of them shows.
        const bool full = c.seated.back() != 0;
        EXPECT_EQ(Shown(Node(kAnchor, "StartButton")), full);
        EXPECT_EQ(Shown(Node(kAnchor, "AutoAssignButton")), !full);
        form->Close();
        StepFrames(2);
    }
}

// Level 0 has no assistant seats, so three anchors make the seating complete. No seat is tapped:
// the current one moves from 0 to 1 to 2 by itself.
TEST_F(LiveChooseAnchorTest, ASceneWithoutAssistantsHidesTheirRowAndStartsWithTheMainSeatsFull) {
    for (int32_t id : {6, 7, 8}) Owned(id);
    LiveChooseAnchorUI* form = OpenWith(Record(102, 0));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Shown(Node(kAnchor, "Slots/Assistants")));
    EXPECT_EQ(form->anchorSlotContent.Get()->AllSlots().size(), 3u);
    EXPECT_FALSE(Shown(Node(kAnchor, "StartButton")));
    for (int32_t id : {6, 7, 8}) TapAnchor(id);
    EXPECT_TRUE(Shown(Node(kAnchor, "StartButton")));
}

// Follows Start to its end: the power is checked at the tap, the cover opens, the forms are
// swapped behind it, the power is taken with the swap and the cover goes when the broadcast says
// it is ready.
TEST_F(LiveChooseAnchorTest, StartLooksAtThePowerAgainCoversTheSwapAndSpendsOnePowerOnce) {
    for (int32_t id : {6, 7, 8}) Owned(id);
    LiveSceneDataPtr record = Record(102, 0);
    LiveChooseAnchorUI* form = OpenWith(record);
    ASSERT_NE(form, nullptr);
    for (int32_t id : {6, 7, 8}) TapAnchor(id);

    // The power went elsewhere since the platform choice.
    SetCount(T::FreeLivePower, 0);
    // Both kinds have to be empty, because paid power is used once the free power is gone.
    SetCount(T::LivePower, 0);
    ASSERT_TRUE(Tap(kAnchor, "StartButton").Accepted());
    ASSERT_TRUE(StepUntil([&] { return Form(kShortfall) != nullptr; }, 5));
    StepFrames(3);
    EXPECT_EQ(Form(kTransition), nullptr) << "no broadcast without power";
    Form(kShortfall)->Close();
    StepFrames(2);

    // Two, not one: were the power spent twice, the count would end at 0 instead of 1.
    SetCount(T::FreeLivePower, 2);
    ASSERT_TRUE(Tap(kAnchor, "StartButton").Accepted());
    ASSERT_TRUE(Tap(kAnchor, "StartButton").Accepted()) << "a second tap is taken and ignored";
    ASSERT_TRUE(StepUntil([&] { return Form(kTransition) != nullptr; }, 5));
    EXPECT_FALSE(EventSystemTool::IsHolding()) << "the cover never switches input off";
    StepSeconds(0.3f);
    EXPECT_EQ(Form(kLive), nullptr) << "the swap waits for the cover's opening";
    // Nothing is taken while the cover is still opening; the spending belongs to the swap, so a
    // swap that fails costs nothing.
    EXPECT_EQ(Count(T::FreeLivePower), 2);
    ASSERT_TRUE(StepUntil([&] { return Form(kLive) != nullptr && Form(kAnchor) == nullptr; }, 60));
    // The very same record object has to arrive, as it carries the platform, the scene and the
    // seated anchors.
    EXPECT_EQ(RecordOf(kLive), record);
    EXPECT_EQ(Count(T::FreeLivePower), 1) << "one power, free first";
    EXPECT_EQ(record->LiveAnchorDataList.size(), 3u);
    // The seat pointers refer to widgets of the form that has just closed, so they must be cleared
    // while the anchors themselves stay in the record.
    for (const LiveAnchorDataPtr& seated : record->LiveAnchorDataList)
        EXPECT_EQ(seated->AnchorSlot, nullptr) << "the seats went with the form";
    ASSERT_TRUE(Settle());
    StepSeconds(1.0f);
    EXPECT_NE(Form(kTransition), nullptr) << "the cover waits for the broadcast form";
    // The test sends the event itself to stand for the broadcast form being ready. Until it comes,
    // the cover has to stay up however long that takes.
    EventManager::NotifyEvent(Constant::Event::NotifyFinishLiveTransition);
    ASSERT_TRUE(StepUntil([&] { return Form(kTransition) == nullptr; }, 60));
    // Looked at again after the cover has gone, so a late second spending would be seen too.
    EXPECT_EQ(Count(T::FreeLivePower), 1);
}

// Lets another form swap get in first, so that the cover's own swap is refused. The cover must
// then lift, the power stay and the anchor choice remain usable.
TEST_F(LiveChooseAnchorTest, ASwapIntoTheBroadcastThatIsRefusedLiftsTheCoverAndSpendsNothing) {
    // Gives the competing swap a form it can really open; without a template for the id there
    // would be nothing to swap to.
    ASSERT_TRUE(FormTemplates::RegisterPlaceholder(10005, UIComponentExtend::AssetPathOf(10005)));
    for (int32_t id : {6, 7, 8}) Owned(id);
    SetCount(T::FreeLivePower, 1);
    ASSERT_NE(OpenWith(Record(102, 0)), nullptr);
    for (int32_t id : {6, 7, 8}) TapAnchor(id);
    ASSERT_TRUE(Tap(kAnchor, "StartButton").Accepted());
    ASSERT_TRUE(StepUntil([&] { return Form(kTransition) != nullptr; }, 5));
    // Another swap is under way when the cover's load action runs.
    GameStateManager::ChangeUIInGameState(UIFormType::Undefined, static_cast<UIFormType>(10005), nullptr);
    // The refusal depends on the other swap still being under way, so this is made sure of before
    // the action runs.
    ASSERT_TRUE(GameStateManager::IsSwitching());
    // The load action travels in the cover's parameters. Taking it from there and calling it at
    // once fixes the moment, which waiting for the opening animation would leave to chance.
    const std::any* action = Form(kTransition)->Params()->GetObjectParams(std::string(LiveTransitionUI::LoadActionTag));
    ASSERT_NE(action, nullptr);
    // The cast needs the exact stored type and throws on any other.
    std::any_cast<LiveTransitionUI::LoadAction>(*action)();
    ASSERT_TRUE(StepUntil([&] { return Form(kTransition) == nullptr; }, 60)) << "the cover lifts";
    StepSeconds(1.0f);
    EXPECT_EQ(Form(kLive), nullptr);
    EXPECT_EQ(Count(T::FreeLivePower), 1) << "no broadcast, no power spent";
    ASSERT_NE(Form(kAnchor), nullptr);
    ASSERT_TRUE(Settle());
    // A complete second run shows that the refused one left no started state behind in the form.
    ASSERT_TRUE(Tap(kAnchor, "StartButton").Accepted());
    EXPECT_TRUE(StepUntil([&] { return Form(kLive) != nullptr; }, 90)) << "Start can be pressed again";
    EXPECT_EQ(Count(T::FreeLivePower), 0);
    FormTemplates::Unregister(10005);
}

// The way back keeps the record and its platform but drops the seating, since another scene may
// have other seats and other wishes.
TEST_F(LiveChooseAnchorTest, BackUnseatsEveryoneAndReturnsTheRecordToTheSceneChoice) {
    for (int32_t id : {6, 7}) Owned(id);
    LiveSceneDataPtr record = Record(101, 1);
    ASSERT_NE(OpenWith(record), nullptr);
    TapAnchor(6);
    TapAnchor(7);
    // Has to be in place before the tap: the scene choice draws its starting scene on opening,
    // here index 0 of a single candidate.
    random->Expect(0, 1, 0);
    ASSERT_TRUE(Tap(kAnchor, "BackButton").Accepted());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Form(kAnchor), nullptr);
    EXPECT_EQ(RecordOf(kScene), record);
    EXPECT_TRUE(record->LiveAnchorDataList.empty());

    UIComponentExtend::OpenUIForm(*ui, kAnchor, Bag(LiveSceneData::Create(GameTableRow<DRLivePlatform>(1))));
    StepFrames(3);
    EXPECT_EQ(Form(kAnchor), nullptr) << "a record without a scene closes the form";
}

}  // namespace
}  // namespace QXGame::LiveSetupTest
