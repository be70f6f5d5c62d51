#pragma once
// Where the object pools get their templates: a synchronous load by asset id, and the release
// of a template when its pool is dropped. The game's source goes through the asset-id table
// and the resource component; tests install a fake.
#include <cstdint>
#include <memory>

#include "platform/resources/ResourceAsset.h"

namespace QXGame {

class IPoolAssetSource {
public:
    virtual ~IPoolAssetSource() = default;
    // The template of an asset id as a plain engine object, loaded before the call returns;
    // nullptr when the id is unknown or the load failed (the loader has said why).
    virtual std::shared_ptr<Platform::Asset> LoadTemplate(int32_t assetId) = 0;
    // Lets go of a template that LoadTemplate returned.
    virtual void ReleaseTemplate(const Platform::Asset* asset) = 0;
};

}  // namespace QXGame
