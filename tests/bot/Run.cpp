// The bot's sessions: each boots the game on the same data folder with the wall clock moved on,
// plays a random stretch, then quits cleanly or (in the abrupt mode, half of the time) ends as a
// killed process would, with nothing drained to the disk.
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "AppOptions.h"
#include "Bot.h"
#include "BootRun.h"
#include "core/data/UserProxy.h"
#include "core/states/GameStateManager.h"
#include "gameserver/LoopbackGameServer.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "tables/ItemSprites.h"
#include "ui/UiDriver.h"

namespace QXGame::Bot {

namespace {

constexpr double kDay = 86400.0;
constexpr size_t kActionsShown = 50;
// 2025-01-01 09:00 UTC, a morning.
constexpr int64_t kFirstStartMs = 1735722000000;

// What the open forms look like: a press that leaves it and the items unchanged did nothing.
std::string Look(UiDriver& driver) {
    std::string look;
    for (const OpenFormInfo& f : driver.Forms()) look += fmt::format("{}:{}{} ", f.formId, f.serialId, f.closing ? "c" : "");
    return look;
}

class Runner {
public:
    explicit Runner(const BotOptions& options) : _options(options), _policy(options.seed ^ 0x9e3779b97f4a7c15ull, options.verbose), _checks(options.knownFaults) {
        std::string pattern = (std::filesystem::temp_directory_path() / "agency-bot-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        _dir = pattern;
        if (options.abruptEnds) _memoryDisk = std::make_shared<Platform::MemoryFileSystem>();
        // The game server the profit race talks to, on this machine for the whole run (it outlives
        // the game's restarts, as a real one would).
        Tools::GameServerOptions server;
        server.seed = options.seed;
        _server = std::make_unique<Tools::LoopbackGameServer>(server);
        _server->Start();
    }
    ~Runner() {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    int Run() {
        int64_t clockMs = kFirstStartMs;
        bool killed = false;
        for (;;) {
            const SessionEnd end = Session(clockMs, killed);
            if (!_fault.empty()) return Fail();
            killed = end.killed;
            if (Finished()) break;
            if (_days >= _options.maxDays) {
                Fault(_options.untilTopLevel
                          ? fmt::format("a wall: the top player level is not reached in {:.1f} days (level {})", _days,
                                        _progress.PlayerLevel())
                          : fmt::format("a wall: the tutorial has not ended in {:.1f} days", _days));
                return Fail();
            }
            // Minutes to days away, most often an hour or a few.
            const double away = std::exp(_policy.Uniform(std::log(300.0), std::log(1.5 * kDay)));
            clockMs = end.clockMs + static_cast<int64_t>(away * 1000.0);
            _days = static_cast<double>(clockMs - kFirstStartMs) / (kDay * 1000.0);
            Log(ActionKind::Pause, fmt::format("away {:.1f} h", away / 3600.0));
        }
        std::cout << _progress.Report(_options.seed, _days, _playSeconds, _sessions) << Notes();
        return 0;
    }

private:
    struct SessionEnd {
        int64_t clockMs = 0;
        bool killed = false;
    };

    bool Finished() const {
        if (_options.untilTopLevel) return _topLevel;
        return _days >= _options.minDays && _tutorialOver;
    }

    Platform::PrefEntries OnDisk() {
        if (_memoryDisk) {
            auto copy = std::make_shared<Platform::MemoryFileSystem>(*_memoryDisk);
            return Platform::PreferenceStore(copy, _dir.string()).Entries();
        }
        return Platform::PreferenceStore::OpenOnDisk(_dir.string())->Entries();
    }

    SessionEnd Session(int64_t clockMs, bool afterKill) {
        ++_sessions;
        App::AppOptions options;
        options.dataDir = _dir.string();
        options.assetsDir = _options.assetsDir;
        options.seed = _options.seed * 1000003ull + static_cast<uint64_t>(_sessions);
        options.clockUnixMs = clockMs;
        options.gameServer = _server->BaseURL();
        std::string error;
        options.zone = App::ZoneFromOption("0", error);
        Platform::Host host(App::ToHostOptions(options));
        _checks.BeginSession(OnDisk(), afterKill);
        _hasView = false;  // what a kill lost is not a purchase

        App::GameDriver driver;
        driver.preferenceFileSystem = _memoryDisk;
        const int kill = _memoryDisk && _policy.Chance(0.5);
        driver.play = [&](UiDriver& ui) {
            const int code = Play(ui, kill);
            driver.endAbruptly = kill;
            return code;
        };
        std::ostringstream out, err;
        const int handler = host.AddPhaseHandler(Platform::FramePhase::EndOfFrame,
                                                 [&] { _checks.EndOfFrame(host.Lifecycle().QuitRequested()); });
        int code = 0;
        try {
            code = App::RunGame(host, options, out, err, nullptr, &driver);
        } catch (const std::exception& e) {
            Fault(std::string("uncaught exception: ") + e.what());
        }
        host.RemovePhaseHandler(handler);
        if (_options.verbose && _memoryDisk)
            for (const std::string& path : _memoryDisk->Paths()) std::cerr << "  on the disk: " << path << "\n";
        const SessionEnd end{host.NowUnixMs(), driver.endAbruptly};
        _playSeconds += host.Time().time;
        _days = static_cast<double>(end.clockMs - kFirstStartMs) / (kDay * 1000.0);
        if (!_fault.empty()) return end;
        if (code != 0 && !driver.endAbruptly)
            return Fault(fmt::format("the run exited {}: {}{}", code, out.str(), err.str())), end;
        if (driver.endAbruptly) _memoryDisk->Crash({_memoryDisk->PendingNameOps(), Platform::UnsyncedData::Kept});
        if (std::string f = _checks.EndSession(driver.endAbruptly, OnDisk()); !f.empty()) Fault(f);
        WallCheck();
        return end;
    }

    int Play(UiDriver& driver, bool kill) {
        driver.SetStopCheck({});
        _policy.NewSession();
        // This session's length in actions: a twentieth of the most to the most.
        const double most = std::max(_options.sessionActions, 10);
        const int actions = static_cast<int>(std::exp(_policy.Uniform(std::log(most / 20.0), std::log(most))));
        std::string before = Look(driver);
        // A wait counts as a tenth of a press: a session is so many things done, not so many looks.
        for (double done = 0.0; done < actions && _fault.empty();) {
            if (driver.Host().Lifecycle().QuitRequested()) break;
            std::optional<Action> action = _policy.Choose(driver);
            done += action && action->kind != ActionKind::Wait ? 1.0 : 0.1;
            if (action && action->kind == ActionKind::Wait) {
                Log(ActionKind::Wait, action->label);
                driver.Wait(action->seconds);
            } else if (action && action->kind == ActionKind::Pause) {
                // Away from the game for a while, the app in the background.
                Log(ActionKind::Pause, action->label);
                driver.Pause(action->seconds);
            } else if (action) {
                const DriverResult r = driver.Click(action->formId, action->target);
                Log(action->kind, action->label + (r ? "" : " - " + r.reason));
                if (!r) _policy.Refused(*action);
                driver.Wait(_policy.Uniform(0.3, 1.2));
            } else {
                Log(ActionKind::Wait, "wait");
                driver.Wait(_policy.Uniform(2.0, 8.0));
            }
            const std::string after = Look(driver);
            if (_options.verbose && action && action->kind != ActionKind::Wait && action->kind != ActionKind::Pause)
                std::cerr << "  forms " << after << "\n";
            const bool changed = after != before;
            before = after;
            GameView view = ReadGame();
            if (std::string f = _checks.Step(driver, view, _policy.SawClickable(), changed); !f.empty()) Fault(f);
            Note(driver, std::move(view));
        }
        if (kill) {
            Log(ActionKind::Kill, "the game is killed");
            _checks.StopWatchingLog();
            // Nothing reaches the disk from here on: the writer's write in flight fails too.
            _memoryDisk->CrashAtOperation(1);
            return 0;
        }
        Log(ActionKind::Quit, "quit");
        return 0;
    }

    void Note(UiDriver& driver, GameView view) {
        if (!view.ready) return;
        const double days = static_cast<double>(driver.Host().NowUnixMs() - kFirstStartMs) / (kDay * 1000.0);
        _days = days;
        if (_hasView && Spent(_view, view)) {
            _spentThisSession = true;
            _lastSpentDay = days;
        }
        _progress.Note(view, days, _playSeconds + driver.Host().Time().time);
        if (UserData* user = UserProxy::UserData()) _topLevel = user->IsMaxLevel();
        // The tutorial ends on the home: a first run reaches it after the guided broadcast's second
        // story, a later start only once the guided draw has signed the first anchors.
        if (view.playerLevel >= 2 || GameStateManager::CurrentStateName() == "GameState_Home") _tutorialOver = true;
        _view = std::move(view);
        _hasView = true;
    }

    // Something was bought or done since the last look: an item spent (cash, coins, permits,
    // stamina, tickets and the rest) or a level gained.
    static bool Spent(const GameView& before, const GameView& now) {
        for (const auto& [type, count] : before.items) {
            const auto it = now.items.find(type);
            if (it != now.items.end() && it->second < count) return true;
        }
        if (now.playerLevel > before.playerLevel || now.companyLevel > before.companyLevel) return true;
        for (const auto& [id, level] : now.buildingLevels) {
            const auto it = before.buildingLevels.find(id);
            if (it == before.buildingLevels.end() || level > it->second) return true;
        }
        return false;
    }

    // A wall: sessions come and go for more than a simulated day and none finds anything it can
    // afford to do (time away alone is not one: the player was not there to find nothing).
    void WallCheck() {
        if (_spentThisSession || !_tutorialOver) {
            _spentThisSession = false;
            _idleSessions = 0;
            return;
        }
        ++_idleSessions;
        ++_idleTotal;
        if (_options.verbose) std::cerr << fmt::format("[{:.3f} d] session {} bought and did nothing\n", _days, _sessions);
        _mostIdleSessions = std::max(_mostIdleSessions, _idleSessions);
        // Three sessions at least: one short session can end before its first purchase.
        if (_idleSessions >= 3 && _days - _lastSpentDay > 1.0)
            Fault(fmt::format("a wall: {} sessions in a row found nothing to buy or do, {:.1f} days since the last",
                              _idleSessions, _days - _lastSpentDay));
    }

    void Log(ActionKind kind, std::string line) {
        _progress.Count(kind);
        if (_options.verbose) std::cerr << fmt::format("[{:.3f} d] {}\n", _days, line);
        _last.push_back(std::move(line));
        if (_last.size() > kActionsShown) _last.pop_front();
    }

    void Fault(std::string what) {
        if (_fault.empty()) _fault = std::move(what);
    }

    std::string Notes() const {
        std::string out;
        for (const auto& [line, count] : _checks.KnownSeen()) out += fmt::format("  known fault seen {} times: {}\n", count, line);
        if (!_policy.LevelUpSeen().empty()) out += "  level-up dialog last seen: " + _policy.LevelUpSeen() + "\n";
        out += fmt::format("  sessions that bought and did nothing: {} ({} in a row at most)\n", _idleTotal, _mostIdleSessions);
        // What piles up: the late game should leave little of any kind unspendable.
        out += "  held at the end:";
        for (const auto& [type, count] : _view.items)
            if (count > 0) out += fmt::format(" {} {}", ItemSprites::KindName(type), count);
        out += "\n";
        return out;
    }

    int Fail() {
        std::cout << _progress.Report(_options.seed, _days, _playSeconds, _sessions) << Notes();
        std::cerr << fmt::format("agency_bot: seed {} failed after {:.2f} simulated days, {} sessions: {}\n",
                                 _options.seed, _days, _sessions, _fault);
        std::cerr << "the last actions:\n";
        for (const std::string& line : _last) std::cerr << "  " << line << "\n";
        std::cerr << fmt::format("replay: agency_bot --seed {}{}\n", _options.seed, _options.abruptEnds ? " --abrupt" : "");
        return 1;
    }

    BotOptions _options;
    Policy _policy;
    Checks _checks;
    Progress _progress;
    std::filesystem::path _dir;
    std::shared_ptr<Platform::MemoryFileSystem> _memoryDisk;
    std::unique_ptr<Tools::LoopbackGameServer> _server;
    std::deque<std::string> _last;
    std::string _fault;
    double _days = 0.0, _playSeconds = 0.0;
    int _sessions = 0;
    bool _topLevel = false, _tutorialOver = false;
    // What the last look saw, and the wall check's account of sessions that spent nothing.
    GameView _view;
    bool _hasView = false, _spentThisSession = false;
    double _lastSpentDay = 0.0;
    int _idleSessions = 0, _mostIdleSessions = 0, _idleTotal = 0;
};

}  // namespace

int RunBot(const BotOptions& options) {
    Platform::EngineLog::SetEcho(options.verbose);
    return Runner(options).Run();
}

}  // namespace QXGame::Bot
