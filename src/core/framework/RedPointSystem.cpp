#include "core/framework/RedPointSystem.h"

#include <algorithm>

#include "platform/kernel/Log.h"

namespace QXGame {

using Platform::EngineLog;
using Node = RedPointSystem::RedPointTreeNode;

std::string Node::GetPath() const {
    std::vector<const Node*> chain;
    for (const Node* node = this; node != nullptr; node = node->_parent) chain.push_back(node);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (*it)->_name;
    return path;
}

Node::RedPointTreeNode(std::string name, RedPointTreeNode* parent)
    : _name(std::move(name)), _parent(parent), _endsWalk(_name == RootTreeNodeName) {}

Node* Node::FindChild(std::string_view name) const {
    auto found = _childByName.find(name);
    return found == _childByName.end() ? nullptr : found->second;
}

Node& Node::GetOrAddChild(std::string_view name) {
    if (Node* child = FindChild(name)) return *child;
    _children.push_back(std::make_unique<Node>(std::string(name), this));
    Node* child = _children.back().get();
    child->_index = _children.size() - 1;
    _childByName.emplace(child->_name, child);
    return *child;
}

void Node::DropDeadOwners() {
    if (!_mortal) return;
    const bool dropped =
        std::erase_if(_listeners, [](const auto& registration) { return !registration->listener.OwnerAlive(); }) > 0;
    if (_listeners.empty()) {
        _countFunction = nullptr;
        _countOwner = ListenerOwner();
    } else if (!_countOwner.IsAlive()) {
        // The function came from a destroyed widget; the latest one still here takes over.
        _countFunction = _listeners.back()->count;
        _countOwner = _listeners.back()->listener.Owner();
    } else if (!dropped) {
        return;
    }
    ListenersChanged();
}

void Node::ListenersChanged() {
    _mortal = _countOwner.IsSceneOwner() ||
              std::any_of(_listeners.begin(), _listeners.end(),
                          [](const auto& registration) { return registration->listener.Owner().IsSceneOwner(); });
    if (_listeners.empty() || _parent == nullptr || _inParentList) return;
    auto& siblings = _parent->_registeredChildren;
    auto at = std::lower_bound(siblings.begin(), siblings.end(), _index,
                               [](const Node* sibling, size_t index) { return sibling->_index < index; });
    siblings.insert(at, this);
    _inParentList = true;
}

bool Node::SumLiveChildren(int32_t& sum) {
    bool counted = false;
    bool stopped = false;
    size_t kept = 0;
    for (size_t i = 0; i < _registeredChildren.size(); ++i) {
        Node* child = _registeredChildren[i];
        if (!stopped) {
            child->DropDeadOwners();
            if (child->_listeners.empty()) {
                // Unregistered for good until it registers again, which puts it back.
                child->_inParentList = false;
                continue;
            }
            if (child->IsLive()) {
                sum += child->_count;
                counted = true;
                stopped = _noSpecificNum && sum > 0;
            }
        }
        _registeredChildren[kept++] = child;
    }
    _registeredChildren.resize(kept);
    return counted;
}

RedPointSystem::RedPointSystem() : _root(std::string(RootTreeNodeName), nullptr) {}

Node& RedPointSystem::GetOrAddRedPointTreeNode(std::string_view path) {
    if (auto known = _nodeByPath.find(path); known != _nodeByPath.end()) return *known->second;
    // Every '/' splits, so leading, trailing and doubled slashes make empty-named levels.
    Node* node = &_root;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        node = &node->GetOrAddChild(segment);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    _nodeByPath.emplace(std::string(path), node);
    return *node;
}

void RedPointSystem::AddCounted(std::string_view path, const RedPointListener& listener, CountFunction count,
                                bool noSpecificNum) {
    Node& node = Instance().GetOrAddRedPointTreeNode(path);
    node.DropDeadOwners();
    node._countFunction = count;
    node._countOwner = listener.Owner();
    node._noSpecificNum = noSpecificNum;
    bool known = std::any_of(node._listeners.begin(), node._listeners.end(),
                             [&](const auto& registration) { return registration->listener == listener; });
    if (known) EngineLog::Error("重复添加红点行为, 路径为:" + node.GetPath());
    // A duplicate is kept on purpose: it is then told once per entry.
    auto registration = std::make_shared<const Node::Registration>(Node::Registration{listener, std::move(count)});
    node._listeners.push_back(registration);
    node.ListenersChanged();
    node._count = node._countFunction();
    registration->listener(node._count);
}

void RedPointSystem::RemoveListener(std::string_view path, const RedPointListener& listener) {
    Node& node = Instance().GetOrAddRedPointTreeNode(path);
    node.DropDeadOwners();
    auto at = std::find_if(node._listeners.begin(), node._listeners.end(),
                           [&](const auto& registration) { return registration->listener == listener; });
    if (at == node._listeners.end()) {
        // Listeners of a destroyed owner went with it; taking them off again is no error.
        if (listener.OwnerAlive()) EngineLog::Error("重复删除红点行为, 路径为:" + node.GetPath());
        return;
    }
    node._listeners.erase(at);
    if (node._listeners.empty()) {
        node._countFunction = nullptr;
        node._countOwner = ListenerOwner();
    }
    node.ListenersChanged();
}

void RedPointSystem::Notify(std::string_view path) {
    for (Node* node = &Instance().GetOrAddRedPointTreeNode(path); node != nullptr; node = node->_parent) {
        if (node->_endsWalk) break;
        node->DropDeadOwners();
        int32_t sum = 0;
        if (!node->SumLiveChildren(sum)) sum = node->_countFunction ? node->_countFunction() : 0;
        if (sum != node->_count) {
            node->_count = sum;
            // A listener may register, remove or notify again; walk the list as it was.
            const auto listeners = node->_listeners;
            for (const auto& registration : listeners) registration->listener(sum);
        }
    }
}

}  // namespace QXGame
