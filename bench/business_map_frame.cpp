// One frame of the business state on the shipped content: the map with all eleven building
// markers unlocked and rising their income texts, the head-office marker with its automatic
// income, the business form with the currency row and the total profit, over the game's own
// per-frame work. Target: the business state's share of the frame (state:1 minus state:0, the
// same saved game standing at home) at 10 microseconds or less.
#include <benchmark/benchmark.h>

#include "ShippedGame.h"
#include "anchors_live/AnchorProxy.h"
#include "business/BusinessProxy.h"
#include "business/map/BusinessMap.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStates.h"
#include "platform/kernel/Log.h"
#include "ui/GameItemManager.h"

namespace {

using namespace QXGame;

using Bench::Run;
using Bench::SaveDisk;

void BM_BusinessStateFrame(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    SaveDisk disk(false);
    Run run;
    // A first start that signs the first anchor and opens every building and the company's
    // automatic income, then a later start at home.
    const bool atHome = Bench::StartAtHome(run, disk, state, [] {
        ProxyManager::AnchorProxy()->AddGirlCharacterData(1);
        BusinessProxy* business = ProxyManager::BusinessProxy();
        for (std::int32_t b = 1; b <= 11; ++b) {
            BuildingData& building = business->GetBuildingData(b);
            building.isUnlock = true;
            building.hireStaffCount = 10;
        }
        business->GetCompanyData().level = business->GetCompanyData().GetAutoClickUnlockLevel();
        business->SaveImmediately();
    });
    if (!atHome) return;
    const bool inBusiness = state.range(0) != 0;
    if (inBusiness) {
        GameStateManager::ChangeGameState<GameState_Business>();
        run.host->StepFor(3.0);  // the scene, the form and the map's show animation
        BusinessManager* manager = nullptr;
        for (Platform::GameObject* root : run.host->Scene().Roots())
            if (!manager) manager = root->GetComponentInChildren<BusinessManager>();
        BusinessModule* map = manager ? manager->Module() : nullptr;
        if (GameStateManager::CurrentStateName() != "GameState_Business" || !map) {
            state.SkipWithError("the business state did not come up with its map");
            return;
        }
        int running = 0;
        for (BuildingInfo* b : map->Buildings()) running += b->IncomeText().Running() ? 1 : 0;
        state.counters["markers_earning"] = running;
    }
    for (auto _ : state) run.host->Step();
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_BusinessStateFrame)->ArgName("state")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
