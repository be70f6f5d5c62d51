/*
 * Provides two random sources behind one interface: a seeded generator and a script of expected
 * draws. In the seeded one, both Range overloads take raw bits from NextU64, so its state and draw
 * count advance together and the order of calls fixes the results. In the scripted one, the Expect
 * methods append checked entries and Range consumes them from the front, throwing on a mismatch.
 * Both return lo for an empty range without using up a draw, so either can stand in for the other
 * without shifting the sequence.
 */
#include "platform/kernel/Random.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace QXGame::Platform {
namespace {
// Advances x in place, so repeated calls on the same variable give successive outputs.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must lie in 1 to 63, since shifting a 64-bit value by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Also works for descending ends: lo 10, hi -10 and u 0.75 give 10 - 20 * 0.75 = -5. The clamp
// therefore sorts the ends first, as std::clamp needs its lower bound first.
float MapFloat(float lo, float hi, float u) {
    if (lo == hi) return lo;
    float r = lo + (hi - lo) * u;
    // Rounding may step a hair outside; keep the promise of the range.
    return std::clamp(r, std::min(lo, hi), std::max(lo, hi));
}
}  // namespace

SeededRandom::SeededRandom(uint64_t seed) { Reseed(seed); }

void SeededRandom::Reseed(uint64_t seed) {
    _seed = seed;
    uint64_t x = seed;
    // xoshiro must not start with all four words zero. The mixing step is one-to-one and x differs
    // each time, so at most one word can be zero, even for seed 0.
    for (auto& s : _state) s = SplitMix64(x);
    _draws = 0;
}

uint64_t SeededRandom::NextU64() {
    // xoshiro256** (Blackman and Vigna).
    const uint64_t result = Rotl(_state[1] * 5, 7) * 9;
    // Taken before _state[1] changes. The updates below feed on each other, so reordering them
    // would change the sequence for every seed.
    const uint64_t t = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 45);
    ++_draws;
    return result;
}

