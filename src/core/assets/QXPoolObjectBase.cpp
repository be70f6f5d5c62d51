/*
 * Passes a pooled object's life on to its parts: OnInit collects the components that implement the
 * child hooks, and spawn, despawn and frame updates then reach those that still exist. DoRecycle
 * marks the object, tells the subscribers and gives it back by its handle; the next OnSpawn clears
 * the mark.
 */
#include "core/assets/QXPoolObjectBase.h"

#include <algorithm>

#include "core/assets/PrefabObjectPoolManager.h"
#include "platform/kernel/Host.h"

namespace QXGame {

void PoolObjectRecycleEvent::Add(const PoolObjectRecycleD& listener) {
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) _listeners.push_back(listener);
}

void PoolObjectRecycleEvent::Remove(const PoolObjectRecycleD& listener) {
    auto at = std::find(_listeners.begin(), _listeners.end(), listener);
    if (at != _listeners.end()) _listeners.erase(at);
}

void PoolObjectRecycleEvent::Invoke(QXPoolObjectBase* object) const {
    // A listener removed while this runs is still called this time, and one added is first called
    // at the next recycle.
    const auto listeners = _listeners;
    for (const auto& listener : listeners) listener(object);
}

void QXPoolObjectBase::OnInit(PrefabObjectPoolManager* manager) {
    ActivatablePoolPrefabBase::OnInit(manager);
    // The list is built only here, so a part added to the object later gets no hooks.
    _children.clear();
    for (auto* component : gameObject()->GetComponentsInChildren<Platform::Component>(true)) {
        if (auto* hooks = dynamic_cast<IQXPoolObjectChild*>(component)) _children.push_back({component, hooks});
    }
    ForEachChild([manager](IQXPoolObjectChild& child) { child.OnInit(manager); });
}

void QXPoolObjectBase::OnSpawn(PrefabObjectPoolManager* manager) {
    gameObject()->SetActive(true);
    recyled = false;
    ForEachChild([manager](IQXPoolObjectChild& child) { child.OnSpawn(manager); });
}

void QXPoolObjectBase::OnDeSpawn(PrefabObjectPoolManager* manager) {
    gameObject()->SetActive(false);
    ForEachChild([manager](IQXPoolObjectChild& child) { child.OnDeSpawn(manager); });
}

void QXPoolObjectBase::OnUpdate(float deltaTime) {
    ForEachChild([deltaTime](IQXPoolObjectChild& child) { child.OnUpdate(deltaTime); });
}

void QXPoolObjectBase::Update() {
    Platform::Host* host = Platform::Host::Current();
    OnUpdate(host ? host->Time().deltaTime : 0.0f);
}

void QXPoolObjectBase::DoRecycle() {
    if (recyled) return;
    // Marked first: a subscriber or hook that recycles again must not loop.
    recyled = true;
    if (!OnRecycle.Empty()) OnRecycle.Invoke(this);
    // An object that was never spawned through the manager has no handle: it is marked and
    // announced, but goes back to no pool.
    if (UnitData)
        if (auto* manager = PrefabObjectPoolManager::Instance()) manager->DeSpawnAsync(*UnitData);
}

}  // namespace QXGame
