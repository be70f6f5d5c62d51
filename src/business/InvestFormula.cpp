/*
 * Computes the experience and cash of the investment levels and converts between a running step
 * total and a level with its point. Experience comes from a curve in five level brackets, and the
 * cash price builds on that experience. The conversions rest on StepsPerLevel: division gives the
 * level, and the remainder gives the progress inside it.
 */
#include "business/InvestFormula.h"

#include <cmath>

#include "business/BusinessFormula.h"

namespace QXGame::Economy {

std::int32_t InvestExpBase(std::int32_t level) {
    const std::int64_t l = level;
    std::int64_t x = 0;
    if (l <= 10) {
        // Single precision throughout: the power, then the product.
        const float power = std::pow(1.038f, static_cast<float>(level));
        const float product = 7500.0f * power;
        x = FloatToInt64(product);
    } else if (l <= 120) {
        // The straight brackets count from their own start: level 11 gives 10766 + 260 = 11026,
        // and level 120 gives 13860, the base of the next bracket.
        x = 10766 + 26 * (l - 1);
    } else if (l <= 340) {
        const float product = 15.75f * static_cast<float>(l - 120);
        x = 13860 + FloatToInt64(product);
    } else if (l <= 670) {
        // This bracket alone is worked in double precision.
        const double product = 15.5 * static_cast<double>(l - 340);
        x = 17319 + static_cast<std::int64_t>(product);
    } else {
        x = 13070 + 14 * (l - 1);
    }
    return ClampToInt32(x);
}

std::int32_t InvestAddExp(std::int32_t level) { return InvestExpBase(level) / 4; }

// For level 11 the experience is 11026 / 4 = 2756, so a step costs 2756 x 11 x 10 = 303160.
std::int64_t InvestNeedCash(std::int32_t level) {
    // The shipped formula is 32-bit and leaves its range past level 7380; money is int64 here.
    return SaturatingMul(SaturatingMul(InvestAddExp(level), level), 10);
}

InvestCounts InvestCounts::FromTable(std::int32_t hasRewardCount, std::int32_t clickButtonCount, bool* repaired) {
    InvestCounts counts;
    counts.pointsPerLevel = hasRewardCount < 1 ? 1 : hasRewardCount;
    counts.stepsPerPoint = clickButtonCount < 1 ? 1 : clickButtonCount;
    if (repaired) *repaired = hasRewardCount < 1 || clickButtonCount < 1;
    return counts;
}

std::int32_t InvestCounts::StepsPerLevel() const {
    return ClampToInt32(static_cast<std::int64_t>(pointsPerLevel) * stepsPerPoint);
}

std::int32_t InvestCounts::LevelOf(std::int32_t totalSteps) const {
    // With 5 points of 4 steps a level has 20 steps, so total 47 is level 3, 7 steps in, with 1
    // point completed.
    return ClampToInt32(static_cast<std::int64_t>(totalSteps / StepsPerLevel()) + 1);
}

std::int32_t InvestCounts::StepsInLevel(std::int32_t totalSteps) const { return totalSteps % StepsPerLevel(); }

std::int32_t InvestCounts::CompletePoint(std::int32_t totalSteps) const {
    return StepsInLevel(totalSteps) / stepsPerPoint;
}

std::int32_t InvestCounts::ToTotalSteps(std::int32_t level, std::int32_t point) const {
    // Level and point count from 1, and the result is the first step of that point: 3-2 gives 40 +
    // 4 = 44 with those counts.
    const std::int64_t steps = SaturatingAdd(SaturatingMul(StepsPerLevel(), static_cast<std::int64_t>(level) - 1),
                                             SaturatingMul(stepsPerPoint, static_cast<std::int64_t>(point) - 1));
    return ClampToInt32(steps);
}

std::string InvestCounts::ToLevelShow(std::int32_t totalSteps) const {
    const std::int32_t n = StepsPerLevel();
    const std::int64_t level = static_cast<std::int64_t>(totalSteps / n) + 1;
    // Shows the point being worked on, one above CompletePoint, so total 47 reads "3-2".
    const std::int64_t point = (totalSteps - static_cast<std::int64_t>(n) * (totalSteps / n)) / stepsPerPoint + 1;
    return std::to_string(level) + "-" + std::to_string(point);
}

}  // namespace QXGame::Economy
