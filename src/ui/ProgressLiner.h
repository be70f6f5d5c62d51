#pragma once
// The shared progress bar: a bar image on a track, filled by fill amount when the image is of
// the filled kind, else grown in width inside the track (its height stays). `direction` is kept
// for the layouts but not consulted: the bar always grows in width.
//
//   bar.SetProgress(0.25f);   // clamped to [0, 1], kept in Percent()
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class ProgressLiner : public Platform::Component {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };

    // The track's rectangle and the bar image's node (set by the layout).
    Platform::GameObjectRef progressBackGround;
    Platform::GameObjectRef progressImage;
    Direction direction = Direction::Horizontal;
    float borderOffset = 0.0f;
    // A fraction for a filled bar, a length for a bar grown in width.
    float startOffset = 0.0f;
    float endOffset = 0.0f;

    float Percent() const { return _percent; }
    void SetProgress(float percent);
    // The width case of SetProgress, for the stored percent.
    void SetSizeDelta(float percent);

private:
    float _percent = 0.0f;
};

}  // namespace QXGame
