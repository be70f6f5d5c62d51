// Function unlock: how condition cells read, a function's state for each condition kind against
// the current levels, which level changes play the unlock feedback (only equality, each match
// once), the feedback waiting for an idle game, the lock tips, where a locked or an unlocked
// function takes the player, and a repeated daily-missions unlock keeping the day's progress.
#include <gtest/gtest.h>

#include "progression/unlock/UnlockFixture.h"

namespace QXGame::EconomyTest {
namespace {

using S = UnifyFunctionState;
using K = UnifyFunctionUnlockType;

// ---- the cells ----

TEST(UnifyFunctionUnlockCondition, CellsReadAsAlternativesInPieceOrder) {
    // What one parsed piece should hold: the first number of the piece as its kind, the remaining
    // numbers in order as its elements.
    struct Piece {
        K kind;
        std::vector<std::int32_t> elements;
    };
    // The pieces are listed in the order they stand in the cell, since the check compares them
    // index by index.
    struct Case {
        const char* rule;
        const char* cell;
        std::vector<Piece> pieces;
    };
    // Traced for the first row: "2,5/1,3,2" splits at '/' into "2,5" and "1,3,2". The first gives
    // kind CompanyLevel with elements {5}, the second kind BuildingLevelUnlock with {3, 2},
    // meaning building 3 at level 2. In "2,x/3,4" the bad piece is dropped whole, so PlayerLevel
    // {4} moves up to index 0.
    const Case cases[] = {
        {"'/' separates alternatives, ',' the kind and its values", "2,5/1,3,2", {{K::CompanyLevel, {5}}, {K::BuildingLevelUnlock, {3, 2}}}},
        {"-1 is no condition", "-1", {}},
        {"-1.0 is no condition too", "-1.0", {}},
        {"a -1 piece among others gives nothing of its own", "3,4/-1", {{K::PlayerLevel, {4}}}},
        {"an unknown kind is kept (and never met)", "9,1", {{static_cast<K>(9), {1}}}},
        {"a piece that is not numbers gives nothing; the others count", "2,x/3,4", {{K::PlayerLevel, {4}}}},
        {"an empty cell or piece gives nothing", "/2,5/", {{K::CompanyLevel, {5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The second argument marks the cell as a just-show one and has to come back as JustShow
        // on each parsed piece.
        const auto parsed = UnifyFunctionUnlockCondition::Parse(c.cell, true);
        // A wrong count must end the test here, because the loop below indexes the expected pieces
        // by the parsed position.
        ASSERT_EQ(parsed.size(), c.pieces.size());
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].UnifyFunctionUnlockType, c.pieces[i].kind);
            EXPECT_EQ(parsed[i].UnlockElements, c.pieces[i].elements);
            EXPECT_TRUE(parsed[i].JustShow);
        }
    }
}

// ---- states ----

// The world a state is asked in: the player's and the company's levels, building 3's record and
// main-mission group 2.
struct World {
    // With these defaults a case names just the fields its conditions look at: level 1 for player
    // and company, building 3 locked, no mission record.
    std::int32_t player = 1;
    std::int32_t company = 1;
    bool buildingUnlocked = false;
    std::int32_t buildingLevel = 1;
    int group = 0;  // 0 no record, 1 unclaimed, 2 claimed
};

// One function row together with the world it is asked in. A case carries no id: its position in
// the array decides it, so SetUp and the test have to walk the array in the same order.
struct StateCase {
    const char* rule;
    const char* unlock;
    const char* show;
    World world;
    S expected;
};

// The unlock cell is judged before the just-show cell. With "2,5" and "3,2", company 4 is short of
// 5 but player 2 reaches 2, which gives Lock; company 5 gives Unlock whatever the other cell says;
// company 4 with player 1 meets neither and gives Hide.
const StateCase kStateCases[] = {
    {"no condition in either cell: hidden for ever", "-1", "-1", {.player = 9, .company = 9}, S::Hide},
    {"only the just-show condition met: locked", "2,5", "3,2", {.player = 2, .company = 4}, S::Lock},
    {"the unlock condition met: unlocked", "2,5", "3,2", {.player = 2, .company = 5}, S::Unlock},
    {"an unlock condition is a threshold, not an exact level", "2,5", "3,2", {.player = 2, .company = 7}, S::Unlock},
    {"neither met: hidden", "2,5", "3,2", {.player = 1, .company = 4}, S::Hide},
    {"either alternative unlocks: the first", "2,5/3,8", "-1", {.player = 1, .company = 5}, S::Unlock},
    {"either alternative unlocks: the second", "2,5/3,8", "-1", {.player = 8, .company = 1}, S::Unlock},
    {"a building counts once unlocked, at its level", "1,3,2", "3,1", {.buildingUnlocked = true, .buildingLevel = 2}, S::Unlock},
    {"a locked building does not count, whatever its level", "1,3,2", "3,1", {.buildingUnlocked = false, .buildingLevel = 5}, S::Lock},
    {"a building below the level does not count", "1,3,2", "3,1", {.buildingUnlocked = true, .buildingLevel = 1}, S::Lock},
    {"a building condition short of its level is never met", "1,3", "-1", {.buildingUnlocked = true, .buildingLevel = 9}, S::Hide},
    {"a claimed group unlocks", "4,2", "-1", {.group = 2}, S::Unlock},
    {"an unclaimed group does not", "4,2", "-1", {.group = 1}, S::Hide},
    {"a group without a record does not", "4,2", "-1", {.group = 0}, S::Hide},
    {"an unknown kind is never met", "9,1", "3,1", {.player = 9}, S::Lock},
};

class FunctionStateTest : public UnlockFixture {
protected:
    // The function rows are put in place before the base SetUp runs. The cases take the ids from
    // 100 upwards; the two real functions after them share the condition "2,1", company level 1.
    void SetUp() override {
        std::int32_t id = 100;
        for (const StateCase& c : kStateCases) functionRows.push_back(Row(id++, c.unlock, c.show));
        functionRows.push_back(Row(static_cast<std::int32_t>(UnifyFunctionType::PromotionPack), "2,1", "-1"));
        functionRows.push_back(Row(static_cast<std::int32_t>(UnifyFunctionType::SevenDayOpenServerActivity), "2,1", "-1"));
        UnlockFixture::SetUp();
    }
    // Writes the levels straight into the proxies' data without calling any level trigger, so what
    // is tested is the state query alone. Each field is written for each case, defaults included,
    // so nothing set by one case leaks into the next.
    void Apply(const World& w) {
        User().userLevel = w.player;
        Business().GetCompanyData().level = w.company;
        BuildingData& b = Business().GetBuildingData(3);
        b.isUnlock = w.buildingUnlocked;
        b.level = w.buildingLevel;
        // No record and an unclaimed record are different situations, so 0 removes the records
        // altogether, while 1 and 2 go through Group with the claimed flag false or true.
        if (w.group == 0) ProxyManager::MainMissionProxy()->Data.MainMissionGroupDatas.clear();
        else Group(2, w.group == 2);
    }
};

TEST_F(FunctionStateTest, EachConditionKindAgainstTheCurrentLevels) {
    // Has to start at the same number as in SetUp and go up by one per case, or a world would be
    // checked against another case's row.
    std::int32_t id = 100;
    for (const StateCase& c : kStateCases) {
        SCOPED_TRACE(c.rule);
        Apply(c.world);
        EXPECT_EQ(State(id), c.expected);
        // The static helpers split the three states in two ways: Lock can be shown but is not
        // unlocked, Unlock is both, Hide is neither.
        EXPECT_EQ(UnifyFunctionUnlockProxy::IsCanShow_Static(static_cast<UnifyFunctionType>(id)), c.expected != S::Hide);
        EXPECT_EQ(UnifyFunctionUnlockProxy::IsUnlock_Static(static_cast<UnifyFunctionType>(id)), c.expected == S::Unlock);
        ++id;
    }
    EXPECT_EQ(State(99), S::Hide) << "a function without a row";
}

// Both functions start out unlocked at company level 1, so a later Hide can come only from the
// extra rule of that function and not from its conditions.
TEST_F(FunctionStateTest, AFunctionGoneForGoodHidesWhateverItsConditionsAndStillGetsItsFeedback) {
    const auto pack = UnifyFunctionType::PromotionPack;
    ASSERT_EQ(Unlocks().GetFunctionUnlockState(pack), S::Unlock);
    ProxyManager::IAPProxy()->GetIAPGameData(7).PurchaseTimes = 1;
    EXPECT_EQ(Unlocks().GetFunctionUnlockState(pack), S::Hide) << "the star pack once bought";

    const auto week = UnifyFunctionType::SevenDayOpenServerActivity;
    ASSERT_EQ(Unlocks().GetFunctionUnlockState(week), S::Unlock);
    // Captured by reference, so flipping it changes the answer of the next query. The state
    // therefore has to be worked out when asked, not remembered from the call before.
    bool over = false;
    UnifyFunctionUnlockProxy::IsSevenDayActivityEnd = [&] { return over; };
    EXPECT_EQ(Unlocks().GetFunctionUnlockState(week), S::Unlock);
    over = true;
    EXPECT_EQ(Unlocks().GetFunctionUnlockState(week), S::Hide) << "the launch week once over";

    // A level matching the hidden pack's condition still refreshes its buttons.
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByCompanyLevel(1);
    // The trigger only queues the feedback, so a few frames have to pass before the list can be
    // read.
    StepFrames(3);
    // The pack (10) comes before the launch week (6), as their rows were added, not in order of
    // id. Both are hidden at this point and are refreshed all the same.
    EXPECT_EQ(refreshed, (std::vector<std::int32_t>{10, 6}));
}

// ---- triggers ----

class UnlockTriggerTest : public UnlockFixture {
protected:
    // The fourth argument of Row is the guide the unlock starts, which is why 21 to 24 turn up in
    // the expected guides. The numbers differ per row, so a guide started for the wrong function
    // shows.
    void SetUp() override {
        functionRows = {
            Row(101, "2,5", "2,5", 21),      // both cells name company level 5
            Row(102, "1,3,5", "1,3,5", 22),  // both cells name building 3 at level 5
            Row(103, "3,4", "3,3", 23),      // shown at player level 3, open at 4
            Row(104, "4,2", "-1", 24),       // open once group 2 is claimed
        };
        UnlockFixture::SetUp();
    }
};

TEST_F(UnlockTriggerTest, OnlyANewLevelEqualToAConditionPlaysTheFeedbackAndEachMatchPlaysOnce) {
    // Both lists are compared exactly, order and repeats included, so a feedback played twice
    // fails just as a missing one does.
    struct Case {
        const char* rule;
        std::function<void()> trigger;
        std::vector<std::int32_t> refreshed;
        std::vector<std::int32_t> guides;
    };
    using P = UnifyFunctionUnlockProxy;
    // The level is handed to the trigger and matched for equality, unlike the state query, which
    // takes it as a threshold. Company level 5 meets both cells of row 101, giving two refreshes
    // but one guide; building 3 at level 5 meets both cells of row 102 and gives a single refresh.
    // Player level 3 meets just the just-show cell of row 103, so no guide starts until level 4.
    const Case cases[] = {
        {"a company level below the threshold", [] { P::CheckFunctionUnlockByCompanyLevel(4); }, {}, {}},
        {"the company level equal to it: the unlock first, then the just-show (each refreshes, the unlock starts the guide)",
         [] { P::CheckFunctionUnlockByCompanyLevel(5); }, {101, 101}, {21}},
        {"a company level past it: no feedback though the function is open", [] { P::CheckFunctionUnlockByCompanyLevel(6); }, {}, {}},
        {"a building reaches a function once even when both cells name it",
         [] { P::CheckFunctionUnlockByBuildingTypeAndBuildingLevel(3, 5); }, {102}, {22}},
        {"another building at that level", [] { P::CheckFunctionUnlockByBuildingTypeAndBuildingLevel(4, 5); }, {}, {}},
        {"the player at the just-show level: refresh only", [] { P::CheckFunctionUnlockByPlayerLevel(3); }, {103}, {}},
        {"the player at the unlock level", [] { P::CheckFunctionUnlockByPlayerLevel(4); }, {103}, {23}},
        {"a company trigger does not match a player condition of that number", [] { P::CheckFunctionUnlockByCompanyLevel(3); }, {}, {}},
        {"the group named", [] { P::CheckFunctionUnlockByMainMissionGroup(2); }, {104}, {24}},
        {"another group", [] { P::CheckFunctionUnlockByMainMissionGroup(3); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The cases share one fixture, so what the previous trigger left behind is dropped before
        // the next one.
        refreshed.clear();
        guides.clear();
        c.trigger();
        EXPECT_TRUE(refreshed.empty()) << "the feedback waits for a later frame";
        // More frames than one feedback needs: the cases that expect nothing must also give a late
        // one time to appear.
        StepFrames(10);
        EXPECT_EQ(refreshed, c.refreshed);
        EXPECT_EQ(guides, c.guides);
    }
}

TEST_F(UnlockTriggerTest, TheFeedbackWaitsUntilNoGuideIsHeldAndNoDialogIsOpen) {
    GuideHelperTool::StartGuiding(GuideHelperToolKey::GuideUI);
    // Matches the unlock cell "3,4" of row 103. It fires once here and is not repeated below, so
    // whatever plays at the end is this same waiting feedback.
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByPlayerLevel(4);
    StepFrames(20);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_TRUE(guides.empty());

    // The guide ends while a dialog is up: still nothing.
    UIComponentExtend::OpenUIForm(*ui, UIFormType::SettingUI);
    // The dialog must be up before the guide is let go. Otherwise there would be a moment with
    // neither of them, and the feedback could rightly play in it.
    ASSERT_TRUE(driver->UntilForm(static_cast<std::int32_t>(UIFormType::SettingUI), 2.0));
    GuideHelperTool::FinishGuiding(GuideHelperToolKey::GuideUI);
    StepFrames(20);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_TRUE(guides.empty());

    UIComponentExtend::CloseUIForm(*ui, *driver->FindForm(static_cast<std::int32_t>(UIFormType::SettingUI)));
    StepSeconds(1.0);
    // Exactly one entry: the wait neither loses the feedback nor plays it again for each frame it
    // was held back.
    EXPECT_EQ(refreshed, std::vector<std::int32_t>{103});
    EXPECT_EQ(guides, std::vector<std::int32_t>{23});
}

// ---- lock tips and where a function takes the player ----

class LockTipAndSkipTest : public UnlockFixture {
protected:
    void SetUp() override {
        // The last argument of Row is the localization key of the lock tip, and the 0 before it
        // means no guide. GameState and UIFormType say where an unlocked function leads.
        DRUnifyFunctionUnlock shop = Row(5, "2,3", "3,1", 0, 132);  // a game state of its own
        shop.GameState = 5;
        shop.UIFormType = 10008;
        DRUnifyFunctionUnlock pack = Row(10, "1,3,2", "3,1", 0, 133);  // opens its form over home
        pack.GameState = 4;
        pack.UIFormType = 10009;
        DRUnifyFunctionUnlock draw = Row(9, "3,1", "-1");  // the draw form, over the anchor list
        draw.GameState = 3;
        draw.UIFormType = 10404;
        // These rows are there for their tips: 11 has a text without placeholders, 12 has -1 for
        // no tip, and 13 has the condition "2", a kind without its level, under a text that needs
        // one.
        functionRows = {shop, pack, Row(11, "4,2", "3,1", 0, 4161), Row(12, "3,4", "3,1", 0, -1),
                        Row(13, "2", "3,1", 0, 132), draw};
        UnlockFixture::SetUp();
        localization->AddRawString("132", "Opens at head office level {0}");
        localization->AddRawString("133", "Opens when the {0} reaches level {1}");
        localization->AddRawString("4161", "Finish the first training plan");
    }
};

TEST_F(LockTipAndSkipTest, TipsNameTheFirstCondition) {
    struct Case {
        const char* rule;
        std::int32_t function;
        const char* tip;
    };
    // The unlock cell fills the placeholders. For function 5, "2,3" puts 3 into {0}. For function
    // 10, "1,3,2" puts the name of building 3, "B3", into {0} and level 2 into {1}.
    for (const Case& c : {Case{"132: the head office level of the first condition", 5, "Opens at head office level 3"},
                          Case{"133: the building's name and level", 10, "Opens when the B3 reaches level 2"},
                          Case{"another key: its text as it stands", 11, "Finish the first training plan"},
                          Case{"-1: no tip", 12, ""},
                          Case{"132 over a first condition without its level: nothing rather than a broken sentence", 13, ""},
                          Case{"no row", 99, ""}}) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(Unlocks().GetLockTips(static_cast<UnifyFunctionType>(c.function)), c.tip);
    }
}

TEST_F(LockTipAndSkipTest, ALockedFunctionOnlyToastsItsTipAndAnOpenOneTakesThePlayerThere) {
    // Counts the arrival callbacks over all three calls, so it has to stay 0 after the locked
    // attempt and then grow by one per arrival.
    int arrived = 0;
    UnifyFunctionManager::SkipFunction(UnifyFunctionType::Shop, [&] { ++arrived; });
    StepSeconds(1.0);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Opens at head office level 3"});
    EXPECT_TRUE(GameStateManager::IsState<GameState_Home>());
    EXPECT_EQ(arrived, 0);

    // Open now: a function that is a game state only changes to it.
    Business().GetCompanyData().level = 3;
    UnifyFunctionManager::SkipFunction(UnifyFunctionType::Shop, [&] { ++arrived; });
    // Waits for the switch to finish as well as for the state, since the arrival callback and the
    // forms are checked next.
    ASSERT_TRUE(StepUntil([] { return GameStateManager::IsState<GameState_Shop>() && !GameStateManager::IsSwitching(); }, 300));
    StepSeconds(0.5);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(driver->FindForm(10009), nullptr);

    // Another function changes to its host state and opens its form.
    UnlockBuilding(3, 1, 2);
    // Building 3 was just unlocked at level 2, which meets "1,3,2". The player is in the shop by
    // now, so the call has to go back to home before it can open form 10009.
    UnifyFunctionManager::SkipFunction(UnifyFunctionType::PromotionPack, [&] { ++arrived; });
    ASSERT_TRUE(StepUntil([] { return GameStateManager::IsState<GameState_Home>() && !GameStateManager::IsSwitching(); }, 300));
    EXPECT_TRUE(driver->UntilForm(10009, 2.0));
    EXPECT_EQ(arrived, 2);
}

TEST_F(LockTipAndSkipTest, TheDrawOpensOverTheAnchorListAndClosesBackToItWhicheverWayItIsReached) {
    int arrived = 0;
    // Used after each step below. It can hold at once when the anchor state is already in, which
    // is why some of the waits are followed by half a second of stepping.
    auto settled = [] { return GameStateManager::IsState<GameState_Anchor>() && !GameStateManager::IsSwitching(); };
    UnifyFunctionManager::SkipFunction(UnifyFunctionType::DrawAnchorCard, [&] { ++arrived; });
    ASSERT_TRUE(StepUntil(settled, 300));
    ASSERT_TRUE(driver->UntilForm(10404, 2.0));
    EXPECT_NE(driver->FindForm(10401), nullptr) << "the list stays under the draw";
    EXPECT_EQ(arrived, 1);

    // Started after the first opening, so it covers the second request and the closing, the two
    // steps whose swap must log no error.
    Platform::ScopedLogCapture log;
    // A second Go while the draw is up keeps it; its Close swaps back to the list under it.
    UnifyFunctionManager::SkipFunction(UnifyFunctionType::DrawAnchorCard, [&] { ++arrived; });
    ASSERT_TRUE(StepUntil(settled, 300));
    StepSeconds(0.5);
    EXPECT_EQ(arrived, 2);
    // The click below needs the draw form, so its absence ends the test here.
    ASSERT_NE(driver->FindForm(10404), nullptr);
    ASSERT_TRUE(driver->Click(10404, "Close").ok);
    ASSERT_TRUE(StepUntil(settled, 300));
    StepSeconds(0.5);
    EXPECT_EQ(driver->FindForm(10404), nullptr);
    EXPECT_NE(driver->FindForm(10401), nullptr);
    // (This fixture has no sprites: their load errors are not the swap's.)
    EXPECT_FALSE(log.Contains(Platform::LogLevel::Error, "ChangeUI"));
}

// ---- the daily missions' unlock ----

class DailyUnlockTest : public UnlockFixture {
protected:
    // Two missions of the same type with different targets, 5 and 9, so that the target read back
    // later tells which row an entry was built from.
    void FillTables() override {
        UnlockFixture::FillTables();
        DRDailyMission a;
        a.Id = 1;
        a.Mission.UnifyMissionType = UnifyMissionType::ClickCompany;
        a.Mission.MissionTarget = 5;
        DRDailyMission b = a;
        b.Id = 2;
        b.Mission.MissionTarget = 9;
        AddRows<DRDailyMission>({a, b});
    }
    void SetUp() override {
        // Two alternatives on one function, group 2 claimed or player level 3, so its unlock
        // feedback can be triggered twice, by different events.
        functionRows = {Row(11, "4,2/3,3", "3,1")};
        UnlockFixture::SetUp();
    }
    std::vector<DailyMissionData>& List() { return ProxyManager::DailyMissionProxy()->Data.DailyMissionDatas; }
};

TEST_F(DailyUnlockTest, ARepeatedUnlockKeepsTheDaysListAndPoints) {
    EXPECT_TRUE(List().empty()) << "no list while the function is closed";
    // The claimed record makes the function open; the trigger after it makes the feedback run. The
    // list needs that feedback, as it is still empty before it.
    Group(2, true);
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByMainMissionGroup(2);
    StepFrames(5);
    ASSERT_EQ(List().size(), 2u) << "the first unlock builds the day's list";
    EXPECT_EQ(List()[1].TargetValue(), 9);

    // Progress of 3 stays below both targets, 5 and 9, and the points are set by hand, so both
    // values are distinct from those of a fresh day.
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::ClickCompany, 3);
    SetCount(GameItemType::DailyMissionPoint, 40);
    ASSERT_EQ(List()[0].CurrentValue(), 3);

    // The other condition is met later: its feedback must not wipe the day.
    UnifyFunctionUnlockProxy::CheckFunctionUnlockByPlayerLevel(3);
    StepFrames(5);
    // The second 11 proves that the later feedback really ran. Without it, the unchanged progress
    // and points below would show nothing.
    ASSERT_EQ(refreshed, (std::vector<std::int32_t>{11, 11}));
    EXPECT_EQ(List()[0].CurrentValue(), 3);
    EXPECT_EQ(Items().GetSingleItemData(GameItemType::DailyMissionPoint).count, 40);
}

}  // namespace
}  // namespace QXGame::EconomyTest
