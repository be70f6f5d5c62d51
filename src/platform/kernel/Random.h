#pragma once
// The game's one random source. Every draw goes through IRandom so that tests can fix the seed
// or script each draw. The mappings from raw bits to ranges are our own (not the standard
// library's distributions, whose results differ between standard libraries).
#include <cstdint>
#include <deque>
#include <string>

namespace QXGame::Platform {

class IRandom {
public:
    virtual ~IRandom() = default;
    // An integer in [lo, hiExclusive); lo itself when hiExclusive <= lo.
    virtual int32_t Range(int32_t lo, int32_t hiExclusive) = 0;
    // A float in [lo, hiInclusive], both ends reachable; lo itself when the ends are equal.
    // With hiInclusive < lo the result lies between the two.
    virtual float Range(float lo, float hiInclusive) = 0;
    // A float in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }
};

// xoshiro256** seeded through splitmix64. Integer ranges are unbiased (Lemire's multiply and
// reject); float ranges use 24 random bits spread over [0, 1] with both ends reachable.
class SeededRandom : public IRandom {
public:
    explicit SeededRandom(uint64_t seed = 0);
    void Reseed(uint64_t seed);
    uint64_t Seed() const { return _seed; }

    int32_t Range(int32_t lo, int32_t hiExclusive) override;
    float Range(float lo, float hiInclusive) override;
    using IRandom::Value;

    uint64_t NextU64();
    uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }
    // The float mapping: the top 24 of 32 random bits spread over [0, 1], so that 0 maps to
    // 0.0f and all ones to 1.0f exactly.
    static float UnitFromBits(uint32_t bits) { return static_cast<float>(bits >> 8) / 16777215.0f; }
    // Draws made since the seed was set (one per NextU64).
    uint64_t DrawCount() const { return _draws; }

private:
    uint64_t _seed = 0;
    uint64_t _state[4] = {};
    uint64_t _draws = 0;
};

// A random source for tests: every draw must match the next scripted (lo, hi) and returns the
// scripted result. An unexpected range or a draw past the end of the script throws
// std::logic_error naming what was asked and what was expected. Empty ranges (hi <= lo for
// integers, equal float ends) return lo without consuming the script, as IRandom promises.
class ScriptedRandom : public IRandom {
public:
    // The result must lie in the range (checked here, throws std::logic_error otherwise).
    ScriptedRandom& ExpectInt(int32_t lo, int32_t hiExclusive, int32_t result);
    ScriptedRandom& ExpectFloat(float lo, float hiInclusive, float result);

    int32_t Range(int32_t lo, int32_t hiExclusive) override;
    float Range(float lo, float hiInclusive) override;
    using IRandom::Value;

    size_t Remaining() const { return _script.size(); }
    bool Done() const { return _script.empty(); }
    // Text of the draws still expected, for failure messages.
    std::string Describe() const;

private:
    struct Draw {
        bool isFloat = false;
        int32_t ilo = 0, ihi = 0, iresult = 0;
        float flo = 0, fhi = 0, fresult = 0;
    };
    static std::string DescribeDraw(const Draw& d);
    std::deque<Draw> _script;
    int _drawsMade = 0;
};

}  // namespace QXGame::Platform
