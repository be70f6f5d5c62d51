#pragma once
// Reward icons that burst out where something was earned, hop, and fly into the counter that
// holds it. Every flight is drawn in the float form (10997): it hands its node to
// RewardFlyManager::Init when it is made; until then the manager looks for the open float form
// itself at the first flight.
//
//   RewardFlyData data;
//   data.FirstRewardCompleteAction = [] { GameItemManager::NotifyItem(GameItemType::Coin); };
//   RewardFlyManager::Instance().Fly(begin, end, AtlasID::GameItemIcon, "Coin", 12, std::move(data));
//
// Element i pops at 0.05 x i s (0.2 s), hops up (0.1 s) and down (0.6 s), flies to the end in
// 0.4 s and lands at 0.05 x i + 1.3 s (+ 0.6 s without the hop). The first landing runs
// FirstRewardCompleteAction, each landing EachRewardCompleteAction(i), and the end of the whole
// flight AllRewardCompleteAction. A flight killed before its first landing still runs
// FirstRewardCompleteAction (that is where counters announce their new amount); with no float
// form to fly in, the three actions run at once.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/Singleton.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"

namespace QXGame {

namespace Platform {
class Camera;
class Image;
class RectTransform;
}  // namespace Platform

class QXPoolObjectBase;
class UIParticlePrefab;
struct UnitData;

struct RewardFlyData {
    std::function<void()> AllRewardCompleteAction;
    std::function<void()> FirstRewardCompleteAction;
    std::function<void(int32_t)> EachRewardCompleteAction;
    Platform::Vec2 SpriteSizeDelta{100.0f, 100.0f};
    // > 0: each element shows a pooled object of this asset id instead of its image.
    int32_t PrefabID = 0;
    // > 0: each element carries a pooled UI particle of this asset id.
    int32_t EffectID = 0;
    // Most elements in one flight; 0 or less means DefaultMaxCount.
    int32_t MaxCount = 0;
    // Elements start on a ring of this radius (0.7 to 1.3 times) around the begin point.
    float StartPositionRadius = 50.0f;
    // Height of the hop before the flight; 0 or less: no hop.
    float StartMoveOutRange = 50.0f;

    static constexpr int32_t DefaultMaxCount = 100;
};

// One flying element: a node of the float form with an image child.
class FlyElement : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> image;
    Platform::ComponentRef<QXPoolObjectBase> qxPoolObjectBase;
    Platform::RectTransform* RectTransform() const;

    // Shows the image (prefabID <= 0) or a pooled object of prefabID; adds the pooled particle.
    void Spawn(int32_t prefabID, int32_t effectID);
    void Play();
    // Gives the pooled object and particle back and forgets them.
    void DeSpawn();

private:
    friend class RewardFlyManager;
    // Waiting in the manager's free list (so a second recycle only hides it).
    bool _free = false;
    std::shared_ptr<UnitData> _qxPoolObjectBaseUnitData;
    Platform::ComponentRef<UIParticlePrefab> _uiParticlePrefab;
    std::shared_ptr<UnitData> _uiParticlePrefabUnitData;
};

class RewardFlyManager : public Singleton<RewardFlyManager> {
public:
    static constexpr int32_t PreMadeElements = 20;
    static constexpr float StepDelaySeconds = 0.05f;
    static constexpr float PopSeconds = 0.2f;
    static constexpr float RiseSeconds = 0.1f;
    static constexpr float FallSeconds = 0.6f;
    static constexpr float FlightSeconds = 0.4f;

    using InitAction = std::function<void(FlyElement&)>;

    // The float form's node: every flight is laid out in its local space.
    void Init(Platform::GameObject& parent);
    bool HasParent() const { return _parent.IsAlive(); }
    Platform::GameObject* Parent() const { return _parent.Get(); }

    Platform::Sequence Fly(Platform::Vec3 beginWorldPosition, Platform::Vec3 endWorldPosition, InitAction initAction,
                           int32_t count = 1, RewardFlyData data = {});
    Platform::Sequence Fly(Platform::Vec3 beginWorldPosition, Platform::Vec3 endWorldPosition, std::string atlasName,
                           std::string spriteName, int32_t count = 1, RewardFlyData data = {});

    // A world position as a local point of the float form (through the UI camera).
    Platform::Vec2 UIWorldPosToUiLocalPos(Platform::Vec3 worldPos);
    Platform::Vec2 WorldPosToUiLocalPos(Platform::Vec3 worldPos, const Platform::Camera* myCamera);

    // The flight between two local points of the float form.
    Platform::Sequence GetFlySequence(Platform::Vec2 beginPosition, Platform::Vec2 endPosition, InitAction initAction,
                                      int32_t count, RewardFlyData data);
    // How many elements a flight of `count` shows.
    static int32_t ElementCount(int32_t count, int32_t maxCount);
    // min..max inclusive, shuffled.
    static std::vector<int32_t> GetRandomArray(int32_t min, int32_t max);

    FlyElement* GetFlyElement();
    void RecycleFlyElement(FlyElement* flyElement);
    int32_t FreeCount() const { return static_cast<int32_t>(_flyElementList.size()); }
    int32_t MadeCount() const { return _made; }
    // Elements out of the pool now (flying).
    std::vector<FlyElement*> FlyingElements() const;

private:
    friend class Singleton<RewardFlyManager>;
    RewardFlyManager() = default;
    FlyElement* MakeElement();
    // The float form: the node given to Init, or the open form 10997.
    Platform::GameObject* FindParent();

    Platform::GameObjectRef _parent;
    std::deque<Platform::ComponentRef<FlyElement>> _flyElementList;
    std::vector<Platform::ComponentRef<FlyElement>> _all;
    int32_t _made = 0;
};

// A place reward icons fly to, found by its key.
class IRewardFlyTarget {
public:
    virtual ~IRewardFlyTarget() = default;
    virtual int32_t CustomIndex() const = 0;
    virtual void SetCustomIndex(int32_t index) = 0;
    // The component that is the target (its life decides whether the target still exists).
    virtual Platform::Component& FlyTargetComponent() = 0;
    // Where the icons land, in world space.
    virtual Platform::Vec3 FlyTargetWorldPosition() { return FlyTargetComponent().gameObject()->Position(); }
};

// A counter of one currency: item flights of that currency land on its icon and pulse it.
class ICurrencyFlyTarget : public IRewardFlyTarget {
public:
    virtual void TriggerFlyPulse() = 0;
};

class RewardFlyTargetManager : public Singleton<RewardFlyTargetManager> {
public:
    void RegisterRewardFlyTarget(IRewardFlyTarget* target);
    void UnRegisterRewardFlyTarget(IRewardFlyTarget* target);
    // The first registered target that is a T with this key (targets whose object died are
    // skipped and dropped).
    template <class T>
    T* GetRewardFlyTarget(int32_t customIndex) {
        DropDead();
        for (const Entry& e : _rewardFlyTargetList)
            if (T* t = dynamic_cast<T*>(e.target); t && e.target->CustomIndex() == customIndex) return t;
        return nullptr;
    }
    int32_t Count() {
        DropDead();
        return static_cast<int32_t>(_rewardFlyTargetList.size());
    }

private:
    friend class Singleton<RewardFlyTargetManager>;
    RewardFlyTargetManager() = default;
    struct Entry {
        IRewardFlyTarget* target;
        Platform::ComponentRef<Platform::Component> life;
    };
    void DropDead();
    std::vector<Entry> _rewardFlyTargetList;
};

}  // namespace QXGame
