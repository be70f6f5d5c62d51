// A reward popup of 50 items closing at home on the shipped content: the popup flies the cells of
// its grid that are in view into the home's currency row (cash, coins and diamonds), each cell at
// the item cap of 20 icons, over the game's own per-frame work. The figure is one frame while they
// fly, averaged from the close to the last landing; `us_home_frame` is the same saved game
// standing at home, so the flight's share is the difference. Target: 50 microseconds or less per
// frame while they fly. (reward_fly.cpp is the harder case of all 50 items flying at once.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <vector>

#include "ShippedGame.h"
#include "anchors_live/AnchorProxy.h"
#include "core/data/ProxyManager.h"
#include "platform/kernel/Log.h"
#include "ui/GameItemManager.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/rewards/RewardFly.h"

namespace {

using namespace QXGame;

using Bench::Run;
using Bench::SaveDisk;

double MicrosPerFrame(Platform::Host& host, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) host.Step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e6 / frames;
}

void BM_RewardPopupOfFiftyItemsClosingAtHome(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    SaveDisk disk(false);
    Run run;
    if (!Bench::StartAtHome(run, disk, state, [] { ProxyManager::AnchorProxy()->AddGirlCharacterData(1); })) return;
    UiDriver driver(*run.host, *GameEntry::UI);
    const auto popupForm = static_cast<int32_t>(UIFormType::GeneralRewardUI);
    const GameItemType kinds[] = {GameItemType::Cash, GameItemType::Coin, GameItemType::Diamond};
    std::vector<GameItemData> items;
    for (int i = 0; i < 50; ++i) items.push_back(GameItemData{kinds[i % 3], 20 + i, {}, {}});

    RewardFlyManager& fly = RewardFlyManager::Instance();
    int64_t frames = 0;
    int32_t peak = 0;
    int64_t launched = 0;
    double seconds = 0.0;
    double homeMicros = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const GameItemData& item : items) GameItemManager::AddItem(item);
        GeneralRewardUI::Open(items);
        if (!driver.UntilForm(popupForm, 5.0)) {
            state.SkipWithError("the reward popup did not open");
            break;
        }
        run.host->StepFor(1.0);  // the banner's show
        // What the popup's full-screen button does; the home's mission-tracker guide covers the
        // button in this saved game, so the bench closes the form as that button would.
        UGuiForm* popup = driver.FindForm(popupForm);
        if (!popup) {
            state.SkipWithError("the reward popup went away");
            break;
        }
        popup->Close();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        int64_t flightFrames = 0;
        std::set<FlyElement*> seen;  // no element flies twice in one popup: the pool is larger
        for (;;) {
            run.host->Step();
            ++flightFrames;
            const std::vector<FlyElement*> flying = fly.FlyingElements();
            const auto inAir = static_cast<int32_t>(flying.size());
            for (FlyElement* e : flying) launched += seen.insert(e).second ? 1 : 0;
            peak = std::max(peak, inAir);
            if ((inAir == 0 && flightFrames > 1) || flightFrames > 600) break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += flightFrames;
        state.PauseTiming();
        homeMicros += MicrosPerFrame(*run.host, 60);
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["us_per_frame"] = frames ? seconds * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["us_home_frame"] = homeMicros / iterations;
    state.counters["frames_per_popup"] = static_cast<double>(frames) / iterations;
    state.counters["icons_in_air_peak"] = peak;
    state.counters["icons_per_popup"] = static_cast<double>(launched) / iterations;
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_RewardPopupOfFiftyItemsClosingAtHome)->Unit(benchmark::kMillisecond);

}  // namespace
