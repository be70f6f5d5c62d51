/*
 * Flies reward icons between two points of the float form and keeps the list of places they can
 * land. Fly turns world positions into the form's local space; GetFlySequence then takes elements
 * from a free list, gives each its own timed sequence and inserts them all into one master
 * sequence. The caller's actions sit in a state object shared by the callbacks, so they last as
 * long as the animation needs them. An element returns to the free list when its own sequence
 * completes or is killed.
 */
#include "ui/rewards/RewardFly.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/QXPoolObjectBase.h"
#include "core/tools/TransformExtension.h"
#include "core/tools/TransformUtility.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "ui/UGuiForm.h"
#include "ui/UIComponentExtend.h"
#include "ui/effects/ParticlePrefab.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::ComponentRef;
using Platform::GameObject;
using Platform::Sequence;
using Platform::Vec2;
using Platform::Vec3;
namespace Tweens = Platform::Tweens;
using Platform::Ease;

// ---- FlyElement ----

Platform::RectTransform* FlyElement::RectTransform() const { return GetComponent<Platform::RectTransform>(); }

void FlyElement::Spawn(int32_t prefabID, int32_t effectID) {
    // What it still holds goes back first: a second spawn must not strand a pooled object on it.
    DeSpawn();
    // Set both ways because elements are reused: one that last carried a pooled object has its
    // image hidden and must show it again for a plain flight.
    if (Platform::Image* i = image.Get()) i->gameObject()->SetActive(prefabID <= 0);
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    if (!pools) return;
    GameObject* self = gameObject();
    if (prefabID > 0) {
        // The returned handle is kept beside the object because DeSpawn gives the object back
        // through the handle, not through the component reference.
        _qxPoolObjectBaseUnitData = pools->SpawnAsync<QXPoolObjectBase>(prefabID, [&](QXPoolObjectBase* o) {
            if (!o) return;
            o->gameObject()->SetParent(self, false);
            TransformExtension::ResetOrigin(o->gameObject());
            qxPoolObjectBase = o;
        });
    }
    if (effectID > 0) {
        _uiParticlePrefabUnitData = pools->SpawnAsync<UIParticlePrefab>(effectID, [&](UIParticlePrefab* p) {
            if (!p) return;
            p->gameObject()->SetParent(self, false);
            TransformExtension::ResetOrigin(p->gameObject());
            // Drawn behind the icon.
            p->gameObject()->SetAsFirstSibling();
            _uiParticlePrefab = p;
        });
    }
}

void FlyElement::Play() {
    if (UIParticlePrefab* p = _uiParticlePrefab.Get()) p->Play();
}

// Gives back whatever handles are held, then clears both handles and references, so a second call
// finds nothing to return. Without a pool manager the handles are simply dropped.
void FlyElement::DeSpawn() {
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    if (pools && _uiParticlePrefabUnitData) pools->DeSpawnAsync(*_uiParticlePrefabUnitData);
    if (pools && _qxPoolObjectBaseUnitData) pools->DeSpawnAsync(*_qxPoolObjectBaseUnitData);
    _uiParticlePrefab = {};
    _uiParticlePrefabUnitData.reset();
    qxPoolObjectBase = {};
    _qxPoolObjectBaseUnitData.reset();
}

// ---- RewardFlyManager ----

void RewardFlyManager::Init(GameObject& parent) {
    // Starts the pool afresh under this node. The lists are emptied first, since their entries
    // belong to an earlier parent; the old nodes themselves are not destroyed here.
    _parent = parent.Ref();
    _flyElementList.clear();
    _all.clear();
    for (int32_t i = 0; i < PreMadeElements; ++i)
        if (FlyElement* e = MakeElement()) {
            e->_free = true;
            _flyElementList.emplace_back(e);
        }
}

// Builds a hidden node with an image child and records it in _all, but not in the free list: Init
// adds it there itself, while GetFlyElement hands it straight out. The image takes no raycasts, so
// flying icons do not block clicks. Returns null when the parent is gone.
FlyElement* RewardFlyManager::MakeElement() {
    GameObject* parent = _parent.Get();
    if (!parent) return nullptr;
    GameObject& node = *parent->GetScene().Create("FlyElement", parent->Ref()).Get();
    node.AddComponent<Platform::RectTransform>();
    auto* element = node.AddComponent<FlyElement>();
    GameObject& child = *parent->GetScene().Create("Image", node.Ref()).Get();
    child.AddComponent<Platform::RectTransform>();
    auto* img = child.AddComponent<Platform::Image>();
    img->raycastTarget = false;
    TransformExtension::ResetOrigin(&child);
    TransformExtension::ResetOrigin(&node);
    element->image = img;
    node.SetActive(false);
    _all.emplace_back(element);
    ++_made;
    return element;
}

