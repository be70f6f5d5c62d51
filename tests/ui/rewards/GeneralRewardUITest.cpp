// The reward popup: it lists what it was opened with, plays its banner and burst, and flies the
// rewards when the player taps it away.
#include <gtest/gtest.h>

#include "platform/media/Particles.h"
#include "platform/ui/InputRouting.h"
#include "platform/media/SkeletonFigure.h"
#include "ui/FormTestFixture.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/rewards/RewardFly.h"
#include "ui/rewards/RewardItemShow.h"

namespace QXGame {
namespace {

using T = GameItemType;

// Opens the reward popup with a list, checks its cells and animations, and taps it away so that
// the rewards start to fly. Counter is the smallest fly target that can be registered: it answers
// for coins and counts the pulses it gets when icons land. Diamonds get no target on purpose,
// which lets one popup show both outcomes. SetUp gives the fly manager a float form of its own,
// and both fly singletons are disposed around each test because they refer to scene objects.
class Counter : public Platform::Component, public ICurrencyFlyTarget {
public:
    int32_t CustomIndex() const override { return static_cast<int32_t>(T::Coin); }
    void SetCustomIndex(int32_t) override {}
    Platform::Component& FlyTargetComponent() override { return *this; }
    void TriggerFlyPulse() override { ++pulses; }
    int pulses = 0;
};

class GeneralRewardUITest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        Testing::TestForm row(10016, "Dialog", true);
        row.registered = false;
        row.path = std::string(GeneralRewardUI::AssetPath);
        AddForm(row);
        GeneralRewardUI::RegisterTemplate();
        // The popup looks its items up in this table, so the two currencies used here get a row
        // each, with the id and otherwise default values.
        items = tables->CreateDataTable<DRGameItem>(nullptr);
        std::string error;
        for (T t : {T::Coin, T::Diamond}) {
            DRGameItem r;
            r.Id = static_cast<int32_t>(t);
            ASSERT_TRUE(items->AddDataRow(std::move(r), error)) << error;
        }
        // Disposed before Init, so the manager starts anew on this test's float form and keeps no
        // target from an earlier scene.
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        floatForm = GetScene().Create("FloatForm");
        floatForm->AddComponent<Platform::RectTransform>();
        RewardFlyManager::Instance().Init(*floatForm);
    }
    void TearDown() override {
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        FormTemplates::Unregister(10016);
        FormFixture::TearDown();
    }
    // Gives null while the popup is closed, so it can be polled while waiting.
    GeneralRewardUI* Popup() { return dynamic_cast<GeneralRewardUI*>(Form(10016)); }

    Platform::DataTable<DRGameItem>* items = nullptr;
    Platform::GameObjectRef floatForm;
};

TEST_F(GeneralRewardUITest, ListsItsRewardsAndFliesThemWhenTappedAway) {
    auto* coins = GetScene().Create("Coins")->AddComponent<Counter>();
    RewardFlyTargetManager::Instance().RegisterRewardFlyTarget(coins);
    GeneralRewardUI::Open({GameItemData{T::Coin, 40, {}, {}}, GameItemData{T::Diamond, 2, {}, {}}});
    ASSERT_TRUE(StepUntil([&] { return Popup() != nullptr; }, 5));
    GeneralRewardUI* popup = Popup();
    ASSERT_EQ(popup->Items().size(), 2u);
    const std::vector<RewardItemShow*> cells = popup->universalRewardContent->ShownCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->numText->GetText(), "+40");
    EXPECT_EQ(popup->banner->GetCurrent(0)->Animation(), "Show");
    EXPECT_TRUE(popup->particle->System()->IsPlaying());
    // One second is enough for the banner to finish Show and pass on to Idle.
    StepSeconds(1.0);
    EXPECT_EQ(popup->banner->GetCurrent(0)->Animation(), "Idle");
    EXPECT_TRUE(RewardFlyManager::Instance().FlyingElements().empty()) << "nothing flies while it shows";

    // Set up before the tap, because the error about the missing target is logged while the popup
    // closes.
    Platform::ScopedLogCapture capture;
    // This goes through input routing, so the panel button must really be able to receive the
    // click, which a direct Invoke would not show.
    ASSERT_TRUE(Platform::InputRouting::Click(popup->gameObject()->Find("Panel_Button").Get()).Accepted());
    StepFrames(2);
    EXPECT_EQ(Form(10016), nullptr);
    // Coins fly to their counter; diamonds have nowhere to land, which is said.
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "找不到对应的RewardFlyTarget:Diamond"));
    // The icons outlive the popup: they are looked for after it has closed, under the float form.
    StepSeconds(0.3);
    EXPECT_FALSE(RewardFlyManager::Instance().FlyingElements().empty());
    StepSeconds(3.0);
    EXPECT_TRUE(RewardFlyManager::Instance().FlyingElements().empty());
    // At least one, because how many icons a reward is split into is not fixed here.
    EXPECT_GE(coins->pulses, 1);
}

TEST_F(GeneralRewardUITest, OpenedWithoutItsParameterListsNothing) {
    // Opens the form by its id and not through GeneralRewardUI::Open, so no reward list is passed;
    // the popup must come up empty.
    Open(10016);
    ASSERT_TRUE(StepUntil([&] { return Popup() != nullptr; }, 5));
    EXPECT_TRUE(Popup()->Items().empty());
    EXPECT_TRUE(Popup()->universalRewardContent->ShownCells().empty());
}

}  // namespace
}  // namespace QXGame
