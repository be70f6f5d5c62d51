/*
 * Builds view templates and recycles their copies, with one free list per template index.
 * AddTemplate must come first, since it creates the free list that SpawnView and DeSpawn look for.
 * SpawnView takes the front of that list or builds a copy, and DeSpawn appends to its end, which
 * gives the first-in, first-out reuse. The type-specific part of Spawn is passed in as a finder
 * function, so the pooling itself is written once.
 */
#include "core/framework/AttachParentPrefabPool.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace QXGame {

using Platform::GameObject;
using Platform::GameObjectRef;

void AttachParentPrefabPool::Awake() { gameObject()->SetLocalScale(Platform::Vec3{0.0f, 0.0f, 0.0f}); }

GameObjectRef AttachParentPrefabPool::MakeView(const ObjectPrefabStruct& record) {
    GameObject* pool = gameObject();
    GameObjectRef view = pool->GetScene().Create(record.name, pool->Ref());
    view->AddComponent<Platform::RectTransform>();
    // The builder runs after the RectTransform is added, so it can size the view; a position it
    // sets on the view itself is overwritten by the next step.
    if (record.builder) record.builder(*view);
    view->SetLocalPosition({});
    return view;
}

int32_t AttachParentPrefabPool::AddTemplate(std::string name, Builder builder) {
    ObjectPrefabStruct record;
    record.Index = static_cast<int32_t>(_objectPrefabList.size());
    record.name = std::move(name);
    record.builder = std::move(builder);
    record.ObjectPrefab = MakeView(record);
    // Indexing the map creates the empty free list. Its presence is what marks the index as valid
    // later.
    _objectPrefabPoolDictionary[record.Index];
    _objectPrefabList.push_back(std::move(record));
    // The record has been moved from, so the index is read from the stored one.
    return _objectPrefabList.back().Index;
}

AttachParentPrefabPool::ObjectPrefabStruct* AttachParentPrefabPool::Record(int32_t index) {
    // The returned pointer goes into the vector and may dangle after the next AddTemplate.
    for (auto& r : _objectPrefabList)
        if (r.Index == index) return &r;
    return nullptr;
}

GameObject* AttachParentPrefabPool::GetObjectPrefabGameObject(int32_t index) {
    ObjectPrefabStruct* r = Record(index);
    return r ? r->ObjectPrefab.Get() : nullptr;
}

int32_t AttachParentPrefabPool::FreeCount(int32_t index) const {
    auto it = _objectPrefabPoolDictionary.find(index);
    return it == _objectPrefabPoolDictionary.end() ? 0 : static_cast<int32_t>(it->second.size());
}

Platform::Component* AttachParentPrefabPool::SpawnView(int32_t index, GameObject* parent, const std::type_info& type,
                                                       Finder find) {
    auto freeList = _objectPrefabPoolDictionary.find(index);
    if (freeList == _objectPrefabPoolDictionary.end()) return nullptr;
    const std::pair<int32_t, std::type_index> kind{index, std::type_index(type)};
    std::vector<GameObjectRef>& waiting = freeList->second;
    // Views someone else destroyed cannot be handed out.
    std::erase_if(waiting, [](const GameObjectRef& v) { return !v.IsAlive(); });

    Platform::Component* view = nullptr;
    if (!waiting.empty()) {
        GameObject* o = waiting.front().Get();
        view = find(*o);
        // Nothing has been removed or re-parented yet, so a request for the wrong type leaves the
        // pool as it was.
        if (!view) return nullptr;  // kept waiting for a request of its own kind
        waiting.erase(waiting.begin());
    } else {
        // Without this check, each repeated request for a type the template lacks would build and
        // destroy another copy.
        if (std::find(_lacking.begin(), _lacking.end(), kind) != _lacking.end()) return nullptr;
        ObjectPrefabStruct* record = Record(index);
        if (!record) return nullptr;
        GameObjectRef copy = MakeView(*record);
        view = find(*copy);
        if (!view) {
            // A copy that cannot serve would stay behind under the pool for every request.
            _lacking.push_back(kind);
            Platform::EngineLog::Error("AttachParentPrefabPool: template " + std::to_string(index) + " (" + record->name +
                                       ") has no " + type.name() + "; its copy was destroyed");
            gameObject()->GetScene().Destroy(copy);
            return nullptr;
        }
        ++_created;
    }
    GameObject* object = view->gameObject();
    // The view has already left the free list, so a Spawn made from inside this hook cannot
    // receive the same view.
    if (auto* hooks = Find<IObjectPrefab>(*object)) dynamic_cast<IObjectPrefab*>(hooks)->Spawn();
    object->SetParent(parent, true);
    // Set after the re-parenting, so the view starts from these values under its new parent
    // whatever it carried before.
    object->SetLocalPosition({});
    object->SetLocalEulerAngles({});
    object->SetLocalScale(Platform::Vec3::One());
    return view;
}

void AttachParentPrefabPool::DeSpawn(int32_t index, GameObject* view) {
    // The index must be the one the view was spawned with, because the view joins that index's
    // list without a comparison.
    auto freeList = _objectPrefabPoolDictionary.find(index);
    if (freeList == _objectPrefabPoolDictionary.end() || !view) return;
    view->SetParent(gameObject(), true);
    view->SetLocalPosition({});
    if (auto* hooks = Find<IObjectPrefab>(*view)) dynamic_cast<IObjectPrefab*>(hooks)->DeSpawn();
    // Listed last, so the view cannot be handed out again while its DeSpawn hook is still running.
    freeList->second.push_back(view->Ref());
}

}  // namespace QXGame