// Range(1, 7) has span 6. Raw bits 0xC0000000 times 6 is 4.5 * 2^32, so the high word is 4 and the
// result 5.
int32_t SeededRandom::Range(int32_t lo, int32_t hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // Lemire's multiply-shift with rejection of the short low band: every value of the span is
    // equally likely, and the draw count per call is deterministic for a given seed.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hiExclusive) - lo);
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    // The threshold is below span, so a low word of at least span can skip the division. For span
    // 6 the threshold is 2^32 mod 6 = 4: low words 0 to 3 are redrawn, leaving 715827882 raw
    // values for each result. Each redraw also raises the draw count.
    if (low < span) {
        const uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    // Added in 64 bits because the offset may exceed the int32_t maximum when the range is wide.
    return static_cast<int32_t>(static_cast<int64_t>(lo) + static_cast<int64_t>(m >> 32));
}

float SeededRandom::Range(float lo, float hiInclusive) {
    if (lo == hiInclusive) return lo;
    return MapFloat(lo, hiInclusive, UnitFromBits(NextU32()));
}

// ---- ScriptedRandom ----

std::string ScriptedRandom::DescribeDraw(const Draw& d) {
    // %g prints six significant digits, while the scripted draw compares floats exactly, so two
    // ranges that differ may look the same in a message.
    char buf[128];
    if (d.isFloat)
        std::snprintf(buf, sizeof buf, "Range(%g, %g) (float) -> %g", static_cast<double>(d.flo),
                      static_cast<double>(d.fhi), static_cast<double>(d.fresult));
    else
        std::snprintf(buf, sizeof buf, "Range(%d, %d) (int) -> %d", d.ilo, d.ihi, d.iresult);
    return buf;
}

std::string ScriptedRandom::Describe() const {
    if (_script.empty()) return "(no draws left)";
    std::string out;
    for (const auto& d : _script) {
        if (!out.empty()) out += "; ";
        out += DescribeDraw(d);
    }
    return out;
}

ScriptedRandom& ScriptedRandom::ExpectInt(int32_t lo, int32_t hiExclusive, int32_t result) {
    char buf[128];
    // Range returns early for an empty range, so such an entry would never be consumed and would
    // block those behind it. The checks precede push_back, so a throw leaves the script unchanged.
    if (hiExclusive <= lo) {
        std::snprintf(buf, sizeof buf, "ScriptedRandom: Range(%d, %d) is empty and is never drawn", lo, hiExclusive);
        throw std::logic_error(buf);
    }
    if (result < lo || result >= hiExclusive) {
        std::snprintf(buf, sizeof buf, "ScriptedRandom: result %d lies outside Range(%d, %d)", result, lo, hiExclusive);
        throw std::logic_error(buf);
    }
    Draw d;
    d.ilo = lo;
    d.ihi = hiExclusive;
    d.iresult = result;
    _script.push_back(d);
    return *this;
}

ScriptedRandom& ScriptedRandom::ExpectFloat(float lo, float hiInclusive, float result) {
    char buf[160];
    if (lo == hiInclusive) {
        std::snprintf(buf, sizeof buf, "ScriptedRandom: Range(%g, %g) is empty and is never drawn",
                      static_cast<double>(lo), static_cast<double>(hiInclusive));
        throw std::logic_error(buf);
    }
    // Written as a negated test so that a NaN result is refused as well; min and max allow
    // descending ends.
    if (!(result >= std::min(lo, hiInclusive) && result <= std::max(lo, hiInclusive))) {
        std::snprintf(buf, sizeof buf, "ScriptedRandom: result %g lies outside Range(%g, %g)",
                      static_cast<double>(result), static_cast<double>(lo), static_cast<double>(hiInclusive));
        throw std::logic_error(buf);
    }
    Draw d;
    d.isFloat = true;
    d.flo = lo;
    d.fhi = hiInclusive;
    d.fresult = result;
    _script.push_back(d);
    return *this;
}

int32_t ScriptedRandom::Range(int32_t lo, int32_t hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // Counted before the checks, so the number in a failure message includes the failing draw,
    // starting at 1. Empty ranges are not counted.
    ++_drawsMade;
    char asked[96];
    std::snprintf(asked, sizeof asked, "Range(%d, %d) (int)", lo, hiExclusive);
    if (_script.empty())
        throw std::logic_error("ScriptedRandom: draw #" + std::to_string(_drawsMade) + " asked " + asked +
                               " but the script is empty");
    // Copied because pop_front destroys the entry. A mismatch throws before the pop, so Describe
    // still lists the draw that was expected.
    const Draw d = _script.front();
    if (d.isFloat || d.ilo != lo || d.ihi != hiExclusive)
        throw std::logic_error("ScriptedRandom: draw #" + std::to_string(_drawsMade) + " asked " + asked +
                               " but the script expects " + DescribeDraw(d));
    _script.pop_front();
    return d.iresult;
}

float ScriptedRandom::Range(float lo, float hiInclusive) {
    if (lo == hiInclusive) return lo;
    ++_drawsMade;
    char asked[96];
    std::snprintf(asked, sizeof asked, "Range(%g, %g) (float)", static_cast<double>(lo),
                  static_cast<double>(hiInclusive));
    if (_script.empty())
        throw std::logic_error("ScriptedRandom: draw #" + std::to_string(_drawsMade) + " asked " + asked +
                               " but the script is empty");
    const Draw d = _script.front();
    // The ends must match exactly and in the same order: a scripted (0, 1) does not answer a
    // request for (1, 0).
    if (!d.isFloat || d.flo != lo || d.fhi != hiInclusive)
        throw std::logic_error("ScriptedRandom: draw #" + std::to_string(_drawsMade) + " asked " + asked +
                               " but the script expects " + DescribeDraw(d));
    _script.pop_front();
    return d.fresult;
}

}  // namespace QXGame::Platform
