#pragma once
// Frame-stepped deferrals on the Host's routine scheduler: run an action at the next frame
// step, after some scaled seconds, or once a condition holds. Each call starts one short
// routine and returns at once; the routine outlives its caller unless the caller used the
// cancel-object form or kept the handle to stop it.
//
// WaitForSeconds and WaitForFrame are waits for use inside routines: co_yield them.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/kernel/Scheduler.h"

namespace QXGame {

class YieldHelper {
public:
    using Action = std::function<void()>;
    using Predicate = std::function<bool()>;

    // Tag under which CallAfterOneFrameSingleton runs; a second request while one is pending is dropped.
    static constexpr const char* SingletonTag = "CallAfterOnFrameSingleton";

    static void CallAfterOneFrame(Action action);
    // One frame step, not two: callers rely on it running together with CallAfterOneFrame.
    static void CallAfterTwoFrames(Action action);
    static void CallAfterOnSeconds(Action action, float times);
    static Platform::RoutineHandle CallUntilTrue(Predicate func, Action action);
    // Ends, without running the action, at the first frame step at which `cancelWith` is
    // destroyed or not active in the hierarchy.
    static Platform::RoutineHandle CallUntilTrue(Predicate func, Action action, Platform::GameObjectRef cancelWith);
    static void CallAfterOneFrameSingleton(Action action);

    // The routines behind the deferrals, for callers that start them their own way.
    static Platform::Routine CallAfterOnFrameIE(Action action);
    static Platform::Routine CallAfterTwoFramesIE(Action action);
    static Platform::Routine CallAfterOnSecondsIE(Action action, float times);
    static Platform::Routine CallUntilTrueIE(Predicate func, Action action);

    // Adds this frame's delta (unscaled when ignoreScaleTime) each step and waits one frame
    // until the sum reaches totalTime; 0 or less ends at once.
    static Platform::Routine WaitForSeconds(float totalTime, bool ignoreScaleTime);
    // Waits one frame `frame` times; 0 or less ends at once.
    static Platform::Routine WaitForFrame(int32_t frame);
};

// The ad manager's spelling of the same helpers; only the cancel-object CallUntilTrue differs,
// returning nothing.
class YieldHepler : public YieldHelper {
public:
    using YieldHelper::CallUntilTrue;
    static void CallUntilTrue(Predicate func, Action action, Platform::GameObjectRef cancelWith) {
        YieldHelper::CallUntilTrue(std::move(func), std::move(action), cancelWith);
    }

    // Kept for the ad manager's bookkeeping; nothing reads it yet.
    static inline std::vector<int32_t> SortedSet;
};

}  // namespace QXGame
