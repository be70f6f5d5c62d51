#pragma once
// Keeping UI rectangles (tips, bubbles) inside an area of the screen.
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame::CUtility::UGUITools {

// The shift that would bring `target`'s rectangle inside `area`, both in `root`'s space, with
// the area taken as centred on root's origin: per axis, when the area's minimum edge lies past
// the rectangle's minimum edge, the (positive) gap; otherwise, when the rectangle's maximum edge
// lies past half the area's size, minus that overhang; otherwise 0. True when no shift is needed.
bool UIInScreen(const Platform::GameObject& target, const Platform::Rect& area, const Platform::GameObject& root,
                Platform::Vec2& offset);

}  // namespace QXGame::CUtility::UGUITools
