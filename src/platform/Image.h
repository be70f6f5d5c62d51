#pragma once
// The UI image widget: a colour (tint and alpha) and the sprite it shows. The widget layer adds
// to it; this much is what the shared utilities touch.
#include <memory>
#include <utility>

#include "platform/SceneObject.h"
#include "platform/Sprite.h"
#include "platform/Vec.h"

namespace QXGame::Platform {

class Image : public Component {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }

private:
    Color _color = Color::White();
    std::shared_ptr<const Sprite> _sprite;
};

}  // namespace QXGame::Platform