// A parent already marked for destruction counts as gone, so a reopened float form is picked up
// here. Finding a new form runs Init, which also replaces the element pool; a mere position
// conversion can therefore trigger it.
GameObject* RewardFlyManager::FindParent() {
    if (GameObject* p = _parent.Get(); p && !p->IsPendingDestroy()) return p;
    if (!GameEntry::UI) return nullptr;
    UGuiForm* floatForm = UIComponentExtend::GetUIForm(*GameEntry::UI, UIFormType::UIFloatForm);
    if (!floatForm) return nullptr;
    Init(*floatForm->gameObject());
    return _parent.Get();
}

// Takes the oldest free element and makes a new one when none is left, so PreMadeElements is a
// starting stock and not a limit. The element comes back still hidden and reset; the caller sets
// its size, scale and position.
FlyElement* RewardFlyManager::GetFlyElement() {
    FlyElement* element = nullptr;
    // Elements destroyed with an old float form are skipped.
    while (!element && !_flyElementList.empty()) {
        element = _flyElementList.front().Get();
        _flyElementList.pop_front();
    }
    if (!element) element = MakeElement();
    if (!element) return nullptr;
    element->_free = false;
    if (GameObject* parent = _parent.Get()) element->gameObject()->SetParent(parent, false);
    TransformExtension::ResetOrigin(element->gameObject());
    return element;
}

// Hiding comes before the _free test, so a repeated call still hides the element. The test keeps
// it from entering the free list twice, which would hand the same element to two flights.
void RewardFlyManager::RecycleFlyElement(FlyElement* flyElement) {
    if (!flyElement) return;
    flyElement->gameObject()->SetActive(false);
    if (flyElement->_free) return;
    flyElement->DeSpawn();
    flyElement->_free = true;
    _flyElementList.emplace_back(flyElement);
}

// Goes by the active flag, so elements of a running flight that still wait for their start delay
// are left out.
std::vector<FlyElement*> RewardFlyManager::FlyingElements() const {
    std::vector<FlyElement*> out;
    for (const auto& ref : _all) {
        FlyElement* e = ref.Get();
        if (e && e->gameObject()->ActiveSelf()) out.push_back(e);
    }
    return out;
}

// The result is at least 1, which GetFlySequence relies on when it divides the circle by it. With
// a maxCount of 20, a count of 45 gives 20 and a count of 0 gives 1; with a maxCount of 0, a count
// of 500 gives 100.
int32_t RewardFlyManager::ElementCount(int32_t count, int32_t maxCount) {
    if (count < 1) return 1;
    const int32_t cap = maxCount >= 1 ? maxCount : RewardFlyData::DefaultMaxCount;
    return std::min(count, cap);
}

// Gives an empty list when min is above max, and the values in ascending order when there is no
// host to supply random numbers.
std::vector<int32_t> RewardFlyManager::GetRandomArray(int32_t min, int32_t max) {
    std::vector<int32_t> a;
    for (int32_t v = min; v <= max; ++v) a.push_back(v);
    Platform::Host* host = Platform::Host::Current();
    if (!host) return a;
    const int32_t n = static_cast<int32_t>(a.size());
    for (int32_t i = 0; i < n; ++i) std::swap(a[i], a[host->Random().Range(0, n)]);
    return a;
}

Vec2 RewardFlyManager::UIWorldPosToUiLocalPos(Vec3 worldPos) {
    return WorldPosToUiLocalPos(worldPos, TransformUtility::UGUICamera());
}

