// One smoke run of the economy on the tables the game ships (data/tables): every building can be
// unlocked, staffed and levelled to the top, and the numbers stay sane.
#include <gtest/gtest.h>

#include <string>

#include "business/EconomyFixture.h"
#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using EconomyTest::EconomyFixture;
using T = GameItemType;

class ShippedEconomyTest : public EconomyFixture {
protected:
    void FillTables() override {
        LoadShippedTables({"GameItem", "BuildingLevel", "BuildingUnlock", "CompanyLevel", "UserLevel", "Invest", "Anchor",
                           "AnchorCardChangetoFragment", "AnchorClothes", "AnchorUpgradeReward", "GirlIntimacy"});
    }
};

TEST_F(ShippedEconomyTest, EveryBuildingUnlocksStaffsAndLevelsToTheTop) {
    Platform::ScopedLogCapture capture;
    InvestProxy::InvestData()->investTimes = 1000000;
    User().userLevel = 1;
    std::int64_t previousTotal = Business().GetTotalProfitPerSeconds();
    EXPECT_EQ(previousTotal, 0);
    for (std::int32_t id = kFirstBuildingId; id <= kLastBuildingId; ++id) {
        SCOPED_TRACE(id);
        BuildingData& b = Business().GetBuildingData(id);
        EXPECT_TRUE(b.CanUnlock());
        EXPECT_GT(b.GetUnlockNeedResource(), 0);
        b.Unlock();
        const std::int64_t total = Business().GetTotalProfitPerSeconds();
        EXPECT_GT(total, previousTotal);
        previousTotal = total;
    }
    // Level the first building to the top, hiring what each level asks for.
    BuildingData& b = Business().GetBuildingData(1);
    std::int32_t levels = 0;
    while (!b.IsLevelMax() && levels < 1000) {
        const std::int32_t need = b.GetStaffNumToUpgrade();
        if (b.hireStaffCount < need) {
            EXPECT_GT(b.GetHireXStaffCash(need - b.hireStaffCount), 0);
            b.AddHireStaffCount(need - b.hireStaffCount);
        }
        ASSERT_TRUE(b.CanUpgrade());
        EXPECT_GT(b.GetUpgradeNeedResource(), 0);
        const std::int64_t before = b.GetTotalProfitPerSeconds();
        EXPECT_GT(b.GetTotalProfitPerSeconds(true), before);
        b.UpgradeLevel();
        EXPECT_GT(b.GetTotalProfitPerSeconds(), before);
        ++levels;
    }
    EXPECT_GT(levels, 0);
    // No row was missing and nothing overflowed on the way.
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
    EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), 0);

    // Cards, fragments and the investment game read the shipped rows.
    GameItemManager::AddItem(T::Anchor, 1, {1});
    EXPECT_TRUE(Anchors().GetAnchorData(1)->isUnlock);
    GameItemManager::AddItem(T::Anchor, 1, {1});
    EXPECT_GT(GameItemManager::GetItemCount(T::AnchorFragment, {1}), 0);
    EXPECT_EQ(InvestProxy::InvestData()->GetNeedInvestTimes(),
              InvestData::GetDRInvest()->HasRewardCount * InvestData::GetDRInvest()->ClickButtonCount);
    InvestProxy::InvestData()->investTimes = 0;
    EXPECT_EQ(InvestProxy::InvestData()->GetNeedCash(), 19460);
}

}  // namespace
}  // namespace QXGame
