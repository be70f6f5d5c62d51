#pragma once
// The handle of one pooled spawn: made by the pool manager, kept by the requester to give the
// object back.
#include <cstdint>

#include "platform/kernel/SceneObject.h"

namespace QXGame {

class BaseUnitObject;

struct UnitData {
    // Asset id of the template.
    int32_t AssetId = 0;
    // This handle's identity: distinct for every handle alive at the same time.
    int32_t SpawnID = 0;
    // The object handed out for this request; weak, since the requester must not hold on to an
    // object it gave back (the pool may destroy it or hand it to someone else).
    Platform::ComponentRef<QXGame::BaseUnitObject> BaseUnitObject;
};

}  // namespace QXGame
