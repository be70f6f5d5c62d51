/*
 * Turns callbacks into coroutines and hands them to the current host's scheduler. Each public
 * deferral looks up the scheduler, then starts the matching IE routine, which suspends once and
 * then runs the action. The two wait routines carry no action and simply suspend frame by frame.
 * Nothing is stored here; pending work lives in the scheduler.
 */
#include "core/tools/YieldHelper.h"

#include <utility>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame {

using Platform::GameObjectRef;
using Platform::Host;
using Platform::Routine;
using Platform::RoutineHandle;
using Platform::Scheduler;
namespace Wait = Platform::Wait;

namespace {
// Deferrals need a running game; without one the action could never run, so say so.
Scheduler* CurrentScheduler(const char* what) {
    Host* host = Host::Current();
    if (!host) {
        Platform::EngineLog::Error(std::string("YieldHelper.") + what + ": no host, the deferral is dropped");
        return nullptr;
    }
    return &host->Scheduler();
}
}  // namespace

void YieldHelper::CallAfterOneFrame(Action action) {
    // The action is moved into a by-value coroutine parameter, so the routine owns it after the
    // caller has returned. A reference parameter would dangle at the first suspension.
    if (auto* scheduler = CurrentScheduler("CallAfterOneFrame")) scheduler->Start(CallAfterOnFrameIE(std::move(action)));
}

void YieldHelper::CallAfterTwoFrames(Action action) {
    if (auto* scheduler = CurrentScheduler("CallAfterTwoFrames"))
        scheduler->Start(CallAfterTwoFramesIE(std::move(action)));
}

void YieldHelper::CallAfterOnSeconds(Action action, float times) {
    if (auto* scheduler = CurrentScheduler("CallAfterOnSeconds"))
        scheduler->Start(CallAfterOnSecondsIE(std::move(action), times));
}

RoutineHandle YieldHelper::CallUntilTrue(Predicate func, Action action) {
    auto* scheduler = CurrentScheduler("CallUntilTrue");
    // The empty handle is all a caller gets without a host; neither the predicate nor the action
    // will run.
    if (!scheduler) return {};
    return scheduler->Start(CallUntilTrueIE(std::move(func), std::move(action)));
}

RoutineHandle YieldHelper::CallUntilTrue(Predicate func, Action action, GameObjectRef cancelWith) {
    auto* scheduler = CurrentScheduler("CallUntilTrue");
    if (!scheduler) return {};
    // Tying the routine to the object is what ends it early; the routine itself never checks
    // cancelWith.
    return scheduler->StartWithOwner(cancelWith, CallUntilTrueIE(std::move(func), std::move(action)));
}

void YieldHelper::CallAfterOneFrameSingleton(Action action) {
    // All callers share this one tag, so a pending request from one feature makes another's action
    // get dropped, not queued.
    if (auto* scheduler = CurrentScheduler("CallAfterOneFrameSingleton"))
        scheduler->StartTagged(SingletonTag, Platform::TagMode::DropIfBusy, CallAfterOnFrameIE(std::move(action)));
}

Routine YieldHelper::CallAfterOnFrameIE(Action action) {
    co_yield Wait::Seconds(0.0f);  // a zero-second wait: the next frame step
    // An empty std::function throws when called, hence the test here and in the sibling routines.
    if (action) action();
}

Routine YieldHelper::CallAfterTwoFramesIE(Action action) {
    // The same single frame step as CallAfterOnFrameIE; callers depend on the two lining up.
    co_yield Wait::Seconds(0.0f);
    if (action) action();
}

Routine YieldHelper::CallAfterOnSecondsIE(Action action, float times) {
    co_yield Wait::Seconds(times);
    if (action) action();
}

Routine YieldHelper::CallUntilTrueIE(Predicate func, Action action) {
    // A null predicate, or one already true now, still resumes at the next frame step.
    co_yield Wait::Until(std::move(func));
    if (action) action();
}

Routine YieldHelper::WaitForSeconds(float totalTime, bool ignoreScaleTime) {
    float elapsed = 0.0f;
    while (elapsed < totalTime) {
        // The host is looked up again on each pass because it may have gone while the routine was
        // suspended; the wait then ends early.
        Host* host = Host::Current();
        if (!host) co_return;
        const auto& time = host->Time();
        // The delta is added before yielding, so the starting frame counts: 0.05 seconds at 0.02
        // per frame takes three waits. With scaled time, a delta of 0 makes no progress and the
        // wait goes on.
        elapsed += ignoreScaleTime ? time.unscaledDeltaTime : time.deltaTime;
        co_yield Wait::NextFrame();
    }
}

Routine YieldHelper::WaitForFrame(int32_t frame) {
    for (int32_t i = 0; i < frame; ++i) co_yield Wait::NextFrame();
}

}  // namespace QXGame
