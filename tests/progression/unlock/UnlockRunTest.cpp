// The unlocks in a whole game on the shipped content, seen the way the text presenter shows
// them: the profit race's entry on the business form and the invest tab of the bottom bar follow
// their functions as the player's level and the first building's level rise (event 504), a
// locked tap answers with the row's tip, and the profit race starts when its function unlocks.
#include <gtest/gtest.h>

#include "business/BusinessProxy.h"
#include "business/TimeLimitActivityProxy.h"
#include "core/boot/BootFixture.h"
#include "core/data/UserProxy.h"
#include "core/framework/EventManager.h"
#include "platform_services/IAPProxy.h"
#include "tables/Constant.h"
#include "core/states/GameStates.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIHelper.h"
#include "ui/popup/Toast.h"

namespace QXGame::Testing {
namespace {

constexpr int32_t kBusiness = static_cast<int32_t>(UIFormType::BusinessMainUI);
constexpr int32_t kBar = static_cast<int32_t>(UIFormType::BottomFunctionTabUI);
constexpr const char* kEntry = "EnterButtons/ProfitRankEnter";

class UnlockRunTest : public ShippedBootFixture {
protected:
    // "hidden", "locked", "open" or "absent", as the presenter would show the node.
    std::string Look(int32_t form, const std::string& path) {
        std::optional<FormDescription> d = Driver().Describe(form);
        if (!d) return "absent";
        const WidgetInfo* node = Node(*d, path);
        const WidgetInfo* lock = Node(*d, path + "/Lock");
        if (!node) return "absent";
        if (!node->active) return "hidden";
        return lock && lock->active ? "locked" : "open";
    }
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (UGuiForm* form : UIHelper::GetCurrentOpenUIForm("Toast"))
            if (auto* toast = dynamic_cast<GlobalToast*>(form)) out.push_back(toast->Content());
        return out;
    }
};

TEST_F(UnlockRunTest, EntriesFollowTheirFunctionsAsLevelsRise) {
    StartShippedGame();
    GameStateManager::ChangeGameState<GameState_Business>();
    ASSERT_TRUE(Driver().UntilForm(kBusiness, 5.0));
    StepSeconds(2.0);

    // The profit race is shown from player level 3 and opens at 4; each level is one trigger.
    struct Step {
        int32_t level;
        const char* entry;
    };
    for (const Step& s : {Step{1, "hidden"}, Step{2, "hidden"}, Step{3, "locked"}, Step{4, "open"}}) {
        SCOPED_TRACE("player level " + std::to_string(s.level));
        while (UserProxy::UserData()->userLevel < s.level) ASSERT_TRUE(UserProxy::UserData()->UpgradeLevel());
        StepSeconds(0.5);
        EXPECT_EQ(Look(kBusiness, kEntry), s.entry);
        if (s.level == 3) {
            ASSERT_TRUE(Driver().Click(kBusiness, kEntry).ok);
            StepFrames(3);
            EXPECT_EQ(Toasts(), std::vector<std::string>{"Opens at player level 4"});
            EXPECT_EQ(Driver().FindForm(static_cast<int32_t>(UIFormType::ProfitGoalUI)), nullptr);
        }
    }
    // Its unlock started the activity: the countdown runs and a tap opens its screen.
    const auto* race = ProxyManager::TimeLimitActivityProxy()->GetTimeLimitActivityData(12);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->IsActivity());
    EXPECT_EQ(Look(kBusiness, std::string(kEntry) + "/Countdown"), "open");
    ASSERT_TRUE(Driver().Click(kBusiness, kEntry).ok);
    EXPECT_TRUE(Driver().UntilForm(static_cast<int32_t>(UIFormType::ProfitGoalUI), 3.0));
    UIComponentExtend::CloseUIForm(*GameEntry::UI, *Driver().FindForm(static_cast<int32_t>(UIFormType::ProfitGoalUI)));
    StepSeconds(1.0);

    // The invest tab is shown locked from the start and opens with the training centre at
    // level 2: its unlock (counted at level 1) changes nothing, its upgrade opens the tab.
    EXPECT_EQ(Look(kBar, "Bar/Tabs/Invest"), "locked");
    ASSERT_TRUE(Driver().Click(kBar, "Invest").ok);
    StepFrames(3);
    EXPECT_EQ(Toasts().back(), "Opens when the Training Centre reaches level 2");
    EXPECT_TRUE(GameStateManager::IsState<GameState_Business>());
    BuildingData& centre = ProxyManager::BusinessProxy()->GetBuildingData(1);
    centre.Unlock();
    StepSeconds(0.5);
    EXPECT_EQ(Look(kBar, "Bar/Tabs/Invest"), "locked");
    centre.UpgradeLevel();
    StepSeconds(0.5);
    EXPECT_EQ(Look(kBar, "Bar/Tabs/Invest"), "open");
}

TEST_F(UnlockRunTest, TheHomeScreensStarPackEntryAppearsWithTheHeadOfficesLevelTwoAndGoesOnceBought) {
    constexpr int32_t kHome = static_cast<int32_t>(UIFormType::UIMainForm);
    constexpr const char* kPack = "EnterButtons/PromotionPackEnter";
    StartShippedGame();
    GameStateManager::ChangeGameState<GameState_Home>();
    ASSERT_TRUE(Driver().UntilForm(kHome, 5.0));
    StepSeconds(1.0);
    EXPECT_EQ(Look(kHome, kPack), "hidden");

    ProxyManager::BusinessProxy()->GetCompanyData().UpgradeLevel();
    StepSeconds(0.5);
    EXPECT_EQ(Look(kHome, kPack), "open");
    ASSERT_TRUE(Driver().Click(kHome, kPack).ok);
    EXPECT_TRUE(Driver().UntilForm(static_cast<int32_t>(UIFormType::PromotionPackUI), 3.0));

    // Bought: the pack is gone for good, and its form's refresh hides the entry.
    ProxyManager::IAPProxy()->GetIAPGameData(7).PurchaseTimes = 1;
    EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton,
                              NotifyFunctionEnterButtonEventArgs::Create(UnifyFunctionType::PromotionPack));
    EXPECT_EQ(Look(kHome, kPack), "hidden");
}

}  // namespace
}  // namespace QXGame::Testing
