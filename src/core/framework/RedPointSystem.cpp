#include "core/framework/RedPointSystem.h"

#include <algorithm>
#include <limits>

#include "platform/kernel/Log.h"
#include "platform/kernel/SceneObject.h"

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
    // The count function is most often the function of a listener here: its owner's life is then
    // known from that listener.
    bool countOwnerAlive = false;
    const bool dropped = std::erase_if(_listeners, [&](const RegistrationPtr& registration) {
                             if (registration->listener.OwnerAlive()) {
                                 countOwnerAlive = countOwnerAlive || registration->listener.Owner() == _countOwner;
                                 return false;
                             }
                             registration->removed = true;
                             return true;
                         }) > 0;
    if (_listeners.empty()) {
        _countFunction = nullptr;
        _countOwner = ListenerOwner();
    } else if (!countOwnerAlive && !_countOwner.IsAlive()) {
        // The function came from a destroyed widget; the latest one still here takes over.
        _countFunction = _listeners.back()->count;
        _countOwner = _listeners.back()->listener.Owner();
    } else if (!dropped) {
        return;
    }
    ListenersChanged();
}

void Node::DropDeadOwnersOfChildren() {
    // Backwards: a child that stops counting takes itself out by moving the last one into its place,
    // which has been looked at already.
    for (size_t i = _mortalChildren.size(); i-- > 0;) _mortalChildren[i]->DropDeadOwners();
}

void Node::ListenersChanged() {
    // A new owner has not been looked at yet.
    _ownersCheckedAt = ~uint64_t{0};
    if (_parent != nullptr) _parent->_ownersCheckedAt = ~uint64_t{0};
    _mortal = _countOwner.IsSceneOwner() ||
              std::any_of(_listeners.begin(), _listeners.end(), [](const RegistrationPtr& registration) {
                  return registration->listener.Owner().IsSceneOwner();
              });
    if (_parent == nullptr) return;
    const bool live = IsLive();
    if (live != _inLiveChildren) {
        auto& siblings = _parent->_liveChildren;
        auto at = std::lower_bound(siblings.begin(), siblings.end(), _index,
                                   [](const Node* sibling, size_t index) { return sibling->_index < index; });
        if (live) {
            siblings.insert(at, this);
            _parent->_liveSum += _count;
        } else {
            siblings.erase(at);
            _parent->_liveSum -= _count;
        }
        _inLiveChildren = live;
    }
    const bool watched = live && _mortal;
    if (watched != _inMortalChildren) {
        auto& watchedSiblings = _parent->_mortalChildren;
        if (watched) {
            watchedSiblings.push_back(this);
        } else {
            auto at = std::find(watchedSiblings.begin(), watchedSiblings.end(), this);
            *at = watchedSiblings.back();
            watchedSiblings.pop_back();
        }
        _inMortalChildren = watched;
    }
}

void Node::SetCount(int32_t count) {
    if (_inLiveChildren) _parent->_liveSum += static_cast<int64_t>(count) - _count;
    _count = count;
}

namespace {
int32_t HeldInInt32(int64_t sum) {
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

bool Node::SumLiveChildren(int32_t& sum) const {
    if (_liveChildren.empty()) return false;
    if (!_noSpecificNum) {
        sum = HeldInInt32(_liveSum);
        return true;
    }
    int64_t partial = 0;
    for (const Node* child : _liveChildren) {
        partial += child->_count;
        if (partial > 0) break;
    }
    sum = HeldInInt32(partial);
    return true;
}

namespace {
uint64_t NextTreeSerial() {
    static uint64_t serial = 0;
    return ++serial;
}
}  // namespace

RedPointSystem::RedPointSystem() : _root(std::string(RootTreeNodeName), nullptr), _serial(NextTreeSerial()) {}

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
    auto registration = std::make_shared<Node::Registration>(Node::Registration{listener, std::move(count)});
    node._listeners.push_back(registration);
    node.ListenersChanged();
    node.SetCount(node._countFunction());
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
    (*at)->removed = true;
    node._listeners.erase(at);
    if (node._listeners.empty()) {
        node._countFunction = nullptr;
        node._countOwner = ListenerOwner();
    }
    node.ListenersChanged();
}

void RedPointSystem::Notify(std::string_view path) { NotifyFrom(Instance().GetOrAddRedPointTreeNode(path)); }

void RedPointSystem::Notify(const KnownPath& path) {
    RedPointSystem& system = Instance();
    if (path._tree != system._serial) {
        path._node = &system.GetOrAddRedPointTreeNode(path._path);
        path._tree = system._serial;
    }
    NotifyFrom(*path._node);
}

void RedPointSystem::NotifyFrom(Node& start) {
    // No owner can have died while nothing in the scene was destroyed or deactivated.
    const uint64_t deaths = Platform::Scene::DeactivationCount();
    for (Node* node = &start; node != nullptr; node = node->_parent) {
        if (node->_endsWalk) break;
        // Checked here so that a node with no scene owner around costs no call.
        if ((node->_mortal || !node->_mortalChildren.empty()) && node->_ownersCheckedAt != deaths) {
            if (node->_mortal) node->DropDeadOwners();
            if (!node->_mortalChildren.empty()) node->DropDeadOwnersOfChildren();
            node->_ownersCheckedAt = deaths;
        }
        int32_t sum = 0;
        if (!node->SumLiveChildren(sum)) sum = node->_countFunction ? node->_countFunction() : 0;
        if (sum != node->_count) {
            node->SetCount(sum);
            // A listener may register, remove or notify again: the list is walked as it was, less
            // those taken off meanwhile (their owner may be gone with them).
            const auto listeners = node->_listeners;
            for (const auto& registration : listeners)
                if (!registration->removed) registration->listener(sum);
        }
    }
}

}  // namespace QXGame
