#pragma once
// Strong guides: a chain of `Guide` rows shown one step at a time in the guide form (10014),
// which lies over every other form and lets nothing else be touched. A finger step darkens the
// screen, lifts its targets above the darkening and lays a tap area over the main target; a tap
// there presses the real button and moves on. A dialog step shows an anchor speaking a line; a
// tap anywhere moves on. Each step may first wait for the form it is about.
//
// A feature starts a chain at the point where the player should be led:
//
//   GuideManager::ExecuteGuide(GuideKey::SelectDrawCard_Dialog, [] { /* the chain ended */ });
//
// and forms that adapt to a running guide ask CurrentGuideId(). Nothing about guides is saved:
// whether a guide runs again is for the feature that starts it to decide.
//
// A step that cannot be shown (no row, the guide form does not open, the step's form, root or
// target is missing) ends its whole chain: no guide runs any more, the chain's callback is
// dropped, input is on again, and one error line says why.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/Scheduler.h"

namespace QXGame {

namespace Platform {
class GameObject;
}

enum class GuideStyle : int32_t { Finger = 1, Dialog = 2 };

// The `Guide` rows that code names.
struct GuideKey {
    static constexpr int32_t SelectLiveScene_Dialog = 1;
    static constexpr int32_t SelectDrawCard_Dialog = 6;
    static constexpr int32_t ClickDrawCardButton = 7;
    static constexpr int32_t ChangeToGameStateLive = 8;
    static constexpr int32_t ClickMainMissionGoButton = 9;
    static constexpr int32_t ClickMainMissionEnterIcon = 10;
    static constexpr int32_t ClickClaimAnchorClothesInMainMission = 15;
    static constexpr int32_t ClickMainMissionEnterIconInUIMainForm = 18;
};

// What the finger of an open finger step points at.
struct GuidePointing {
    int32_t formId = 0;            // the form the target lies in (0: a scene object)
    std::string targetPath;        // the main target, under that form's root
    std::string buttonPath;        // the pressed button, under that form's root
    std::string buttonText;        // the first text on the button, may be empty
};

class GuideManager {
public:
    static constexpr int32_t GuideFormId = 10014;
    // Physics steps a step waits at most for its form.
    static constexpr int32_t WaitFormSteps = 300;
    static constexpr const char* GuideIdParam = "GuideId";

    // Starts a chain at step `guideKey`. Ignored for 0 or less and for the step already
    // running. The first callback given to a chain is kept until the chain ends normally.
    static void ExecuteGuide(int32_t guideKey, std::function<void()> finishGuideEvent = {});
    // Ends the current step: the next one of its row follows, or the chain's callback runs.
    static void FinishGuide();
    // Ends the chain because a step cannot be shown (see the top of this file); logged as an
    // error, or as a warning when the step was taken away rather than broken.
    static void FailGuide(const std::string& error, bool isError = true);

    // -1 while no strong guide runs (briefly also between two steps of a chain).
    static int32_t CurrentGuideId() { return _currentGuideId; }
    static bool HasFinishCallback() { return static_cast<bool>(_finishGuideEvent); }

    // Step pieces, public for the guide form.
    static void OpenGuideUI(int32_t guideID);
    static Platform::Routine WaitGuideFormOpen(int32_t formType, std::function<void()> callBack);
    static void CheckToStopGuide();

    // The finger of the open guide form: where it points; none without a finger step ready.
    static std::optional<GuidePointing> Pointing();
    // The tap area that lies over `node` (the main target of the open finger step or anything
    // on it), which is what a tap on that spot of the screen lands on; nullptr otherwise.
    static Platform::GameObject* TapAreaOver(const Platform::GameObject* node);

    // Wires the game states' guide start (unless a start hook is installed already) and the
    // presenter's taps to the guides.
    static void InstallHooks();
    // No chain, no callback, no waiting step (tests).
    static void Reset();

private:
    static inline int32_t _currentGuideId = -1;
    static inline std::function<void()> _finishGuideEvent;
    static inline Platform::RoutineHandle _waitRoutine;
    static inline bool _waitHoldsInput = false;
    static inline bool _openHoldsInput = false;
    static inline Platform::RoutineHandle _openWatch;
};

}  // namespace QXGame
