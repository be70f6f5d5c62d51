/*
 * Turns an atlas folder and a sprite name, or the name of a large picture, into an asset path,
 * loads that asset synchronously and hands the sprite to a callback. SetSprite and SetBigSprite
 * build the path and go through Load; the ImageExtension functions call them and put the result on
 * an image. The callback runs before these calls return, so it can hold references to the caller's
 * arguments.
 */
#include "ui/sprites/SpriteAtlasManager.h"

#include "core/assets/ResourceComponentExtension.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"

namespace QXGame {

// The folder constant ends in a slash and the names go in unchecked: atlas "A" with sprite "b"
// gives "Assets/RawAsset/Sprites/A/b.png".
std::string SpriteAtlasManager::SpriteAssetPath(std::string_view atlasName, std::string_view spriteName) {
    std::string path(SpritePath);
    path.append(atlasName).append("/").append(spriteName).append(".png");
    return path;
}

std::string SpriteAtlasManager::BigSpriteAssetPath(std::string_view spriteName) {
    std::string path(BigSpritePath);
    path.append(spriteName).append(".png");
    return path;
}

std::shared_ptr<const Platform::Sprite> SpriteAtlasManager::Load(const std::string& path, std::string_view spriteName) {
    std::shared_ptr<const Platform::Sprite> sprite;
    // The success handler runs inside this call, which is why it may capture the local by
    // reference; when no asset arrives, `sprite` stays null and that is what the caller gets.
    ResourceComponentExtension::LoadAssetSync<Platform::SpriteAsset>(
        GameEntry::Resource, path,
        ResourceComponentExtension::Success<Platform::SpriteAsset>(
            [&sprite, spriteName](std::shared_ptr<Platform::SpriteAsset> asset) {
                // The file carries no pixels here, so no size: the record is the sprite's name.
                if (asset) sprite = std::make_shared<Platform::Sprite>(Platform::Sprite{std::string(spriteName), {}});
            }));
    return sprite;
}

void SpriteAtlasManager::SetSprite(std::string_view atlasName, std::string_view spriteName, const Done& onCompleteAction) {
    auto sprite = Load(SpriteAssetPath(atlasName, spriteName), spriteName);
    if (onCompleteAction) onCompleteAction(std::move(sprite));
}

void SpriteAtlasManager::SetBigSprite(std::string_view spriteName, const Done& onCompleteAction) {
    auto sprite = Load(BigSpriteAssetPath(spriteName), spriteName);
    if (onCompleteAction) onCompleteAction(std::move(sprite));
}

std::shared_ptr<const Platform::Sprite> SpriteAtlasManager::GetSprite(std::string_view atlasName,
                                                                       std::string_view spriteName) {
    (void)atlasName;
    (void)spriteName;
    // The logged text says that this way is retired and SetSprite is to be used instead.
    Platform::EngineLog::Error("已废除，请改用 SetSprite 的方式");
    return nullptr;
}

void ImageExtension::SetSprite(Platform::Image& image, std::string_view atlasName, std::string_view spriteName,
                               bool setNativeSize) {
    // Resolved again in the callback, so an image that is gone by then is skipped.
    Platform::ComponentRef<Platform::Image> ref(&image);
    SpriteAtlasManager::Instance().SetSprite(atlasName, spriteName, [&](std::shared_ptr<const Platform::Sprite> sprite) {
        Platform::Image* target = ref.Get();
        if (!target) return;
        target->SetSpriteByName(std::string(atlasName), std::string(spriteName), std::move(sprite));
        // A sprite without pixels has no size of its own to take.
        if (setNativeSize && target->HasSprite() && target->GetSprite()->rect.width > 0) target->SetNativeSize();
    });
}

void ImageExtension::SetBigSprite(Platform::Image& image, std::string_view spriteName) {
    Platform::ComponentRef<Platform::Image> ref(&image);
    SpriteAtlasManager::Instance().SetBigSprite(spriteName, [&](std::shared_ptr<const Platform::Sprite> sprite) {
        // Only the sprite is handed over, as a big picture has no atlas name; after a failed load
        // it is null.
        if (Platform::Image* target = ref.Get()) target->SetSprite(std::move(sprite));
    });
}

}  // namespace QXGame
