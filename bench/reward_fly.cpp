// Fifty item flights of 20 icons each (the item cap) at once, bursting, hopping and flying into
// the currency row, every third landing pulsing its counter: more than any popup starts (a popup
// flies only the cells in view; reward_popup.cpp measures that against the 50 microsecond frame
// budget), kept as the tween library's worst case. The figure is the cost of one frame while they
// fly, averaged over the whole flight (pool warm: the elements were made by an earlier popup).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/kernel/Host.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "ui/rewards/RewardFly.h"

namespace {

using namespace QXGame;
using Platform::GameObject;

void BM_RewardPopupOfFiftyItemsFlying(benchmark::State& state) {
    Platform::Host host{Platform::HostOptions{}};
    GameObject& floatForm = *host.Scene().Create("UIFloatForm").Get();
    floatForm.AddComponent<Platform::RectTransform>();
    RewardFlyManager::Dispose();
    RewardFlyManager& fly = RewardFlyManager::Instance();
    fly.Init(floatForm);
    int64_t pulses = 0;
    int64_t frames = 0;
    double seconds = 0.0;
    auto popup = [&] {
        std::vector<Platform::Sequence> flights;
        for (int item = 0; item < 50; ++item) {
            RewardFlyData data;
            data.SpriteSizeDelta = {70.0f, 70.0f};
            data.MaxCount = 20;
            data.StartPositionRadius = 70.0f;
            data.EachRewardCompleteAction = [&pulses](int32_t i) {
                if (i % 3 == 0) ++pulses;
            };
            flights.push_back(fly.GetFlySequence({static_cast<float>(item % 5) * 150.0f, -300.0f}, {400.0f, 900.0f},
                                                 {}, 20, std::move(data)));
        }
        return flights;
    };
    // Warm the element pool to the 1000 elements a popup keeps in the air.
    for (auto& s : popup()) s.Complete();
    host.Step(1.0f / 60.0f);
    for (auto _ : state) {
        std::vector<Platform::Sequence> flights = popup();
        const auto start = std::chrono::steady_clock::now();
        bool flying = true;
        while (flying) {
            host.Step(1.0f / 60.0f);
            ++frames;
            flying = false;
            for (const auto& s : flights) flying = flying || s.IsActive();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(pulses);
    state.counters["us_per_frame"] = frames ? seconds * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["frames_per_popup"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    RewardFlyManager::Dispose();
}
BENCHMARK(BM_RewardPopupOfFiftyItemsFlying)->Unit(benchmark::kMillisecond);

}  // namespace
