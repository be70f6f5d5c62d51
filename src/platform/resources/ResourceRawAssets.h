#pragma once
// Hands the framework stores that read raw files (data tables, configuration, dictionary) the
// files of the installed resource manager, so that in every play mode they read what the asset
// package serves: the asset folder, the shipped package or the verified downloads.
//
// A file is read as a Text asset and let go of at once: the stores keep their own copy of the
// bytes. Loads complete where the resource component's do (a later frame's FrameworkCompletions
// phase); a name the component would refuse is reported as a failure there too, so a store never
// waits for an answer that will not come.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/FileAssets.h"

namespace QXGame::Platform {

class Host;
class ResourceComponent;

class ResourceRawAssets final : public IRawAssetSource {
public:
    // The component and the Host must outlive this source. Without a Host, Pump() delivers the
    // posted completions.
    explicit ResourceRawAssets(ResourceComponent& resource, Host* host);
    ~ResourceRawAssets() override;
    ResourceRawAssets(const ResourceRawAssets&) = delete;
    ResourceRawAssets& operator=(const ResourceRawAssets&) = delete;

    bool HasAsset(std::string_view assetName) const override;
    void LoadAssetAsync(std::string assetName, int priority, LoadCallback done) override;
    void PostCompletion(std::function<void()> completion) override;

    void Pump();

private:
    struct Posted {
        int64_t frame;
        std::function<void()> completion;
    };
    int64_t CurrentFrame() const;

    ResourceComponent& _resource;
    Host* _host;
    int _phaseHandler = 0;
    int64_t _pumpCount = 0;
    std::vector<Posted> _posted;
};

}  // namespace QXGame::Platform
