#pragma once
// The player bot: plays whole games through the UI driver only, as a player would, over many
// sessions on one data folder, and checks the game's invariants at every step.
//
//   Policy    what to press next, from the open forms' clickable widgets (seeded, its own
//             random engine: the game's random stream stays the game's)
//   Checks    the invariants, from what the game shows and holds (read, never changed)
//   Progress  when each level was reached, and the actions by kind, for the report
//   RunBot    the sessions: boot, play, quit (cleanly or abruptly), move the clock, boot again
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/storage/StoreFormat.h"
#include "ui/UiDriver.h"

namespace QXGame {
namespace Platform {
class PreferenceStore;
}
struct CustomEventArgs;
}

namespace QXGame::Bot {

struct BotOptions {
    uint64_t seed = 1;
    // The run ends once this many days have been simulated and the tutorial is over (the home has
    // been reached), or, with untilTopLevel, once the top player level is reached. Reaching the cap
    // first is a wall, and a failure.
    double minDays = 3.0;
    double maxDays = 3.5;
    bool untilTopLevel = false;
    // Sessions end abruptly (no quit, no drain) half of the time, on a crash-simulating disk.
    bool abruptEnds = false;
    // The most actions one session takes (each session takes a random number up to this).
    int sessionActions = 400;
    std::string assetsDir;  // the build's when empty
    // Error lines of faults already reported, which a long run counts rather than stops at.
    std::vector<std::string> knownFaults;
    bool verbose = false;
};

enum class ActionKind { Guide, Hint, Claim, Upgrade, Hire, Broadcast, Draw, Invest, Go, Close, Tab, Other, Wait,
                        Pause, Quit, Kill };
const char* ActionKindName(ActionKind kind);

struct Action {
    ActionKind kind = ActionKind::Other;
    int32_t formId = 0;   // UiDriver::kSceneView for the business map
    std::string target;   // a node path under the form's root
    std::string label;    // what the log shows
    double seconds = 0.0; // Wait and Pause: how long
};

class Policy {
public:
    Policy(uint64_t seed, bool verbose) : _random(seed), _verbose(verbose) {}
    // A session begins: no errand is under way.
    void NewSession();
    // The next press (or wait), or none when nothing is worth doing.
    std::optional<Action> Choose(UiDriver& driver);
    // The last Choose saw something that could be pressed (whether it chose to or not).
    bool SawClickable() const { return _sawClickable; }
    // The press was refused: a repeated press stops there.
    void Refused(const Action& action);
    // What the level-up dialog showed the last time an errand opened it (the level, the fans and
    // profit against what the next level asks), for the report: where a run stops, and on what.
    const std::string& LevelUpSeen() const { return _levelUpSeen; }
    std::mt19937_64& Random() { return _random; }
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(_random); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

private:
    std::vector<OpenFormInfo> OpenForms(UiDriver& driver) const;
    // The paths of the clickable widgets of the form that match the pattern.
    std::vector<std::string> Pressables(UiDriver& driver, int32_t formId, const std::string& pattern) const;
    Action Press(ActionKind kind, int32_t formId, const std::string& path, const std::string& why) const;
    Action Wait(double seconds, const std::string& why) const;
    // An errand with a step on this screen, taken up from there.
    std::optional<Action> TakeUp(UiDriver& driver, int32_t formId);
    void NoteLevelUp(UiDriver& driver);
    // The map's node shows its lock icon.
    bool ShowsLock(UiDriver& driver, const std::string& path) const;
    // Of the matched paths, the one whose card shows the lowest level.
    std::string LowestLevel(UiDriver& driver, int32_t formId, const std::vector<std::string>& paths) const;
    void NextStep(double now);
    std::optional<Action> GiveUp(UiDriver& driver, const std::string& why);
    std::optional<Action> LastResort(UiDriver& driver, int32_t formId);
    // An index drawn by weight (the last one when the draw lands past the end).
    size_t Pick(const std::vector<double>& weights);

