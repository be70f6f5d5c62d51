/*
 * Forwards a vibration request to the current host's device and drops it without a host.
 */
#include "core/audio/NativeSample.h"

#include "platform/kernel/Host.h"

namespace QXGame {

void NativeSample::Vibrate(int64_t milliseconds, int32_t amplitude) {
    if (auto* host = Platform::Host::Current()) host->Device().Vibrate(milliseconds, amplitude);
}

}  // namespace QXGame
