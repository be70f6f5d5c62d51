#pragma once
// A small state-machine library with a blackboard. A machine has an owner, a set of nodes (one
// per node type, added by type), one current node and a blackboard of named values that the
// code changing the node fills in for the node it enters.
//
//   StateMachine machine(this);                 // `this` is the owner
//   machine.AddNode<Idle>();
//   machine.AddNode<Walking>();
//   machine.Run<Idle>();                        // enter the first node
//   machine.Blackboard().Set("Target", 3);
//   machine.ChangeNode<Walking>();              // Idle::OnExit, then Walking::OnEnter
//   machine.Update();                           // the owner steps it once per frame
//
// Rules:
// - A node gets OnCreate(machine) when it is added, OnEnter when it becomes current, OnUpdate at
//   every Update while current, OnExit when it stops being current.
// - A change runs at once: the old node's OnExit, then the new node's OnEnter. A node may change
//   the node from its OnEnter or OnUpdate (the new node is entered before the call returns and
//   the caller must not touch the machine's old state afterwards). A change asked for from an
//   OnExit is refused with an error line: the machine is between two nodes then.
// - Changing to the current node's type leaves and re-enters it.
// - Unknown node types are refused with an error line.
// Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QXGame::Platform {

class StateMachine;

class StateNode {
public:
    virtual ~StateNode() = default;
    virtual void OnCreate(StateMachine& machine) { (void)machine; }
    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnExit() {}
};

// Named values of any type. Setting a key again replaces its value.
class Blackboard {
public:
    void Set(const std::string& key, std::any value) { _values[key] = std::move(value); }
    bool Has(const std::string& key) const { return _values.count(key) != 0; }
    void Remove(const std::string& key) { _values.erase(key); }
    void Clear() { _values.clear(); }
    // The value, or nullptr when the key is absent.
    const std::any* Find(const std::string& key) const {
        auto it = _values.find(key);
        return it == _values.end() ? nullptr : &it->second;
    }
    // The value as T; T{} when absent or stored as another type.
    template <class T>
    T Get(const std::string& key) const {
        const std::any* v = Find(key);
        if (!v) return T{};
        if (const T* t = std::any_cast<T>(v)) return *t;
        return T{};
    }

private:
    std::unordered_map<std::string, std::any> _values;
};

class StateMachine {
public:
    // The owner is held as given (a pointer, usually); Owner<T*>() hands it back.
    explicit StateMachine(std::any owner = {}) : _owner(std::move(owner)) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    // Nodes go without OnExit: a machine that is torn down is not a node change.
    ~StateMachine() = default;

    template <class T>
    T Owner() const {
        if (const T* t = std::any_cast<T>(&_owner)) return *t;
        return T{};
    }

    // Adds a node of type T (made with the arguments) and runs its OnCreate. A second node of
    // the same type is refused with an error line and nullptr.
    template <class T, class... Args>
    T* AddNode(Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = node.get();
        return AddNodeOf(typeid(T), std::move(node)) ? raw : nullptr;
    }
    bool AddNodeOf(std::type_index type, std::unique_ptr<StateNode> node);

    StateNode* GetNode(std::type_index type) const;
    template <class T>
    T* GetNode() const {
        return static_cast<T*>(GetNode(typeid(T)));
    }
    bool HasNode(std::type_index type) const { return GetNode(type) != nullptr; }
    // Node types in the order they were added.
    const std::vector<std::type_index>& NodeTypes() const { return _order; }

    // Enters the first node. Refused (error line, false) when the machine already runs or the
    // type has no node.
    bool Run(std::type_index type);
    template <class T>
    bool Run() {
        return Run(typeid(T));
    }

    // Leaves the current node and enters the node of that type. False (with an error line)
    // when the machine does not run, the type has no node, or a node is being left.
    bool ChangeNode(std::type_index type);
    template <class T>
    bool ChangeNode() {
        return ChangeNode(typeid(T));
    }

    // Leaves the current node; the machine then runs no node until Run again.
    void Stop();

    // One step of the current node.
    void Update();

    bool IsRunning() const { return _current != nullptr; }
    StateNode* CurrentNode() const { return _current; }
    std::optional<std::type_index> CurrentNodeType() const { return _currentType; }
    template <class T>
    bool IsCurrent() const {
        return _currentType && *_currentType == std::type_index(typeid(T));
    }
    // Node changes so far (the first Run counts as one).
    int ChangeCount() const { return _changes; }

    ::QXGame::Platform::Blackboard& Blackboard() { return _blackboard; }
    const ::QXGame::Platform::Blackboard& Blackboard() const { return _blackboard; }

    // "Namespace::Type" -> "Type", for log lines.
    static std::string TypeName(std::type_index type);

private:
    void Enter(std::type_index type, StateNode* node);

    std::any _owner;
    std::unordered_map<std::type_index, std::unique_ptr<StateNode>> _nodes;
    std::vector<std::type_index> _order;
    StateNode* _current = nullptr;
    std::optional<std::type_index> _currentType;
    ::QXGame::Platform::Blackboard _blackboard;
    bool _exiting = false;
    int _changes = 0;
};

}  // namespace QXGame::Platform
