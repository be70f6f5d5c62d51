// Game-state switches: the order of a switch (form first with input blocked, old forms closed,
// the business scene unloaded, the callback, then the new state), in-state form swaps, function
// types, and switches that cannot finish.
#include <gtest/gtest.h>

#include "core/states/GameStateTestFixture.h"
#include "platform/kernel/Log.h"

namespace QXGame::Testing {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;

// Each test starts in Home with its form 10005 open and an empty event list, so the joined event
// strings below begin with the switch under test and not with the way into Home.
class GameStateTest : public GameStateTestFixture {
protected:
    void SetUp() override {
        GameStateTestFixture::SetUp();
        ASSERT_TRUE(SwitchTo<GameState_Home>());
        ASSERT_TRUE(GameStateManager::IsState<GameState_Home>());
        events.Clear();
    }
    // Input is off while a switch opens its form, which the event list marks as "(input off)". The
    // tests use this to check that it came back on, after failed switches as well.
    bool InputOn() { return GetHost().Input().Enabled(); }
};

TEST_F(GameStateTest, HomeToShopOpensTheShopFirstThenClosesTheHomeFormsThenCallsBackThenChangesState) {
    Open(10001);  // a dialog opened during Home
    Open(10997);  // the float form ("Loading")
    Open(10996);  // the bottom tab bar ("BottomTab")
    events.Clear();
    // Starts as true so that the check below fails if the callback never runs; only a callback
    // that runs while the state is not yet the shop turns it false.
    bool shopAtCallback = true;
    ASSERT_TRUE(SwitchTo<GameState_Shop>([&] {
        events.Add("callback");
        shopAtCallback = GameStateManager::IsState<GameState_Shop>();
    }));
    // The shop form opens before 10005 and 10001 close, so the screen is never without a form. The
    // callback runs after the closing but before GameState_Shop is entered. The float form and the
    // tab bar have no close event although they too were opened during Home.
    EXPECT_EQ(events.Joined(),
              "state:GameState_ChangeUI open:10008(input off) close:10005 close:10001 callback state:GameState_Shop");
    EXPECT_FALSE(shopAtCallback);
    EXPECT_TRUE(GameStateManager::IsState<GameState_Shop>());
    EXPECT_TRUE(GameStateManager::IsGameState());
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(IsOpen(10997));
    EXPECT_TRUE(IsOpen(10996));
    // Three forms are open at this point, but only the shop form is tracked as belonging to the
    // state. The float form and the tab bar are not in the list, so a later switch does not close
    // them by way of it.
    ASSERT_EQ(GameStateManager::OpenUISerialIDList().size(), 1u);
    ASSERT_NE(Form(10008), nullptr);
    EXPECT_EQ(GameStateManager::OpenUISerialIDList()[0], Form(10008)->GetUIForm()->SerialId());
    // The ids of the Home forms have been worked off; one left here would mean that the closing
    // step was not completed.
    EXPECT_TRUE(GameStateManager::OldOpenUISerialIDList().empty());
    EXPECT_EQ(GameStateManager::TargetGameStateType, std::type_index(typeid(GameState_Shop)));
}

// The two directions are mirrored. Going in, GameState_ChangeScene loads the scene and then
// GameState_ChangeUI opens form 10000 on top of it. Coming out, the new form 10306 opens first and
// covers the map, and only then is the scene unloaded.
TEST_F(GameStateTest, IntoBusinessTheSceneComesFirstAndLeavingItUnloadsTheScene) {
    const std::string scene(Constant::Scene::BusinessScene);
    ASSERT_TRUE(SwitchTo<GameState_Business>([&] { events.Add("callback"); }));
    EXPECT_EQ(events.Joined(),
              "state:GameState_ChangeScene scene:loaded state:GameState_ChangeUI open:10000(input off) close:10005 "
              "callback state:GameState_Business");
    EXPECT_TRUE(scenes->SceneIsLoaded(scene));
    // A reference to the root object of the loaded scene, held across the next switch so that the
    // test can see the object itself die and not only the scene's name leave the list.
    Platform::GameObjectRef map = resources->SceneRoot(scene);
    ASSERT_TRUE(map.IsAlive());

    events.Clear();
    ASSERT_TRUE(SwitchTo<GameState_Live>([&] {
        events.Add("callback");
        EXPECT_FALSE(scenes->SceneIsLoaded(scene));  // gone before the caller hears of it
    }));
    EXPECT_EQ(events.Joined(),
              "state:GameState_ChangeUI open:10306(input off) close:10000 state:GameState_ChangeScene scene:unloaded "
              "callback state:GameState_Live");
    // The object is looked at one frame after the switch has ended, while the scene already counts
    // as unloaded inside the callback.
    StepFrames(1);
    EXPECT_FALSE(map.IsAlive());
    EXPECT_TRUE(scenes->GetLoadedSceneAssetNames().empty());
    EXPECT_TRUE(IsOpen(10306));
}

// A request for the current state still owes the caller its callback. It runs inside the call,
// with no switch started, no state entered again and no form closed, not even the dialog 10001.
TEST_F(GameStateTest, SwitchingToTheCurrentStateOnlyRunsTheCallback) {
    Open(10001);
    events.Clear();
    int calls = 0;
    GameStateManager::ChangeGameState<GameState_Home>([&] { ++calls; });
    EXPECT_EQ(calls, 1);  // at once
    EXPECT_FALSE(GameStateManager::IsSwitching());
    // A few frames more, so that a switch started late would still show in the event list.
    StepFrames(3);
    EXPECT_EQ(events.Joined(), "");
    EXPECT_TRUE(IsOpen(10001));
    EXPECT_TRUE(IsOpen(10005));
}

TEST_F(GameStateTest, FunctionTypesNameTheirStatesAndTheOthersChangeNothing) {
    struct Case {
        // Empty for a function that has no game state of its own.
        UnifyFunctionType function;
        std::optional<std::type_index> state;
    };
    for (const Case& c : {Case{UnifyFunctionType::Business, typeid(GameState_Business)},
                          Case{UnifyFunctionType::Live, typeid(GameState_Live)},
                          Case{UnifyFunctionType::Anchor, typeid(GameState_Anchor)},
                          Case{UnifyFunctionType::Home, typeid(GameState_Home)},
                          Case{UnifyFunctionType::Shop, typeid(GameState_Shop)},
                          Case{UnifyFunctionType::Invest, typeid(GameState_Invest)},
                          Case{UnifyFunctionType::SevenDayOpenServerActivity, std::nullopt},
                          Case{UnifyFunctionType::DrawAnchorCard, std::nullopt},
                          Case{UnifyFunctionType::None, std::nullopt}}) {
        SCOPED_TRACE(static_cast<int>(c.function));
        EXPECT_EQ(GameStateManager::GetType(c.function), c.state);
    }
    EXPECT_TRUE(GameStateManager::IsState(UnifyFunctionType::Home));
    EXPECT_FALSE(GameStateManager::IsState(UnifyFunctionType::SevenDayOpenServerActivity));

    bool called = false;
    // Unlike a switch to the current state, a function without a state does not run the callback:
    // nothing was reached that the caller could go on from.
    GameStateManager::ChangeGameState(UnifyFunctionType::SevenDayOpenServerActivity, [&] { called = true; });
    StepFrames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(events.Joined(), "");

    // The same entry point with a function that has a state, to show that the request before it
    // left nothing behind that blocks a switch.
    GameStateManager::ChangeGameState(UnifyFunctionType::Shop, [&] { called = true; });
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    EXPECT_TRUE(called);
    EXPECT_TRUE(GameStateManager::IsState(UnifyFunctionType::Shop));
}

TEST_F(GameStateTest, TypesThatAreNoGameStateAreRefusedAndTheStateKeepsItsForms) {
    Open(10001);
    // A copy, taken before the refused requests. The list must be the same afterwards, because a
    // switch that got as far as setting these forms aside for closing would leave Home without its
    // record of them.
    const std::vector<int32_t> tracked = GameStateManager::OpenUISerialIDList();
    ScopedLogCapture log;
    GameStateManager::ChangeGameState<GameState_ChangeUI>();
    GameStateManager::ChangeGameState(std::type_index(typeid(int)));
    // The two refusals differ. GameState_ChangeUI is a node of the machine but only a step of a
    // switch, so the message says it is no game state; for int the message says there is no
    // matching node.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "切换游戏状态失败，类型错误！准备切换:GameState_ChangeUI,非游戏状态"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "切换游戏状态失败，准备切换:int,无对应节点"));
    EXPECT_FALSE(GameStateManager::IsSwitching());
    EXPECT_TRUE(GameStateManager::IsState<GameState_Home>());
    EXPECT_EQ(GameStateManager::OpenUISerialIDList(), tracked);

    // The next real switch still closes them.
    ASSERT_TRUE(SwitchTo<GameState_Shop>());
    EXPECT_FALSE(IsOpen(10001));
    EXPECT_FALSE(IsOpen(10005));
}

// Switches whose form or scene does not come: the old state goes on with its forms, input is
// back on, the callback never runs, and the next switch works.
TEST_F(GameStateTest, ASwitchThatCannotFinishKeepsTheOldState) {
    // arrange runs in Home before the request. meanwhile runs right after it with no frame in
    // between, so it meets the switch while the form is still loading. A null function is skipped.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> request;
        std::function<void()> meanwhile;
    };
    const std::string scene(Constant::Scene::BusinessScene);
    auto shop = [] { GameStateManager::ChangeGameState<GameState_Shop>([] { ADD_FAILURE() << "callback ran"; }); };
    auto business = [] {
        GameStateManager::ChangeGameState<GameState_Business>([] { ADD_FAILURE() << "callback ran"; });
    };
    // Asks for the anchor state with a form of the caller's choice, passed in the switch data, in
    // place of 10401, which the state opens when no data is given.
    auto anchorWith = [](int32_t form) {
        return [form] {
            GameStateManager::ChangeGameState<GameState_Anchor>([] { ADD_FAILURE() << "callback ran"; },
                                                                ChangeGameStateData::Create({}, UIFormType(form)));
        };
    };
    // The cases stop the switch at different points: before a form is asked for, during its load,
    // during the scene load, and after the scene is loaded. In the last one the scene has to be
    // taken down again, which the two scene checks in the loop look for.
    const std::vector<Case> cases = {
        {"the form has no table row", nullptr, anchorWith(10403), nullptr},
        {"the form is open already", [this] { Open(10402); }, anchorWith(10402), nullptr},
        {"the form's load fails", [] { FormTemplates::Unregister(10008); }, shop, nullptr},
        {"the form's load is cancelled", nullptr, shop,
         [this] { UIComponentExtend::CloseUIForm(*ui, UIFormType::ShopUI); }},
        {"the business scene fails to load", [this, scene] { resources->failingScenes.insert(scene); }, business,
         nullptr},
        {"the business form fails after its scene loaded", [] { FormTemplates::Unregister(10000); }, business,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest sets the fixture up once per test, not once per case, so each case tears it
        // down and builds it again to start from a fresh Home.
        TearDown();
        SetUp();
        Open(10001);
        if (c.arrange) c.arrange();
        // Taken after arrange, so whatever a case opened there is already reflected in the list
        // that has to survive the failed switch.
        const std::vector<int32_t> tracked = GameStateManager::OpenUISerialIDList();
        ScopedLogCapture log;
        c.request();
        if (c.meanwhile) c.meanwhile();
        ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
        StepFrames(2);
        EXPECT_TRUE(GameStateManager::IsState<GameState_Home>());
        // The target goes back to Home as well; otherwise it would still name the state that was
        // never reached.
        EXPECT_EQ(GameStateManager::TargetGameStateType, std::type_index(typeid(GameState_Home)));
        EXPECT_TRUE(InputOn());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "切换游戏状态失败"));
        EXPECT_TRUE(IsOpen(10005));
        EXPECT_TRUE(IsOpen(10001));
        EXPECT_EQ(GameStateManager::OpenUISerialIDList(), tracked);
        EXPECT_FALSE(scenes->SceneIsLoaded(scene));
        EXPECT_FALSE(resources->SceneRoot(scene).IsAlive());

