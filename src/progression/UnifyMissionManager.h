#pragma once
// The one entry point through which features report counted actions to the missions:
//
//   UnifyMissionManager::DoUnifyMission(UnifyMissionType::UnlockTargetBuilding, 1, std::vector<int32_t>{buildingId});
//   UnifyMissionManager::DoUnifyMission(UnifyMissionType::ClickCompany, 1);   // no parameters
//
// A report goes, in this order, to the main, the seven-day and the daily mission proxies (those
// that exist yet), then to the report observers. The mission families count nothing yet; the
// observers let tests and tools see every report as it is made.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/framework/EventAction.h"
#include "progression/UnifyMissionType.h"

namespace QXGame {

struct UnifyMissionReport {
    UnifyMissionType type = UnifyMissionType::None;
    std::int32_t num = 0;
    std::optional<std::vector<std::int32_t>> datas;
    bool operator==(const UnifyMissionReport&) const = default;
};

class UnifyMissionManager {
public:
    static void DoUnifyMission(UnifyMissionType type, std::int32_t num,
                               std::optional<std::vector<std::int32_t>> datas = std::nullopt);

    // Called with every report after the mission proxies have had it.
    static EventAction<const UnifyMissionReport&>& ReportObservers() { return _reportObservers; }

private:
    static inline EventAction<const UnifyMissionReport&> _reportObservers;
};

}  // namespace QXGame
