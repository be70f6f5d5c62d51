// The bottom tab bar: its slot layout, when it shows, which tab a switch selects, and what a tap
// on a tab does.
#include <gtest/gtest.h>

#include <cmath>

#include "core/data/ProxyManager.h"
#include "core/states/GameStateTestFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/tabbar/BottomFunctionBar.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame::Testing {
namespace {

using ButtonState = IFunctionEnterTabButton::ButtonState;
using Platform::RectTransform;

constexpr int32_t kBar = 10996;

// ---- the slot layout, on a bar made outside any form ----

class BarLayoutTest : public HostFixture {
protected:
    void TearDown() override {
        for (auto& r : roots) GetScene().Destroy(r);
        StepFrames(1);
        GameEntry::UI = nullptr;
        HostFixture::TearDown();
    }
    // A bar with one tab per function and a highlight, set up as its form would.
    BottomFunctionBar& MakeBar(std::initializer_list<UnifyFunctionType> functions) {
        Platform::GameObject& root = *GetScene().Create("Bar").Get();
        roots.push_back(root.Ref());
        root.AddComponent<RectTransform>();
        auto* highlight = Platform::UIBuild::Node(root, "Selected").GetComponent<RectTransform>();
        int i = 0;
        for (UnifyFunctionType f : functions) {
            Platform::GameObject& node = Platform::UIBuild::Node(root, "Tab" + std::to_string(i++));
            node.AddComponent<FunctionEnterTabButton>()->unifyFunctionType = f;
        }
        auto* bar = root.AddComponent<BottomFunctionBar>();
        bar->selectedImageRectTransform = Platform::ComponentRef<RectTransform>(highlight);
        bar->OnInit();
        return *bar;
    }
    std::vector<Platform::GameObjectRef> roots;
};

// Canvas 750: S = 750 * 150 / 750 = 150; five entries share 750 - 150 + 6 = 606, U = 151.5.
// Entry i < c sits at U*i - (W-U)/2, entry c at U*c - (W-S)/2, entry i > c at
// U*i - (W-U)/2 + (S-U); for c = 2: -299.25, -147.75, 3, 153.75, 305.25. The last slot ends at
// 305.25 + 75.75 = 381, 6 beyond the right edge (375).
TEST(BottomFunctionBarLayout, SlotsOfAFiveEntryBarOnA750Canvas) {
    const BottomFunctionBar::Widths w = BottomFunctionBar::ComputeWidths(750.0f, 5);
    EXPECT_FLOAT_EQ(w.selected, 150.0f);
    EXPECT_FLOAT_EQ(w.unselected, 151.5f);
    struct Case {
        int32_t selected;
        float x[5];
    };
    for (const Case& c : {Case{2, {-299.25f, -147.75f, 3.0f, 153.75f, 305.25f}},
                          Case{0, {-300.0f, -149.25f, 2.25f, 153.75f, 305.25f}},
                          Case{4, {-299.25f, -147.75f, 3.75f, 155.25f, 306.0f}}}) {
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(BottomFunctionBar::SlotX(i, c.selected, 750.0f, w), c.x[i])
                << "selected " << c.selected << ", entry " << i;
    }
    EXPECT_FLOAT_EQ(BottomFunctionBar::SlotX(4, 2, 750.0f, w) + w.unselected / 2.0f, 381.0f);
}

TEST_F(BarLayoutTest, ASwitchMovesEveryEntryIntoItsSlotAndTheHighlightUnderTheSelectedOne) {
    GameEntry::UI = nullptr;  // no canvas: widths from W = 0 would be 0; set one below
    auto ui = std::make_unique<Platform::UIComponent>(GetHost(), nullptr);
    ui->InstanceRoot()->GetComponent<RectTransform>()->sizeDelta = {750.0f, 1334.0f};
    GameEntry::UI = ui.get();
    BottomFunctionBar& bar = MakeBar({UnifyFunctionType::Home, UnifyFunctionType::Business, UnifyFunctionType::Live,
                                      UnifyFunctionType::Anchor, UnifyFunctionType::Invest});
    bar.SwitchButton(std::type_index(typeid(GameState_Live)));
    StepSeconds(1.0);
    ASSERT_EQ(bar.Entries().size(), 5u);
    const float x[] = {-299.25f, -147.75f, 3.0f, 153.75f, 305.25f};
    for (size_t i = 0; i < 5; ++i) {
        const RectTransform* rect = bar.Entries()[i]->gameObject()->GetComponent<RectTransform>();
        EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, x[i]) << i;
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, i == 2 ? 150.0f : 151.5f) << i;
    }
    EXPECT_FLOAT_EQ(bar.selectedImageRectTransform->AnchoredPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(bar.selectedImageRectTransform->sizeDelta.x, 150.0f);
    EXPECT_EQ(bar.CurrentIndex(), 2);

    // A state without a tab: no tab selected, entry 0 gets the wide slot and the highlight.
    bar.SwitchButton(std::type_index(typeid(GameState_Plot)));
    StepSeconds(1.0);
    for (FunctionEnterButtonBase* e : bar.Entries())
        EXPECT_EQ(dynamic_cast<FunctionEnterTabButtonBase*>(e)->CurrentButtonState(), ButtonState::Unselect);
    EXPECT_EQ(bar.CurrentIndex(), 0);
    EXPECT_FLOAT_EQ(bar.Entries()[0]->gameObject()->GetComponent<RectTransform>()->sizeDelta.x, 150.0f);
    EXPECT_FLOAT_EQ(bar.selectedImageRectTransform->AnchoredPosition().x, -300.0f);

    // A bar of one tab: nothing to share the rest with, and no division by zero.
    BottomFunctionBar& single = MakeBar({UnifyFunctionType::Home});
    EXPECT_TRUE(std::isfinite(single.UnSelectedBgWidth()));
    EXPECT_FLOAT_EQ(single.UnSelectedBgWidth(), 150.0f);
    single.SwitchButton(std::type_index(typeid(GameState_Home)));
    StepSeconds(1.0);
    const RectTransform* only = single.Entries()[0]->gameObject()->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(only->AnchoredPosition().x, -300.0f);
    EXPECT_FLOAT_EQ(only->sizeDelta.x, 150.0f);
    GameEntry::UI = nullptr;
    for (auto& r : roots) GetScene().Destroy(r);
    roots.clear();
    StepFrames(1);
}

