/*
 * Implements stateless numeric helpers: splitting amounts, intersecting lines and planes, and
 * formatting numbers as text. Only the random draw depends on anything outside its arguments,
 * namely the current host. Failures come back as an empty list or a flag, never as an exception of
 * their own.
 */
#include "core/tools/MathTool.h"

#include <limits>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame {

int32_t MathTool::RandomRange(int32_t lo, int32_t hiExclusive) {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Random().Range(lo, hiExclusive) : lo;
}

using Platform::Ray;
using Platform::Vec2;
using Platform::Vec3;

namespace {
// Held as 64-bit values so that comparing and subtracting them from an amount stays in 64-bit
// arithmetic.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct RomanEntry {
    const char* text;
    int32_t value;
};
// The order must stay descending, with the subtractive pairs in place: the first entry that fits
// is taken, so with V before IX, 9 would become VIIII without the pair.
constexpr RomanEntry kRoman[] = {
    {"M", 1000}, {"CM", 900}, {"D", 500}, {"CD", 400}, {"C", 100}, {"XC", 90}, {"L", 50},
    {"XL", 40},  {"X", 10},   {"IX", 9},  {"V", 5},    {"IV", 4},  {"I", 1},
};
}  // namespace

std::vector<int32_t> MathTool::GetLongToInt(int64_t a) {
    if (a < kIntMin) {
        Platform::EngineLog::Error("MathTool.GetLongToInt refused " + std::to_string(a) +
                                   ": below the 32-bit range");
        return {};
    }
    // Full parts needed before the rest fits; (a - 1) / max avoids overflow near int64 max.
    const int64_t fullParts = a > kIntMax ? (a - 1) / kIntMax : 0;
    if (fullParts + 1 > MaxIntParts) {
        Platform::EngineLog::Error("MathTool.GetLongToInt refused " + std::to_string(a) + ": needs " +
                                   std::to_string(fullParts + 1) + " parts, more than " +
                                   std::to_string(MaxIntParts));
        return {};
    }
    // Twice the maximum, 4294967294, gives fullParts 1 and two equal parts; the strict comparison
    // keeps an exact multiple from ending in a zero part.
    std::vector<int32_t> parts;
    parts.reserve(static_cast<size_t>(fullParts + 1));
    while (a > kIntMax) {
        parts.push_back(static_cast<int32_t>(kIntMax));
        a -= kIntMax;
    }
    parts.push_back(static_cast<int32_t>(a));
    return parts;
}

Vec2 MathTool::GetIntersectionPointCoordinates(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2, bool& found) {
    const float d = (b2.x - b1.x) * (a2.y - a1.y) - (b2.y - b1.y) * (a2.x - a1.x);
    // Also zero when either pair is one repeated point, since that defines no line.
    if (d == 0.0f) {
        found = false;
        return Vec2{};
    }
    // Position along b1-b2, not limited to 0..1. For (0,0)-(2,2) and (0,2)-(2,0), d is 8 and mu is
    // 0.5, giving (1,1).
    const float mu = ((a1.x - b1.x) * (a2.y - a1.y) - (a1.y - b1.y) * (a2.x - a1.x)) / d;
    found = true;
    return Vec2{b1.x + (b2.x - b1.x) * mu, b1.y + (b2.y - b1.y) * mu};
}

bool MathTool::GetIntersectionOfRayAndFace(const Ray& ray, Vec3 normal, Vec3 point, Vec3& hit) {
    const float denom = Dot(normal, ray.direction);
    if (denom == 0.0f) {
        hit = Vec3{};
        return false;
    }
    // The normal need not have unit length, because its scale cancels out in the division.
    const float t = Dot(normal, point - ray.origin) / denom;
    hit = ray.origin + ray.direction * t;
    return true;
}

std::string MathTool::DisplayWithSuffix(int32_t n) {
    std::string text = std::to_string(n);
    auto endsWith = [&text](const char* tail) { return text.ends_with(tail); };
    // The teens must be tested before the single digits, or 112 would end up as 112nd.
    if (endsWith("11") || endsWith("12") || endsWith("13")) return text + "th";
    if (endsWith("1")) return text + "st";
    if (endsWith("2")) return text + "nd";
    if (endsWith("3")) return text + "rd";
    return text + "th";
}

std::string MathTool::ToRomanNumeral(int32_t n) {
    std::string text;
    if (n <= 0) return text;
    while (n > 0) {
        // Each pass restarts from the largest value: 1994 gives M, CM, XC, IV, so MCMXCIV.
        for (const auto& entry : kRoman) {
            if (entry.value <= n) {
                text += entry.text;
                n -= entry.value;
                break;
            }
        }
    }
    return text;
}

}  // namespace QXGame
