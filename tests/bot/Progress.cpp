// The run's report: when each level was first reached, in simulated days and in play time, and
// the actions taken by kind.
#include <fmt/core.h>

#include <vector>

#include "Bot.h"

namespace QXGame::Bot {

// Runs after each look at a ready game, so it must tolerate repeats: try_emplace keeps the first
// time stored for a text and ignores later ones.
void Progress::Note(const GameView& view, double days, double playSeconds) {
    auto reach = [&](const std::string& what) { _reached.try_emplace(what, Reached{days, playSeconds}); };
    _playerLevel = std::max(_playerLevel, view.playerLevel);
    // Counting up from 1 also records levels passed between two looks: going from 3 to 5 gives 4
    // and 5 the same time. The width of 2 makes " 9" sort before "10" as text.
    for (int32_t l = 1; l <= view.playerLevel; ++l) reach(fmt::format("player {:2}", l));
    for (int32_t l = 1; l <= view.companyLevel; ++l) reach(fmt::format("head office {:2}", l));
    // A building at level 0 adds no entry.
    for (const auto& [id, level] : view.buildingLevels)
        for (int32_t l = 1; l <= level; ++l) reach(fmt::format("building {} level {:2}", id, l));
}

// Days include the time away between sessions, play time does not; 5400 played seconds print as
// 1.5 h.
std::string Progress::Report(uint64_t seed, double days, double playSeconds, int sessions) const {
    std::string out = fmt::format("agency_bot: seed {}: {:.2f} simulated days, {:.1f} h of play, {} sessions, "
                                  "player level {}\n",
                                  seed, days, playSeconds / 3600.0, sessions, _playerLevel);
    out += fmt::format("  {:<22} {:>8} {:>10}\n", "reached", "day", "play (h)");
    for (const auto& [what, when] : _reached)
        out += fmt::format("  {:<22} {:>8.2f} {:>10.2f}\n", what, when.days, when.playSeconds / 3600.0);
    out += "  actions:";
    for (const auto& [kind, count] : _actions) out += fmt::format(" {} {}", ActionKindName(kind), count);
    out += "\n";
    return out;
}

}  // namespace QXGame::Bot
