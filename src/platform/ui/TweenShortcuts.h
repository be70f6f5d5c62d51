#pragma once
// Tweens of scene objects and widgets. Each takes its target as a weak handle: the tween's
// target is the object, so Tweens::Kill(object) ends it, and it is killed when the object is
// destroyed. Start values are read when the tween starts moving.
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

class CanvasGroup;
class Graphic;

namespace Tweens {

Tween LocalScale(GameObject& node, Vec3 to, float duration);
Tween LocalScale(GameObject& node, float uniform, float duration);
Tween LocalMove(GameObject& node, Vec3 to, float duration);
Tween LocalMoveY(GameObject& node, float to, float duration);
// The world position.
Tween Move(GameObject& node, Vec3 to, float duration);
// A jump to `to` (world or local position): the path goes straight there while the height rises
// by `height` and falls back `jumps` times; the ease shapes the progress along the path.
Tween Jump(GameObject& node, Vec3 to, float height, int jumps, float duration, bool local = false);
// The RectTransform's anchored position (the local x, y without one).
Tween AnchorPos(GameObject& node, Vec2 to, float duration);
Tween AnchorPosY(GameObject& node, float to, float duration);
// A punch of the local scale: it swings by up to `punch` and back `vibrato` times, fading out, and
// ends where it began (read at start). Elasticity 0 to 1 is how far it swings past the start on
// the way back.
Tween PunchScale(GameObject& node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
// Local Euler angles, each axis the short way round.
Tween LocalRotate(GameObject& node, Vec3 euler, float duration);
// Local Euler angles as numbers, turns past 360 degrees included.
Tween LocalRotateBeyond360(GameObject& node, Vec3 euler, float duration);

// The node's canvas group alpha, or its graphic's when it has no canvas group; an empty handle
// (and an error line) when it has neither.
Tween Fade(GameObject& node, float alpha, float duration);
Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween Fade(Graphic& graphic, float alpha, float duration);
Tween ColorTo(Graphic& graphic, Color to, float duration);

}  // namespace Tweens

}  // namespace QXGame::Platform
