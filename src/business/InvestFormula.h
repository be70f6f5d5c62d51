#pragma once
// The investment game's arithmetic as free functions: experience and cost per level, and the
// step / point / level bookkeeping over the two counts of the investment row (points per level H,
// steps per point C).
//
// Every count here is int32; intermediate values are worked in int64 and held inside their
// result type, so far-off levels give the largest value instead of a wrapped one.
#include <cstdint>
#include <string>

namespace QXGame::Economy {

// X of a level: the experience base before the division by 4, by bracket.
std::int32_t InvestExpBase(std::int32_t level);
// Experience paid for one point at that level: X / 4.
std::int32_t InvestAddExp(std::int32_t level);
// Cash for one step at that level: experience x level x 10 (int64, held at its end).
std::int64_t InvestNeedCash(std::int32_t level);

// The two counts of the investment row, as used for division: a count below 1 (bad or missing
// data) is taken as 1, so nothing divides by zero.
struct InvestCounts {
    std::int32_t pointsPerLevel = 1;  // H
    std::int32_t stepsPerPoint = 1;   // C

    // From raw table values; `repaired` tells whether either had to be taken as 1.
    static InvestCounts FromTable(std::int32_t hasRewardCount, std::int32_t clickButtonCount,
                                  bool* repaired = nullptr);

    // N = H x C, held inside int32.
    std::int32_t StepsPerLevel() const;
    // Level L = t / N + 1.
    std::int32_t LevelOf(std::int32_t totalSteps) const;
    // Steps into the current level: t mod N.
    std::int32_t StepsInLevel(std::int32_t totalSteps) const;
    // Points completed in the current level: (t mod N) / C.
    std::int32_t CompletePoint(std::int32_t totalSteps) const;
    // N x (level - 1) + C x (point - 1), held inside int32.
    std::int32_t ToTotalSteps(std::int32_t level, std::int32_t point) const;
    // "L-P" with L = t / N + 1 and P = (t - N x (t / N)) / C + 1.
    std::string ToLevelShow(std::int32_t totalSteps) const;
};

}  // namespace QXGame::Economy
