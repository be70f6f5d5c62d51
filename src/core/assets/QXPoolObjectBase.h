#pragma once
// The base most pooled objects use: activation while spawned, per-frame and contact hooks, parts
// of the object that want the pool's hooks (IQXPoolObjectChild), and a one-call self-recycle.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/assets/BaseUnitObject.h"
#include "core/framework/ListenerIdentity.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class QXPoolObjectBase;

// A part of a pooled object (a component on its root or on any descendant) that wants the
// pool's hooks. Implemented next to Platform::Component by the part's class.
class IQXPoolObjectChild {
public:
    virtual ~IQXPoolObjectChild() = default;
    virtual void OnInit(PrefabObjectPoolManager* manager) = 0;
    virtual void OnSpawn(PrefabObjectPoolManager* manager) = 0;
    virtual void OnDeSpawn(PrefabObjectPoolManager* manager) = 0;
    virtual void OnUpdate(float deltaTime) = 0;
};

// Who wants to hear that an object recycles itself. Listeners carry an identity (owner and
// handler, ListenerIdentity.h) so that the same subscription can be taken off again.
using PoolObjectRecycleD = Listener<QXPoolObjectBase*>;

class PoolObjectRecycleEvent {
public:
    // A subscription already there is not added twice.
    void Add(const PoolObjectRecycleD& listener);
    void Remove(const PoolObjectRecycleD& listener);
    bool Empty() const { return _listeners.empty(); }
    // Calls a snapshot of the subscribers: they may subscribe or unsubscribe meanwhile.
    void Invoke(QXPoolObjectBase* object) const;

private:
    std::vector<PoolObjectRecycleD> _listeners;
};

class QXPoolObjectBase : public ActivatablePoolPrefabBase {
public:
    // Raised by DoRecycle before the object goes back.
    PoolObjectRecycleEvent OnRecycle;
    // Free for the owner's use.
    int32_t Index = 0;

    void OnInit(PrefabObjectPoolManager* manager) override;
    void OnSpawn(PrefabObjectPoolManager* manager) override;
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;

    // Once per frame with the scaled frame time while the object is active; tells the children.
    virtual void OnUpdate(float deltaTime);
    // Contact of this object's trigger volume with another object's.
    virtual void TriggerEnter(Platform::GameObject* other) { (void)other; }
    virtual void TriggerExit(Platform::GameObject* other) { (void)other; }
    virtual void TriggerStay(Platform::GameObject* other) { (void)other; }
    // Gives the object back through the manager by its handle, once per spawn: later calls in
    // the same spawn do nothing.
    virtual void DoRecycle();

    bool Recycled() const { return recyled; }
    size_t ChildCount() const { return _children.size(); }

protected:
    void Update() override;

    // This spawn was already recycled.
    bool recyled = false;

private:
    struct Child {
        Platform::ComponentRef<Platform::Component> component;
        IQXPoolObjectChild* hooks;
    };
    // Calls `call` on every child that still exists, in the order they were found.
    template <typename F>
    void ForEachChild(F&& call) {
        const auto children = _children;
        for (const auto& child : children)
            if (child.component.IsAlive()) call(*child.hooks);
    }

    std::vector<Child> _children;
};

}  // namespace QXGame
