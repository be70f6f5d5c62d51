/*
 * Steps the host by the requested number of frames, one when none was given, then prints the time
 * it reached.
 */
#include "KernelRun.h"

#include <fmt/core.h>

namespace QXGame::App {

int RunKernelOnly(Platform::Host& host, const AppOptions& options) {
    host.StepFrames(options.frames.value_or(1));
    // Read after the stepping, so the date belongs to the last frame.
    const Platform::CivilDateTime local = host.LocalNow();
    const Platform::GameTime& t = host.Time();
    fmt::print("agency: kernel only, no game boot yet: frame {}, {:.3f} s of game time, local {:04}-{:02}-{:02} "
               "{:02}:{:02}:{:02} ({}), seed {}\n",
               t.frameCount, t.time, local.year, local.month, local.day, local.hour, local.minute, local.second,
               host.Zone().Name(), options.seed);
    return 0;
}

}  // namespace QXGame::App
