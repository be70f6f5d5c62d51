// The badge refresh of a cash change: the eleven building badges are notified on every payment
// while the cash counter is on screen, so this runs on every income frame.
// Target: the eleven notifies at 1 microsecond or less with no business widget shown (the
// business frame's 2 microseconds leave about that to them). With the business screen open
// (entry, company and building badges on scene widgets) the figure is kept to watch the owner
// life checks, which every sibling needs on every notify.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/framework/RedPointSystem.h"
#include "platform/kernel/SceneObject.h"
#include "tables/Constant.h"

namespace {

using namespace QXGame;
using Path = Constant::RedPointPath;

class Badge : public Platform::Component {
public:
    void Show(std::string_view path, int32_t count) {
        _count = count;
        RedPointSystem::AddListener(path, RedPointSystem::RedPointListener::Bind(this, &Badge::OnChange),
                                    [this] { return _count; });
    }
    void OnChange(int32_t count) { benchmark::DoNotOptimize(count); }

private:
    int32_t _count = 0;
};

void BM_CashChangeBadges(benchmark::State& state) {
    RedPointSystem::Dispose();
    std::vector<std::string> buildings;
    for (int32_t b = 1; b <= 11; ++b) buildings.push_back(Path::GetBuildingInfo(b));
    // Every notify the game makes has resolved its path before: the tree holds them all.
    RedPointSystem::Notify(Path::CompanyInfo);
    for (const auto& path : buildings) RedPointSystem::Notify(path);

    Platform::Scene scene;
    if (state.range(0) != 0) {
        scene.Create("enter")->AddComponent<Badge>()->Show(Path::BusinessEnter, 0);
        scene.Create("company")->AddComponent<Badge>()->Show(Path::CompanyInfo, 1);
        for (size_t b = 0; b < buildings.size(); ++b)
            scene.Create("building")->AddComponent<Badge>()->Show(buildings[b], static_cast<int32_t>(b % 2));
    }
    for (auto _ : state)
        for (const auto& path : buildings) RedPointSystem::Notify(path);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(buildings.size()));
    scene.DestroyAllNow();
    RedPointSystem::Dispose();
}
// 0: nothing shown (the income frame of the business benchmark); 1: the business screen open.
BENCHMARK(BM_CashChangeBadges)->ArgName("shown")->Arg(0)->Arg(1);

}  // namespace