// ---- the bar in its form, with the game states ----

class BottomFunctionBarTest : public GameStateTestFixture {
protected:
    void SetUp() override {
        GameStateTestFixture::SetUp();
        ui->InstanceRoot()->GetComponent<RectTransform>()->sizeDelta = {750.0f, 1334.0f};
        // The unlock proxy with every tab's function pinned open (no unlock rows here: a
        // function without a row would be hidden).
        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = {ProxyInitData::Of<UnifyFunctionUnlockProxy>()};
        manager->InitProxy({});
        ASSERT_TRUE(StepUntil([&] { return manager->IsInit(); }, 10));
        proxy = ProxyManager::UnifyFunctionUnlockProxy();
        ASSERT_NE(proxy, nullptr);
        for (const BottomFunctionTabUI::TabLayout& t : BottomFunctionTabUI::Tabs)
            proxy->SetFunctionUnlockState(t.function, UnifyFunctionState::Unlock);
        FormTemplates::Unregister(kBar);
        BottomFunctionTabUI::RegisterTemplate();
        Open(kBar);
        ASSERT_NE(Bar(), nullptr);
    }
    void TearDown() override {
        ProxyManager::Dispose();
        GameStateTestFixture::TearDown();
    }
    UnifyFunctionUnlockProxy* proxy = nullptr;
    BottomFunctionBar* Bar() const { return BottomFunctionBar::Instance(); }
    FunctionEnterTabButtonBase* Tab(UnifyFunctionType f) const {
        for (FunctionEnterButtonBase* e : Bar()->Entries())
            if (e->unifyFunctionType == f) return dynamic_cast<FunctionEnterTabButtonBase*>(e);
        return nullptr;
    }
    // The tab of `selected` is the only one selected, its label shown, the others' faded out.
    void ExpectSelected(UnifyFunctionType selected) {
        for (const BottomFunctionTabUI::TabLayout& t : BottomFunctionTabUI::Tabs) {
            FunctionEnterTabButtonBase* tab = Tab(t.function);
            ASSERT_NE(tab, nullptr) << t.tag;
            const bool on = t.function == selected;
            EXPECT_EQ(tab->CurrentButtonState(), on ? ButtonState::Select : ButtonState::Unselect) << t.tag;
            EXPECT_FLOAT_EQ(tab->text->Alpha(), on ? 1.0f : 0.0f) << t.tag;
            EXPECT_FLOAT_EQ(tab->iconRectTransform->sizeDelta.x, on ? 96.0f : 86.0f) << t.tag;
        }
    }
};

