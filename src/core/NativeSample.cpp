/*
 * Records each vibration before handing it to the vibrator, if one is set.
 */
#include "core/NativeSample.h"

namespace QXGame {

void NativeSample::Vibrate(int64_t milliseconds, int32_t amplitude) {
    _pulses.push_back({milliseconds, amplitude});
    if (_vibrator) _vibrator(milliseconds, amplitude);
}

}  // namespace QXGame
