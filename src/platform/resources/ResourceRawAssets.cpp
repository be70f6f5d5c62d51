/*
 * Turns requests for raw asset files into byte vectors for the caller's callback. A well-formed
 * name goes down to the resource component, whose success and failure callbacks are translated
 * into one LoadCallback; a refused name is answered from a queue kept here. Queue entries carry
 * the frame they were posted in and are run by Pump(), which the Host calls in its
 * FrameworkCompletions phase.
 */
#include "platform/resources/ResourceRawAssets.h"

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/AssetPath.h"
#include "platform/resources/ResourceComponent.h"

namespace QXGame::Platform {

ResourceRawAssets::ResourceRawAssets(ResourceComponent& resource, Host* host) : _resource(resource), _host(host) {
    if (_host) _phaseHandler = _host->AddPhaseHandler(FramePhase::FrameworkCompletions, [this] { Pump(); });
}

ResourceRawAssets::~ResourceRawAssets() {
    // The handler captures this object, so it must be gone from the Host before the object is. A
    // handler value of 0 means none was registered.
    if (_host && _phaseHandler) _host->RemovePhaseHandler(_phaseHandler);
}

bool ResourceRawAssets::HasAsset(std::string_view assetName) const {
    return _resource.HasAsset(std::string(assetName)) == HasAssetResult::AssetOnDisk;
}

void ResourceRawAssets::LoadAssetAsync(std::string assetName, int priority, LoadCallback done) {
    if (assetName.empty() || assetName.rfind("Assets/", 0) != 0) {
        std::string error = assetName.empty() ? "Asset name is invalid." : "Asset name '" + assetName + "' is invalid.";
        EngineLog::Error(error);
        PostCompletion([done = std::move(done), error] {
            std::vector<std::uint8_t> none;
            if (done) done(false, none, error);
        });
        return;
    }
    LoadAssetCallbacks callbacks;
    ResourceComponent* resource = &_resource;
    callbacks.success = [resource, done](const std::string&, const std::shared_ptr<Asset>& asset, float,
                                         const std::any&) {
        // The cast is unchecked and relies on the request below asking for AssetKind::Text. The
        // bytes are copied before the load is let go of, so the callback gets nothing that belongs
        // to the asset.
        const auto& text = static_cast<const TextAsset&>(*asset).Bytes();
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        resource->UnloadAsset(asset.get());
        if (done) done(true, bytes, {});
    };
    callbacks.failure = [done](const std::string&, LoadResourceStatus, const std::string& error, const std::any&) {
        std::vector<std::uint8_t> none;
        if (done) done(false, none, error);
    };
    _resource.LoadAsset(assetName, AssetKind::Text, priority, std::move(callbacks));
}

void ResourceRawAssets::PostCompletion(std::function<void()> completion) {
    _posted.push_back(Posted{CurrentFrame(), std::move(completion)});
}

int64_t ResourceRawAssets::CurrentFrame() const { return _host ? _host->Time().frameCount : _pumpCount; }

void ResourceRawAssets::Pump() {
    // Without a Host the pump count serves as the frame number. It rises before the queue is read,
    // so an entry stamped 3 is compared with 4.
    if (!_host) ++_pumpCount;
    // Due entries move to a local list first, so a completion that posts another one does not
    // change the list being walked.
    std::vector<Posted> due = TakeQueuedBefore(_posted, CurrentFrame());
    for (auto& p : due) {
        if (p.completion) p.completion();
    }
}

}  // namespace QXGame::Platform
