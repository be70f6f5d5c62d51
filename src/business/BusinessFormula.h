#pragma once
// The business's money arithmetic as free functions over plain numbers, so every price and
// profit has one definition that the records, the badges and the tests share.
//
// Money is int64 and never wraps: sums and products hold at the int64 ends instead (the caller
// logs when it cares that a value was held). Percentages are single precision and truncated
// toward zero, in exactly the order written below; a float that leaves the int64 range is held
// at its end too.
#include <cstdint>

namespace QXGame::Economy {

// ---- saturating integer arithmetic ----

// a + b, held at the int64 ends; *saturated is set to true when it had to be held.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b, bool* saturated = nullptr);
// a * b, held at the int64 ends.
std::int64_t SaturatingMul(std::int64_t a, std::int64_t b, bool* saturated = nullptr);
// -a; the lowest int64 has no negative and becomes the highest.
std::int64_t SaturatingNeg(std::int64_t a, bool* saturated = nullptr);
// The value held inside int32.
std::int32_t ClampToInt32(std::int64_t value, bool* saturated = nullptr);
// Truncation toward zero, held at the int64 ends; NaN gives 0.
std::int64_t FloatToInt64(float value);

// ---- buildings and the company ----

// Cash per second of one staff member before any multiple.
inline constexpr std::int32_t kOneStaffProfit = 10;

// A building's cash per second: staff term = staffCount x 10, then in single precision, left to
// right, ((buff / 100 + 1) x staff term) x companyMultiple x facilityMultiple, truncated.
// `anchorBuff` is the summed operating value (percent) of the anchors in its slots.
std::int64_t BuildingProfitPerSecond(std::int32_t anchorBuff, std::int32_t staffCount, std::int32_t companyMultiple,
                                     std::int32_t facilityMultiple);

// Price of the next hire for a building that employs `staffCount`: staffCount x F x L^3 x 10.
std::int64_t HireStaffCash(std::int64_t staffCount, std::int32_t facilityMultiple, std::int32_t level);
// Price of `addCount` hires in a row starting from `hireStaffCount` staff; 0 when addCount <= 0.
std::int64_t HireXStaffCash(std::int32_t hireStaffCount, std::int32_t addCount, std::int32_t facilityMultiple,
                            std::int32_t level);
// How many hires in a row `cash` pays for without passing `staffLimit` staff (0 at or past it).
std::int32_t MaxHireStaffCount(std::int32_t hireStaffCount, std::int32_t staffLimit, std::int64_t cash,
                               std::int32_t facilityMultiple, std::int32_t level);

// ---- offline income ----

// Offline time up to this is not paid...
inline constexpr std::int64_t kOfflineMinSeconds = 60;
// ...and at most this much of it is (6 hours).
inline constexpr std::int64_t kOfflineMaxSeconds = 21600;

// Cash for `offlineSeconds` away at `profitPerSecond`: 0 up to 60 s (and for a clock set back),
// else min(s, 21600) x profit.
std::int64_t OfflineCash(std::int64_t offlineSeconds, std::int64_t profitPerSecond, bool* saturated = nullptr);

}  // namespace QXGame::Economy
