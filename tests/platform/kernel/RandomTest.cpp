// The random source: pinned sequences, range mapping, and the scripted source for tests.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/Random.h"

namespace QXGame::Platform {
namespace {

// Values from an independent reference implementation of splitmix64 + xoshiro256** and the
// multiply-shift mapping. They pin the generator: a change here changes every replay.
TEST(SeededRandomTest, SequenceAndIntMappingArePinned) {
    // Raw draws are checked apart from the ranges, so a failure here points at the generator
    // itself, and one only in the lists below at the range mapping.
    SeededRandom zero(0);
    EXPECT_EQ(zero.NextU64(), 0x99ec5f36cb75f2b4ull);
    EXPECT_EQ(zero.NextU64(), 0xbf6e1f784956452aull);
    EXPECT_EQ(zero.NextU64(), 0x1a5f849d4933e6e0ull);

    SeededRandom r(42);
    std::vector<int32_t> got;
    for (int i = 0; i < 12; ++i) got.push_back(r.Range(0, 10));
    EXPECT_EQ(got, (std::vector<int32_t>{0, 3, 6, 9, 9, 7, 7, 8, 7, 5, 6, 2}));

    // Reseeding restarts the sequence, so the first six values are the first six from above
    // shifted by -5: 0, 3, 6, 9, 9, 7 become -5, -2, 1, 4, 4, 2.
    r.Reseed(42);
    got.clear();
    for (int i = 0; i < 6; ++i) got.push_back(r.Range(-5, 5));
    // The width of this range is 2^32 - 1, which does not fit in a signed 32-bit integer, so the
    // mapping has to work with a wider or unsigned type.
    for (int i = 0; i < 3; ++i) got.push_back(r.Range(INT_MIN, INT_MAX));
    EXPECT_EQ(got, (std::vector<int32_t>{-5, -2, 1, 4, 4, 2, 941708420, 1503274818, 1122594417}));
}

TEST(SeededRandomTest, SameSeedSameSequenceOtherSeedOtherSequence) {
    SeededRandom a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int32_t x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        EXPECT_EQ(a.Range(-1.0f, 1.0f), b.Range(-1.0f, 1.0f));
        differs |= x != c.Range(0, 1000);
        // The result is not needed; the draw keeps c at the same position in its sequence as a and
        // b, so each round compares like with like.
        c.Range(-1.0f, 1.0f);
    }
    EXPECT_TRUE(differs);
    // After 200 draws, a goes back to the start of its sequence and must match a new generator.
    a.Reseed(7);
    SeededRandom fresh(7);
    EXPECT_EQ(a.NextU64(), fresh.NextU64());
    EXPECT_EQ(a.Seed(), 7u);
}

TEST(SeededRandomTest, EmptyRangesReturnLoWithoutDrawing) {
    SeededRandom r(1);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 4), 5);
    // Computing the width as a signed difference would overflow here, so the emptiness of the
    // range must be found by comparing the ends.
    EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
    // An empty range uses up no draw, so it cannot shift the values that later calls get.
    EXPECT_EQ(r.DrawCount(), 0u);
}

TEST(SeededRandomTest, RangesStayInBoundsAndReachEveryValue) {
    SeededRandom r(99);
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i) {
        const int32_t v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        // This has to stop the test before the next line, where a value outside 0 to 2 would index
        // past the array.
        ASSERT_LT(v, 3);
        ++counts[v];
    }
    // A fair split of 30000 draws is 10000 each with a standard deviation of about 82, so 500
    // leaves wide room. The fixed seed makes the outcome repeatable.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        // The upper end is allowed for floats, whereas the integer range above excludes it.
        ASSERT_LE(f, 3.0f);
        const float g = r.Range(3.0f, 2.0f);  // reversed ends: still between them
        ASSERT_GE(g, 2.0f);
        ASSERT_LE(g, 3.0f);
    }
    // Both float ends are reachable.
    EXPECT_EQ(SeededRandom::UnitFromBits(0u), 0.0f);
    EXPECT_EQ(SeededRandom::UnitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_NEAR(SeededRandom::UnitFromBits(0x80000000u), 0.5f, 1e-6f);
    // The top 24 bits of this input are 0xFFFFFE, one below their maximum, and the result must
    // already be less than 1.
    EXPECT_LT(SeededRandom::UnitFromBits(0xFFFFFEFFu), 1.0f);
}

// Runs f and returns the text of the std::logic_error it throws. If nothing is thrown, a fixed
// text comes back, so the caller's comparison fails with a readable value; exceptions of other
// types pass through.
std::string ThrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST(ScriptedRandomTest, ReturnsScriptedDrawsAndFailsLoudlyOnAnythingElse) {
    ScriptedRandom r;
    r.ExpectInt(0, 10, 7).ExpectFloat(0.0f, 1.0f, 0.25f).ExpectInt(1, 5, 4);
    EXPECT_EQ(r.Remaining(), 3u);
    EXPECT_EQ(r.Range(0, 10), 7);
    EXPECT_EQ(r.Range(3, 3), 3) << "empty ranges are not drawn from the script";
    // Value() takes the scripted float draw for the range 0 to 1.
    EXPECT_EQ(r.Value(), 0.25f);
    // A mismatch throws but leaves the entry in the script, so the right call further down still
    // gets its 4. The message says draw #3 because the empty range was not counted.
    const std::string wrongRange = ThrownMessage([&] { r.Range(1, 6); });
    EXPECT_EQ(wrongRange, "ScriptedRandom: draw #3 asked Range(1, 6) (int) but the script expects Range(1, 5) (int) -> 4");
    // The bounds match the script here, so the difference in type alone must cause the refusal.
    const std::string wrongKind = ThrownMessage([&] { r.Range(1.0f, 5.0f); });
    EXPECT_NE(wrongKind.find("asked Range(1, 5) (float) but the script expects Range(1, 5) (int) -> 4"), std::string::npos)
        << wrongKind;
    EXPECT_EQ(r.Range(1, 5), 4);
    EXPECT_TRUE(r.Done());
    const std::string empty = ThrownMessage([&] { r.Range(0, 2); });
    EXPECT_NE(empty.find("but the script is empty"), std::string::npos) << empty;
}

TEST(ScriptedRandomTest, ScriptThatCanNeverBeDrawnIsRefused) {
    ScriptedRandom r;
    // The upper integer end is excluded, so 10 can never come out of this range. The two
    // equal-ended ranges below are refused because an empty range is not drawn from the script at
    // all.
    EXPECT_THROW(r.ExpectInt(0, 10, 10), std::logic_error);
    EXPECT_THROW(r.ExpectInt(5, 5, 5), std::logic_error);
    EXPECT_THROW(r.ExpectFloat(0.0f, 1.0f, 1.5f), std::logic_error);
    EXPECT_THROW(r.ExpectFloat(2.0f, 2.0f, 2.0f), std::logic_error);
    EXPECT_NO_THROW(r.ExpectFloat(0.0f, 1.0f, 1.0f)) << "the upper float end is in the range";
    // The script holds just the accepted entry; the four refused ones left nothing behind.
    EXPECT_EQ(r.Describe(), "Range(0, 1) (float) -> 1");
}

}  // namespace
}  // namespace QXGame::Platform
