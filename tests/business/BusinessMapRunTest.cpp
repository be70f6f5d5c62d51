// The business map in a whole game on the shipped content, played the way the text presenter
// plays it: the map's markers seen and tapped through the scene view, the camera dragged, the
// building dialog and its hire button. (The test switches to the business state itself: the
// player reaches it through the bottom tab bar.)
#include <gtest/gtest.h>


#include "business/BusinessProxy.h"
#include "business/building/BuildingInfoUI.h"
#include "business/map/BusinessMap.h"
#include "core/boot/BootFixture.h"
#include "core/states/GameStates.h"
#include "ui/GameItemManager.h"

namespace QXGame::Testing {
namespace {

constexpr const char* kMarker = "BusinessScene/BusinessManager/BusinessModule/Buildings/TrainingCentre";

using BusinessMapRunTest = ShippedBootFixture;

TEST_F(BusinessMapRunTest, TheMapIsSeenTappedAndDraggedThroughTheSceneView) {
    StartShippedGame();
    GameStateManager::ChangeGameState<GameState_Business>();
    ASSERT_TRUE(Driver().UntilForm(static_cast<int32_t>(UIFormType::BusinessMainUI), 5.0));
    StepSeconds(2.0);
    ASSERT_EQ(GameStateManager::CurrentStateName(), "GameState_Business");

    std::optional<FormDescription> map = Driver().Describe(UiDriver::kSceneView);
    ASSERT_TRUE(map);
    const WidgetInfo* price = Node(*map, std::string(kMarker) + "/PriceText");
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->active);
    EXPECT_EQ(price->text, "100");
    const WidgetInfo* marker = Node(*map, kMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->clickable) << marker->refusal;

    // Unlock with exactly the price.
    const int64_t cash = GameItemManager::GetItemCount(GameItemType::Cash);
    if (cash < 100) GameItemManager::AddItem(GameItemType::Cash, 100 - cash);
    else GameItemManager::ReduceItem(GameItemType::Cash, cash - 100);
    const DriverResult unlock = Driver().Click(UiDriver::kSceneView, kMarker);
    ASSERT_TRUE(unlock.ok) << unlock.reason;
    EXPECT_TRUE(ProxyManager::BusinessProxy()->GetBuildingData(1).isUnlock);
    EXPECT_EQ(GameItemManager::GetItemCount(GameItemType::Cash), 0);

    // The camera: a drag on empty screen moves it; over the form's currency row it would not.
    Platform::GameObject* camera = GetHost().Scene().Find("BusinessScene/Main Camera").Get();
    ASSERT_NE(camera, nullptr);
    const float y = camera->Position().y;
    ASSERT_TRUE(Driver().DragCamera(0.0f, -400.0f).ok);
    StepSeconds(2.0);
    EXPECT_GT(camera->Position().y, y);

    // The unlocked marker opens its building dialog; one hire with the cash of one hire.
    ASSERT_TRUE(Driver().Click(UiDriver::kSceneView, kMarker).ok);
    ASSERT_TRUE(Driver().UntilForm(static_cast<int32_t>(UIFormType::BuildingInfoUI), 2.0));
    StepSeconds(0.3);
    const float behind = camera->Position().y;
    ASSERT_TRUE(Driver().DragCamera(0.0f, 400.0f).ok);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(camera->Position().y, behind) << "the finger was on the dialog";
    BuildingData& building = ProxyManager::BusinessProxy()->GetBuildingData(1);
    GameItemManager::AddItem(GameItemType::Cash, building.GetHireCurrentOneStaffCash());
    const DriverResult hire = Driver().Click(static_cast<int32_t>(UIFormType::BuildingInfoUI), "HireStaffButton");
    ASSERT_TRUE(hire.ok) << hire.reason;
    EXPECT_EQ(building.hireStaffCount, 2);
}

}  // namespace
}  // namespace QXGame::Testing