        // A real switch after the failure shows that the old state still knows its forms: both
        // 10005 and the dialog 10001 are closed by it.
        ASSERT_TRUE(SwitchTo<GameState_Live>());
        EXPECT_TRUE(GameStateManager::IsState<GameState_Live>());
        EXPECT_FALSE(IsOpen(10005));
        EXPECT_FALSE(IsOpen(10001));
    }
}

TEST_F(GameStateTest, ASecondSwitchWhileOneIsInFlightIsIgnored) {
    ScopedLogCapture log;
    bool liveCalled = false;
    // All three requests are made without a frame in between. The first counts as in flight as
    // soon as its call returns, so the other two are turned away with a warning, not an error.
    GameStateManager::ChangeGameState<GameState_Shop>();
    GameStateManager::ChangeGameState<GameState_Live>([&] { liveCalled = true; });
    GameStateManager::ChangeUIInGameState(UIFormType::ShopUI, UIFormType::DrawCardUI, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ChangeGameState to GameState_Live ignored: the switch to GameState_Shop is still in progress"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ChangeUIInGameState to form DrawCardUI ignored"));
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    // Ignored means dropped and not queued: the frames after the shop switch would bring up 10306
    // or 10404 if either request had been kept.
    StepFrames(3);
    EXPECT_TRUE(GameStateManager::IsState<GameState_Shop>());
    EXPECT_FALSE(liveCalled);
    EXPECT_FALSE(IsOpen(10306));
    EXPECT_FALSE(IsOpen(10404));
}

