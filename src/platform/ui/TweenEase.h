#pragma once
// Easing curves of the tween library: the usual in / out / in-out families over normalised time
// 0..1. Back curves overshoot by `overshoot` (1.70158 is the classic amount: about 10 %);
// elastic curves use it as their amplitude (at least 1) and `period` as their period (0: 0.3).
#include <cstdint>

namespace QXGame::Platform {

enum class Ease : int32_t {
    Linear = 0,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr float kDefaultEaseOvershoot = 1.70158f;

// The eased progress at `t` (clamped to 0..1). Every curve gives exactly 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t, float overshoot = kDefaultEaseOvershoot, float period = 0.0f);
const char* EaseName(Ease ease);

}  // namespace QXGame::Platform
