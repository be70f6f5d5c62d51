#pragma once
// The text form of a function's unlock and just-show conditions, shared by the game and the
// content validator: alternatives separated by "/", each "kind,value,value..."; a piece "-1"
// (or "-1.0") is no condition.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame {

struct UnlockConditionPiece {
    std::int32_t kind = 0;
    std::vector<std::int32_t> elements;
};

// Appends the conditions of `cell` in piece order. A piece that is empty or holds a token that
// is not a decimal int32 gives no condition and makes the result false (`why` names the first
// such piece); the other pieces still count.
bool ParseUnlockConditionCell(std::string_view cell, std::vector<UnlockConditionPiece>& out,
                              std::string* why = nullptr);

}  // namespace QXGame
