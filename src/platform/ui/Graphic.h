#pragma once
// What every visible UI element shares: a colour (tint and alpha), whether pointer hits land on
// it, and the material it is drawn with. Nothing is drawn; presenters and tests read the state.
#include <memory>
#include <utility>

#include "platform/ui/Material.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame::Platform {

class Graphic : public Component {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    // Pointer hits on this element reach its click handlers (or those of its ancestors).
    bool raycastTarget = true;

    // None: the default material.
    const std::shared_ptr<const Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<const Material> material) { _material = std::move(material); }

private:
    Color _color = Color::White();
    std::shared_ptr<const Material> _material;
};

}  // namespace QXGame::Platform
