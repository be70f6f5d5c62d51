#include "core/assets/ResourcePoolAssetSource.h"

#include "platform/framework/GameEntry.h"
#include "core/assets/ResourceComponentExtension.h"
#include "platform/resources/ResourceComponent.h"

namespace QXGame {

std::shared_ptr<Platform::Asset> ResourcePoolAssetSource::LoadTemplate(int32_t assetId) {
    // As a plain engine object: whether it is a template is the pool's question.
    return ResourceComponentExtension::LoadAssetSync<Platform::Asset>(GameEntry::Resource, assetId);
}

void ResourcePoolAssetSource::ReleaseTemplate(const Platform::Asset* asset) {
    if (asset != nullptr && GameEntry::Resource != nullptr) GameEntry::Resource->UnloadAsset(asset);
}

}  // namespace QXGame
