#pragma once
// Saved state of the item store: one counter per item kind, in the order kinds were first
// touched. Stored under "GameItemProxy_Key" as
// {"singleItemDataList":[{"gameItemType":1,"count":2500},{"gameItemType":3,"count":40}]}.
#include <cstdint>
#include <deque>
#include <tuple>

#include "core/data/BaseModel.h"
#include "core/framework/EventAction.h"
#include "ui/GameItemType.h"

namespace QXGame {

// One counter. Its amount may go below 0: spending is checked by the callers, never clamped.
struct SingleItemData {
    QXGame::GameItemType gameItemType = QXGame::GameItemType::None;
    std::int64_t count = 0;

    // ---- not saved ----
    // Runs before every reduction of this counter (the live power hooks its spending here).
    EventAction<> BeforeReduceEvent;

    // n > 0 adds; n <= 0 reduces by -n, so a change of 0 still runs the before-reduce
    // listeners. The amount holds at the int64 ends instead of wrapping (logged).
    void Change(std::int64_t tempCount);
    void Add(std::int64_t tempCount);
    void Reduce(std::int64_t tempCount);
    void Clear();
    // Asks the item store's proxy for a (throttled) save of the whole model.
    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(SingleItemData, gameItemType), JSON_FIELD(SingleItemData, count));
    }
};

struct GameItemModel : BaseModel {
    // A deque, so counters keep their address while new kinds are appended (listeners and
    // callers hold on to them).
    std::deque<SingleItemData> singleItemDataList;

    static auto JsonFields() { return std::make_tuple(JSON_FIELD(GameItemModel, singleItemDataList)); }
};

}  // namespace QXGame
