#pragma once
// Pooled objects by asset id. A feature asks for an object of an asset id and gives it back when
// done; the manager keeps one pool per id, made on first use from the template the id names,
// hands out free objects before making new ones, and drops a pool (its free objects and its
// template) once nobody has used it for a while.
//
//   auto handle = PrefabObjectPoolManager::Instance()->SpawnAsync<RewardIcon>(30006, [](RewardIcon* icon) {...});
//   ...
//   PrefabObjectPoolManager::Instance()->DeSpawnAsync(*handle);
//
// Once given back, an object is gone for its requester: the next request of that id may get it.
//
// Purge timing: the check counts down on scaled game time (every ToggleTime seconds; a game
// speed of 0 stops it), while a pool's idleness is measured in real time since its last spawn,
// give-back or template load. At most one pool is dropped per frame; after a drop the next
// frame checks again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/BaseUnitObject.h"
#include "core/assets/PoolAssetSource.h"
#include "core/assets/UnitData.h"
#include "core/framework/MonoSingleton.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class PrefabObjectPoolManager : public MonoSingleton<PrefabObjectPoolManager> {
public:
    static constexpr float ToggleTime = 5.0f;
    static constexpr float MAX_CLEAR_POOL_TIME = 40.0f;

    class PrefabObjectPool {
    public:
        explicit PrefabObjectPool(int32_t assetId) : AssetId(assetId) {}

        int32_t AssetId;
        // Kept for the record: a new pool makes one object up front, not this many.
        int32_t PreLoadCount = 10;
        // A pool that is never dropped; nothing sets it today.
        bool Resident = false;

        bool HasTemplate() const { return _templateBehaviour; }
        bool HoldsTemplateAsset() const { return _templateAsset != nullptr; }
        const Platform::Asset* TemplateAsset() const { return _templateAsset.get(); }
        int32_t UsedCount() const { return static_cast<int32_t>(_used.size()); }
        int32_t FreeCount() const { return static_cast<int32_t>(_free.size()); }
        // Real time since start of the last spawn, give-back or template load.
        double LastUseTime() const { return _lastUseTime; }
        // "{template name} T{total}-U{used}:F{free}".
        std::string ToString() const;

    private:
        friend class PrefabObjectPoolManager;
        // Forgets objects that someone else destroyed: they can be neither handed out nor
        // given back.
        void DropDestroyedObjects();

        bool _templateBehaviour = false;
        std::string _templateName;
        std::shared_ptr<Platform::Asset> _templateAsset;
        double _lastUseTime = 0.0;
        std::vector<Platform::ComponentRef<BaseUnitObject>> _free;
        std::vector<Platform::ComponentRef<BaseUnitObject>> _used;
    };

    // Makes a handle and, when a success action is given, spawns at once and calls it with the
    // object (nullptr when the asset id has no usable template) before returning. Without a
    // success action nothing is spawned. T is the behaviour the template carries.
    template <typename T = BaseUnitObject>
    std::shared_ptr<UnitData> SpawnAsync(int32_t assetId, std::function<void(T*)> success = {}) {
        auto handle = MakeHandle(assetId);
        if (!success) return handle;
        BaseUnitObject* object = SpawnFor(handle);
        T* typed = object ? dynamic_cast<T*>(object) : nullptr;
        if (object && !typed) LogKindMismatch(*object);
        success(typed);
        return handle;
    }

    // Gives back the object of a handle; a handle whose object is not in use does nothing.
    void DeSpawnAsync(const UnitData& handle);
    // The same for the handle stored on the object.
    void DeSpawnAsync(BaseUnitObject* object);
    // Old spellings: logged, then the object is given back by itself.
    void DeSpawnSync(BaseUnitObject* object);
    void Despawn(BaseUnitObject* object);
    // Refused: objects are only spawned through SpawnAsync.
    BaseUnitObject* Spawn(int32_t assetId);
    template <typename T>
    T* SpawnSync(int32_t assetId) {
        (void)assetId;
        RefuseSyncSpawn();
        return nullptr;
    }

    // Where templates come from; the game's resource component unless replaced (tests).
    void SetAssetSource(std::shared_ptr<IPoolAssetSource> source) { _assetSource = std::move(source); }

    // The pool of an asset id, or nullptr.
    const PrefabObjectPool* FindPool(int32_t assetId) const;
    int32_t PoolCount() const { return static_cast<int32_t>(_pools.size()); }
    // Seconds of scaled time to the next purge check.
    float PurgeCountdown() const { return _countdown; }

    // The purge check; the engine calls it once per frame.
    void Update() override;

private:
    std::shared_ptr<UnitData> MakeHandle(int32_t assetId);
    BaseUnitObject* SpawnFor(const std::shared_ptr<UnitData>& handle);
    PrefabObjectPool& GetOrCreatePool(int32_t assetId);
    PrefabObjectPool* FindPoolOf(int32_t assetId);
    void InitPool(PrefabObjectPool& pool);
    BaseUnitObject* MakeObject(PrefabObjectPool& pool);
    BaseUnitObject* TakeObject(PrefabObjectPool& pool);
    void GiveBack(PrefabObjectPool& pool, BaseUnitObject& object);
    void GiveBackByObject(BaseUnitObject* object);
    void Purge(PrefabObjectPool& pool);
    IPoolAssetSource& AssetSource();
    double Now() const;
    void LogKindMismatch(const BaseUnitObject& object) const;
    static void RefuseSyncSpawn();

    // In creation order: the purge takes the first pool that may go.
    std::vector<std::unique_ptr<PrefabObjectPool>> _pools;
    float _countdown = ToggleTime;
    int32_t _nextSpawnId = 1;
    std::shared_ptr<IPoolAssetSource> _assetSource;
};

}  // namespace QXGame