    std::mt19937_64 _random;
    bool _verbose = false;
    bool _sawClickable = false;
    // The errand under way (-1: none), its step, the presses of a repeated step, whether a
    // shortfall (or a refusal) ended the repeats, and since when the step waits (game time).
    int _errand = -1;
    size_t _step = 0;
    int _repeats = 0;
    bool _shortfall = false;
    double _stepSince = 0.0;
    std::string _levelUpSeen;
    std::vector<size_t> _opening;               // the errands a session opens with
    std::map<size_t, double> _givenUp;          // errand -> game time until which it weighs little
    std::map<std::string, int> _hintPresses;    // weak hint -> presses in a row
    std::set<std::string> _dialogsPressed;      // dialog instance and target, pressed once
    std::optional<Action> _hintTap;             // the last hinted tap, and the forms open before it
    std::string _hintForms;
    double _hintSettle = 0.0;                   // game time until which the next hint is looked for
};

// A snapshot of what the player owns and has reached.
struct GameView {
    bool ready = false;  // the proxies exist
    std::map<int32_t, int64_t> items;
    int32_t playerLevel = 0, companyLevel = 0;
    std::map<int32_t, int32_t> buildingLevels;
    std::set<std::string> claimed;  // every reward claimed, by family and id
};
GameView ReadGame();

class Checks {
public:
    // Error lines that contain one of `known` are faults already reported: counted, not failed on.
    explicit Checks(std::vector<std::string> known = {});
    ~Checks();
    Checks(const Checks&) = delete;
    Checks& operator=(const Checks&) = delete;

    // A session begins: what the disk held when it started, whether the last one was killed.
    void BeginSession(const Platform::PrefEntries& loaded, bool afterKill);
    // After every action, on what the game holds now: the first fault seen, or empty.
    std::string Step(UiDriver& driver, const GameView& view, bool clickable, bool changed);
    // At every frame's end: the saved states handed to the store's writer; on the quit's
    // frame, what the game holds.
    void EndOfFrame(bool quitting);
    // The session's end, cleanly (the quit's frame has run) or by a kill; and what the disk
    // holds for the next start. The first fault, or empty.
    std::string EndSession(bool killed, const Platform::PrefEntries& onDisk);
    void StopWatchingLog() { _logWatched = false; }
    const std::map<std::string, int>& KnownSeen() const { return _knownSeen; }

private:
    void OnNextDay(const CustomEventArgs*);
    std::string RollOverFault(int64_t nowMs);

    int _logToken = 0;
    bool _logWatched = true;
    std::vector<std::string> _known;
    std::map<std::string, int> _knownSeen;
    std::vector<std::string> _errors;
    // The store's states handed to the writer this session (hashes of their bytes), and the
    // loaded state.
    std::set<size_t> _handed;
    std::string _loaded, _lastSeen;
    const Platform::PreferenceStore* _hooked = nullptr;  // the store whose hand-overs are recorded
    // Roll-overs: the local day the last one ran for (days since 1970), how many ran.
    int64_t _rolledDay = -1;
    int64_t _loginCount = 0;
    int _rollOvers = 0;
    std::string _rollOverFault;
    int64_t _sessionStartMs = 0;
    double _lastLiveTime = 0.0;  // game time of the last clickable widget or change
    GameView _last;
    bool _hasLast = false;
    int _lastRollOvers = 0;
};

class Progress {
public:
    void Count(ActionKind kind) { ++_actions[kind]; }
    // Notes the levels first reached now.
    void Note(const GameView& view, double days, double playSeconds);
    std::string Report(uint64_t seed, double days, double playSeconds, int sessions) const;
    int32_t PlayerLevel() const { return _playerLevel; }

private:
    struct Reached {
        double days, playSeconds;
    };
    std::map<std::string, Reached> _reached;  // "player 3", "company 2", "building 1 4"
    std::map<ActionKind, int> _actions;
    int32_t _playerLevel = 0;
};

// Plays the whole run. 0 when every invariant held; 1 with the fault, the seed and the last
// actions on stderr.
int RunBot(const BotOptions& options);

}  // namespace QXGame::Bot
