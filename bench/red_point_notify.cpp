// The badge refresh of a cash change: every payment notifies the eleven building badges, so this
// runs on every income frame. Target: the eleven notifies together at 300 nanoseconds or less.
//   BM_CashChangeBadgesInTheGame: the player's case. The shipped content booted to the home state
//     of a later start with an anchor signed, and the game's own refresh of a cash change
//     (GameItemManager::CustomNotifyItem, which the business calls on every payment), on the tree
//     and with the listeners the game has made by then.
//   BM_CashChangeBadges: the same eleven paths on a tree holding only them, notified by their
//     text or through KnownPath; shown:1 adds a business screen (entry, company and building
//     badges on scene widgets, half of them lit), whose owners' life is checked on each notify.
//   BM_NotifyAmongSiblings: one notify among K live siblings under a parent with a listener, the
//     shape that made a notify grow with the square of the siblings; once with owners that live
//     for the run, once with scene widgets (whose life is checked).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ShippedGame.h"
#include "anchors_live/AnchorProxy.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStateManager.h"
#include "platform/kernel/Log.h"
#include "platform/kernel/SceneObject.h"
#include "tables/Constant.h"
#include "ui/GameItemManager.h"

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

int64_t TreeNodes(const RedPointSystem::RedPointTreeNode& node) {
    int64_t count = 1;
    for (const auto& child : node.Children()) count += TreeNodes(*child);
    return count;
}

void BM_CashChangeBadgesInTheGame(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    const Bench::SaveDisk disk(false);
    Bench::Run run;
    if (!Bench::StartRun(run, disk, 1735689600000, state)) return;
    if (!Bench::BootToFirstGameState(run)) {
        state.SkipWithError("the first start did not reach a game state");
        return;
    }
    ProxyManager::AnchorProxy()->AddGirlCharacterData(1);
    run.host->Lifecycle().InjectQuit();
    run.host->Step();
    if (!Bench::StartRun(run, disk, 1735689600000 + 3600000, state)) return;
    if (!Bench::BootToFirstGameState(run) || GameStateManager::CurrentStateName() != "GameState_Home") {
        state.SkipWithError("the later start did not reach the home state");
        return;
    }
    run.host->StepFor(5.0);  // past the popups, the first saves and the first income frames
    for (auto _ : state) GameItemManager::CustomNotifyItem(GameItemType::Cash);
    state.SetItemsProcessed(state.iterations() * 11);
    state.counters["tree_nodes"] = static_cast<double>(TreeNodes(RedPointSystem::Instance().Root()));
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_CashChangeBadgesInTheGame);

void BM_CashChangeBadges(benchmark::State& state) {
    RedPointSystem::Dispose();
    std::vector<std::string> buildings;
    std::vector<RedPointSystem::KnownPath> known;
    for (int32_t b = 1; b <= 11; ++b) {
        buildings.push_back(Path::GetBuildingInfo(b));
        known.emplace_back(buildings.back());
    }
    // Every notify the game makes has resolved its path before: the tree holds them all.
    RedPointSystem::Notify(Path::CompanyInfo);
    for (const auto& path : known) RedPointSystem::Notify(path);

    Platform::Scene scene;
    if (state.range(0) != 0) {
        scene.Create("enter")->AddComponent<Badge>()->Show(Path::BusinessEnter, 0);
        scene.Create("company")->AddComponent<Badge>()->Show(Path::CompanyInfo, 1);
        for (size_t b = 0; b < buildings.size(); ++b)
            scene.Create("building")->AddComponent<Badge>()->Show(buildings[b], static_cast<int32_t>(b % 2));
    }
    if (state.range(1) != 0) {
        for (auto _ : state)
            for (const auto& path : known) RedPointSystem::Notify(path);
    } else {
        for (auto _ : state)
            for (const auto& path : buildings) RedPointSystem::Notify(path);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(buildings.size()));
    scene.DestroyAllNow();
    RedPointSystem::Dispose();
}
// shown 0: nothing shown; 1: the business screen open. known 0: each notify looks its path text up
// (any caller); 1: through KnownPath, as the game's cash change does.
BENCHMARK(BM_CashChangeBadges)->ArgNames({"shown", "known"})->ArgsProduct({{0, 1}, {0, 1}});

// A badge owned by an object that lives for the run (a proxy, a manager): never checked for life.
struct PlainBadge {
    int32_t count = 0;
    void OnChange(int32_t told) { benchmark::DoNotOptimize(told); }
    void Show(const std::string& path) {
        RedPointSystem::AddListener(path, RedPointSystem::RedPointListener::Bind(this, &PlainBadge::OnChange),
                                    [this] { return count; });
    }
};

void BM_NotifyAmongSiblings(benchmark::State& state) {
    RedPointSystem::Dispose();
    Platform::Scene scene;
    const auto siblings = static_cast<int32_t>(state.range(0));
    const bool widgets = state.range(1) != 0;
    std::vector<PlainBadge> plain(static_cast<size_t>(siblings) + 1);
    auto show = [&](size_t i, const std::string& path, int32_t count) {
        if (widgets) {
            scene.Create("badge")->AddComponent<Badge>()->Show(path, count);
        } else {
            plain[i].count = count;
            plain[i].Show(path);
        }
    };
    show(0, "List", 0);
    for (int32_t i = 0; i < siblings; ++i) show(static_cast<size_t>(i) + 1, "List/Item_" + std::to_string(i), i % 2);
    const RedPointSystem::KnownPath last("List/Item_" + std::to_string(siblings - 1));
    for (auto _ : state) RedPointSystem::Notify(last);
    scene.DestroyAllNow();
    RedPointSystem::Dispose();
}
// widgets 0: owners that live for the run; 1: scene widgets, which can die without unregistering.
BENCHMARK(BM_NotifyAmongSiblings)->ArgNames({"siblings", "widgets"})->ArgsProduct({{10, 1000}, {0, 1}});

}  // namespace
