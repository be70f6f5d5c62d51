// One live broadcast in a whole game on the shipped content: three signed anchors on platform 1
// in scene 101, handed to the broadcast form inside the live state and run headless, room by room,
// to the hand-over to the settlement.
//   BM_LiveBroadcast   one whole broadcast per iteration, from the form's opening to the hand-over;
//                      counters: rooms, frames, microseconds per room and per frame while a room
//                      plays.
//   BM_LiveRoomFrame   one frame while a room plays (the whole game's frame). Target: 30
//                      microseconds or less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "ShippedGame.h"
#include "anchors_live/AnchorProxy.h"
#include "anchors_live/LiveProxy.h"
#include "anchors_live/live/LiveSceneData.h"
#include "anchors_live/live/onair/LiveManager.h"
#include "anchors_live/live/onair/LiveUI.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStates.h"
#include "platform/kernel/Log.h"
#include "ui/UGUIParams.h"

namespace {

using namespace QXGame;
using Bench::Run;
using Bench::SaveDisk;
using Clock = std::chrono::steady_clock;

// A game standing in the live state with anchors 1 to 3 signed at level 10.
struct LiveGame {
    SaveDisk disk{false};
    Run run;
    std::vector<PlainAnchorSlot> seats = std::vector<PlainAnchorSlot>(3);
    UIFormType shown = UIFormType::LiveChoosePlatformUI;

    bool Start(benchmark::State& state) {
        const bool atHome = Bench::StartAtHome(run, disk, state, [] {
            for (std::int32_t id : {1, 2, 3}) {
                ProxyManager::AnchorProxy()->AddGirlCharacterData(id);
                ProxyManager::AnchorProxy()->GetAnchorData(id)->level = 10;
            }
            ProxyManager::AnchorProxy()->SaveImmediately();
        });
        if (!atHome) return false;
        GameStateManager::ChangeGameState<GameState_Live>();
        if (!run.host->RunUntil([] { return GameStateManager::CurrentStateName() == "GameState_Live" && !GameStateManager::IsSwitching(); },
                                600)) {
            state.SkipWithError("the live state did not come up");
            return false;
        }
        return true;
    }

    // Opens the broadcast form on a fresh broadcast in place of the form shown; its runner.
    LiveManager* Open(LiveSceneDataPtr& live) {
        live = LiveSceneData::Create(GameTableRow<DRLivePlatform>(1));
        live->LiveSceneUnlockData = &ProxyManager::LiveProxy()->GetLiveSceneUnlockData(101);
        for (std::int32_t id : {1, 2, 3}) {
            seats[static_cast<size_t>(id - 1)].SelectAnchor(nullptr);
            live->AddLiveAnchorData(ProxyManager::AnchorProxy()->GetAnchorData(id), &seats[static_cast<size_t>(id - 1)]);
        }
        UGUIParamsPtr bag = UGUIParams::Create();
        bag->AddValue(std::string(LiveSceneData::LiveSceneDataTag), live);
        GameStateManager::ChangeUIInGameState(shown, UIFormType::LiveUI, bag);
        UiDriver driver(*run.host, *GameEntry::UI);
        if (!driver.UntilForm(static_cast<std::int32_t>(UIFormType::LiveUI), 5.0)) return nullptr;
        auto* form = dynamic_cast<LiveUI*>(driver.FindForm(static_cast<std::int32_t>(UIFormType::LiveUI)));
        if (!run.host->RunUntil([] { return !GameStateManager::IsSwitching(); }, 600)) return nullptr;
        shown = UIFormType::LiveUI;
        return form ? form->liveManager.Get() : nullptr;
    }

    bool SettlementOpen() {
        UiDriver driver(*run.host, *GameEntry::UI);
        return driver.FindForm(static_cast<std::int32_t>(UIFormType::LiveSettlement)) != nullptr;
    }
    bool HandOver() {
        if (!run.host->RunUntil([&] { return SettlementOpen() && !GameStateManager::IsSwitching(); }, 600)) return false;
        shown = UIFormType::LiveSettlement;
        return true;
    }
};

// A frame while a room plays, apart so that an instruction counter can be pointed at it:
//   valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=*StepWhileRoomPlays*"
//       bench/live_broadcast --benchmark_filter=BM_LiveBroadcast
// (instructions per frame = the total counted / the room_frames counter).
[[gnu::noinline]] void StepWhileRoomPlays(Platform::Host& host) { host.Step(); }

void BM_LiveBroadcast(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    LiveGame game;
    if (!game.Start(state)) return;
    double rooms = 0, frames = 0, roomFrames = 0, roomSeconds = 0, broadcastSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        LiveSceneDataPtr live;
        LiveManager* manager = game.Open(live);
        if (!manager) {
            state.SkipWithError("the broadcast form did not open");
            break;
        }
        while (!manager->Finished()) {
            const bool inRoom = manager->CurrentRoomIndex() >= 0;
            const auto t0 = Clock::now();
            if (inRoom) StepWhileRoomPlays(*game.run.host);
            else game.run.host->Step();
            if (inRoom) {
                roomSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
                ++roomFrames;
            }
            ++frames;
            if (frames > 1e7) break;
        }
        rooms += manager->FinishedRooms();
        if (!game.HandOver()) {
            state.SkipWithError("the settlement did not open");
            break;
        }
        broadcastSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (rooms > 0) {
        state.counters["us_per_room"] = broadcastSeconds / rooms * 1e6;
        state.counters["game_s_per_room"] = frames / 60.0 / rooms;
    }
    state.counters["rooms"] = benchmark::Counter(rooms, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    if (roomFrames > 0) state.counters["us_per_frame_in_room"] = roomSeconds / roomFrames * 1e6;
    state.counters["room_frames"] = roomFrames;
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_LiveBroadcast)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LiveRoomFrame(benchmark::State& state) {
    Platform::EngineLog::SetEcho(false);
    LiveGame game;
    if (!game.Start(state)) return;
    LiveSceneDataPtr live;
    LiveManager* manager = game.Open(live);
    if (!manager) {
        state.SkipWithError("the broadcast form did not open");
        return;
    }
    for (auto _ : state) {
        if (manager->CurrentRoomIndex() < 0) {
            // Between rooms or at the end: on to the next room's show, untimed.
            state.PauseTiming();
            if (manager->Finished()) {
                if (!game.HandOver() || !(manager = game.Open(live))) {
                    state.SkipWithError("the next broadcast did not start");
                    break;
                }
            }
            while (manager->CurrentRoomIndex() < 0 && !manager->Finished()) game.run.host->Step();
            state.ResumeTiming();
        }
        game.run.host->Step();
    }
    Platform::EngineLog::SetEcho(true);
}
BENCHMARK(BM_LiveRoomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
