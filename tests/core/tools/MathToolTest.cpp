/*
 * Checks MathTool's number and geometry helpers against hand-worked values, mostly at the edges
 * where a simpler calculation would go wrong. Integer cases sit next to the limits of double and
 * int32_t, and geometry cases cover parallel and backward hits. The tests share no state. Refused
 * input is recognised by an empty result together with one captured error line.
 */
#include "core/tools/MathTool.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::Ray;
using Platform::ScopedLogCapture;
using Platform::Vec2;
using Platform::Vec3;

// Held as int64_t so that sums such as 2 * kIntMax + 5 are computed without overflowing int.
constexpr int64_t kIntMax = 2147483647;

TEST(MathToolTest, MinMaxClampAreExactAbove2Pow53) {
    // A comparison through double could not tell big from big - 1, as both become 2^53, so it
    // could return the wrong one.
    const int64_t big = (int64_t{1} << 53) + 1;  // the double of big is big - 1
    EXPECT_EQ(MathTool::Max(big, big - 1), big);
    EXPECT_EQ(MathTool::Max(big - 1, big), big);
    EXPECT_EQ(MathTool::Max(std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max() - 1),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(MathTool::Max(-3, -7), -3);
    EXPECT_EQ(MathTool::Min(big, big - 1), big - 1);
    EXPECT_EQ(MathTool::Min(-3, -7), -7);

    EXPECT_EQ(MathTool::Clamp(5, 0, 10), 5);
    EXPECT_EQ(MathTool::Clamp(-1, 0, 10), 0);
    EXPECT_EQ(MathTool::Clamp(11, 0, 10), 10);
    EXPECT_EQ(MathTool::Clamp(5, 10, 0), 10);  // lower bound wins when the bounds cross
    EXPECT_EQ(MathTool::Clamp(big, 0, big - 1), big - 1);
    EXPECT_DOUBLE_EQ(MathTool::Clamp01(-0.5), 0.0);
    EXPECT_DOUBLE_EQ(MathTool::Clamp01(0.25), 0.25);
    EXPECT_DOUBLE_EQ(MathTool::Clamp01(1.5), 1.0);
}

// Full parts of 2147483647 come first and the remainder last. An exact multiple gets no trailing
// 0, while the value 0 itself still gives one part. Negative values down to the int32_t minimum
// stay whole.
TEST(MathToolTest, GetLongToIntSplitsIntoFullPartsThenTheRest) {
    struct Case {
        int64_t value;
        std::vector<int32_t> parts;
    };
    const Case cases[] = {
        {2 * kIntMax + 5, {2147483647, 2147483647, 5}},
        {-3, {-3}},
        {0, {0}},
        {kIntMax, {2147483647}},
        {kIntMax + 1, {2147483647, 1}},
        {2 * kIntMax, {2147483647, 2147483647}},
        {std::numeric_limits<int32_t>::min(), {std::numeric_limits<int32_t>::min()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MathTool::GetLongToInt(c.value), c.parts);
    }
}

TEST(MathToolTest, GetLongToIntRefusesHugeAndTooNegativeValues) {
    // The last value that fits the part limit is still split.
    const int64_t atLimit = MathTool::MaxIntParts * kIntMax;
    {
        ScopedLogCapture capture;
        auto parts = MathTool::GetLongToInt(atLimit);
        // The call to back() needs a filled vector, so a wrong size ends the test first.
        ASSERT_EQ(parts.size(), static_cast<size_t>(MathTool::MaxIntParts));
        EXPECT_EQ(parts.back(), 2147483647);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    }
    // One step beyond each accepted end, plus the two int64_t extremes. Each is refused with an
    // empty list and a single error that names the value.
    for (int64_t value : {atLimit + 1, std::numeric_limits<int64_t>::max(),
                          int64_t{std::numeric_limits<int32_t>::min()} - 1, std::numeric_limits<int64_t>::min()}) {
        SCOPED_TRACE(value);
        ScopedLogCapture capture;
        EXPECT_TRUE(MathTool::GetLongToInt(value).empty());
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(std::to_string(value)));
    }
}

TEST(MathToolTest, LineIntersection) {
    bool found = false;
    Vec2 p = MathTool::GetIntersectionPointCoordinates({0, 0}, {2, 2}, {0, 2}, {2, 0}, found);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);

    // Lines, not segments: the crossing may lie outside both.
    p = MathTool::GetIntersectionPointCoordinates({0, 0}, {1, 0}, {5, 1}, {5, 2}, found);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);

    // Set to true beforehand to prove that the parallel case, y = x against y = x + 1, writes
    // false.
    found = true;
    p = MathTool::GetIntersectionPointCoordinates({0, 0}, {1, 1}, {0, 1}, {1, 2}, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(p, Vec2{});
}

TEST(MathToolTest, RayAndPlane) {
    Vec3 hit;
    // Plane z = 10, ray along +z from the origin (direction not unit length).
    EXPECT_TRUE(MathTool::GetIntersectionOfRayAndFace(Ray({1, 2, 0}, {0, 0, 4}), {0, 0, 1}, {7, 7, 10}, hit));
    EXPECT_EQ(hit, (Vec3{1, 2, 10}));
    // Behind the origin still counts.
    EXPECT_TRUE(MathTool::GetIntersectionOfRayAndFace(Ray({0, 0, 0}, {0, 0, 1}), {0, 0, -1}, {0, 0, -3}, hit));
    EXPECT_EQ(hit, (Vec3{0, 0, -3}));
    // Parallel to the plane.
    hit = {9, 9, 9};
    EXPECT_FALSE(MathTool::GetIntersectionOfRayAndFace(Ray({0, 0, 0}, {1, 0, 0}), {0, 0, 1}, {0, 0, 5}, hit));
    // A miss clears the output, so the 9, 9, 9 put there before the call must be gone.
    EXPECT_EQ(hit, Vec3{});
}

// The last two digits decide first: 11 to 13 and 111 to 113 take "th", although 21 and 101 follow
// their last digit.
TEST(MathToolTest, OrdinalSuffixes) {
    const std::pair<int32_t, const char*> cases[] = {
        {1, "1st"},    {2, "2nd"},    {3, "3rd"},    {4, "4th"},    {11, "11th"}, {12, "12th"},
        {13, "13th"},  {21, "21st"},  {22, "22nd"},  {23, "23rd"},  {101, "101st"}, {111, "111th"},
        {112, "112th"}, {113, "113th"}, {0, "0th"},  {-1, "-1st"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(MathTool::DisplayWithSuffix(n), text) << n;
}

// Zero and negative numbers give an empty string. Values from 4000 simply repeat M, and 1994 is
// built as M, CM, XC and IV.
TEST(MathToolTest, RomanNumerals) {
    const std::pair<int32_t, const char*> cases[] = {
        {1994, "MCMXCIV"}, {0, ""}, {-5, ""}, {4, "IV"}, {9, "IX"}, {14, "XIV"},
        {40, "XL"}, {90, "XC"}, {400, "CD"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(MathTool::ToRomanNumeral(n), text) << n;
}

}  // namespace
}  // namespace QXGame
