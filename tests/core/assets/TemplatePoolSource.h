#pragma once
// A pool asset source for tests: serves the templates of the given asset ids by the paths they
// were registered under in the prefab registry; other ids have none.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/assets/PoolAssetSource.h"
#include "platform/resources/ResourceAsset.h"

namespace QXGame::Testing {

class TemplatePoolSource : public IPoolAssetSource {
public:
    explicit TemplatePoolSource(std::map<int32_t, std::string> paths) : _paths(std::move(paths)) {}
    std::shared_ptr<Platform::Asset> LoadTemplate(int32_t assetId) override {
        auto it = _paths.find(assetId);
        return it == _paths.end() ? nullptr : std::make_shared<Platform::TemplateAsset>(it->second);
    }
    void ReleaseTemplate(const Platform::Asset*) override {}

private:
    std::map<int32_t, std::string> _paths;
};

}  // namespace QXGame::Testing
