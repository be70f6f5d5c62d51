#pragma once
// The cell types the table rows hold besides plain numbers and texts: the item record that is the
// reward and cost of the whole game, and the mission cell of the mission tables.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/Vec.h"

namespace QXGame {

// The item kinds and the counted-action kinds are owned by the item store and the mission system;
// rows carry them as int32, so a fixed underlying type is all the tables need to know here.
enum class GameItemType : std::int32_t;
enum class UnifyMissionType : std::int32_t;

struct GameItemData {
    QXGame::GameItemType GameItemType{};
    std::int32_t Count = 0;
    std::vector<std::int32_t> CustomDataInt;
    std::vector<std::string> CustomDataString;

    bool operator==(const GameItemData&) const = default;
};

struct UnifyTableMissionData {
    QXGame::UnifyMissionType UnifyMissionType{};
    std::int32_t MissionTarget = 0;
    std::vector<std::int32_t> CustomDataInt;
    std::vector<std::string> CustomDataString;

    bool operator==(const UnifyTableMissionData&) const = default;
};

}  // namespace QXGame
