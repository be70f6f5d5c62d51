// The business's money arithmetic over plain numbers: profit per second, hire prices,
// affordable hires, offline cash, and the saturating helpers they stand on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "business/BusinessFormula.h"

namespace QXGame::Economy {
namespace {

// The tests call free functions with plain inputs and compare exact results, so one unit of
// rounding or a wrapped product fails a case. These limits serve as extreme inputs and as the
// values a result must hold at when the true answer leaves its type's range.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

TEST(BusinessFormulaTest, BuildingProfitIsSinglePrecisionLeftToRightThenTruncated) {
    struct Case {
        std::int32_t buff, staff, company, facility;
        std::int64_t profit;
    };
    // In {35, 1, 2, 3} the product 1 x 2 x 3 x 10 is 60, and 35 percent more makes 81. In the
    // third row 50331690 has no exact float, because floats between 2^25 and 2^26 lie 4 apart, so
    // it rounds to 50331688.
    const Case cases[] = {
        // Double precision would give 63, 53 and 50331690 for the first three.
        {5, 3, 1, 2, 62},
        {6, 5, 1, 1, 52},
        {0, 1677723, 3, 1, 50331688},
        {0, 1, 2, 3, 60},
        {35, 1, 2, 3, 81},
        {0, 0, 2, 3, 0},
        // A missing next level reads -1 as its multiple.
        {0, 1, 1, -1, -10},
        // Far past the int64 range the profit holds at its end.
        {0, kMax32, kMax32, kMax32, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buff << "," << c.staff << "," << c.company << "," << c.facility);
        EXPECT_EQ(BuildingProfitPerSecond(c.buff, c.staff, c.company, c.facility), c.profit);
    }
}

TEST(BusinessFormulaTest, HirePricesGrowWithStaffAndTheCubeOfTheLevelAndNeverWrap) {
    EXPECT_EQ(HireStaffCash(5, 3, 2), 1200);  // 5 x 3 x 8 x 10
    EXPECT_EQ(HireStaffCash(1, 1, 1), 10);
    // 1e5 x 1e3 x 1e9 x 10 is 1e18, still under the int64 end of about 9.22e18, so it must come
    // back exact, not held.
    EXPECT_EQ(HireStaffCash(100000, 1000, 1000), 1000000000000000000);
    EXPECT_EQ(HireStaffCash(kMax32, kMax32, kMax32), kMax);

    // Several hires: the sum of the prices at 5, 6 and 7 staff.
    EXPECT_EQ(HireXStaffCash(5, 3, 3, 2), 1200 + 1440 + 1680);
    EXPECT_EQ(HireXStaffCash(5, 1, 3, 2), HireStaffCash(5, 3, 2));
    EXPECT_EQ(HireXStaffCash(5, 0, 3, 2), 0);
    EXPECT_EQ(HireXStaffCash(5, -4, 3, 2), 0);
    EXPECT_EQ(HireXStaffCash(kMax32 - 1, kMax32, kMax32, kMax32), kMax);
}

TEST(BusinessFormulaTest, AffordableHiresStopAtTheCashAndAtTheStaffLimit) {
    struct Case {
        const char* what;
        std::int32_t staff, limit;
        std::int64_t cash;
        std::int32_t hires;
    };
    // Prices at F 3, level 2: 1200 for the 5th staff, then 1440, 1680, ...
    const Case cases[] = {
        {"exactly two prices", 5, 100, 1200 + 1440, 2},
        {"one short of the second", 5, 100, 1200 + 1439, 1},
        {"not even one", 5, 100, 1199, 0},
        {"unlimited cash stops at the limit", 5, 10, kMax, 5},
        {"at the limit", 10, 10, kMax, 0},
        {"past the limit", 12, 10, kMax, 0},
        {"negative cash", 5, 10, -5, 0},
    };
    // With 5 staff and a limit of 10, the five open places cost 8400 together, so with kMax cash
    // the limit decides, not the money.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MaxHireStaffCount(c.staff, c.limit, c.cash, 3, 2), c.hires);
    }
}

TEST(BusinessFormulaTest, OfflineCashNeedsMoreThanAMinuteAndCountsAtMostSixHours) {
    struct Case {
        std::int64_t seconds;
        std::int64_t cash;
    };
    // Past the minute the whole time is paid, not just the excess: 61 x 7 = 427. Seven hours pay
    // the same 151200 as six.
    const Case cases[] = {{60, 0}, {61, 61 * 7}, {10800, 10800 * 7}, {21600, 21600 * 7}, {25200, 21600 * 7},
                          {0, 0},  {-30, 0},     {kMin, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(OfflineCash(c.seconds, 7), c.cash);
    }
    bool held = false;
    // 7200 seconds are within the six-hour cap, so it is the product, about 7.2 times kMax, that
    // overflows and sets the flag.
    EXPECT_EQ(OfflineCash(7200, kMax / 1000, &held), kMax);
    EXPECT_TRUE(held);
}

TEST(BusinessFormulaTest, SaturatingHelpersHoldAtTheEnds) {
    bool held = false;
    EXPECT_EQ(SaturatingAdd(2, 3, &held), 5);
    EXPECT_FALSE(held);
    EXPECT_EQ(SaturatingAdd(kMax, 1, &held), kMax);
    EXPECT_TRUE(held);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(SaturatingMul(-3, 4), -12);
    EXPECT_EQ(SaturatingMul(kMax, -2), kMin);
    // int64 has one more negative value than positive ones, so the true result is one past kMax.
    EXPECT_EQ(SaturatingMul(kMin, -1), kMax);
    EXPECT_EQ(SaturatingNeg(kMin), kMax);
    EXPECT_EQ(SaturatingNeg(5), -5);
    EXPECT_EQ(ClampToInt32(3000000000), kMax32);
    EXPECT_EQ(ClampToInt32(-3000000000), std::numeric_limits<std::int32_t>::min());

    // The fraction is dropped toward zero; a floor would give -3. The out-of-range and NaN cases
    // below matter because a plain cast of such floats is undefined in C++.
    EXPECT_EQ(FloatToInt64(-2.9f), -2);
    EXPECT_EQ(FloatToInt64(1e30f), kMax);
    EXPECT_EQ(FloatToInt64(-1e30f), kMin);
    EXPECT_EQ(FloatToInt64(std::nanf("")), 0);
    EXPECT_EQ(FloatToInt64(std::numeric_limits<float>::infinity()), kMax);
}

}  // namespace
}  // namespace QXGame::Economy
