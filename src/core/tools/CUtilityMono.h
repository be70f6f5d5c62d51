#pragma once
// Scene-object and component helpers of the game's shared utilities. Every helper accepts a
// missing object and then returns none or does nothing.
//
// Lists may hold raw pointers or weak handles (ComponentRef, GameObjectRef); a handle whose
// object has gone counts as a missing item.
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"

namespace QXGame {
class BaseUnitObject;
}

namespace QXGame::CUtility::Mono {

namespace Detail {
template <class T>
T* Resolve(T* item) {
    return item;
}
template <class T>
T* Resolve(const Platform::ComponentRef<T>& item) {
    return item.Get();
}
inline Platform::GameObject* Resolve(const Platform::GameObjectRef& item) { return item.Get(); }

inline Platform::GameObject* ObjectOf(Platform::GameObject* object) { return object; }
inline Platform::GameObject* ObjectOf(const Platform::Component* component) {
    return component ? component->gameObject() : nullptr;
}

float Axis(const Platform::Vec3& v, int axis, bool& valid);
// Hands one pooled object to the pool manager's Despawn.
void Despawn(BaseUnitObject* unit);
}  // namespace Detail

// A new instance of the scene-object template at `templatePath` under `parent`, reset to local
// position 0, no rotation, scale 1, and active. None for an empty path or an unknown template.
Platform::GameObjectRef Instantiate(std::string_view templatePath, Platform::GameObjectRef parent);
// The same, handing back the new instance's T (none when its root carries no T).
template <class T>
T* Instantiate(std::string_view templatePath, Platform::GameObjectRef parent) {
    Platform::GameObject* clone = Instantiate(templatePath, parent).Get();
    return clone ? clone->GetComponent<T>() : nullptr;
}

// Local position 0, no rotation, local scale 1.
void SetIdentity(Platform::GameObject* node);

// Destroys the scene object (deferred to the end of the frame); nothing when none.
void Destroy(Platform::GameObject* object);
inline void Destroy(const Platform::GameObjectRef& object) { Destroy(object.Get()); }
// Destroys the component's scene object, not just the component.
template <class T>
void Destroy(T* component) {
    Destroy(Detail::ObjectOf(component));
}
template <class T>
void Destroy(const Platform::ComponentRef<T>& component) {
    Destroy(component.Get());
}

// Destroys every item's scene object, then clears the list; nothing for a missing or empty list.
template <class Item>
void DestoryCollectionMono(std::vector<Item>* collection) {
    if (!collection || collection->empty()) return;
    for (const Item& item : *collection) Destroy(Detail::ObjectOf(Detail::Resolve(item)));
    collection->clear();
}
template <class Item>
void DestoryCollectionMono(std::vector<Item>& collection) {
    DestoryCollectionMono(&collection);
}

// The object's T, adding one when it has none.
template <class T>
T* AddComponent(Platform::GameObject* object) {
    if (!object) return nullptr;
    if (T* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
}
template <class T>
T* GetComponent(const Platform::GameObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}
template <class T>
T* GetComponentInChildren(const Platform::GameObject* object) {
    return object ? object->GetComponentInChildren<T>() : nullptr;
}
// The first T on an ancestor, walking up from the parent: the object itself is not looked at.
template <class T>
T* GetParentFirstComponent(const Platform::GameObject* object) {
    if (!object) return nullptr;
    for (const Platform::GameObject* o = object->Parent(); o; o = o->Parent())
        if (T* found = o->GetComponent<T>()) return found;
    return nullptr;
}

// Recycles every live pooled item once (DoRecycle), then clears the list. The walk is over a
// copy, so an item that takes itself out of the list while recycling skips no one.
template <class Item>
void ClearTUnitCollection(std::vector<Item>& list) {
    const std::vector<Item> items = list;
    for (const Item& item : items)
        if (auto* unit = Detail::Resolve(item)) unit->DoRecycle();
    list.clear();
}

// Hands every live pooled object back through the pool manager's Despawn, then clears the list.
// Walks a copy, like ClearTUnitCollection.
template <class Item>
void ClearNormalTUnitCollection(std::vector<Item>& list) {
    const std::vector<Item> items = list;
    for (const Item& item : items)
        if (auto* unit = Detail::Resolve(item)) Detail::Despawn(unit);
    list.clear();
}

// Sorts components in place by the x (axis 0), y (1) or z (2) of their world position; any
// other axis keeps the order. Stable, so equal positions keep their order too.
template <class Item>
void SortTransform(std::vector<Item>& list, int axis, bool ascending) {
    auto key = [axis](const Item& item, bool& valid) {
        Platform::GameObject* object = Detail::ObjectOf(Detail::Resolve(item));
        return Detail::Axis(object ? object->Position() : Platform::Vec3{}, axis, valid);
    };
    std::stable_sort(list.begin(), list.end(), [&](const Item& a, const Item& b) {
        bool valid = true;
        const float ka = key(a, valid);
        const float kb = key(b, valid);
        if (!valid) return false;
        return ascending ? ka < kb : kb < ka;
    });
}

void SortVector3(std::vector<Platform::Vec3>& list, int axis, bool ascending);

}  // namespace QXGame::CUtility::Mono
