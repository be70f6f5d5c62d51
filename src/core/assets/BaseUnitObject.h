#pragma once
// The behaviours every pooled object carries on its root. The pool calls the hooks as the object
// is made, taken out and put back; the manager argument is always nullptr (reach the manager
// through its singleton).
#include <cstdint>
#include <memory>

#include "core/assets/UnitData.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class PrefabObjectPoolManager;

class BaseUnitObject : public Platform::Component {
public:
    // Set by the pool when it makes the object.
    int32_t AssetId = 0;
    // Set by the manager at each spawn, after OnSpawn: inside OnSpawn they still name the
    // previous spawn.
    int32_t SpawnId = 0;
    std::shared_ptr<QXGame::UnitData> UnitData;

    // Once, right after the pool made the object.
    virtual void OnInit(PrefabObjectPoolManager* manager) { (void)manager; }
    // Each time the object is taken out.
    virtual void OnSpawn(PrefabObjectPoolManager* manager) { (void)manager; }
    // Each time the object is put back.
    virtual void OnDeSpawn(PrefabObjectPoolManager* manager) { (void)manager; }
};

// A pooled object that is inactive while it waits in the pool.
class ActivatablePoolPrefabBase : public BaseUnitObject {
public:
    // The object's placement node (in this engine the object itself), cached at OnInit.
    Platform::GameObject* CachedTransform() const { return m_CachedTransform; }

    void OnInit(PrefabObjectPoolManager* manager) override;
    void OnSpawn(PrefabObjectPoolManager* manager) override;
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;

protected:
    Platform::GameObject* m_CachedTransform = nullptr;
};

}  // namespace QXGame
