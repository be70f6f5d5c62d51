#pragma once
// The UI image widget: a colour (tint and alpha) and the sprite it shows. There is no art: the
// image records which sprite it shows (its atlas folder and name) so that presenters and tests
// can tell, and keeps the sprite record the resource layer handed it, if any.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace QXGame::Platform {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    // A sprite record without an atlas: the image then names the sprite by the record's name.
    void SetSprite(std::shared_ptr<const Sprite> sprite) {
        _sprite = std::move(sprite);
        _atlasName.clear();
        _spriteName = _sprite ? _sprite->name : std::string();
    }
    // The sprite `spriteName` of the atlas folder `atlasName`; a null record clears the image.
    void SetSpriteByName(std::string atlasName, std::string spriteName, std::shared_ptr<const Sprite> sprite) {
        _sprite = std::move(sprite);
        if (_sprite) {
            _atlasName = std::move(atlasName);
            _spriteName = std::move(spriteName);
        } else {
            _atlasName.clear();
            _spriteName.clear();
        }
    }
    bool HasSprite() const { return _sprite != nullptr; }
    const std::string& AtlasName() const { return _atlasName; }
    const std::string& SpriteName() const { return _spriteName; }

    Type type = Type::Simple;
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

    // Sizes the element's rectangle to the sprite's own size; nothing without a sprite or rectangle.
    void SetNativeSize() {
        if (!_sprite) return;
        if (auto* rect = GetComponent<RectTransform>()) rect->sizeDelta = {_sprite->rect.width, _sprite->rect.height};
    }

private:
    std::shared_ptr<const Sprite> _sprite;
    std::string _atlasName;
    std::string _spriteName;
    float _fillAmount = 1.0f;
};

}  // namespace QXGame::Platform
