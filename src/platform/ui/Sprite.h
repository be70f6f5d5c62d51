#pragma once
// A sprite as the widgets see it: a name and its rectangle in its texture, in pixels.
// Nothing is drawn; the rectangle is what layout code reads.
#include <string>

#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

struct Sprite {
    std::string name;
    Rect rect;
};

}  // namespace QXGame::Platform
