/*
 * Makes instances of templates, keeps at most one live prototype per template asset for
 * inspection, and sorts files into media and text kinds. Instantiate and Prototype both find the
 * scene through Host::Current() and pass the asset's name to PrefabRegistry::Instantiate.
 * Separately, FileAssetKind picks a kind from a file name and MakeMediaAsset builds the record for
 * a media kind.
 */
#include "platform/resources/ResourceAsset.h"

#include <array>
#include <cctype>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"

namespace QXGame::Platform {

Asset::~Asset() = default;

namespace {
constexpr std::string_view kTemplateHolderName = "[AssetTemplates]";
}  // namespace

// Uses the prototype's own scene, so no current Host is needed here; a prototype never built or
// already gone is skipped.
TemplateAsset::~TemplateAsset() {
    if (GameObject* prototype = _prototype.Get()) prototype->GetScene().Destroy(_prototype);
}

GameObjectRef TemplateAsset::Instantiate(GameObjectRef parent) const {
    Host* host = Host::Current();
    if (host == nullptr) {
        EngineLog::Error("Template '" + Name() + "' cannot be instantiated without a Host");
        return {};
    }
    return PrefabRegistry::Instantiate(host->Scene(), Name(), parent);
}

GameObject* TemplateAsset::Prototype() const {
    if (GameObject* prototype = _prototype.Get()) return prototype;
    Host* host = Host::Current();
    if (host == nullptr) {
        EngineLog::Error("Template '" + Name() + "' cannot be looked at without a Host");
        return nullptr;
    }
    Scene& scene = host->Scene();
    GameObjectRef holder = scene.FindRoot(kTemplateHolderName);
    // A holder awaiting destruction would take the new prototype down with it, so a fresh one is
    // made instead.
    if (!holder.IsAlive() || holder->IsPendingDestroy()) {
        holder = scene.Create(std::string(kTemplateHolderName));
        // Has to come before the prototype is built below: components added under an active parent
        // would Awake.
        holder->SetActive(false);
        holder->DontDestroyOnLoad();
    }
    _prototype = PrefabRegistry::Instantiate(scene, Name(), holder);
    // Null when the path is no longer registered; the next call then tries again.
    return _prototype.Get();
}

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Any: return "Any";
        case AssetKind::Text: return "Text";
        case AssetKind::Template: return "Template";
        case AssetKind::Sprite: return "Sprite";
        case AssetKind::Sound: return "Sound";
        case AssetKind::Video: return "Video";
    }
    return "Unknown";
}

AssetKind FileAssetKind(std::string_view path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in "Assets/v1.2/readme" the dot is at 9 and
    // the slash at 11, so the result is Text.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return AssetKind::Text;
    std::string ext;
    // std::tolower is undefined for negative values, which a non-ASCII byte can be as a plain
    // char, hence the cast.
    for (char c : path.substr(dot + 1)) ext.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    struct Mapping {
        std::string_view ext;
        AssetKind kind;
    };
    static constexpr std::array<Mapping, 11> mappings{{
        {"png", AssetKind::Sprite}, {"jpg", AssetKind::Sprite},  {"jpeg", AssetKind::Sprite}, {"tga", AssetKind::Sprite},
        {"psd", AssetKind::Sprite}, {"wav", AssetKind::Sound},   {"ogg", AssetKind::Sound},   {"mp3", AssetKind::Sound},
        {"mp4", AssetKind::Video},  {"webm", AssetKind::Video},  {"mov", AssetKind::Video},
    }};
    for (const Mapping& m : mappings) {
        if (m.ext == ext) return m.kind;
    }
    return AssetKind::Text;
}

std::shared_ptr<Asset> MakeMediaAsset(std::string name, AssetKind kind, int64_t byteLength) {
    switch (kind) {
        case AssetKind::Sprite: return std::make_shared<SpriteAsset>(std::move(name), byteLength);
        case AssetKind::Sound: return std::make_shared<SoundAsset>(std::move(name), byteLength);
        case AssetKind::Video: return std::make_shared<VideoAsset>(std::move(name), byteLength);
        default: return nullptr;
    }
}

}  // namespace QXGame::Platform
