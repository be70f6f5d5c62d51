#pragma once
// Ready-made motions for items and buttons: bursts and jumps of collected items, a squash-and-
// stretch pop, homing flights stepped frame by frame, attention shakes and pulses, and feature
// icons flying into a button. Each recipe returns what it built (a sequence, or a routine for the
// frame-stepped flights) so the caller can chain, wait for or kill it.
//
//   ItemAnimation::DuangOut(*coin, Vec3::One(), [] { ... });
//   host.Scheduler().Start(ItemAnimation::IE_FlyToTargetTransform(coin, bag, {}, done));
//
// Durations are seconds, angles degrees, heights world units. Random draws come from the Host.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/assets/QXPoolObjectBase.h"
#include "platform/kernel/Scheduler.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"

namespace QXGame {

namespace Platform {
class Animator;
class Image;
}  // namespace Platform

// The feature icon that OnPlayFakeButtonEff flies into a button.
class FakeButton : public QXPoolObjectBase {
public:
    static constexpr int32_t AssetId = 10547;
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UIElement/FakeButton.prefab";

    Platform::ComponentRef<Platform::Image> icon;

    // Shows the icon "iconfeature_<id>" of the feature atlas.
    void Init(int32_t id);

    static void RegisterTemplate();
};

class ItemAnimation {
public:
    static constexpr float BurstOutMinHeight = 2.0f;
    static constexpr float BurstOutMaxHeight = 4.0f;
    static constexpr float CustomerDeliverMinHeight = 3.0f;
    static constexpr float CustomerDeliverMaxHeight = 5.0f;
    static constexpr float PlayerDeliverHeight = 2.0f;

    using Action = std::function<void()>;
    using Node = Platform::GameObject;

    static Platform::Sequence BurstOut(Node& node, Platform::Vec3 targetPos, Action onComplete);
    static Platform::Sequence DuangOut(Node& node, Platform::Vec3 defaultScale, Action onComplete = {});
    static Platform::Sequence CustomerDeliver(Node& node, Platform::Vec3 targetPos, Action onComplete);
    static Platform::Sequence PlayerDeliver(Node& node, Platform::Vec3 targetPos, Action onComplete);

    // Homes in on the target (plus offset), ever faster, shrinking in its last unit; runs
    // onCompleted the frame after it arrives. Ends quietly when either object goes.
    static Platform::Routine IE_FlyToTargetTransform(Platform::GameObjectRef node, Platform::GameObjectRef target,
                                                     Platform::Vec3 offset, Action onCompleted);
    // Thrown up and sideways, spinning, until it stops rising; then homes in on the destination.
    static Platform::Routine IE_FacilityTreasureAutoCollect(Platform::GameObjectRef node,
                                                            Platform::GameObjectRef destination, Action onComplete);

    // Bobs and turns without end (two top-level tweens).
    static void ItemUpDownAndRotate(Node& node);
    static Platform::Sequence ButtonShakeAnimation(Node& node, int times = 1, float shakeFrequency = 0.1f,
                                                   float shakeStrength = 6.0f, float shakeInterval = 0.7f);
    static Platform::Sequence ButtonScaleAnimation(Node& node, float zoomStrength = 0.2f, float shakeInterval = 0.8f);
    static void ButtonScaleAnimationLoop(Node& node, float zoomStrength = 0.2f, float shakeInterval = 0.8f);

    // One FakeButton per feature id, from spawn point k (the id's index) into the end point; each
    // fires triggerId on the controller as it lands. Ids without a spawn point are left out
    // (logged), so a short list of points never reads past its end.
    static Platform::Sequence OnPlayFakeButtonEff(const std::vector<int32_t>& featureIds, Node& parent,
                                                  Platform::Vec2 endPos, const std::vector<Platform::Vec3>& spawnPoints,
                                                  Platform::Animator* animator, int32_t triggerId);
    static Platform::Sequence OnTriggerButtonScale(Node& node, float scaleRate = 1.2f, float duration = 0.2f,
                                                   Action biggestAction = {}, float waitDuration = 0.0f);
    static Platform::Sequence UIMainFormBubbleAnimation(Node& bubble, float scaleSize, Platform::Sequence callerSequence,
                                                        float duration);
    static Platform::Sequence FloatAnimation(Node& node, float floatStrength);
    static Platform::Sequence UIFlyAnimation(Node& node, Platform::Vec3 beginPos, Platform::Vec3 endPos);
};

}  // namespace QXGame
