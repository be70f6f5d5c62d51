#include "core/ResourcePoolAssetSource.h"

#include "core/GameEntry.h"
#include "core/ResourceComponentExtension.h"
#include "platform/ResourceComponent.h"

namespace QXGame {

std::shared_ptr<Platform::Asset> ResourcePoolAssetSource::LoadTemplate(int32_t assetId) {
    // As a plain engine object: whether it is a template is the pool's question.
    return ResourceComponentExtension::LoadAssetSync<Platform::Asset>(GameEntry::Resource, assetId);
}

void ResourcePoolAssetSource::ReleaseTemplate(const Platform::Asset* asset) {
    if (asset != nullptr && GameEntry::Resource != nullptr) GameEntry::Resource->UnloadAsset(asset);
}

}  // namespace QXGame
