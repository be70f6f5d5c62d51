#pragma once
// What the resource component hands out. There is no art in this game's headless build, so an
// asset is one of four things, named by its asset path ("Assets/GameAsset/..."):
//
//   AssetKind::Text      TextAsset      a raw file of the asset tree: its bytes (tables, configs,
//                                       the asset-id table, any file that is not media)
//   AssetKind::Template  TemplateAsset  a scene-object template registered in the prefab
//                                       registry under the asset path (forms, pooled objects,
//                                       scenes); no file backs it
//   AssetKind::Sprite    SpriteAsset    placeholder records of media files (.png .jpg .jpeg
//   AssetKind::Sound     SoundAsset     .tga .psd / .wav .ogg .mp3 / .mp4 .webm .mov): nothing is
//   AssetKind::Video     VideoAsset     decoded, the record only proves the file is there
//
// AssetKind::Any in a request accepts whatever the path holds. A request of another kind fails
// with LoadResourceStatus::TypeError when the path holds something else.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/kernel/SceneObject.h"

namespace QXGame::Platform {

enum class AssetKind : int32_t { Any = 0, Text = 1, Template = 2, Sprite = 3, Sound = 4, Video = 5 };

const char* AssetKindName(AssetKind kind);

// The kind a file loads as, from its extension (case-insensitive): media extensions give their
// media kind, everything else Text. Never Template or Any.
AssetKind FileAssetKind(std::string_view path);

class Asset {
public:
    virtual ~Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The asset path it was loaded from.
    const std::string& Name() const { return _name; }
    AssetKind Kind() const { return _kind; }

protected:
    Asset(std::string name, AssetKind kind) : _name(std::move(name)), _kind(kind) {}

private:
    std::string _name;
    AssetKind _kind;
};

class TextAsset final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Text;
    TextAsset(std::string name, std::string bytes) : Asset(std::move(name), StaticKind), _bytes(std::move(bytes)) {}

    // The file's bytes; text files are UTF-8.
    const std::string& Text() const { return _bytes; }
    const std::string& Bytes() const { return _bytes; }

private:
    std::string _bytes;
};

// A media file stands in for its sprite, sound or video by its size alone.
class MediaAsset : public Asset {
public:
    int64_t ByteLength() const { return _byteLength; }

protected:
    MediaAsset(std::string name, AssetKind kind, int64_t byteLength)
        : Asset(std::move(name), kind), _byteLength(byteLength) {}

private:
    int64_t _byteLength;
};

class SpriteAsset final : public MediaAsset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Sprite;
    SpriteAsset(std::string name, int64_t byteLength) : MediaAsset(std::move(name), StaticKind, byteLength) {}
};

class SoundAsset final : public MediaAsset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Sound;
    SoundAsset(std::string name, int64_t byteLength) : MediaAsset(std::move(name), StaticKind, byteLength) {}
};

class VideoAsset final : public MediaAsset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Video;
    VideoAsset(std::string name, int64_t byteLength) : MediaAsset(std::move(name), StaticKind, byteLength) {}
};

// A scene-object template: the asset path of a builder in the PrefabRegistry. Instances are
// made in the current Host's scene.
class TemplateAsset final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Template;
    explicit TemplateAsset(std::string name) : Asset(std::move(name), StaticKind) {}
    ~TemplateAsset() override;

    // A new live instance, last child of `parent` (a new scene root when none); empty (with an
    // error line) when there is no Host or the template is no longer registered.
    GameObjectRef Instantiate(GameObjectRef parent = {}) const;

    // The instance that stands for the template itself, for looking at what it carries. Built
    // on first use under an inactive holder root ("[AssetTemplates]") and never activated, so
    // its components never Awake; destroyed with this asset.
    GameObject* Prototype() const;

    // The component of that kind on the template's root, or nullptr.
    template <class T>
    T* GetComponent() const {
        GameObject* prototype = Prototype();
        return prototype ? prototype->GetComponent<T>() : nullptr;
    }

private:
    mutable GameObjectRef _prototype;
};

// Makes the media record of a file of the given media kind; nullptr for Text/Template/Any.
std::shared_ptr<Asset> MakeMediaAsset(std::string name, AssetKind kind, int64_t byteLength);

}  // namespace QXGame::Platform
