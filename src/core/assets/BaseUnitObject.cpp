/*
 * Switches a pooled object's root on when it is taken out and off when it is made or put back, so
 * it waits in the pool inactive.
 */
#include "core/assets/BaseUnitObject.h"

namespace QXGame {

void ActivatablePoolPrefabBase::OnInit(PrefabObjectPoolManager* manager) {
    (void)manager;
    gameObject()->SetActive(false);
    m_CachedTransform = gameObject();
}

void ActivatablePoolPrefabBase::OnSpawn(PrefabObjectPoolManager* manager) {
    (void)manager;
    gameObject()->SetActive(true);
}

void ActivatablePoolPrefabBase::OnDeSpawn(PrefabObjectPoolManager* manager) {
    (void)manager;
    gameObject()->SetActive(false);
}

}  // namespace QXGame
