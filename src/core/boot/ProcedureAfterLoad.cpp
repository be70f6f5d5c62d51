/*
 * Enters the main game from a callback handed to the proxy manager; the callback holds only a weak
 * reference to the visit token, so after the procedure is left it does nothing.
 */
#include "core/boot/ProcedureAfterLoad.h"

#include "core/boot/ProcedureMainGame.h"
#include "core/data/ProxyManager.h"
#include "platform_services/SDKManager.h"

namespace QXGame {

void ProcedureAfterLoad::OnProcedureEnter() {
    _visit = std::make_shared<char>();
    std::weak_ptr<char> visit = _visit;
    ProxyManager::Instance()->InitProxy([this, visit] {
        if (!visit.expired()) ChangeState<ProcedureMainGame>();
    });
    SDKManager::InitQXSDK();
}

void ProcedureAfterLoad::OnProcedureLeave(bool isShutdown) {
    (void)isShutdown;
    _visit.reset();
}

}  // namespace QXGame
