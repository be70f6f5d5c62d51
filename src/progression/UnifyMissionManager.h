#pragma once
// The one entry point through which features report counted actions to the missions:
//
//   UnifyMissionManager::DoUnifyMission(UnifyMissionType::UnlockTargetBuilding, 1, std::vector<int32_t>{buildingId});
//   UnifyMissionManager::DoUnifyMission(UnifyMissionType::ClickCompany, 1);   // no parameters
//
// A report goes, in this order, to the main, the seven-day and the daily mission proxies (those
// that exist yet), then to the report observers (tests and tools see every report as it is made).
// Reporters call it after their own state has changed, so history kinds read the new state.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/framework/EventAction.h"
#include "progression/UnifyMissionType.h"

namespace QXGame {

namespace Platform {
class GameObject;
}

struct UnifyMissionData;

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

    // The kind's value read from the game's state (building, anchors, company, player, ...), or
    // -1 when the kind has none or the parameters are missing: the counted value then stays.
    static std::int64_t GetHistoryData(UnifyMissionType type, std::int32_t targetValue,
                                       const std::vector<std::int32_t>* datas);
    // The report check: kinds 1, 2, 6 and 12 must carry at least one data item; logs otherwise.
    static bool CheckReportDataSafe(UnifyMissionType type, const std::vector<std::int32_t>* datas);
    // The parameter check: at least `count` (default: the kind's DataCount) values; logs otherwise.
    static bool CheckDataSafe(UnifyMissionType type, const std::vector<std::int32_t>* datas,
                              std::optional<std::int32_t> count = std::nullopt);
    // The kind's DataCount, 0 without a UnifyMission row.
    static std::int32_t DataCount(UnifyMissionType type);

    // The mission's text: the kind's format filled with the target and the parameters; empty
    // without a row or when the parameters are missing.
    static std::string GetDescription(UnifyMissionType type, std::int32_t num, const std::vector<std::int32_t>* datas);
    // "current/target" (investment stages on both sides for kind 13).
    static std::string GetProcessText(UnifyMissionType type, std::int64_t current, std::int32_t target);

    // The Go button: false (nothing happens) when the kind's row names no function; otherwise
    // the trip to the function (a locked one shows its lock tip) and true, so the calling cell
    // closes its form. On arrival the kind's finger hints start (StartArrivalHints).
    static bool SkipFunction(UnifyMissionData& mission);
    // The hints that show a mission's player where to tap once its function is reached: the
    // row's WeeklyGuideIds with the mission's building or anchor as the text, except for the
    // player level (the player-info entry of the current state, then its upgrade button) and
    // an anchor rarity (the first anchor of it that can level up, then her upgrade button).
    static void StartArrivalHints(UnifyMissionType kind, const std::vector<std::int32_t>& parameters);
    // How long a building's list scrolls to bring its hinted cell into view.
    static constexpr float ScrollSeconds = 0.5f;

    // Called with every report after the mission proxies have had it.
    static EventAction<const UnifyMissionReport&>& ReportObservers() { return _reportObservers; }

    // The building hints' action: scrolls the target's nearest scroll view to bring it into view.
    static void ScrollIntoView(Platform::GameObject& target);

private:
    static inline EventAction<const UnifyMissionReport&> _reportObservers;
};

}  // namespace QXGame
