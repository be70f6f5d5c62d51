/*
 * Creates scene objects from templates, resets and destroys them, and orders positions along one
 * axis. Instantiate works in the current host's scene and passes a new object through SetIdentity
 * before activating it, while Destroy goes through the object's own scene and needs no host.
 * Nothing is kept between calls.
 */
#include "core/tools/CUtilityMono.h"

#include "core/assets/PrefabObjectPoolManager.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"

namespace QXGame::CUtility::Mono {

using Platform::GameObject;
using Platform::GameObjectRef;
using Platform::Vec3;

// Only ever clears `valid`, so the caller must start it at true. An axis outside 0 to 2 gives 0.
float Detail::Axis(const Vec3& v, int axis, bool& valid) {
    switch (axis) {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        default: valid = false; return 0.0f;
    }
}

void Detail::Despawn(BaseUnitObject* unit) {
    if (auto* pools = PrefabObjectPoolManager::Instance()) pools->Despawn(unit);
}

GameObjectRef Instantiate(std::string_view templatePath, GameObjectRef parent) {
    if (templatePath.empty()) return {};
    Platform::Host* host = Platform::Host::Current();
    if (!host) {
        Platform::EngineLog::Error("CUtility.Mono.Instantiate: no host for " + std::string(templatePath));
        return {};
    }
    GameObjectRef clone = Platform::PrefabRegistry::Instantiate(host->Scene(), templatePath, parent);
    if (GameObject* object = clone.Get()) {
        SetIdentity(object);
        object->SetActive(true);
    }
    return clone;
}

void SetIdentity(GameObject* node) {
    if (!node) return;
    node->SetLocalPosition(Vec3::Zero());
    node->SetLocalEulerAngles(Vec3::Zero());
    node->SetLocalScale(Vec3::One());
}

void Destroy(GameObject* object) {
    if (object) object->GetScene().Destroy(object->Ref());
}

void SortVector3(std::vector<Vec3>& list, int axis, bool ascending) {
    if (axis < 0 || axis > 2) return;
    // Descending order swaps the operands rather than negating the result: equal keys then compare
    // false both ways, which std::stable_sort requires.
    std::stable_sort(list.begin(), list.end(), [axis, ascending](const Vec3& a, const Vec3& b) {
        bool valid = true;
        const float ka = Detail::Axis(a, axis, valid);
        const float kb = Detail::Axis(b, axis, valid);
        return ascending ? ka < kb : kb < ka;
    });
}

}  // namespace QXGame::CUtility::Mono
