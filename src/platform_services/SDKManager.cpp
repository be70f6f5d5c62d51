#include "platform_services/SDKManager.h"

#include "platform/Log.h"

namespace QXGame {

void SDKManager::InitQXSDK() {
    if (_initCalled) return;
    _initCalled = true;
    Platform::EngineLog::Info(NotStartedLine);
}

}  // namespace QXGame
