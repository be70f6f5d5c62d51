#pragma once
// The game's small UI animations, each built as one tween sequence that the caller keeps (to
// kill it early), nests in a sequence of its own, or lets play: a number counting to its new
// value in a text, an icon's bounce, a lock icon's shake, a progress bar sliding to its new fill
// and a typewriter. The helpers keep no state; the sequence holds what it needs.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "platform/kernel/Vec.h"

namespace QXGame {

namespace Platform {
class Text;
}

class GameAnimationManager {
public:
    using ValueAction64 = std::function<void(int64_t)>;
    using TextFunc64 = std::function<std::string(int64_t)>;
    using ValueAction32 = std::function<void(int32_t)>;
    using TextFunc32 = std::function<std::string(int32_t)>;

    // Counts the number in `text` from oldValue to newValue over `duration` (linear). At every
    // update the text shows customTextFunc(value) (the plain number without one), then
    // textChangeAction(value) runs. The text changes only from the updates: at the first one
    // after the sequence starts, and it shows newValue at the end.
    static Platform::Sequence TextNumberChange(Platform::Text& text, int64_t oldValue, int64_t newValue,
                                               float duration, ValueAction64 textChangeAction = {},
                                               TextFunc64 customTextFunc = {});
    static Platform::Sequence TextNumberChange(Platform::Text& text, int32_t oldValue, int32_t newValue,
                                               float duration, ValueAction32 textChangeAction = {},
                                               TextFunc32 customTextFunc = {});

    // Scales to targetScale over 0.4 x duration, runs zoomMaxAction, scales back to originScale
    // over 0.6 x duration (both ease out-back); onCompleteAction when the whole sequence ends.
    static Platform::Sequence Zoom(Platform::GameObject& node, Platform::Vec3 originScale, Platform::Vec3 targetScale,
                                   float duration, std::function<void()> zoomMaxAction = {},
                                   std::function<void()> onCompleteAction = {});

    // Rotates to eulerAngles + (0, 0, strength) over 0.3 x duration, back over 0.2 x, to
    // eulerAngles - (0, 0, strength) over 0.3 x, back over 0.2 x (linear, shortest way), then
    // rests shakeInterval seconds. Plays once.
    static Platform::Sequence Shake(Platform::GameObject& node, Platform::Vec3 eulerAngles, float shakeStrength,
                                    float shakeInterval, float duration);

    // Slides a progress bar (anything with Percent() and SetProgress(float), the shared
    // ProgressLiner) from its current value to `value` over `duration`, linear; at every update
    // SetProgress(current), then valueChangeAction(current).
    template <class Bar>
    static Platform::Sequence ProgressChange(Bar& bar, float value, float duration,
                                             std::function<void(float)> valueChangeAction = {}) {
        Bar* b = &bar;
        return ProgressChange([b] { return b->Percent(); }, [b](float p) { b->SetProgress(p); },
                              bar.gameObjectRef(), value, duration, std::move(valueChangeAction));
    }
    static Platform::Sequence ProgressChange(std::function<float()> percent, std::function<void(float)> setProgress,
                                             Platform::GameObjectRef target, float value, float duration,
                                             std::function<void(float)> valueChangeAction = {});

    // Puts `content` into the text and reveals it character by character: duration 0 means 0.03 s
    // per character, a negative duration shows everything at the first update.
    static Platform::Sequence TypeWrite(Platform::Text& text, const std::string& content, float duration);

    static constexpr float TypeWriteSecondsPerCharacter = 0.03f;
};

// Further helpers nothing in the game calls yet.
class CustomAnimationHelper {
public:
    // Activates the node at scale 0, then scales it to 1 (ease out-back), then onCompleteAction.
    static Platform::Sequence ScaleZeroToOne(Platform::GameObject& node, float duration,
                                             std::function<void()> onCompleteAction = {});
    // From scale 1 to 0 (ease out-back), then deactivates the node and runs onCompleteAction.
    static Platform::Sequence ScaleOneToZero(Platform::GameObject& node, float duration,
                                             std::function<void()> onCompleteAction = {});
    // GameAnimationManager::Zoom with the two callbacks the other way round.
    static Platform::Sequence Zoom(Platform::GameObject& node, Platform::Vec3 originScale, Platform::Vec3 targetScale,
                                   float duration, std::function<void()> onCompleteAction = {},
                                   std::function<void()> zoomMaxAction = {});
    // A punch of 15 degrees about the view axis over 0.6 s (6 vibrations) played with one jump of
    // height 10 onto the node's own position over 0.2 s, positions snapped to whole units.
    static Platform::Sequence BottleJumpAndShake(Platform::GameObject& node);
};

}  // namespace QXGame
