// The UI's share of a frame: running tweens (a busy screen has a few dozen: count-ups, bounces,
// attention loops), a timeline of a reward flight, and a dialog opened and closed through the UI
// component with its instance reused. Target: 100 running tweens well under 50 microseconds a
// frame; a pooled dialog's open-and-close round trip under 20 microseconds.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/kernel/Host.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/PrefabResourceManager.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace QXGame::Platform;

// Endless yoyo scales on `count` nodes: each frame moves every one of them.
void BM_RunningTweensFrame(benchmark::State& state) {
    Host host{HostOptions{}};
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject& node = *host.Scene().Create("Icon").Get();
        Tweens::LocalScale(node, 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) host.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RunningTweensFrame)->Arg(10)->Arg(100)->Arg(1000);

// A reward flight: 20 elements side by side, each a timeline of a pop, a hold, a move with a
// scale and an arrival callback, played to its end frame by frame.
void BM_RewardFlightTimeline(benchmark::State& state) {
    Host host{HostOptions{}};
    GameObject& layer = *host.Scene().Create("Fly").Get();
    std::vector<GameObject*> elements;
    for (int i = 0; i < 20; ++i) elements.push_back(host.Scene().Create("Element", layer.Ref()).Get());
    int64_t arrivals = 0;
    for (auto _ : state) {
        Sequence master = Tweens::NewSequence();
        for (GameObject* e : elements) {
            e->SetLocalScale({0, 0, 0});
            Sequence one = Tweens::NewSequence();
            one.Append(Tweens::LocalScale(*e, 1.0f, 0.2f).SetEase(Ease::OutBack, 10.0f))
                .AppendInterval(0.1f)
                .Append(Tweens::LocalMove(*e, {0, 600, 0}, 0.4f).SetEase(Ease::InSine))
                .Join(Tweens::LocalScale(*e, 0.6f, 0.4f).SetEase(Ease::InSine))
                .AppendCallback([&arrivals] { ++arrivals; });
            master.Insert(0.0f, one);
        }
        while (master.IsActive()) host.Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(arrivals);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RewardFlightTimeline);

class BenchDialog : public UIFormLogic {};

// Open, arrive (a frame), close, recycle (a frame): the instance is reused every time.
void BM_PooledDialogRoundTrip(benchmark::State& state) {
    Host host{HostOptions{}};
    const std::string path = "Assets/Bench/UI/Dialog.prefab";
    PrefabRegistry::Register(path, [](GameObject& root) {
        for (int i = 0; i < 8; ++i) {
            const std::string name = "Button" + std::to_string(i);
            UIBuild::Bind(root, name, UIBuild::Widget<Button>(root, "Panel/" + name));
        }
        root.AddComponent<BenchDialog>();
    });
    ResourceComponent resource;
    resource.SetResourceManager(std::make_unique<PrefabResourceManager>(host));
    {
        UIComponent ui(host, &resource);
        ui.AddUIGroup("Default", 0);
        ui.AddUIGroup("Dialog", 1);
        for (auto _ : state) {
            const int32_t serial = ui.OpenUIForm(path, "Dialog", 50, true);
            host.Step(1.0f / 60.0f);
            ui.CloseUIForm(serial);
            host.Step(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(ui.InstanceCount());
    }
    PrefabRegistry::Unregister(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PooledDialogRoundTrip);

}  // namespace
