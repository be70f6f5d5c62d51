/*
 * Holds one node per C++ type and moves a single current pointer among them. Run and ChangeNode
 * check the request first and then both go through Enter, which records the new node and calls its
 * OnEnter. _exiting is raised around OnExit, so that a change or stop asked for from there is
 * turned away.
 */
#include "platform/framework/StateMachine.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {

std::string StateMachine::TypeName(std::type_index type) {
    int status = 0;
    // The demangled text is malloc'ed, so it is copied into name and then freed; free accepts the
    // null of a failed call.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

bool StateMachine::AddNodeOf(std::type_index type, std::unique_ptr<StateNode> node) {
    if (!node) return false;
    if (_nodes.count(type)) {
        EngineLog::Error("StateMachine: node " + TypeName(type) + " is already added");
        return false;
    }
    StateNode* raw = node.get();
    // Stored before OnCreate runs, so the node can already be found through the machine it is
    // handed.
    _nodes.emplace(type, std::move(node));
    _order.push_back(type);
    raw->OnCreate(*this);
    return true;
}

StateNode* StateMachine::GetNode(std::type_index type) const {
    auto it = _nodes.find(type);
    return it == _nodes.end() ? nullptr : it->second.get();
}

void StateMachine::Enter(std::type_index type, StateNode* node) {
    // Written before OnEnter, which may itself call ChangeNode: the nested change then has the
    // last word on _current.
    _current = node;
    _currentType = type;
    ++_changes;
    node->OnEnter();
}

bool StateMachine::Run(std::type_index type) {
    if (_current) {
        EngineLog::Error("StateMachine: already running " + TypeName(*_currentType));
        return false;
    }
    StateNode* node = GetNode(type);
    if (!node) {
        EngineLog::Error("StateMachine: no node " + TypeName(type) + " to run");
        return false;
    }
    Enter(type, node);
    return true;
}

bool StateMachine::ChangeNode(std::type_index type) {
    if (_exiting) {
        EngineLog::Error("StateMachine: cannot change to " + TypeName(type) + " while a node is being left");
        return false;
    }
    if (!_current) {
        EngineLog::Error("StateMachine: not running, cannot change to " + TypeName(type));
        return false;
    }
    // Looked up before leaving, so an unknown type costs the current node no OnExit.
    StateNode* node = GetNode(type);
    if (!node) {
        EngineLog::Error("StateMachine: no node " + TypeName(type) + " to change to");
        return false;
    }
    _exiting = true;
    _current->OnExit();
    _exiting = false;
    Enter(type, node);
    return true;
}

void StateMachine::Stop() {
    if (!_current || _exiting) return;
    _exiting = true;
    _current->OnExit();
    _exiting = false;
    // Cleared after OnExit, during which the node still counts as current.
    _current = nullptr;
    _currentType.reset();
}

void StateMachine::Update() {
    if (_current) _current->OnUpdate();
}

}  // namespace QXGame::Platform