// A callback that asks for the next switch or swap (a function skip: its host state, then its
// form inside that state) is not refused as "in flight": the request starts once the new state
// is current, and comes back to that state.
TEST_F(GameStateTest, TheCallbackOfASwitchOrSwapCanStartTheNext) {
    // chain starts the first change and hands done to the last one. open and closed list the forms
    // expected at the end, so closed also names forms that came and went on the way, such as 10008
    // in the second case.
    struct Case {
        const char* name;
        std::function<void(std::function<void()> done)> chain;
        std::type_index endState;
        std::vector<int32_t> open, closed;
    };
    // Undefined as the form to leave means that nothing is closed: the draw form 10404 opens over
    // what is there. That is why 10401 and 10404 are both open at the end of the first case.
    const auto swapToDraw = [](std::function<void()> done) {
        GameStateManager::ChangeUIInGameState(UIFormType::Undefined, UIFormType::DrawCardUI, nullptr, done);
    };
    const std::vector<Case> cases = {
        {"switch, then a swap inside the new state",
         [&](std::function<void()> done) { GameStateManager::ChangeGameState<GameState_Anchor>([=] { swapToDraw(done); }); },
         typeid(GameState_Anchor), {10401, 10404}, {10005}},
        {"switch, then another switch",
         [](std::function<void()> done) {
             // The callbacks capture by value because they run frames later, when the chain
             // function has returned and its done parameter is gone.
             GameStateManager::ChangeGameState<GameState_Shop>([=] { GameStateManager::ChangeGameState<GameState_Live>(done); });
         },
         typeid(GameState_Live), {10306}, {10005, 10008}},
        {"swap, then a switch",
         [](std::function<void()> done) {
             GameStateManager::ChangeUIInGameState(UIFormType::Undefined, UIFormType::DrawCardUI, nullptr,
                                                   [=] { GameStateManager::ChangeGameState<GameState_Shop>(done); });
         },
         typeid(GameState_Shop), {10008}, {10005, 10404}},
        {"swap, then another swap",
         [&](std::function<void()> done) {
             GameStateManager::ChangeUIInGameState(UIFormType::UIMainForm, UIFormType::AnchorDetailUI, nullptr,
                                                   [=] { swapToDraw(done); });
         },
         typeid(GameState_Home), {10402, 10404}, {10005}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScopedLogCapture log;
        int done = 0;
        c.chain([&] { ++done; });
        // Both conditions are needed. The callback runs before the new state is entered, so with
        // done alone the end state would be checked too early; without it the wait could end
        // before the last link was reached.
        if (!StepUntil([&] { return done > 0 && !GameStateManager::IsSwitching(); }, 60)) {
            ADD_FAILURE() << "the chain did not finish";
            // Goes on to the next case, where an ASSERT would end the whole test and hide the
            // results of the others.
            continue;
        }
        StepFrames(3);
        // Exactly one call: a repeated callback would start a chained request twice.
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "ignored"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(GameStateManager::CurrentStateType(), c.endState);
        EXPECT_TRUE(InputOn());
        for (int32_t id : c.open) EXPECT_TRUE(IsOpen(id)) << id;
        for (int32_t id : c.closed) EXPECT_FALSE(IsOpen(id)) << id;
    }
}

TEST_F(GameStateTest, SwappingFormsInsideTheShopComesBackToTheShop) {
    ASSERT_TRUE(SwitchTo<GameState_Shop>());
    // Hooked up only after the shop is entered, so the list holds the bar checks of the swap
    // alone.
    UGuiForm::CheckBottomBar = [this] { events.Add("bar-check"); };
    events.Clear();
    GameStateManager::ChangeUIInGameState(UIFormType::ShopUI, UIFormType::DrawCardUI, nullptr,
                                          [&] { events.Add("callback"); });
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    // A swap passes through GameState_ChangeUI and then enters the shop state again. As in a
    // switch, the new form opens before the old one closes. The bar is checked before the open,
    // between open and close, and after the callback.
    EXPECT_EQ(events.Joined(),
              "state:GameState_ChangeUI bar-check open:10404(input off) bar-check close:10008 callback bar-check "
              "state:GameState_Shop");
    EXPECT_TRUE(GameStateManager::IsState<GameState_Shop>());
    EXPECT_TRUE(InputOn());
    // The swapped-in form belongs to the shop and goes with it.
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    EXPECT_FALSE(IsOpen(10404));
}

TEST_F(GameStateTest, ASwapBackToAFormStillOpenUnderneathBringsItUpAndClosesTheOther) {
    // The draw form opened over the shop (a swap from no form), then closed back to the shop.
    ASSERT_TRUE(SwitchTo<GameState_Shop>());
    GameStateManager::ChangeUIInGameState(UIFormType::Undefined, UIFormType::DrawCardUI, nullptr);
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    ASSERT_TRUE(IsOpen(10008));
    ASSERT_TRUE(IsOpen(10404));
    // The serial id belongs to one opening of a form. If the swap closed the shop and opened it
    // again, form 10008 would be open all the same but with another id.
    const int32_t shop = Form(10008)->GetUIForm()->SerialId();
    ScopedLogCapture log;
    bool called = false;
    GameStateManager::ChangeUIInGameState(UIFormType::DrawCardUI, UIFormType::ShopUI, nullptr, [&] { called = true; });
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    // For a switch, a target form that is already open is an error. For a swap it is a valid way
    // back, so nothing may be logged.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(called);
    EXPECT_FALSE(IsOpen(10404));
    ASSERT_TRUE(IsOpen(10008));
    EXPECT_EQ(Form(10008)->GetUIForm()->SerialId(), shop) << "the open shop is kept, not opened twice";
    EXPECT_TRUE(GameStateManager::IsState<GameState_Shop>());
    EXPECT_TRUE(InputOn());
}

TEST_F(GameStateTest, AnInStateSwapToADialogLeftWaitingInTheQueueGivesUp) {
    // While this dialog is up, the reward dialog asked for next is put in the waiting queue. Its
    // open event would not come until 10106 closes, so the swap has to give up to turn input back
    // on.
    Open(10106);  // a mutex dialog is shown
    ScopedLogCapture log;
    GameStateManager::ChangeUIInGameState(UIFormType::Undefined, UIFormType::GeneralRewardUI, nullptr,
                                          [] { ADD_FAILURE() << "callback ran"; });
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "it waits behind another dialog"));
    EXPECT_TRUE(UIComponentExtend::Layer(*ui).CacheUIInfo.empty());
    EXPECT_TRUE(GameStateManager::IsState<GameState_Home>());
    EXPECT_TRUE(InputOn());
    // Closing the shown dialog is what would let a queued one appear. Half a second covers the
    // closing and the moment after it.
    Form(10106)->Close();
    StepSeconds(0.5);
    EXPECT_FALSE(IsOpen(10106));
    EXPECT_FALSE(IsOpen(10016));  // taken back, so it does not pop up later either
}

