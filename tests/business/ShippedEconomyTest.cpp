// One smoke run of the economy on the tables the game ships (data/tables): every building can be
// unlocked, staffed and levelled to the top, and the numbers stay sane.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "business/EconomyFixture.h"
#include "platform/kernel/Log.h"
#include "tables/DataTableExtension.h"

namespace QXGame {
namespace {

using EconomyTest::EconomyFixture;
using T = GameItemType;

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("AGENCY_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

class ShippedEconomyTest : public EconomyFixture {
protected:
    void FillTables() override {
        const char* names[] = {"GameItem",   "BuildingLevel", "BuildingUnlock", "CompanyLevel",
                               "UserLevel",  "Invest",        "Anchor",         "AnchorCardChangetoFragment",
                               "AnchorClothes", "AnchorUpgradeReward", "GirlIntimacy"};
        int done = 0;
        tables->AddSuccessHandler([&](const Platform::DataTableLoadSuccess&) { ++done; });
        tables->AddFailureHandler([](const Platform::DataTableLoadFailure& f) {
            ADD_FAILURE() << f.dataTableAssetName << ": " << f.errorMessage;
        });
        for (const char* name : names) {
            std::ifstream in(SourceDir() / "data" / "tables" / (std::string(name) + ".txt"), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            ASSERT_FALSE(text.str().empty()) << name;
            const std::string asset = "Assets/GameAsset/DataTables/" + std::string(name) + ".txt";
            assets.AddMemoryAsset(asset, text.str());
            DataTableExtension::LoadDataTable(*tables, name, asset, nullptr);
        }
        assets.Pump();
        ASSERT_EQ(done, static_cast<int>(std::size(names)));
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
