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
//
// Weak hints are soft fingers by `WeaklyGuideKey` (one finger per key) that point at the button
// to tap next and block nothing. A hint may name the keys that follow it: a tap on the hinted
// button takes its finger away and starts the next key. The fingers hide while any guiding key
// is held (a strong guide's form holds one) and show again when none is.
//
//   GuideManager::StartWeaklyFingerGuide({6, 8}, "Bar");   // the building, then its hire button
//
// A hint whose row, form, root, target or button is missing shows nothing: one log line says
// why. A hint that follows a tap waits for the form that tap should open; when the tap led
// elsewhere (a shortfall dialog in place of the building's page) the chain ends quietly, with
// an info line rather than an error. A hidden target is waited for while its form stays open;
// the player closing that form ends the hint just as quietly. Nothing about hints is saved.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Scheduler.h"
#include "platform/kernel/Vec.h"
#include "progression/guide/WeaklyGuideKey.h"

namespace QXGame {

namespace Platform {
class Button;
class Camera;
class GameObject;
}  // namespace Platform

class FingerGuide;
struct UnitData;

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

// What the finger of a weak hint points at.
struct WeakHintPointing {
    WeaklyGuideKey key = WeaklyGuideKey::None;
    int32_t formId = 0;            // the form the target lies in (0: a scene object)
    std::string targetPath;        // under that form's root; a scene object's from its scene's top
    std::string buttonPath;        // the button whose tap ends the hint, likewise
    std::string buttonText;        // the first text on the button, may be empty
    bool shown = true;             // false while a guiding key hides it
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

    // ---- weak hints ----
    // Frames a hint waits at most for its form to be open and done animating.
    static constexpr int32_t WeakWaitFormFrames = 300;
    using WeakGuideAction = std::function<void(Platform::GameObject& target)>;

    // Starts a chain: the first key shows (with the text and the action), the others follow it
    // in order. Key 0 in first place starts nothing.
    static void StartWeaklyFingerGuide(const std::vector<int32_t>& guideIDs, const std::string& text = {},
                                       WeakGuideAction customGuideAction = {});
    // Starts `key` with the keys that follow it already listed. A hint of the same key still
    // waiting for its form or target gives way to this one.
    static void StartWeaklyFingerGuide(WeaklyGuideKey key, const std::string& text, std::vector<WeaklyGuideKey> nextGuideList,
                                       WeakGuideAction customGuideAction = {});
    // Shows the finger of `key` on `target` now (the key's finger moves there if it is elsewhere).
    static FingerGuide* RegisterWeaklyGuide(WeaklyGuideKey key, Platform::GameObject& target,
                                            std::optional<Platform::Vec2> pivot = std::nullopt,
                                            Platform::Camera* camera = nullptr);
    static void DespawnWeeklyFingerGuide(WeaklyGuideKey key);
    // The key's finger while it points at something; nullptr otherwise.
    static FingerGuide* WeakFinger(WeaklyGuideKey key);
    // A hint of the key is still looking for its form or target.
    static bool WeakHintWaiting(WeaklyGuideKey key);
    // Every weak finger that points at something, by key.
    static std::vector<WeakHintPointing> WeakHints();

    // Wires the game states' guide start (unless a start hook is installed already) and the
    // presenter's taps to the guides.
    static void InstallHooks();
    // No chain, no callback, no waiting step, no hint (tests).
    static void Reset();
    // The run is over (its host and forms are gone): forgets its chain, waits and hints without
    // touching them, so that a next run in the same process starts with no guide running.
    static void ResetRunState();

private:
    static inline int32_t _currentGuideId = -1;
    static inline std::function<void()> _finishGuideEvent;
    static inline Platform::RoutineHandle _waitRoutine;
    static inline bool _waitHoldsInput = false;
    static inline bool _openHoldsInput = false;
    static inline Platform::RoutineHandle _openWatch;

    // `afterTap`: started by the tap on the hint before it, whose form may rightly not open.
    static void StartWeakHint(WeaklyGuideKey key, const std::string& text, std::vector<WeaklyGuideKey> nextGuideList,
                              WeakGuideAction customGuideAction, bool afterTap);
    static Platform::Routine WeaklyFingerGuide(WeaklyGuideKey key, std::string text,
                                               std::vector<WeaklyGuideKey> nextGuideList, WeakGuideAction customGuideAction,
                                               std::shared_ptr<bool> alive, bool afterTap);
    struct WeakFingerEntry {
        Platform::ComponentRef<FingerGuide> finger;
        std::shared_ptr<UnitData> unit;
        Platform::ComponentRef<Platform::Button> button;  // whose tap ends the hint (none when placed by hand)
    };
    struct WeakWait {
        Platform::RoutineHandle routine;
        std::shared_ptr<bool> alive;  // false once the wait ended or gave way
    };
    static inline std::map<WeaklyGuideKey, WeakFingerEntry> _fingerGuidemap;
    static inline std::map<WeaklyGuideKey, WeakWait> _weakWaits;
};

}  // namespace QXGame