// Goes through screen space: the camera projects the point, then the float form's rectangle maps
// it to local. Without a float form the result is zero; Fly never uses that value, because
// GetFlySequence then finds no parent either and ends at once.
Vec2 RewardFlyManager::WorldPosToUiLocalPos(Vec3 worldPos, const Platform::Camera* myCamera) {
    const Vec3 screen = TransformUtility::WorldToScreenPoint(myCamera, worldPos);
    GameObject* floatForm = FindParent();
    Vec2 local{};
    if (floatForm) TransformUtility::ScreenPointToLocalPointInRectangle(*floatForm, {screen.x, screen.y}, local);
    return local;
}

namespace {

// What a flight must do whatever becomes of it: the first landing's action runs exactly once,
// at the first landing or, failing that, when the flight goes.
struct FlightState {
    RewardFlyData data;
    bool firstDone = false;
    void First() {
        if (firstDone) return;
        firstDone = true;
        if (data.FirstRewardCompleteAction) data.FirstRewardCompleteAction();
    }
};

}  // namespace

Sequence RewardFlyManager::GetFlySequence(Vec2 begin, Vec2 end, InitAction initAction, int32_t count,
                                          RewardFlyData data) {
    const int32_t n = ElementCount(count, data.MaxCount);
    auto state = std::make_shared<FlightState>();
    state->data = std::move(data);
    // With nowhere to draw, the actions still run in their usual order: first, each of the n
    // landings, then all. The caller gets an empty sequence.
    if (!FindParent()) {
        Platform::EngineLog::Error("RewardFly: no float form to fly in; the flight lands at once");
        state->First();
        if (state->data.EachRewardCompleteAction)
            for (int32_t i = 0; i < n; ++i) state->data.EachRewardCompleteAction(i);
        if (state->data.AllRewardCompleteAction) state->data.AllRewardCompleteAction();
        return {};
    }
    const RewardFlyData& d = state->data;
    // Each element gets its own slot of the circle in shuffled order, so neighbours in time do not
    // start side by side in a fixed pattern.
    const std::vector<int32_t> slots = GetRandomArray(0, n - 1);
    const float step = static_cast<float>(2.0 * std::numbers::pi / static_cast<double>(n));
    Platform::IRandom* random = Platform::Host::Current() ? &Platform::Host::Current()->Random() : nullptr;
    auto initShared = std::make_shared<InitAction>(std::move(initAction));

    Sequence master = Tweens::NewSequence();
    for (int32_t i = 0; i < n; ++i) {
        FlyElement* element = GetFlyElement();
        // A skipped element has no landing, so EachRewardCompleteAction is not called for its
        // index.
        if (!element) continue;
        GameObject& node = *element->gameObject();
        if (auto* rect = element->RectTransform()) rect->sizeDelta = d.SpriteSizeDelta;
        node.SetLocalScale(Vec3{0.5f, 0.5f, 0.5f});
        node.SetActive(false);
        Vec2 start = begin;
        const float radius = d.StartPositionRadius;
        if (radius > 0.0f && random) {
            const float slot = static_cast<float>(slots[static_cast<size_t>(i)]);
            // Slots are one unit wide and centred on whole numbers, so together they cover the
            // circle without overlap. With n = 4 a step is 90 degrees, and slot 1 draws an angle
            // from 45 to 135 degrees; with a radius of 50 the distance is 35 to 65. Sine goes to x
            // and cosine to y, so angle 0 points along positive y.
            const float t = random->Range(slot - 0.5f, slot + 0.5f);
            const float a = t * step;
            const float r = random->Range(0.7f * radius, 1.3f * radius);
            start = {begin.x + std::sin(a) * r, begin.y + std::cos(a) * r};
        }
        node.SetLocalPosition(Vec3{start.x, start.y, 0.0f});

        const ComponentRef<FlyElement> ref(element);
        Sequence s = Tweens::NewSequence();
        s.AppendInterval(StepDelaySeconds * static_cast<float>(i));
        // The element stays hidden until its delay has passed. Spawn must run before the
        // initializer, because it clears qxPoolObjectBase, which an initializer may want to dress.
        // The weak reference covers a float form destroyed in mid-flight.
        s.AppendCallback([ref, initShared, prefab = d.PrefabID, effect = d.EffectID] {
            FlyElement* e = ref.Get();
            if (!e) return;
            e->Spawn(prefab, effect);
            if (*initShared) (*initShared)(*e);
            e->gameObject()->SetActive(true);
        });
        s.Append(Tweens::LocalScale(node, 1.0f, PopSeconds).SetEase(Ease::OutBack, 10.0f));
        s.AppendCallback([ref] {
            if (FlyElement* e = ref.Get()) e->Play();
        });
        const float hop = d.StartMoveOutRange;
        if (hop > 0.0f) {
            // With a range of 50 the element rises 15 above its start, then drops to 65 below it,
            // and flies to the end from there.
            s.Join(Tweens::LocalMove(node, Vec3{start.x, start.y + 0.3f * hop, 0.0f}, RiseSeconds).SetEase(Ease::InSine));
            s.Append(Tweens::LocalMove(node, Vec3{start.x, start.y - 1.3f * hop, 0.0f}, FallSeconds).SetEase(Ease::OutSine));
        }
        s.Append(Tweens::LocalMove(node, Vec3{end.x, end.y, 0.0f}, FlightSeconds).SetEase(Ease::InSine));
        s.Join(Tweens::LocalScale(node, 0.6f, FlightSeconds).SetEase(Ease::InSine));
        s.AppendCallback([state, i] {
            // Element 0 has no delay and so lands first. If it could not be made, the master's
            // kill callback runs the first action instead.
            if (i == 0) state->First();
            if (state->data.EachRewardCompleteAction) state->data.EachRewardCompleteAction(i);
        });
        // Given back once, at its own end or when the flight is cut short: the master sequence
        // outlives its early elements, which may already fly in a later flight by then.
        auto recycle = [ref, given = std::make_shared<bool>(false)] {
            if (*given) return;
            *given = true;
            if (FlyElement* e = ref.Get()) RewardFlyManager::Instance().RecycleFlyElement(e);
        };
        s.OnComplete(recycle);
        s.OnKill(recycle);
        master.Insert(0.0f, s);
    }
    // Appended after all the inserts, so it runs when the last element is done: with 20 elements
    // and the hop, at 0.05 x 19 + 1.3 = 2.25 s.
    master.AppendCallback([state] {
        if (state->data.AllRewardCompleteAction) state->data.AllRewardCompleteAction();
    });
    master.OnKill([state] { state->First(); });
    return master;
}

