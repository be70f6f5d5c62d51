#pragma once
// Third procedure: asks the proxy manager for every data proxy (one per frame) and starts the
// outside services in the same step, without waiting for them. Once the 14th proxy exists (and
// the new-version hooks have run) the main game starts.
#include <memory>

#include "core/boot/ProcedureBase.h"

namespace QXGame {

class ProcedureAfterLoad final : public ProcedureBase {
public:
    void OnProcedureEnter() override;
    void OnProcedureLeave(bool isShutdown) override;

private:
    std::shared_ptr<char> _visit;
};

}  // namespace QXGame
