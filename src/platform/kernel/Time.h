#pragma once
// Frame time as the game sees it. The Host writes every field at the start of each frame;
// game code reads them and may set `timeScale` (0 freezes scaled time: deltaTime, time,
// scaled waits and fixed steps; unscaled and real time keep running).
#include <cstdint>

namespace QXGame::Platform {

struct GameTime {
    // Frames begun since the Host was made; the first Step is frame 1.
    int64_t frameCount = 0;
    // This frame's scaled time (unscaledDeltaTime * timeScale), seconds.
    float deltaTime = 0.0f;
    // This frame's time as passed to Host::Step, seconds.
    float unscaledDeltaTime = 0.0f;
    // Game speed; negative values count as 0.
    float timeScale = 1.0f;
    // Sum of deltaTime, seconds.
    double time = 0.0;
    // Sum of unscaledDeltaTime, seconds.
    double unscaledTime = 0.0;
    // Real time since the Host started: unscaledTime plus the time the app spent in the
    // background (injected with a pause). Real-time timers and waits run on this.
    double realtimeSinceStartup = 0.0;
    // Fixed step of the simulation (also the step of Host::StepFor and StepFrames).
    float fixedDeltaTime = 1.0f / 60.0f;
    // Fixed steps completed so far, and how many this frame completed (scaled time
    // accumulates into fixed steps; at time scale 0 none complete).
    int64_t fixedStepCount = 0;
    int32_t fixedStepsThisFrame = 0;

    // Time comparisons allow this much slack so that sums of float frame times that land a
    // hair under a whole number still count as having reached it.
    static constexpr double kEpsilon = 1e-6;
};

}  // namespace QXGame::Platform
