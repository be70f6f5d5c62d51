/*
 * Turns a normalised time into eased progress along one of the Ease curves. EaseValue is the way
 * in: it clamps the time, answers both ends itself and leaves the rest to Evaluate, whose double
 * result is narrowed to float last. Curves that Remembered accepts go through a small per-thread
 * table first. Its key is the time and the curve alone, so a curve that reads the overshoot or the
 * period must stay out of it.
 */
#include "platform/ui/TweenEase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace QXGame::Platform {

namespace {

constexpr double kPi = std::numbers::pi;

// Four parabolas that meet at height 1, each shallower than the last. 7.5625 is 2.75 squared, so
// the first arc reaches 1 at t = 1 / 2.75. The second is centred on 1.5 / 2.75 and dips to 0.75;
// at its edges, 0.5 / 2.75 away, it adds 0.25 and is back at 1. The later arcs dip to 0.9375 and
// 0.984375.
double BounceOut(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// The elastic curve's shape: amplitude a (at least 1), period p.
void ElasticShape(double amplitude, double period, double& a, double& p, double& s) {
    // Zero or a negative period selects 0.3, which also keeps the divisions by p valid.
    p = period > 0.0 ? period : 0.3;
    a = amplitude;
    if (a < 1.0) {
        a = 1.0;
        s = p / 4.0;
    } else {
        // The shift s makes a * sin(-s * 2 pi / p) equal -1, so OutElastic starts at 0 and
        // InElastic ends at 1 for any amplitude. With a = 1.70158 and p = 0.3, s is about 0.03.
        // asin needs 1 / a to be at most 1, hence the branch above.
        s = p / (2.0 * kPi) * std::asin(1.0 / a);
    }
}

double InElastic(double t, double amplitude, double period) {
    double a, p, s;
    ElasticShape(amplitude, period, a, p, s);
    t -= 1.0;
    return -(a * std::pow(2.0, 10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p));
}

double OutElastic(double t, double amplitude, double period) {
    double a, p, s;
    ElasticShape(amplitude, period, a, p, s);
    return a * std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p) + 1.0;
}

// The meaning of s depends on the curve: the amplitude for the elastic ones, the overshoot for the
// back ones, unread by the others.
double Evaluate(Ease ease, double t, double s, double period) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0 - std::cos(t * kPi / 2.0);
        case Ease::OutSine: return std::sin(t * kPi / 2.0);
        case Ease::InOutSine: return -0.5 * (std::cos(kPi * t) - 1.0);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0 - t);
        // The in-out curves join two halves at t = 0.5, where both formulas must give 0.5: here 2
        // * 0.25 and 1 - 1 / 2.
        case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0 - std::pow(1.0 - t, 3.0);
        case Ease::InOutCubic: return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0;
        case Ease::InQuart: return std::pow(t, 4.0);
        case Ease::OutQuart: return 1.0 - std::pow(1.0 - t, 4.0);
        case Ease::InOutQuart: return t < 0.5 ? 8.0 * std::pow(t, 4.0) : 1.0 - std::pow(-2.0 * t + 2.0, 4.0) / 2.0;
        case Ease::InQuint: return std::pow(t, 5.0);
        case Ease::OutQuint: return 1.0 - std::pow(1.0 - t, 5.0);
        case Ease::InOutQuint: return t < 0.5 ? 16.0 * std::pow(t, 5.0) : 1.0 - std::pow(-2.0 * t + 2.0, 5.0) / 2.0;
        // The bare power is still 2^-10, about 0.001, at t = 0, so the end needs its own case.
        case Ease::InExpo: return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Ease::OutExpo: return t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            if (t == 0.0 || t == 1.0) return t;
            return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
        case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Ease::InOutCirc:
            return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                           : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2.0)) + 1.0) / 2.0;
        case Ease::InElastic:
            if (t == 0.0 || t == 1.0) return t;
            return InElastic(t, s, period);
        case Ease::OutElastic:
            if (t == 0.0 || t == 1.0) return t;
            return OutElastic(t, s, period);
        case Ease::InOutElastic:
            if (t == 0.0 || t == 1.0) return t;
            return t < 0.5 ? InElastic(2.0 * t, s, period) / 2.0 : (OutElastic(2.0 * t - 1.0, s, period) + 1.0) / 2.0;
        case Ease::InBack: return t * t * ((s + 1.0) * t - s);
        case Ease::OutBack: {
            // u runs from -1 to 0. With s = 1.70158 the curve peaks near t = 0.58 at about 1.1,
            // then settles back to 1.
            const double u = t - 1.0;
            return u * u * ((s + 1.0) * u + s) + 1.0;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot too; the larger
            // factor brings it back to about 10 % of the whole range for the default s.
            const double k = s * 1.525;
            if (t < 0.5) return (std::pow(2.0 * t, 2.0) * ((k + 1.0) * 2.0 * t - k)) / 2.0;
            return (std::pow(2.0 * t - 2.0, 2.0) * ((k + 1.0) * (t * 2.0 - 2.0) + k) + 2.0) / 2.0;
        }
        case Ease::InBounce: return 1.0 - BounceOut(1.0 - t);
        case Ease::OutBounce: return BounceOut(t);
        case Ease::InOutBounce:
            // Each half is a bounce at double speed and half height. At t = 0.25 the first gives
            // (1 - BounceOut(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
            return t < 0.5 ? (1.0 - BounceOut(1.0 - 2.0 * t)) / 2.0 : (1.0 + BounceOut(2.0 * t - 1.0)) / 2.0;
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

