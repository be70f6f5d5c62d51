#pragma once
// The boot's procedure machine and the base of its procedures. The framework's procedure
// component holds one node per procedure type on a state machine and steps the current one in
// the Host's Procedures phase; a procedure moves the boot on with ChangeState<T>().
//
//   ProcedureComponent procedures(host);
//   procedures.AddProcedure<ProcedureLaunch>(); ... 
//   procedures.StartProcedure<ProcedureLaunch>();    // enters the entrance at once
//
// A boot that cannot go on (a load that failed, resources that cannot start) is marked failed
// with the reason: the machine stays where it is, and whoever runs the game (the app, a test)
// reads HasFailed() instead of waiting for a switch that will not come.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/framework/StateMachine.h"

namespace QXGame {

namespace Platform {
class Host;
}

class ProcedureComponent;

class ProcedureBase : public Platform::StateNode {
public:
    ~ProcedureBase() override = default;

    // The framework's hooks, each run once per visit: OnEnter when the procedure becomes current,
    // OnUpdate every frame while it is current (Procedures phase), OnLeave when it stops being
    // current (isShutdown: because the machine goes away, not because of a switch).
    virtual void OnProcedureInit() {}
    virtual void OnProcedureEnter() {}
    virtual void OnProcedureUpdate(float elapseSeconds, float realElapseSeconds) {
        (void)elapseSeconds;
        (void)realElapseSeconds;
    }
    virtual void OnProcedureLeave(bool isShutdown) { (void)isShutdown; }

    ProcedureComponent* ProcedureOwner() const { return _procedureOwner; }

protected:
    // Switches the owning machine to procedure T.
    template <class T>
    void ChangeState();
    // Marks the boot failed (see ProcedureComponent::Fail).
    void FailBoot(const std::string& message);

    ProcedureComponent* _procedureOwner = nullptr;

private:
    friend class ProcedureComponent;
    void OnCreate(Platform::StateMachine& machine) final;
    void OnEnter() final { OnProcedureEnter(); }
    void OnUpdate() final;
    void OnExit() final { OnProcedureLeave(false); }
};

class ProcedureComponent {
public:
    // Steps in `host`'s Procedures phase from StartProcedure on; the host must outlive it.
    explicit ProcedureComponent(Platform::Host& host);
    // Leaves the current procedure (OnProcedureLeave with isShutdown) and stops stepping.
    ~ProcedureComponent();
    ProcedureComponent(const ProcedureComponent&) = delete;
    ProcedureComponent& operator=(const ProcedureComponent&) = delete;

    template <class T, class... Args>
    T* AddProcedure(Args&&... args) {
        T* procedure = _machine.AddNode<T>(std::forward<Args>(args)...);
        if (procedure) procedure->OnProcedureInit();
        return procedure;
    }
    template <class T>
    T* GetProcedure() const {
        return _machine.GetNode<T>();
    }

    // Enters the entrance procedure now; refused (false) when the machine runs already.
    template <class T>
    bool StartProcedure() {
        return Start(typeid(T));
    }
    bool ChangeProcedure(std::type_index type);

    ProcedureBase* CurrentProcedure() const;
    template <class T>
    bool IsCurrent() const {
        return _machine.IsCurrent<T>();
    }
    // "ProcedureLaunch", ..., empty before the start.
    std::string CurrentProcedureName() const;
    // Seconds the current procedure has been current (scaled game time).
    float CurrentProcedureTime() const { return _currentTime; }

    // The boot cannot go on. The first message is kept; every call of a run after it is ignored,
    // and the listeners hear of the failure once.
    void Fail(std::string message);
    bool HasFailed() const { return _failure.has_value(); }
    const std::string& FailureMessage() const;
    void AddFailureListener(std::function<void(const std::string&)> listener) {
        _failureListeners.push_back(std::move(listener));
    }

    // Switches made so far (the entrance counts as one).
    int32_t ChangeCount() const { return _machine.ChangeCount(); }
    Platform::Host& Host() const { return _host; }

private:
    friend class ProcedureBase;
    bool Start(std::type_index type);
    void Step();

    Platform::Host& _host;
    Platform::StateMachine _machine;
    int _phaseHandler = 0;
    float _currentTime = 0.0f;
    std::optional<std::string> _failure;
    std::vector<std::function<void(const std::string&)>> _failureListeners;
};

template <class T>
void ProcedureBase::ChangeState() {
    if (_procedureOwner) _procedureOwner->ChangeProcedure(typeid(T));
}

}  // namespace QXGame
