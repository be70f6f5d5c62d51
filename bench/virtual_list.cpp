// A virtual list of 10,000 rows scrolled through end to end, a few pixels a frame, as a finger
// would. Targets: at most the rows in view plus two have views at any time, and a scrolled
// frame (the content moved and every node checked against the window) costs 20 microseconds or
// less. Counters: rows_in_view (whole and partial rows a window shows), max_alive (the most rows
// with a view at once), views_made (copies the pool made in all).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/Host.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"

namespace {

using namespace QXGame;
using Platform::GameObject;
using Platform::RectTransform;

class Row : public Platform::Component, public IObjectPrefab {
public:
    void Spawn() override {}
    void DeSpawn() override {}
    int item = -1;
};

class RowNode : public CirculateNodeBase {
public:
    int item = 0;
    void CustomSpawnNode() override { static_cast<Row*>(ObjectPrefab())->item = item; }
};

constexpr float kRowHeight = 100.0f;
constexpr float kViewHeight = 1000.0f;

void BM_VirtualListScrollFrame(benchmark::State& state) {
    Platform::Host host{Platform::HostOptions{}};
    GameObject& screen = *host.Scene().Create("Screen").Get();
    screen.AddComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
    GameObject& list = Platform::UIBuild::Node(screen, "List");
    auto* scroll = &CircleScrollRectUtility::BuildList(list, {700.0f, kViewHeight});
    scroll->horizontal = false;
    auto& pool = Platform::UIBuild::Widget<AttachParentPrefabPool>(screen, "Pool");
    pool.AddTemplate("Row", [](GameObject& row) {
        auto* r = row.GetComponent<RectTransform>();
        r->sizeDelta = {660.0f, kRowHeight};
        r->anchorMin = r->anchorMax = {0.0f, 1.0f};
        row.AddComponent<Row>();
    });
    const int rows = static_cast<int>(state.range(0));
    std::vector<int> items(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) items[static_cast<size_t>(i)] = i;
    CircleScrollRectUtility::InitData<Row, RowNode, int>(*scroll, pool, items,
                                                         [](RowNode& n, const int& i) { n.item = i; }, 0.0f, 0.0f, 1, 0,
                                                         {}, 0.0f, 0, CircleScrollAxis::Vertical);
    const float end = rows * kRowHeight - kViewHeight;
    const float step = static_cast<float>(state.range(1));
    float y = 0.0f;
    float direction = 1.0f;
    int maxAlive = 0;
    for (auto _ : state) {
        y += direction * step;
        // End to end and back again.
        if (y > end || y < 0.0f) {
            direction = -direction;
            y = std::clamp(y, 0.0f, end);
        }
        scroll->SetContentPosition({0.0f, y});
        state.PauseTiming();
        maxAlive = std::max(maxAlive, scroll->ShownCount());
        state.ResumeTiming();
    }
    // A window shows ceil(view / row) + 1 rows when it cuts two rows.
    const int inView = static_cast<int>(kViewHeight / kRowHeight) + 1;
    state.counters["rows_in_view"] = inView;
    state.counters["max_alive"] = maxAlive;
    state.counters["views_made"] = pool.CreatedCount();
    if (maxAlive > inView + 2) state.SkipWithError("more rows alive than the rows in view plus two");
}
BENCHMARK(BM_VirtualListScrollFrame)->Args({10000, 7})->Args({10000, 40})->Args({1000, 7});

}  // namespace
