// The business's share of a frame with all eleven buildings unlocked and staffed.
// Targets: the per-frame update on an income frame (every 60th) at 2 microseconds or less, and
// the total profit per second, read by many screens and badges, under 1 microsecond.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "anchors_live/AnchorProxy.h"
#include "business/BusinessProxy.h"
#include "business/InvestProxy.h"
#include "business/TimeLimitActivityProxy.h"
#include "platform/framework/GameEntry.h"
#include "core/states/GameStateManager.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "platform/resources/DataTableStore.h"
#include "platform/resources/FileAssets.h"
#include "platform/kernel/Host.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "ui/GameItemManager.h"
#include "ui/GameItemProxy.h"

namespace {

using namespace QXGame;

template <class Row>
void Add(Platform::DataTableStore& store, Row row) {
    auto* table = store.GetDataTable<Row>();
    if (!table) table = store.CreateDataTable<Row>(nullptr);
    std::string error;
    table->AddDataRow(std::move(row), error);
}

// A game with the business and its neighbours, eleven buildings at level 5 with 40 staff each,
// and optionally two anchors in every building's slots.
class Economy {
public:
    explicit Economy(bool anchorsInSlots) {
        GameEntry::Preferences = &_prefs;
        GameEntry::Setting = &_settings;
        GameEntry::DataTable = &_tables;
        for (std::int32_t t = 1; t <= 20; ++t) {
            DRGameItem item;
            item.Id = t;
            item.DataCount = (t == 7 || t == 9 || t == 12) ? 1 : t == 11 ? 2 : 0;
            Add(_tables, item);
        }
        for (std::int32_t level = 1; level <= 20; ++level) {
            Add(_tables, DRBuildingLevel{.Id = level, .Level = level, .StaffNumToUpgrade = 5 * level,
                                         .FacilityProfitMultiple = level, .UpgradeNeedResource = 100 * level});
            Add(_tables, DRCompanyLevel{.Id = level, .Level = level, .UpgradeNeedResource = level,
                                        .AllBuildingProfitMultiple = level, .ClickProfit = 10 * level,
                                        .CompanyStyle = 1, .AutoClickMultiple = level >= 3 ? 1 : 0});
        }
        for (std::int32_t b = 1; b <= 11; ++b) {
            DRBuildingUnlock row;
            row.Id = b;
            row.BuildingType = b;
            row.InvestLevelToUnlock = "1-1";
            Add(_tables, row);
        }
        Add(_tables, DRUserLevel{.Id = 1, .Level = 1, .ProfitToUnlock = 1, .FansToUnlock = 1, .StaffUpperLimit = 100});
        DRInvest invest;
        invest.Id = 1;
        invest.HasRewardCount = 5;
        invest.ClickButtonCount = 3;
        Add(_tables, invest);
        for (std::int32_t a = 1; a <= 22; ++a) {
            DRAnchor anchor;
            anchor.Id = a;
            anchor.Rarity = 1 + a % 3;
            anchor.BaseOperatingValue = 10 + a;
            Add(_tables, anchor);
        }

        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = {
            ProxyInitData::Of<GameItemProxy>(),          ProxyInitData::Of<UserProxy>(),
            ProxyInitData::Of<UnifyFunctionUnlockProxy>(), ProxyInitData::Of<AnchorProxy>(),
            ProxyInitData::Of<BusinessProxy>(),          ProxyInitData::Of<InvestProxy>(),
            ProxyInitData::Of<TimeLimitActivityProxy>(),
        };
        bool ready = false;
        manager->InitProxy([&] { ready = true; });
        _host.RunUntil([&] { return ready; }, 100);

        business = ProxyManager::BusinessProxy();
        business->GetCompanyData().level = 5;
        for (std::int32_t b = 1; b <= 11; ++b) {
            BuildingData& building = business->GetBuildingData(b);
            building.isUnlock = true;
            building.level = 5;
            building.hireStaffCount = 40;
            if (anchorsInSlots) building.hireAnchor = {2 * b - 1, -1, 2 * b};
        }
    }

    // In the business state the cash counter is on screen, so every payment is announced
    // (CurrencyChange and the eleven building badges); in the live state it is not.
    void CashOnScreen(bool shown) {
        if (shown)
            GameStateManager::RunState<GameState_Business>();
        else
            GameStateManager::RunState<GameState_Live>();
    }
    ~Economy() {
        GameStateManager::ResetRunState();
        ProxyManager::Dispose();
        _host.StepFrames(1);
        GameEntry::DataTable = nullptr;
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
    }

    // Puts the frame counter on a multiple of 60, where the update pays income.
    void OnIncomeFrame() { _host.Time().frameCount = 6000; }

    BusinessProxy* business = nullptr;

private:
    Platform::Host _host{Platform::HostOptions{}};
    std::shared_ptr<Platform::MemoryFileSystem> _fs = std::make_shared<Platform::MemoryFileSystem>();
    Platform::PreferenceStore _prefs{_fs, "/data"};
    Platform::SettingsStore _settings{_prefs};
    Platform::FileAssets _assets;
    Platform::DataTableStore _tables{_assets};
};

void BM_BusinessUpdateOnIncomeFrame(benchmark::State& state) {
    Economy economy(state.range(0) != 0);
    economy.CashOnScreen(state.range(1) != 0);
    economy.OnIncomeFrame();
    for (auto _ : state) economy.business->OnUpdate();
    benchmark::DoNotOptimize(GameItemManager::GetItemCount(GameItemType::Cash));
    state.SetItemsProcessed(state.iterations());
}
// (anchors in slots, cash on screen): staff only or two anchors in every building as well; the
// counter told or not. The target is for the first two.
BENCHMARK(BM_BusinessUpdateOnIncomeFrame)->ArgNames({"anchors", "shown"})->Args({0, 1})->Args({0, 0})->Args({1, 1});

void BM_BusinessUpdateOnOtherFrames(benchmark::State& state) {
    Economy economy(false);
    for (auto _ : state) economy.business->OnUpdate();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BusinessUpdateOnOtherFrames);

// 0: staff only (the target); 1: two anchors in every building as well.
void BM_GetTotalProfitPerSeconds(benchmark::State& state) {
    Economy economy(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(economy.business->GetTotalProfitPerSeconds());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTotalProfitPerSeconds)->Arg(0)->Arg(1);

}  // namespace