TEST_F(GameStateTest, TheVideoAndPlotStatesNeedTheirPayloads) {
    ScopedLogCapture log;
    GameStateManager::ChangeGameState<GameState_Video>([] { ADD_FAILURE() << "callback ran"; });
    // Data is given here, but of the plain kind and not the plot kind. Both refusals are logged
    // from the same frame, so the first request did not leave a switch in flight; the second would
    // then have been ignored.
    GameStateManager::ChangeGameState<GameState_Plot>([] { ADD_FAILURE() << "callback ran"; },
                                                      ChangeGameStateData::Create({}));
    StepFrames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameState_Video needs a video payload"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GameState_Plot needs a plot payload"));
    EXPECT_TRUE(GameStateManager::IsState<GameState_Home>());
    EXPECT_FALSE(GameStateManager::IsSwitching());

    // A plot without its own finish action comes back to where it was opened from.
    GameState_Plot::OpenPlot(1);
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    ASSERT_TRUE(GameStateManager::IsState<GameState_Plot>());
    UGuiForm* plot = Form(10601);
    ASSERT_NE(plot, nullptr);
    // The form's parameters hold the payload as the base pointer type, so it has to be fetched as
    // that type and then cast to the plot payload.
    auto payload = std::dynamic_pointer_cast<ChangeGameStateData_Plot>(
        plot->Params()->GetEnumParams<ChangeGameStateDataPtr>(GameState_Plot::ChangeGameStateDataPlotTag));
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->PlotID, 1);
    ASSERT_TRUE(payload->StateFinishAction);
    // Called by hand in place of the form reaching its end. OpenPlot was given no action, so this
    // is the default one, which starts the switch back to Home.
    payload->StateFinishAction();
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    EXPECT_TRUE(GameStateManager::IsState<GameState_Home>());
}

