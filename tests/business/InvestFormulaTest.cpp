// The investment arithmetic: experience and cost by level bracket, and the step / point / level
// bookkeeping over the investment row's two counts.
#include <gtest/gtest.h>

#include <limits>

#include "business/InvestFormula.h"

namespace QXGame::Economy {
namespace {

// Checks the investment formulas on plain numbers, with no game running. The first test covers the
// figures per level: experience is the base divided by four and cut to a whole number, and cost is
// experience times level times ten. The other two build counts from a points value and a steps
// value, then turn a running step total into level, point and label, and back.
TEST(InvestFormulaTest, ExperienceAndCostByLevel) {
    struct Case {
        std::int32_t level;
        std::int32_t x;
        std::int32_t exp;
        std::int64_t cost;
    };
    // Level 121 has base 13875, so experience is 3468 after cutting 3468.75, and cost is 3468 *
    // 121 * 10 = 4196280. Neighbours such as 120 and 121 sit on both sides of a bracket edge.
    const Case cases[] = {
        {1, 7785, 1946, 19460},
        {10, 10890, 2722, 2722 * 10 * 10},
        {11, 11026, 2756, 2756 * 11 * 10},
        {120, 13860, 3465, 3465 * 120 * 10},
        {121, 13875, 3468, 3468 * 121 * 10},
        {340, 17325, 4331, 4331 * 340 * 10},
        {341, 17334, 4333, 4333 * 341 * 10},
        {670, 22434, 5608, 5608 * 670 * 10},
        {671, 22450, 5612, 5612LL * 671 * 10},
        // The last level whose cost fits 32 bits, and the first that does not.
        {7380, 116376, 29094, 2147137200},
        {7381, 116390, 29097, 2147649570},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(InvestExpBase(c.level), c.x);
        EXPECT_EQ(InvestAddExp(c.level), c.exp);
        EXPECT_EQ(InvestNeedCash(c.level), c.cost);
    }
    // Far-off levels hold at the int32 / int64 ends rather than wrap.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(InvestExpBase(top), top);
    // A quarter of the level cap times the level times ten is about 1.15e19, past the int64 end of
    // about 9.22e18.
    EXPECT_EQ(InvestNeedCash(top), std::numeric_limits<std::int64_t>::max());
}

TEST(InvestFormulaTest, StepsPointsAndLevelsWithFivePointsOfTenSteps) {
    const InvestCounts counts = InvestCounts::FromTable(5, 10);
    EXPECT_EQ(counts.StepsPerLevel(), 50);
    struct Case {
        std::int32_t steps;
        std::int32_t level, inLevel, point;
        const char* shown;
    };
    // At 57 steps, 57 / 50 + 1 gives level 2 with 7 steps in it; 7 / 10 completes no point, and
    // the label counts points from one, so it reads 2-1.
    const Case cases[] = {
        {0, 1, 0, 0, "1-1"},   {9, 1, 9, 0, "1-1"},   {10, 1, 10, 1, "1-2"},  {49, 1, 49, 4, "1-5"},
        {50, 2, 0, 0, "2-1"},  {57, 2, 7, 0, "2-1"},  {60, 2, 10, 1, "2-2"},  {100, 3, 0, 0, "3-1"},
        {110, 3, 10, 1, "3-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(counts.LevelOf(c.steps), c.level);
        EXPECT_EQ(counts.StepsInLevel(c.steps), c.inLevel);
        EXPECT_EQ(counts.CompletePoint(c.steps), c.point);
        EXPECT_EQ(counts.ToLevelShow(c.steps), c.shown);
    }
    EXPECT_EQ(counts.ToTotalSteps(1, 1), 0);
    // (3 - 1) * 50 + (2 - 1) * 10 = 110.
    EXPECT_EQ(counts.ToTotalSteps(3, 2), 110);
    EXPECT_EQ(counts.ToTotalSteps(2, 1), 50);
    EXPECT_EQ(counts.ToTotalSteps(std::numeric_limits<std::int32_t>::max(), 1),
              std::numeric_limits<std::int32_t>::max());
}

TEST(InvestFormulaTest, CountsBelowOneAreTakenAsOne) {
    bool repaired = false;
    const InvestCounts zero = InvestCounts::FromTable(0, 0, &repaired);
    EXPECT_TRUE(repaired);
    EXPECT_EQ(zero.StepsPerLevel(), 1);
    EXPECT_EQ(zero.LevelOf(5), 6);
    EXPECT_EQ(zero.CompletePoint(5), 0);
    EXPECT_EQ(zero.ToLevelShow(5), "6-1");

    const InvestCounts negative = InvestCounts::FromTable(4, -3, &repaired);
    EXPECT_TRUE(repaired);
    EXPECT_EQ(negative.StepsPerLevel(), 4);
    // The flag is still true from the call before, so good counts have to write false into it.
    InvestCounts::FromTable(5, 10, &repaired);
    EXPECT_FALSE(repaired);
}

}  // namespace
}  // namespace QXGame::Economy
