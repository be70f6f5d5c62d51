#pragma once
// Small numeric helpers shared by the economy and the UI: exact 64-bit min/max/clamp, splitting
// a 64-bit amount into 32-bit parts, the host's integer draw, line intersections, ordinal suffixes and Roman numerals.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Ray.h"

namespace QXGame {

class MathTool {
public:
    static int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
    // Compared as integers: going through double would merge neighbours above 2^53.
    static int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }

    // The lower bound is tested first, so min > max yields min.
    static int64_t Clamp(int64_t value, int64_t min, int64_t max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    // A draw in [lo, hiExclusive) from the host's one random source; lo without a host.
    static int32_t RandomRange(int32_t lo, int32_t hiExclusive);

    static double Clamp01(double value) {
        if (value < 0.0) return 0.0;
        if (value > 1.0) return 1.0;
        return value;
    }

    // Most parts GetLongToInt will build: 4096 parts hold amounts up to about 8.8e12, far above
    // any amount the game hands out in one go, and keep a bad value from building billions.
    static constexpr int64_t MaxIntParts = 4096;

    // Splits `a` into parts of at most 2147483647 each (the full parts first, then the rest).
    // Refuses, with an error line and an empty list, values that would need more than
    // MaxIntParts parts and values below the 32-bit range (their rest would not fit a part).
    static std::vector<int32_t> GetLongToInt(int64_t a);

    // Intersection of the lines through a1-a2 and b1-b2; `found` is false (and the result the zero
    // vector) when the lines are parallel.
    static Platform::Vec2 GetIntersectionPointCoordinates(Platform::Vec2 a1, Platform::Vec2 a2,
                                                             Platform::Vec2 b1, Platform::Vec2 b2,
                                                             bool& found);

    // Where the ray's line meets the plane through `point` with `normal`; the hit may lie behind
    // the origin. False (and the zero vector) when the ray runs parallel to the plane.
    static bool GetIntersectionOfRayAndFace(const Platform::Ray& ray, Platform::Vec3 normal,
                                            Platform::Vec3 point, Platform::Vec3& hit);

    // 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th, 21st, 112th.
    static std::string DisplayWithSuffix(int32_t n);

    // Empty for 0 or less; no upper limit (4000 is MMMM).
    static std::string ToRomanNumeral(int32_t n);
};

}  // namespace QXGame
