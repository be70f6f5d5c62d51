#pragma once
// The switchboard that keeps interruptions from running over one another. A feature that must
// not be interrupted holds a named guiding key while it runs (the strong-guide form holds
// "GuideUI", the start-up popup queue "UIStartPopUp"); the idle predicates combine the held keys
// with the forms and the game-state machine. "Idle" everywhere in the game means
// StopContinueGame() is false; deferred work waits for it with CallWhenIdle:
//
//   GuideHelperTool::StartGuiding(GuideHelperToolKey::GuideUI);
//   ...
//   GuideHelperTool::FinishGuiding(GuideHelperToolKey::GuideUI);
//   GuideHelperTool::CallWhenIdle([] { /* the unlock feedback */ });
//
// Keys are compared as exact strings and held by count; nothing is saved and nothing clears a
// key but the feature that took it. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/kernel/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace QXGame {

struct GuideHelperToolKey {
    static constexpr std::string_view GuideUI = "GuideUI";
    static constexpr std::string_view UIStartPopUp = "UIStartPopUp";
};

class GuideHelperTool {
public:
    // Hold count per key; a key is present only while held.
    static const std::map<std::string, int32_t, std::less<>>& Guiding();

    static void StartGuiding(std::string_view key);
    // Drops one hold, or every hold with isRemoveAll; a key not held is left alone.
    static void FinishGuiding(std::string_view key, bool isRemoveAll = false);
    static bool IsGuidingByKey(std::string_view key);
    static bool IsGuiding();
    // Some key other than `key` is held.
    static bool IsGuidingExceptType(std::string_view key);

    // The forms or the state machine are busy: a dialog open or a form loading, the machine
    // outside a game state or in a transition, or a mutex form waiting in the form queue.
    static bool StopContinueGameNoIncludeIsGuiding();
    // Busy, or some key held.
    static bool StopContinueGame();
    // Not idle, or not in the home state.
    static bool StopContinueGameUntilGameStateHome();

    // Runs `action` once, at the first routine step from the next frame on at which the game is
    // idle (the predicate is asked once a frame). The handle stops the wait.
    static Platform::RoutineHandle CallWhenIdle(std::function<void()> action);

    // Wires the popup queue, the game states and the back key to these predicates.
    static void InstallHooks();
    // Every key dropped (tests; the game starts with none).
    static void Reset();
};

// A scroll view that ignores drags while the strong-guide form is up, so a guided tap cannot be
// dragged away; drag start and end go through unchanged.
class ScrollRectCantDragInGuiding : public Platform::ScrollRect {
public:
    void OnDrag(Platform::GameObject& pressed, Platform::Vec2 delta) override;
};

}  // namespace QXGame
