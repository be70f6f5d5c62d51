#pragma once
// Saved state of the investment game: the total number of steps ever made, the point of the
// current level that brings an event, and the event ids not yet shown in the current cycle.
// Stored under "InvestProxy_Key" as
// {"DrInvestChooseEvents":[2,5,3],"DrInvestDispatchEvents":[],
//  "InvestData":{"investTimes":57,"eventPoint":3,"Level":2}}
// ("Level" is written for readers of the document and ignored when it is read back).
//
// Steps fill points (C steps per point), points fill a level (H points per level, N = H x C
// steps); H and C come from investment row 1.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "business/InvestFormula.h"
#include "core/data/BaseModel.h"
#include "tables/DataRows.h"

namespace QXGame {

enum class InvestEventType : std::int32_t { None = 0, TwoChooseOne = 1, Dispatch = 2 };

struct InvestData {
    std::int32_t investTimes = 0;
    // -1: not drawn yet.
    std::int32_t eventPoint = -1;

    // ---- derived ----
    std::int32_t GetNeedInvestTimes() const;  // N
    std::int32_t Level() const;               // investTimes / N + 1
    std::int32_t GetLevel() const { return Level(); }
    std::int32_t GetInvestTimes() const;    // steps made in the current level
    std::int32_t GetCompletePoint() const;  // points completed in the current level
    // The last step completed a point (also at a level boundary and before the first step).
    bool IsRewardPoint() const;
    bool NextIsRewardPoint() const;
    bool IsEventPoint();
    std::int32_t GetTotalInvestTimes() const { return investTimes; }
    std::int32_t GetHasRewardCount() const;  // H
    std::vector<GameItemData> GetRewards() const;

    // The event point; drawn (and kept) when not drawn yet.
    std::int32_t GetEventPoint();
    // Uniform in [1, H); 1 when the level has fewer than two points.
    std::int32_t GetRandomEventPoint() const;
    // 1 or 2, drawn anew at every call.
    InvestEventType GetEventType() const;
    std::int32_t GetAddExp() const;
    // Cash for the next step (int64; the shipped 32-bit formula would wrap past level 7380).
    std::int64_t GetNeedCash() const;
    // Level-completion items, then one AnchorUpgradeExp item of GetAddExp.
    std::vector<GameItemData> GetCompleteReward() const;
    // Takes the cash for the next step; false (and nothing taken) when it is short.
    bool UseInvestCash() const;
    // One step; the caller has paid (UseInvestCash) and pays the point rewards itself.
    void Invest();
    // A new level: a new event point and the two investment missions.
    void EnterNextLevel();
    void Debugger_SkipInvest(std::int32_t times);
    void Save();

    // Total steps at which that point of that level is reached.
    static std::int32_t ConvertToInvestTimes(std::int32_t level, std::int32_t point);
    // "level-point" of a step count.
    static std::string ConvertToLevelShow(std::int32_t times);
    // "L-P" into two int32; false when the text is not of that form.
    static bool ParseLevelPoint(std::string_view text, std::int32_t& level, std::int32_t& point);
    // H and C of investment row 1, each taken as 1 when missing or below 1.
    static Economy::InvestCounts Counts();
    static const DRInvest* GetDRInvest();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(InvestData, investTimes), JSON_FIELD(InvestData, eventPoint),
                               Json::Getter<InvestData>("Level", &InvestData::Level));
    }
};

struct InvestModel : BaseModel {
    std::vector<std::int32_t> DrInvestChooseEvents;
    std::vector<std::int32_t> DrInvestDispatchEvents;
    QXGame::InvestData InvestData;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(InvestModel, DrInvestChooseEvents),
                               JSON_FIELD(InvestModel, DrInvestDispatchEvents), JSON_FIELD(InvestModel, InvestData));
    }
};

}  // namespace QXGame
