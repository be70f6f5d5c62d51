/*
 * Supplies the two non-template helpers of the loaders: the error line for a failed load and the
 * null check that runs before a load touches the component.
 */
#include "core/assets/ResourceComponentExtension.h"

#include "platform/kernel/Log.h"

namespace QXGame {

void ResourceComponentExtension::LogLoadFailed(const std::string& path) {
    Platform::EngineLog::Error("资源" + path + ":加载失败");
}

bool ResourceComponentExtension::CheckComponent(const Platform::ResourceComponent* resource) {
    if (resource != nullptr) return true;
    Platform::EngineLog::Error("The resource component is not installed.");
    return false;
}

}  // namespace QXGame
