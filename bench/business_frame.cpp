// The business's share of a frame with all eleven buildings unlocked and staffed.
// Targets, both with anchors in every building on the shipped tables: the per-frame update on an
// income frame (every 60th) at 2 microseconds or less, and the total profit per second, read by
// many screens and badges, under 1 microsecond.
// Two contents, the "shipped" argument: 0 is a few hand-made rows (no upgrade-reward, clothes or
// intimacy rows, so an anchor's lookups find nothing), 1 is every table this build ships (the
// built asset tree, see ShippedContent.h) with the player's roster: the 17 shipped anchors
// signed at levels of their own, dressed, at intimacy levels of their own and placed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ShippedContent.h"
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
#include "tables/DataTableExtension.h"
#include "tables/TableRegistry.h"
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
// and optionally anchors in the buildings' slots: on the hand-made rows two in every building, on
// the shipped tables the 17 shipped anchors, two in each of the first six buildings and one in
// each of the others.
class Economy {
public:
    Economy(bool anchorsInSlots, bool shipped) : _assets(shipped ? Bench::ShippedAssets() : std::string()) {
        GameEntry::Preferences = &_prefs;
        GameEntry::Setting = &_settings;
        GameEntry::DataTable = &_tables;
        if (shipped)
            LoadShippedTables();
        else
            AddHandMadeRows();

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
            if (anchorsInSlots && !shipped) building.hireAnchor = {2 * b - 1, -1, 2 * b};
        }
        if (anchorsInSlots && shipped) PlaceShippedRoster();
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

    // False when the shipped content was not found or the roster did not come out as meant.
    bool Ok() const { return _ok; }

    BusinessProxy* business = nullptr;

private:
    void AddHandMadeRows() {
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
    }

    // Every table of the build, read from its compiled file as the boot reads it.
    void LoadShippedTables() {
        int loaded = 0;
        _tables.AddSuccessHandler([&loaded](const Platform::DataTableLoadSuccess&) { ++loaded; });
        _tables.AddFailureHandler([this](const Platform::DataTableLoadFailure&) { _ok = false; });
        for (const TableInfo& info : AllTables())
            DataTableExtension::LoadDataTable(_tables, info.name, DataTableAssetName(info.name), nullptr);
        _assets.Pump();
        const auto* anchors = _tables.GetDataTable<DRAnchor>();
        _ok = _ok && loaded == static_cast<int>(AllTables().size()) && anchors && anchors->Count() == 17;
    }

    // The player's roster: every shipped anchor signed at a level of its own, wearing its second
    // outfit, at an intimacy level of its own, and placed in a building.
    void PlaceShippedRoster() {
        AnchorProxy* roster = ProxyManager::AnchorProxy();
        std::int32_t anchorId = 1;
        for (std::int32_t b = 1; b <= 11; ++b) {
            BuildingData& building = business->GetBuildingData(b);
            building.hireAnchor = {-1, -1, -1};
            for (std::size_t slot = 0; slot < (b <= 6 ? 2u : 1u); ++slot, ++anchorId) {
                roster->AddGirlCharacterData(anchorId);
                AnchorData* anchor = roster->GetAnchorData(anchorId);
                anchor->level = 3 + anchorId % 15;
                anchor->loveNum = 1 + anchorId % 5;
                const DRAnchor* row = anchor->GetDRAnchor();
                if (row && row->AllClothes.size() > 1) anchor->selectClothes = row->AllClothes[1];
                building.hireAnchor[slot] = anchorId;
            }
        }
        // Each anchor's lookups must find their rows, or the case is not the player's.
        for (std::int32_t a = 1; a < anchorId; ++a) {
            AnchorData* anchor = roster->GetAnchorData(a);
            _ok = _ok && anchor->GetDRAnchorUpgradeReward(anchor->level) &&
                  anchor->GetDrAnchorClothes(anchor->GetSelectClothes()) && anchor->GetDrGirlIntimacy(anchor->loveNum);
        }
    }

    Platform::Host _host{Platform::HostOptions{}};
    std::shared_ptr<Platform::MemoryFileSystem> _fs = std::make_shared<Platform::MemoryFileSystem>();
    Platform::PreferenceStore _prefs{_fs, "/data"};
    Platform::SettingsStore _settings{_prefs};
    Platform::FileAssets _assets;
    Platform::DataTableStore _tables{_assets};
    bool _ok = true;
};

bool Ready(const Economy& economy, benchmark::State& state) {
    if (economy.Ok()) return true;
    state.SkipWithError("the shipped tables did not load (build agency_assets) or the roster is not the player's");
    return false;
}

void BM_BusinessUpdateOnIncomeFrame(benchmark::State& state) {
    Economy economy(state.range(0) != 0, state.range(2) != 0);
    if (!Ready(economy, state)) return;
    economy.CashOnScreen(state.range(1) != 0);
    economy.OnIncomeFrame();
    for (auto _ : state) economy.business->OnUpdate();
    benchmark::DoNotOptimize(GameItemManager::GetItemCount(GameItemType::Cash));
    state.SetItemsProcessed(state.iterations());
}
// (anchors in slots, cash on screen, shipped tables): staff only or anchors in the buildings as
// well; the counter told or not; hand-made rows or the shipped tables. The target is for
// anchors:1/shown:1/shipped:1.
BENCHMARK(BM_BusinessUpdateOnIncomeFrame)
    ->ArgNames({"anchors", "shown", "shipped"})
    ->Args({0, 1, 0})
    ->Args({0, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({1, 0, 1});

void BM_BusinessUpdateOnOtherFrames(benchmark::State& state) {
    Economy economy(state.range(0) != 0, state.range(0) != 0);
    if (!Ready(economy, state)) return;
    for (auto _ : state) economy.business->OnUpdate();
    state.SetItemsProcessed(state.iterations());
}
// 0: hand-made rows, staff only; 1: the shipped tables with the player's roster.
BENCHMARK(BM_BusinessUpdateOnOtherFrames)->ArgName("player")->Arg(0)->Arg(1);

void BM_GetTotalProfitPerSeconds(benchmark::State& state) {
    Economy economy(state.range(0) != 0, state.range(1) != 0);
    if (!Ready(economy, state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(economy.business->GetTotalProfitPerSeconds());
    state.SetItemsProcessed(state.iterations());
}
// (anchors in slots, shipped tables); the target is for anchors:1/shipped:1.
BENCHMARK(BM_GetTotalProfitPerSeconds)
    ->ArgNames({"anchors", "shipped"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1});

}  // namespace
