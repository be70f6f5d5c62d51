#pragma once
// The game's template source for the object pools: asset id -> asset path through the asset-id
// table, then a synchronous load through the framework's resource component
// (ResourceComponentExtension); a dropped pool unloads its template there again.
#include "core/assets/PoolAssetSource.h"

namespace QXGame {

class ResourcePoolAssetSource final : public IPoolAssetSource {
public:
    std::shared_ptr<Platform::Asset> LoadTemplate(int32_t assetId) override;
    void ReleaseTemplate(const Platform::Asset* asset) override;
};

}  // namespace QXGame
