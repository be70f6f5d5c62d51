#pragma once
// Renderers as the UI sees them: things drawn outside a canvas's own ordering (particles, sprites
// in a form) that carry their own sorting order. Nothing is drawn; the orders are what depth code
// sets and presenters and tests read.
//   - Renderer: a sorting order, and whether it is switched on.
//   - SpriteRenderer, ParticleSystemRenderer: the kinds forms hold.
//   - SpriteMask: a renderer that masks the sprites whose order lies in its custom range.
#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

class Renderer : public Component {
public:
    int sortingOrder = 0;
    // Shown: switched on and its object active in the hierarchy.
    bool IsVisible() const { return IsActiveAndEnabled(); }
};

class SpriteRenderer : public Renderer {};
class ParticleSystemRenderer : public Renderer {};

class SpriteMask : public Renderer {
public:
    bool isCustomRangeActive = false;
    int frontSortingOrder = 0;
    int backSortingOrder = 0;
};

}  // namespace QXGame::Platform
