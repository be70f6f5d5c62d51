#pragma once
// The investment game's data proxy (save key "InvestProxy_Key", created eleventh): the steps,
// levels and points (InvestData), and the draws of the two event kinds.
//
//   QXGame::InvestData* invest = InvestProxy::InvestData();
//   if (invest->UseInvestCash()) { invest->Invest(); /* pay the point reward */ }
//   const DRInvestChooseEvent* ev = ProxyManager::InvestProxy()->GetCurrentDrInvestChooseEvent();
//
// Each event list is a cycle: when empty it is refilled with every id of its table (table
// order) and saved; a draw picks a uniform index and leaves the list alone; the forms remove the
// shown id. Ids without a row are dropped when the cycle is loaded and before each draw. Every draw goes through the host's random source.
#include <cstdint>
#include <string>
#include <vector>

#include "business/InvestModel.h"
#include "core/data/BaseProxy.h"
#include "core/framework/EventAction.h"

namespace QXGame {

class InvestProxy : public BaseProxy<InvestModel> {
public:
    // Says once per run when investment row 1 is missing or unusable (the game then counts one
    // step per point and per level rather than dividing by zero). Saved event ids whose rows the
    // tables no longer have are dropped from the cycles (logged).
    explicit InvestProxy(std::string key) : BaseProxy(std::move(key)) {
        CheckInvestRow();
        DropUnknownEventIds();
    }

    // The registered proxy's record, or nullptr before it exists.
    static QXGame::InvestData* InvestData();

    // nullptr when the table is empty or the drawn id has no row.
    const DRInvestChooseEvent* GetCurrentDrInvestChooseEvent();
    // Removes the first occurrence; saves only when one was removed.
    void RemoveDrInvestChooseEventID(std::int32_t id);
    const DRInvestDispatchEvent* GetCurrentDrInvestDispatchEvent();
    void RemoveDrInvestDispatchEvent(std::int32_t id);

    static const DRInvestChooseEvent* GetDrInvestChooseEvent(std::int32_t id);
    static const DRInvestDispatchEvent* GetDrInvestDispatchEvent(std::int32_t id);
    // Rewards of the first reward row of that event type; empty without one.
    static std::vector<GameItemData> GetReward(InvestEventType type);

    // Stores the anchor and raises RefreshDispatchAnchor, unless it is the one selected.
    void SetDispatchAnchor(std::int32_t anchorId);
    void InitDispatchAnchorID() { SelectDispatchAnchorID = -1; }
    std::int32_t GetDispatchAnchorID() const { return SelectDispatchAnchorID; }

    // ---- not saved ----
    // The anchor chosen in the dispatch event, -1 for none.
    std::int32_t SelectDispatchAnchorID = -1;
    EventAction<std::int32_t> RefreshDispatchAnchor;

private:
    static void CheckInvestRow();
    void DropUnknownEventIds();
};

}  // namespace QXGame
