/*
 * Computes building profit, staff hire prices and offline income from plain numbers, keeping no
 * state between calls. The integer formulas chain the saturating helpers, so an overflow in one
 * step is held and carried into the next instead of wrapping. Building profit goes through float
 * and returns to int64 by FloatToInt64. The one-hire price is the base for both the price of
 * several hires and the count that cash can pay for.
 */
#include "business/BusinessFormula.h"

#include <algorithm>
#include <limits>

namespace QXGame::Economy {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The flag is only ever set, so one flag can collect over several calls; the caller must start it
// at false.
void Mark(bool* saturated) {
    if (saturated) *saturated = true;
}
}  // namespace

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b, bool* saturated) {
    std::int64_t result = 0;
    if (!__builtin_add_overflow(a, b, &result)) return result;
    Mark(saturated);
    // A sum overflows only when both operands have the same sign, so the sign of b alone picks the
    // end.
    return b > 0 ? kMax : kMin;
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b, bool* saturated) {
    std::int64_t result = 0;
    if (!__builtin_mul_overflow(a, b, &result)) return result;
    Mark(saturated);
    return (a < 0) != (b < 0) ? kMin : kMax;
}

std::int64_t SaturatingNeg(std::int64_t a, bool* saturated) {
    if (a == kMin) {
        Mark(saturated);
        return kMax;
    }
    return -a;
}

std::int32_t ClampToInt32(std::int64_t value, bool* saturated) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (value < lo || value > hi) Mark(saturated);
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

std::int64_t FloatToInt64(float value) {
    // NaN is the only value unequal to itself; it would pass both range tests below and reach a
    // cast that is undefined for it.
    if (value != value) return 0;
    // 2^63 is exactly representable as a float; anything at or past it does not fit.
    constexpr float two63 = 9223372036854775808.0f;
    if (value >= two63) return kMax;
    if (value <= -two63) return kMin;
    return static_cast<std::int64_t>(value);
}

std::int64_t BuildingProfitPerSecond(std::int32_t anchorBuff, std::int32_t staffCount, std::int32_t companyMultiple,
                                     std::int32_t facilityMultiple) {
    // Widened so that a huge staff count cannot wrap before it becomes a float.
    const std::int64_t staffTerm = static_cast<std::int64_t>(staffCount) * kOneStaffProfit;
    // One operation per statement keeps every intermediate in single precision.
    float x = static_cast<float>(anchorBuff) / 100.0f;
    // With buff 25, 4 staff and multiples 2 and 3: 1.25 x 40 = 50, then 100, then 300.
    x = x + 1.0f;
    x = x * static_cast<float>(staffTerm);
    x = x * static_cast<float>(companyMultiple);
    x = x * static_cast<float>(facilityMultiple);
    return FloatToInt64(x);
}

std::int64_t HireStaffCash(std::int64_t staffCount, std::int32_t facilityMultiple, std::int32_t level) {
    const std::int64_t cube = SaturatingMul(SaturatingMul(level, level), level);
    std::int64_t price = SaturatingMul(staffCount, facilityMultiple);
    price = SaturatingMul(price, cube);
    return SaturatingMul(price, kOneStaffProfit);
}

std::int64_t HireXStaffCash(std::int32_t hireStaffCount, std::int32_t addCount, std::int32_t facilityMultiple,
                            std::int32_t level) {
    if (addCount <= 0) return 0;
    std::int64_t total = 0;
    const std::int64_t first = hireStaffCount;
    // The 64-bit counter keeps first + addCount from wrapping. From 2 staff, 3 hires at multiple 1
    // and level 1 cost 20 + 30 + 40 = 90.
    for (std::int64_t s = first; s < first + addCount; ++s) {
        total = SaturatingAdd(total, HireStaffCash(s, facilityMultiple, level));
        if (total == kMax) break;  // held: the rest cannot change it
    }
    return total;
}

std::int32_t MaxHireStaffCount(std::int32_t hireStaffCount, std::int32_t staffLimit, std::int64_t cash,
                               std::int32_t facilityMultiple, std::int32_t level) {
    std::int64_t room = static_cast<std::int64_t>(staffLimit) - hireStaffCount;
    std::int64_t n = hireStaffCount;
    while (room >= 1) {
        const std::int64_t price = HireStaffCash(n, facilityMultiple, level);
        // Each hire raises the next price: at multiple 1 and level 1, 2 staff and 60 cash pay 20,
        // then 30, and stop at 40 with 10 left, giving 2.
        if (cash < price) break;
        cash = SaturatingAdd(cash, SaturatingNeg(price));
        ++n;
        --room;
    }
    return static_cast<std::int32_t>(n - hireStaffCount);
}

std::int64_t OfflineCash(std::int64_t offlineSeconds, std::int64_t profitPerSecond, bool* saturated) {
    if (offlineSeconds <= kOfflineMinSeconds) return 0;
    // The minimum is a threshold, not a deduction: 61 seconds pay for all 61.
    return SaturatingMul(std::min(offlineSeconds, kOfflineMaxSeconds), profitPerSecond, saturated);
}

}  // namespace QXGame::Economy