TEST_F(BottomFunctionBarTest, ItShowsWhileADefaultFormIsUpAndADialogOverHomeKeepsIt) {
    // Opened before any game state: hidden, and no form open or close shows it.
    EXPECT_FALSE(Bar()->IsShown());
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    EXPECT_TRUE(Bar()->IsShown());
    EXPECT_TRUE(Bar()->canvasGroup->blocksRaycasts);
    StepSeconds(1.0);
    ExpectSelected(UnifyFunctionType::Home);
    EXPECT_EQ(Tab(UnifyFunctionType::Home)->text->GetText(), "Home");

    Open(10001);  // a dialog over home
    EXPECT_TRUE(Bar()->IsShown());
    UIComponentExtend::CloseUIForm(*ui, *Form(10005));
    StepFrames(2);
    EXPECT_FALSE(Bar()->IsShown()) << "group Default holds no form any more";
    EXPECT_FLOAT_EQ(Bar()->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(Bar()->canvasGroup->blocksRaycasts);
}

TEST_F(BottomFunctionBarTest, DuringASwitchItNeitherShowsNorHidesButTheTargetTabIsSelectedAtOnce) {
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    ASSERT_TRUE(SwitchTo<GameState_Plot>({}, ChangeGameStateData_Plot::Create(1)));
    EXPECT_FALSE(Bar()->IsShown()) << "the plot form is not of group Default";
    StepSeconds(1.0);
    ExpectSelected(UnifyFunctionType::Home) ;  // a state without a tab leaves the selection

    // What the bar looks like at each form open and close of the switch (each asks it), and at
    // each state change.
    std::vector<std::string> seen;
    auto note = [&](const std::string& what) {
        if (GameStateManager::IsSwitching()) seen.push_back(what + (Bar()->IsShown() ? " shown" : " hidden"));
    };
    ui->openUIFormSuccess.AddListener([&](const Platform::OpenUIFormSuccessArgs& a) {
        note("open " + std::to_string(UGuiForm::ParseFormId(a.uiForm->UIFormAssetName())));
    });
    ui->closeUIFormComplete.AddListener([&](const Platform::CloseUIFormCompleteArgs& a) {
        note("close " + std::to_string(UGuiForm::ParseFormId(a.uiFormAssetName)));
    });

    GameStateManager::ChangeGameState<GameState_Shop>();
    EXPECT_EQ(Tab(UnifyFunctionType::Shop)->CurrentButtonState(), ButtonState::Select);
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    EXPECT_EQ(seen, (std::vector<std::string>{"open 10008 hidden", "close 10601 hidden"}));
    EXPECT_TRUE(GameStateManager::IsState<GameState_Shop>());
    EXPECT_TRUE(Bar()->IsShown());

    // Shown now, the same holds the other way: a switch to a screen without the bar keeps it
    // up until the state is in, though group Default is empty once the shop has closed.
    seen.clear();
    GameStateManager::ChangeGameState<GameState_Plot>({}, ChangeGameStateData_Plot::Create(1));
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    EXPECT_EQ(seen, (std::vector<std::string>{"open 10601 shown", "close 10008 shown"}));
    EXPECT_FALSE(Bar()->IsShown());
}

TEST_F(BottomFunctionBarTest, TappingATabSwitchesToItsStateOnceAndTheCurrentTabDoesNothing) {
    ASSERT_TRUE(SwitchTo<GameState_Home>());
    events.Clear();
    ASSERT_TRUE(driver->Click(kBar, "Home"));
    StepFrames(5);
    EXPECT_EQ(events.Joined(), "") << "the current state's tab";

    struct Case {
        const char* tag;
        std::type_index state;
        UnifyFunctionType function;
    };
    for (const Case& c : {Case{"Shop", typeid(GameState_Shop), UnifyFunctionType::Shop},
                          Case{"Anchor", typeid(GameState_Anchor), UnifyFunctionType::Anchor},
                          Case{"Invest", typeid(GameState_Invest), UnifyFunctionType::Invest},
                          Case{"Live", typeid(GameState_Live), UnifyFunctionType::Live},
                          Case{"Business", typeid(GameState_Business), UnifyFunctionType::Business},
                          Case{"Home", typeid(GameState_Home), UnifyFunctionType::Home}}) {
        events.Clear();
        ASSERT_TRUE(driver->Click(kBar, c.tag)) << c.tag;
        ASSERT_TRUE(GameStateManager::IsSwitching()) << c.tag;
        // Tapped again while the switch runs (the bar stays up, so the player can): ignored.
        StepFrames(1);
        if (GameStateManager::IsSwitching() && Bar()->IsShown()) (void)driver->Click(kBar, c.tag);
        ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 60)) << c.tag;
        EXPECT_EQ(GameStateManager::CurrentStateType(), c.state) << c.tag;
        const std::string entered = "state:" + GameStateManager::TypeName(c.state);
        const std::string log = events.Joined();
        EXPECT_EQ(log.find(entered), log.rfind(entered)) << c.tag << " entered twice: " << log;
        EXPECT_EQ(log.find("state:GameState_ChangeUI"), log.rfind("state:GameState_ChangeUI"))
            << c.tag << " switched twice: " << log;
        StepSeconds(1.0);
        ExpectSelected(c.function);
        EXPECT_TRUE(Bar()->IsShown()) << c.tag;
    }
}

