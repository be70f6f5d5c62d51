#include "PresenterGameViews.h"

namespace QXGame::App {

// The game-state machine and the item store are not in the build yet.
std::optional<std::string> CurrentGameStateName() { return std::nullopt; }

std::optional<std::vector<ItemLine>> ItemCounts() { return std::nullopt; }

}  // namespace QXGame::App