// The curves whose formula calls a sine or a power, and reads neither the overshoot nor the period.
constexpr bool Remembered(Ease ease) {
    // A curve listed here must depend on the time alone, or a remembered point would be returned
    // for other settings.
    switch (ease) {
        case Ease::InSine: case Ease::OutSine: case Ease::InOutSine:
        case Ease::OutCubic: case Ease::InOutCubic:
        case Ease::InQuart: case Ease::OutQuart: case Ease::InOutQuart:
        case Ease::InQuint: case Ease::OutQuint: case Ease::InOutQuint:
        case Ease::InExpo: case Ease::OutExpo: case Ease::InOutExpo:
            return true;
        default:
            return false;
    }
}

// Tweens made together run in step (the icons of every item of a reward popup fly on the same
// timing), so one frame asks for the same point of the same curve many times over: those
// curves keep their last points, found again by the exact bits of the time. Per thread, as
// hosts may run on several.
struct CurvePoint {
    uint32_t time = 0;
    Ease ease = Ease::Linear;  // never remembered: an empty entry matches nothing
    float value = 0.0f;
};
// One entry per slot and no chaining: two points that share a slot replace each other, which costs
// a new calculation but never gives a wrong value.
thread_local std::array<CurvePoint, 256> tCurvePoints;

// Out of line, so that finding a point again takes no call.
[[gnu::noinline]] float Remember(CurvePoint& point, uint32_t bits, Ease ease, double x, float overshoot,
                                 float period) {
    // Time, curve and value are replaced together, so the key always describes the value beside
    // it.
    point = {bits, ease, static_cast<float>(Evaluate(ease, x, overshoot, period))};
    return point.value;
}

}  // namespace

float EaseValue(Ease ease, float t, float overshoot, float period) {
    const double x = std::clamp(static_cast<double>(t), 0.0, 1.0);
    // The ends are exact whatever rounding the curve's formula does on the way.
    if (x == 0.0) return 0.0f;
    if (x == 1.0) return 1.0f;
    if (!Remembered(ease)) return static_cast<float>(Evaluate(ease, x, overshoot, period));
    // Both ends have returned by now, so clamping changed nothing and the bits of t stand for x as
    // well.
    const uint32_t bits = std::bit_cast<uint32_t>(t);
    // Times such as 0.5 and 0.25 differ only in their high bits, so the product mixes the key
    // first. Shifting by 24 keeps the top 8 bits, an index of 0 to 255 that fits the 256 entries.
    CurvePoint& point = tCurvePoints[((bits ^ static_cast<uint32_t>(ease)) * 0x9E3779B1u) >> 24];
    if (point.time == bits && point.ease == ease) return point.value;
    return Remember(point, bits, ease, x, overshoot, period);
}

// Returns string literals, so the caller need not copy or free them; a value outside the enum
// gives "Unknown".
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InQuint: return "InQuint";
        case Ease::OutQuint: return "OutQuint";
        case Ease::InOutQuint: return "InOutQuint";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "Unknown";
}

}  // namespace QXGame::Platform
