#pragma once
// The gated functions of the game, their unlock states, and the payload of the event that tells
// entry buttons to refresh (NotifyFunctionEnterButton).
#include <cstdint>

#include "core/framework/CustomEventArgs.h"

namespace QXGame {

enum class UnifyFunctionType : std::int32_t {
    None = 0,
    Business = 1,
    Live = 2,
    Anchor = 3,
    Home = 4,
    Shop = 5,
    SevenDayOpenServerActivity = 6,
    Invest = 7,
    LiveSceneUnlock = 8,
    DrawAnchorCard = 9,
    PromotionPack = 10,
    DailyMission = 11,
    ProfitRank = 12,
};

enum class UnifyFunctionState : std::int32_t {
    Hide = 0,
    Lock = 1,
    Unlock = 2,
};

class NotifyFunctionEnterButtonEventArgs : public CustomEventArgs {
public:
    static NotifyFunctionEnterButtonEventArgs Create(QXGame::UnifyFunctionType unifyFunctionType) {
        NotifyFunctionEnterButtonEventArgs args;
        args.UnifyFunctionType = unifyFunctionType;
        return args;
    }
    QXGame::UnifyFunctionType UnifyFunctionType = QXGame::UnifyFunctionType::None;
};

}  // namespace QXGame
