#pragma once
// UI sprites by atlas folder and sprite name. An atlas is a folder under SpritePath (the names of
// AtlasID); a sprite is the file "<SpritePath><atlas>/<name>.png", loaded synchronously through
// the resource component, which caches it. Large pictures that live outside the atlases are
// "<BigSpritePath><name>.png".
//
// There is no art in this build: what an image shows is the atlas and sprite names it records
// (Image::AtlasName, Image::SpriteName), which presenters and tests read. A sprite that fails to
// load leaves the image without a sprite, and its names cleared.
//
//   ImageExtension::SetSprite(*icon, AtlasID::AnchorIcon, "Anchor_3");
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/framework/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace QXGame {

class SpriteAtlasManager : public Singleton<SpriteAtlasManager> {
public:
    static constexpr std::string_view SpritePath = "Assets/RawAsset/Sprites/";
    static constexpr std::string_view BigSpritePath = "Assets/RawAsset/Sprites_Big/";

    using Done = std::function<void(std::shared_ptr<const Platform::Sprite>)>;

    static std::string SpriteAssetPath(std::string_view atlasName, std::string_view spriteName);
    static std::string BigSpriteAssetPath(std::string_view spriteName);

    // Loads at once, then calls `done` with the sprite, or with none when the load failed.
    void SetSprite(std::string_view atlasName, std::string_view spriteName, const Done& onCompleteAction);
    void SetBigSprite(std::string_view spriteName, const Done& onCompleteAction);
    // Retired: logs and gives none (callers use SetSprite).
    std::shared_ptr<const Platform::Sprite> GetSprite(std::string_view atlasName, std::string_view spriteName);

private:
    friend class Singleton<SpriteAtlasManager>;
    SpriteAtlasManager() = default;
    static std::shared_ptr<const Platform::Sprite> Load(const std::string& path, std::string_view spriteName);
};

class ImageExtension {
public:
    // The image shows the sprite (none clears it); with setNativeSize it takes the sprite's size.
    static void SetSprite(Platform::Image& image, std::string_view atlasName, std::string_view spriteName,
                          bool setNativeSize = false);
    static void SetBigSprite(Platform::Image& image, std::string_view spriteName);
};

}  // namespace QXGame
