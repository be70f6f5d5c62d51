#include "platform_services/SDKManager.h"

#include "platform/kernel/Log.h"

namespace QXGame {

void SDKManager::InitQXSDK() {
    if (_initCalled) return;
    _initCalled = true;
    Platform::EngineLog::Info(NotStartedLine);
}

}  // namespace QXGame
