/*
 * Serves pooled objects by asset id. A spawn makes a numbered handle, finds or builds the pool of
 * that id, takes a free object or clones the template, and links handle and object to each other.
 * A give-back looks for the object in the used list, by spawn number or by pointer, and moves it
 * to the free list. Both lists can hold references to objects destroyed elsewhere, so they are
 * swept before a spawn, a give-back or a purge decision relies on them. The frame update drops
 * idle pools one at a time.
 */
#include "core/assets/PrefabObjectPoolManager.h"

#include <algorithm>
#include <typeinfo>

#include "core/assets/ResourcePoolAssetSource.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"

namespace QXGame {

using Platform::EngineLog;
using Platform::GameObject;
using Pool = PrefabObjectPoolManager::PrefabObjectPool;

// With template "Icon", three objects out and two waiting this gives "Icon T5-U3:F2". Destroyed
// objects still count until the next sweep.
std::string Pool::ToString() const {
    return _templateName + " T" + std::to_string(_used.size() + _free.size()) + "-U" + std::to_string(_used.size()) +
           ":F" + std::to_string(_free.size());
}

void Pool::DropDestroyedObjects() {
    // A free object that is about to be destroyed must not be handed out either.
    std::erase_if(_free, [](const auto& ref) {
        BaseUnitObject* object = ref.Get();
        return object == nullptr || object->gameObject()->IsPendingDestroy();
    });
    // A used object that is only marked for destruction stays listed, so it can still be given
    // back; the next sweep then takes it off the free list.
    std::erase_if(_used, [](const auto& ref) { return !ref.IsAlive(); });
}

std::shared_ptr<UnitData> PrefabObjectPoolManager::MakeHandle(int32_t assetId) {
    auto handle = std::make_shared<UnitData>();
    handle->AssetId = assetId;
    // A running count: distinct for every handle alive at the same time (and long after).
    handle->SpawnID = _nextSpawnId++;
    if (_nextSpawnId <= 0) _nextSpawnId = 1;
    return handle;
}

BaseUnitObject* PrefabObjectPoolManager::SpawnFor(const std::shared_ptr<UnitData>& handle) {
    PrefabObjectPool& pool = GetOrCreatePool(handle->AssetId);
    BaseUnitObject* object = TakeObject(pool);
    // The handle stays without an object; SpawnAsync still returns it and calls the success action
    // with nullptr.
    if (object == nullptr) return nullptr;
    object->SpawnId = handle->SpawnID;
    object->UnitData = handle;
    handle->BaseUnitObject = object;
    object->gameObject()->SetParent(gameObject(), true);
    return object;
}

Pool& PrefabObjectPoolManager::GetOrCreatePool(int32_t assetId) {
    if (PrefabObjectPool* pool = FindPoolOf(assetId)) return *pool;
    // Pools are held by pointer, so a reference to one survives the vector growing, as when a hook
    // run during a spawn asks for another asset id.
    _pools.push_back(std::make_unique<PrefabObjectPool>(assetId));
    PrefabObjectPool& pool = *_pools.back();
    InitPool(pool);
    return pool;
}

Pool* PrefabObjectPoolManager::FindPoolOf(int32_t assetId) {
    for (auto& pool : _pools)
        if (pool->AssetId == assetId) return pool.get();
    return nullptr;
}

const Pool* PrefabObjectPoolManager::FindPool(int32_t assetId) const {
    for (const auto& pool : _pools)
        if (pool->AssetId == assetId) return pool.get();
    return nullptr;
}

void PrefabObjectPoolManager::InitPool(PrefabObjectPool& pool) {
    // The loader reports its own failures; the pool then simply has no template.
    std::shared_ptr<Platform::Asset> asset = AssetSource().LoadTemplate(pool.AssetId);
    auto* templateAsset = dynamic_cast<Platform::TemplateAsset*>(asset.get());
    if (templateAsset == nullptr) {
        // Something that is no template is of no use here; don't keep the store's copy alive.
        if (asset) AssetSource().ReleaseTemplate(asset.get());
        // The pool stays listed without a template, so further requests of this id get nullptr
        // with no new load until the purge removes it. Its last use time is still 0, which makes
        // it due once the clock passes 40 seconds.
        return;
    }
    pool._templateAsset = asset;
    pool._lastUseTime = Now();
    GameObject* prototype = templateAsset->Prototype();
    pool._templateName = prototype ? prototype->Name() : Platform::PrefabRegistry::RootName(asset->Name());
    if (templateAsset->GetComponent<BaseUnitObject>() == nullptr) {
        EngineLog::Error("资源异常,AssetID:" + std::to_string(pool.AssetId) + ", name:" + pool._templateName +
                         ", 没有挂载对象脚本");
        // The template stays held although nothing can be spawned from it; Purge releases it with
        // the pool.
        return;
    }
    pool._templateBehaviour = true;
    // One object up front, parked under the pool root.
    if (BaseUnitObject* first = MakeObject(pool)) {
        first->gameObject()->SetParent(gameObject(), true);
        pool._free.push_back(first);
    }
}

BaseUnitObject* PrefabObjectPoolManager::MakeObject(PrefabObjectPool& pool) {
    // Both callers get here only with _templateBehaviour set, which InitPool does after its
    // dynamic_cast succeeded and Purge undoes, so the static cast matches the real type.
    auto* templateAsset = static_cast<Platform::TemplateAsset*>(pool._templateAsset.get());
    GameObject* clone = templateAsset->Instantiate().Get();
    BaseUnitObject* object = clone ? clone->GetComponent<BaseUnitObject>() : nullptr;
    if (object == nullptr) {
        // The template changed under us (Instantiate has said so when it is gone).
        if (clone) clone->GetScene().Destroy(clone->Ref());
        return nullptr;
    }
    // Set before OnInit so the hook can read it; GiveBackByObject later finds the pool by it.
    object->AssetId = pool.AssetId;
    object->OnInit(nullptr);
    return object;
}

BaseUnitObject* PrefabObjectPoolManager::TakeObject(PrefabObjectPool& pool) {
    if (!pool._templateBehaviour) return nullptr;
    pool.DropDestroyedObjects();
    pool._lastUseTime = Now();
    BaseUnitObject* object = nullptr;
    if (pool._free.empty()) {
        object = MakeObject(pool);
        if (object == nullptr) return nullptr;
    } else {
        // Give-backs append and spawns take from the front, so the object that has waited longest
        // goes out first: after A and then B come back, A is next. The sweep above ensures that
        // Get() is not null here.
        object = pool._free.front().Get();
        pool._free.erase(pool._free.begin());
    }
    // The object is off the free list and on the used list before OnSpawn runs, so a hook that
    // asks for the same id gets a different object.
    pool._used.push_back(object);
    object->OnSpawn(nullptr);
    return object;
}

void PrefabObjectPoolManager::GiveBack(PrefabObjectPool& pool, BaseUnitObject& object) {
    pool._lastUseTime = Now();
    // Out of the used list before its hook runs, so that a hook giving the same object back
    // again finds nothing to do instead of going round in circles.
    auto at = std::find_if(pool._used.begin(), pool._used.end(),
                           [&](const auto& ref) { return ref.Get() == &object; });
    if (at == pool._used.end()) return;
    pool._used.erase(at);
    object.OnDeSpawn(nullptr);
    // Added only after the hook: during OnDeSpawn the object is in neither list, so a spawn made
    // from there cannot receive it half put away.
    pool._free.push_back(&object);
    object.gameObject()->SetParent(gameObject(), false);
}

void PrefabObjectPoolManager::DeSpawnAsync(const UnitData& handle) {
    PrefabObjectPool* pool = FindPoolOf(handle.AssetId);
    if (pool == nullptr) return;
    pool->DropDestroyedObjects();
    // The spawn number keeps an old handle from taking back someone else's object: if an object
    // went out as 7, came back and went out again as 12, handle 7 matches nothing.
    auto at = std::find_if(pool->_used.begin(), pool->_used.end(),
                           [&](const auto& ref) { return ref.Get()->SpawnId == handle.SpawnID; });
    if (at == pool->_used.end()) return;  // already given back, or never handed out
    GiveBack(*pool, *at->Get());
}

void PrefabObjectPoolManager::DeSpawnAsync(BaseUnitObject* object) {
    if (object == nullptr || !object->UnitData) return;
    // A copy: giving the object back must not depend on the handle it holds.
    const UnitData handle = *object->UnitData;
    DeSpawnAsync(handle);
}

void PrefabObjectPoolManager::DeSpawnSync(BaseUnitObject* object) {
    EngineLog::Error("请使用异步卸载DeSpawnAsync");
    GiveBackByObject(object);
}

void PrefabObjectPoolManager::Despawn(BaseUnitObject* object) {
    EngineLog::Error("请使用异步卸载DeSpawnAsync");
    GiveBackByObject(object);
}

// Matches by pointer instead of spawn number and logs when nothing fits. The object must still
// exist, because its asset id and name are read before any check of the lists.
void PrefabObjectPoolManager::GiveBackByObject(BaseUnitObject* object) {
    if (object == nullptr) return;
    PrefabObjectPool* pool = FindPoolOf(object->AssetId);
    const std::string name = object->gameObject()->Name();
    if (pool == nullptr) {
        EngineLog::Error("PrefabObjectPool: no pool of AssetID " + std::to_string(object->AssetId) + " for '" + name +
                         "'; nothing given back");
        return;
    }
    pool->DropDestroyedObjects();
    bool inUse = std::any_of(pool->_used.begin(), pool->_used.end(), [&](const auto& ref) { return ref.Get() == object; });
    // Giving back an object twice would put it in the free list twice and hand it out twice.
    if (!inUse) {
        EngineLog::Error("PrefabObjectPool: '" + name + "' of AssetID " + std::to_string(object->AssetId) +
                         " is not in use; nothing given back");
        return;
    }
    GiveBack(*pool, *object);
}

BaseUnitObject* PrefabObjectPoolManager::Spawn(int32_t assetId) {
    (void)assetId;
    RefuseSyncSpawn();
    return nullptr;
}

void PrefabObjectPoolManager::RefuseSyncSpawn() { EngineLog::Error("请勿使用同步生成对象写法"); }

// The object stays in use after a mismatch; the handle that SpawnAsync returns can still give it
// back.
void PrefabObjectPoolManager::LogKindMismatch(const BaseUnitObject& object) const {
    EngineLog::Error("PrefabObjectPool: '" + object.gameObject()->Name() + "' of AssetID " +
                     std::to_string(object.AssetId) + " is not the kind asked for; the caller gets none");
}

void PrefabObjectPoolManager::Update() {
    Platform::Host* host = Platform::Host::Current();
    if (host == nullptr) return;
    _countdown -= host->Time().deltaTime;
    if (_countdown > 0.0f) return;
    _countdown = ToggleTime;
    const double now = Now();
    for (size_t i = 0; i < _pools.size(); ++i) {
        PrefabObjectPool& pool = *_pools[i];
        pool.DropDestroyedObjects();
        // Idle time must exceed the limit: a pool last used at 100 s stays at 140 s and goes at
        // the first check after that.
        if (pool.Resident || !pool._used.empty() || now - pool._lastUseTime <= MAX_CLEAR_POOL_TIME) continue;
        Purge(pool);
        // This destroys the pool that the reference names and shifts the later ones down, so the
        // loop must not go on.
        _pools.erase(_pools.begin() + static_cast<std::ptrdiff_t>(i));
        // Another pool may be due as well: look again next frame.
        _countdown = 0.0f;
        return;
    }
}

// Called only when the used list is empty, so no object still handed out loses its pool.
void PrefabObjectPoolManager::Purge(PrefabObjectPool& pool) {
    for (const auto& ref : pool._free)
        if (BaseUnitObject* object = ref.Get()) object->gameObject()->GetScene().Destroy(object->gameObjectRef());
    pool._free.clear();
    // The pool's own pointer is reset only after this call, so the asset is still alive while the
    // source releases it.
    if (pool._templateAsset) AssetSource().ReleaseTemplate(pool._templateAsset.get());
    pool._templateAsset.reset();
    pool._templateBehaviour = false;
}

IPoolAssetSource& PrefabObjectPoolManager::AssetSource() {
    // Created on first need, so a source set before the first spawn is used from the start.
    // Setting a null source brings this default back.
    if (!_assetSource) _assetSource = std::make_shared<ResourcePoolAssetSource>();
    return *_assetSource;
}

double PrefabObjectPoolManager::Now() const {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Time().realtimeSinceStartup : 0.0;
}

}  // namespace QXGame
