#pragma once
// The heat area of a running broadcast: the two counters (charm, talent) that a room's values
// and skills pour into, the pop-up card of a room's start values, and the heat bar the counters
// empty into. Every animation here is a tween timeline; callers await or stop what they get.
//
//   heat->Spawn(target);                                       // a broadcast starts
//   co_yield AwaitTween(heat->LiveDataAddSequence(anchor, charm, talent), token);
//   co_yield AwaitTween(heat->ClearAllLiveDataToHeatDataSequence(room->HeatCount()), token);
#include <cstdint>
#include <vector>

#include "anchors_live/live/LiveSceneData.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/Scheduler.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
class UIParticle;
}  // namespace Platform
class ProgressLiner;
struct AnchorData;

// Awaiting an on-air animation to its end (co_yield it): it completed, or it went (killed, or its
// target destroyed), or the token was cancelled, which the caller checks.
Platform::WaitRequest UntilAnimationEnds(Platform::Sequence animation, Platform::CancellationToken token);

// The 0.15 s icon pulse every on-air counter shares (40 % up to 1.1, 60 % back); a pulse still
// running is stopped first so the icon never drifts from its size.
Platform::Sequence LivePulse(Platform::Sequence& running, Platform::GameObject& icon);

// A number that counts towards what was poured into it; the heat area's counters are also where
// the flying icons land, found by their data type.
class LiveData : public Platform::Component, public IRewardFlyTarget {
public:
    static constexpr float CountDelay = 0.06f;
    static constexpr float CountSeconds = 0.45f;

    Platform::ComponentRef<Platform::Text> CountText;
    Platform::ComponentRef<Platform::Image> Icon;
    LiveDataType liveDataType = LiveDataType::None;

    // Counts 0 and a fly target (the heat area's counters).
    void Init();
    // Both counts = count, shown as "+count" (the skill banner's counters).
    void InitSkillData(std::int32_t count);
    // Restarts from the value shown now towards the old target plus count.
    void AddDataSequence(std::int32_t count);
    // Counts down from the value shown to 0.
    void ClearDataSequence();
    void TriggerIconSequence();
    void DeSpawn();

    Platform::Image* IconImage() const;
    Platform::GameObject* IconNode() const;
    LiveDataType GetLiveDataType() const { return liveDataType; }
    std::int32_t NewCount() const { return _newCount; }
    std::int32_t ShownCount() const { return _oldCount; }

    // IRewardFlyTarget: the key is the data type and cannot be set.
    std::int32_t CustomIndex() const override { return static_cast<std::int32_t>(liveDataType); }
    void SetCustomIndex(std::int32_t) override {}
    Platform::Component& FlyTargetComponent() override { return *this; }
    Platform::Vec3 FlyTargetWorldPosition() override;

protected:
    void OnDestroy() override;

private:
    void CountTo(std::int32_t target);
    std::int32_t _oldCount = 0;
    std::int32_t _newCount = 0;
    Platform::Sequence _addDataSequence;
    Platform::Sequence _triggerIconSequence;
    bool _registered = false;
};

// The heat bar with its target, the glow riding the bar's end and the burst once it is full.
class LiveHeatProgress : public Platform::Component {
public:
    // Below this fill the glow is hidden (it would sit on the bar's rounded start).
    static constexpr float GlowMinFill = 0.02f;

    Platform::ComponentRef<Platform::Image> Icon;
    Platform::ComponentRef<Platform::Text> CountText;
    Platform::ComponentRef<ProgressLiner> progressLiner;
    Platform::ComponentRef<Platform::Text> TargetCountText;
    Platform::ComponentRef<Platform::UIParticle> FullEffect;
    Platform::GameObjectRef Glow;
    // Its width is the bar's full length.
    Platform::ComponentRef<Platform::RectTransform> BarRect;

    void Spawn(std::int64_t targetHeatValue);
    void AddDataSequence(std::int32_t count);
    void TriggerIconSequence();
    void PlayFullEffect();
    void DeSpawn();

    std::int32_t ShownCount() const { return _oldCount; }
    std::int32_t NewCount() const { return _newCount; }
    std::int64_t TargetHeatValue() const { return _targetHeatValue; }

private:
    void Show(std::int32_t value, float barLength);
    std::int32_t _oldCount = 0;
    std::int32_t _newCount = 0;
    Platform::Sequence _addDataSequence;
    Platform::Sequence _triggerIconSequence;
    std::int64_t _targetHeatValue = 0;
};

// The pop-up card of a room's start values.
class LiveDataAdd : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<Platform::Text> CharmCountText;
    Platform::ComponentRef<Platform::Text> TalentCountText;
    Platform::ComponentRef<Platform::Image> AnchorIcon;

    void Spawn() override { gameObject()->SetActive(true); }
    void DeSpawn() override { gameObject()->SetActive(false); }
    // Builds a card view (the pool's template builder).
    static void Build(Platform::GameObject& view);
};

class LiveHeatContent : public Platform::Component {
public:
    static constexpr Platform::Vec2 CardStart{52.0f, 200.0f};
    static constexpr float CardRiseY = 95.0f;
    static constexpr std::int32_t MaxFlyIcons = 10;
    static constexpr std::int32_t FlyEffectId = 60101;

    Platform::ComponentRef<AttachParentPrefabPool> Pool;
    Platform::GameObjectRef CardArea;
    Platform::ComponentRef<LiveHeatProgress> Progress;
    // The charm counter and the talent counter.
    std::vector<Platform::ComponentRef<LiveData>> liveDatas;

    void Spawn(std::int64_t targetHeatValue);
    Platform::Sequence LiveDataAddSequence(const AnchorData& anchorData, std::int32_t charmCount, std::int32_t talentCount);
    // Both counters fly into the bar; the bar takes heatCount once, at the first landing.
    Platform::Sequence ClearAllLiveDataToHeatDataSequence(std::int32_t heatCount);
    LiveData* GetLiveData(LiveDataType type) const;
    void DeSpawn();

private:
    Platform::Sequence _liveDataAddSequence;
    Platform::Sequence _clearAllLiveDataToHeatDataSequence;
};

// The flight of an on-air counter's icons into another counter, as the banner and the gift
// cards send them: `count` icons (1 to 10), effect 60101, 80 x 80; the first landing runs
// `first` and then adds `count` to the target; every third landing pulses the target.
Platform::Sequence LiveCounterFlight(Platform::Vec3 from, LiveData& target, const char* spriteName, std::int32_t count,
                                     std::function<void()> first = {});

}  // namespace QXGame