TEST_F(BottomFunctionBarTest, TabsAreRewardFlyTargetsWhileTheFormIsOpen) {
    FunctionEnterTabButtonBase* shop = Tab(UnifyFunctionType::Shop);
    EXPECT_EQ(RewardFlyTargetManager::Instance().GetRewardFlyTarget<FunctionEnterTabButtonBase>(5), shop);
    UIComponentExtend::CloseUIForm(*ui, *Form(kBar));
    StepFrames(2);
    EXPECT_EQ(RewardFlyTargetManager::Instance().GetRewardFlyTarget<FunctionEnterTabButtonBase>(5), nullptr);
}

}  // namespace
}  // namespace QXGame::Testing

namespace QXGame::Testing {
namespace {

// Tabs follow their function's state when event 504 names it.
class BottomFunctionBarGatingTest : public BottomFunctionBarTest {
protected:
    void SetUp() override {
        BottomFunctionBarTest::SetUp();
        ASSERT_TRUE(SwitchTo<GameState_Home>());
    }
    void Notify(UnifyFunctionType type) {
        const auto args = NotifyFunctionEnterButtonEventArgs::Create(type);
        EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton, args);
    }
};

TEST_F(BottomFunctionBarGatingTest, ATabFollowsItsFunctionsStateWhenTheEventNamesIt) {
    FunctionEnterTabButtonBase* invest = Tab(UnifyFunctionType::Invest);
    FunctionEnterTabButtonBase* shop = Tab(UnifyFunctionType::Shop);
    // Every tab's function open: every tab shows, unlocked.
    for (FunctionEnterButtonBase* e : Bar()->Entries()) {
        EXPECT_TRUE(e->gameObject()->ActiveSelf());
        EXPECT_EQ(e->unifyFunctionState, UnifyFunctionState::Unlock);
    }

    proxy->SetFunctionUnlockState(UnifyFunctionType::Invest, UnifyFunctionState::Lock);
    proxy->SetFunctionUnlockState(UnifyFunctionType::Shop, UnifyFunctionState::Hide);
    Notify(UnifyFunctionType::Business);  // another function's event
    EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton, CustomEventArgs{});  // another payload
    EXPECT_EQ(invest->unifyFunctionState, UnifyFunctionState::Unlock);
    EXPECT_FALSE(invest->lockLook.Get()->ActiveSelf());
    EXPECT_TRUE(shop->gameObject()->ActiveSelf());

    Notify(UnifyFunctionType::Invest);
    Notify(UnifyFunctionType::Shop);
    EXPECT_EQ(invest->unifyFunctionState, UnifyFunctionState::Lock);
    EXPECT_TRUE(invest->lockLook.Get()->ActiveSelf());
    EXPECT_FALSE(shop->gameObject()->ActiveSelf()) << "a hidden function's tab";
    EXPECT_EQ(shop->unifyFunctionState, UnifyFunctionState::Unlock) << "hidden takes the unlocked branch";
    EXPECT_FALSE(driver->Click(kBar, "Shop")) << "an inactive tab cannot be tapped";

    // A locked tab answers with its tip only: no switch.
    events.Clear();
    ASSERT_TRUE(driver->Click(kBar, "Invest"));
    StepFrames(5);
    EXPECT_EQ(events.Joined(), "");
    EXPECT_TRUE(GameStateManager::IsState<GameState_Home>());

    // Unlocked again: the tap switches.
    proxy->SetFunctionUnlockState(UnifyFunctionType::Invest, UnifyFunctionState::Unlock);
    Notify(UnifyFunctionType::Invest);
    EXPECT_FALSE(invest->lockLook.Get()->ActiveSelf());
    ASSERT_TRUE(driver->Click(kBar, "Invest"));
    ASSERT_TRUE(StepUntil([] { return !GameStateManager::IsSwitching(); }, 30));
    EXPECT_TRUE(GameStateManager::IsState<GameState_Invest>());
}

}  // namespace
}  // namespace QXGame::Testing