TEST_F(GameStateTest, HomeAsksForTheTrainingPlanGuideOnEveryEntry) {
    std::vector<int32_t> guides;
    // Home was already entered in SetUp, before these hooks were set, so that entry is not
    // counted.
    GameStateServices::HasTrainingPlanWaiting = [] { return true; };
    GameStateServices::ExecuteGuide = [&](int32_t key) { guides.push_back(key); };
    std::vector<std::string> tabs;
    GameStateServices::SwitchBottomTab = [&](std::type_index t) { tabs.push_back(GameStateManager::TypeName(t)); };
    ASSERT_TRUE(SwitchTo<GameState_Shop>());
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    // One request for two switches: entering the shop asks for no guide, entering Home does.
    EXPECT_EQ(guides, std::vector<int32_t>{18});
    // The tab bar hears of the two game states only; GameState_ChangeUI, passed through on each
    // switch, is not reported.
    EXPECT_EQ(tabs, (std::vector<std::string>{"GameState_Shop", "GameState_Home"}));
}

}  // namespace
}  // namespace QXGame::Testing

namespace QXGame::Testing {
namespace {

using SceneLoadingTest = GameStateTestFixture;

// Uses the base fixture directly, without the switch into Home, and drives the scene manager by
// itself.
TEST_F(SceneLoadingTest, ScenesComeAFrameLaterWithTheirUserDataAndClashingRequestsAreRefused) {
    const std::string scene(Constant::Scene::BusinessScene);
    std::vector<std::string> seen;
    scenes->Subscribe([&](const Platform::SceneEvent& e) {
        // The last argument of each request comes back in its event and tells which request was
        // answered. An event without an int there would show as "-".
        const int* tag = std::any_cast<int>(&e.userData);
        seen.push_back(std::to_string(static_cast<int>(e.kind)) + "/" + (tag ? std::to_string(*tag) : "-"));
    });
    Platform::ScopedLogCapture log;
    scenes->LoadScene(scene, 0, 7);
    scenes->LoadScene(scene, 0, 8);  // already loading
    EXPECT_TRUE(scenes->SceneIsLoading(scene));
    EXPECT_TRUE(seen.empty());  // never inside the call
    StepFrames(1);
    EXPECT_TRUE(scenes->SceneIsLoaded(scene));
    scenes->LoadScene(scene, 0, 9);                   // loaded already
    scenes->UnloadScene("Assets/Other.scene", 10);   // never loaded
    scenes->UnloadScene(scene, 11);
    scenes->UnloadScene(scene, 12);                   // already unloading
    StepFrames(1);
    EXPECT_FALSE(scenes->SceneIsLoaded(scene));
    // Only the first load and the one valid unload are answered: event kind 0 with tag 7 and kind
    // 4 with tag 11. The refused requests send no event at all.
    EXPECT_EQ(seen, (std::vector<std::string>{"0/7", "4/11"}));
    // One error each for the requests tagged 8, 9, 10 and 12.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 4);
}

}  // namespace
}  // namespace QXGame::Testing
