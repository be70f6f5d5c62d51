/*
 * Drives the current procedure frame by frame and records a boot failure. The component registers
 * one handler in the host's Procedures phase; each call adds the scaled frame time and updates the
 * machine, whose nodes pass the calls on to the OnProcedure hooks. Each node stores its owner in
 * OnCreate, since frame times, switches and failures are all reached through it.
 */
#include "core/boot/ProcedureBase.h"

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame {

void ProcedureBase::OnCreate(Platform::StateMachine& machine) {
    _procedureOwner = machine.Owner<ProcedureComponent*>();
}

void ProcedureBase::OnUpdate() {
    const Platform::GameTime& time = _procedureOwner->Host().Time();
    OnProcedureUpdate(time.deltaTime, time.unscaledDeltaTime);
}

void ProcedureBase::FailBoot(const std::string& message) {
    if (_procedureOwner) _procedureOwner->Fail(message);
}

ProcedureComponent::ProcedureComponent(Platform::Host& host) : _host(host), _machine(this) {}

ProcedureComponent::~ProcedureComponent() {
    // The handler captures this component, so it goes before the members do.
    if (_phaseHandler) _host.RemovePhaseHandler(_phaseHandler);
    if (ProcedureBase* current = CurrentProcedure()) current->OnProcedureLeave(true);
}

bool ProcedureComponent::Start(std::type_index type) {
    if (_machine.IsRunning()) {
        Platform::EngineLog::Error("The procedure machine is running already.");
        return false;
    }
    if (!_phaseHandler) _phaseHandler = _host.AddPhaseHandler(Platform::FramePhase::Procedures, [this] { Step(); });
    _currentTime = 0.0f;
    return _machine.Run(type);
}

bool ProcedureComponent::ChangeProcedure(std::type_index type) {
    const bool changed = _machine.ChangeNode(type);
    if (changed) _currentTime = 0.0f;
    return changed;
}

void ProcedureComponent::Step() {
    if (!_machine.IsRunning()) return;
    // Added before the update, so a switch made during the update resets the time to zero and the
    // new procedure does not inherit this frame.
    _currentTime += _host.Time().deltaTime;
    _machine.Update();
}

ProcedureBase* ProcedureComponent::CurrentProcedure() const {
    return static_cast<ProcedureBase*>(_machine.CurrentNode());
}

std::string ProcedureComponent::CurrentProcedureName() const {
    auto type = _machine.CurrentNodeType();
    return type ? Platform::StateMachine::TypeName(*type) : std::string();
}

void ProcedureComponent::Fail(std::string message) {
    if (_failure) return;
    _failure = std::move(message);
    // The message is stored first, so a listener that calls Fail again returns at once.
    for (const auto& listener : _failureListeners) listener(*_failure);
}

const std::string& ProcedureComponent::FailureMessage() const {
    static const std::string none;
    return _failure ? *_failure : none;
}

}  // namespace QXGame