Sequence RewardFlyManager::Fly(Vec3 beginWorldPosition, Vec3 endWorldPosition, InitAction initAction, int32_t count,
                               RewardFlyData data) {
    const Vec2 begin = UIWorldPosToUiLocalPos(beginWorldPosition);
    const Vec2 end = UIWorldPosToUiLocalPos(endWorldPosition);
    return GetFlySequence(begin, end, std::move(initAction), count, std::move(data));
}

Sequence RewardFlyManager::Fly(Vec3 beginWorldPosition, Vec3 endWorldPosition, std::string atlasName,
                               std::string spriteName, int32_t count, RewardFlyData data) {
    return Fly(
        beginWorldPosition, endWorldPosition,
        [atlasName = std::move(atlasName), spriteName = std::move(spriteName)](FlyElement& e) {
            if (Platform::Image* i = e.image.Get()) ImageExtension::SetSprite(*i, atlasName, spriteName, false);
        },
        count, std::move(data));
}

// ---- RewardFlyTargetManager ----

void RewardFlyTargetManager::DropDead() {
    // Entries hold plain pointers, so this has to run before any lookup follows one: a target
    // whose component has died must not be touched.
    std::erase_if(_rewardFlyTargetList, [](const Entry& e) { return !e.life.IsAlive(); });
}

// Null and repeated targets are ignored. Dead entries go first, or a new target created at a dead
// one's address would be taken for already registered. Order matters, as lookups return the first
// match.
void RewardFlyTargetManager::RegisterRewardFlyTarget(IRewardFlyTarget* target) {
    if (!target) return;
    DropDead();
    for (const Entry& e : _rewardFlyTargetList)
        if (e.target == target) return;
    _rewardFlyTargetList.push_back({target, ComponentRef<Platform::Component>(&target->FlyTargetComponent())});
}

// Compares the pointer without following it, and clears out dead entries in the same pass.
void RewardFlyTargetManager::UnRegisterRewardFlyTarget(IRewardFlyTarget* target) {
    std::erase_if(_rewardFlyTargetList, [&](const Entry& e) { return e.target == target || !e.life.IsAlive(); });
}

}  // namespace QXGame
