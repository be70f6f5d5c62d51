#pragma once
// What the executable does until the game boot exists: run the bare kernel for a number of
// frames and say where it got to.
#include "AppOptions.h"

namespace QXGame::App {

// Runs options.frames frames (1 when not given) and prints one line. Returns the exit code.
int RunKernelOnly(Platform::Host& host, const AppOptions& options);

}  // namespace QXGame::App
