#pragma once
// The rest of the broadcast form's on-air widgets: the skill banner (a data skill's banner with
// the anchor's figure, a gift skill's full-screen effect), the row of room marks (also used by
// the scene-unlock form), the developers' skip button and the company name.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "anchors_live/live/LiveSceneData.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/UIUtility.h"
#include "platform/kernel/Scheduler.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
class UIParticle;
}  // namespace Platform
class AnchorSpineComponent;
class LiveData;
class UIParticlePrefab;
struct UnitData;

class LiveDataSkillCell : public Platform::Component {
public:
    static constexpr Platform::Vec2 MaskStart{-216.0f, -42.0f};
    static constexpr Platform::Vec2 MaskEnd{-264.9f, -133.6f};

    Platform::ComponentRef<LiveData> LiveDataCharm;
    Platform::ComponentRef<LiveData> LiveDataTalent;
    Platform::GameObjectRef BackGroundImage;
    Platform::ComponentRef<AnchorSpineComponent> AnchorSpine;
    Platform::GameObjectRef Mask;
    Platform::ComponentRef<Platform::Image> SkillIcon;
    // One per anchor rarity, in rarity order.
    std::vector<Platform::ComponentRef<Platform::UIParticle>> Particles;

    void StopParticles();
    const AnchorData* ShownAnchor() const { return _anchorData; }

private:
    friend class LiveSkillContent;
    Platform::Sequence _sequence;
    const AnchorData* _anchorData = nullptr;
};

// Host of a gift's full-screen effect.
class LiveGiftSkillCell : public Platform::Component {};

class LiveSkillContent : public Platform::Component {
public:
    Platform::ComponentRef<LiveDataSkillCell> liveDataSkillCell;
    Platform::GameObjectRef BackGroundImage;
    Platform::ComponentRef<LiveGiftSkillCell> GiftSkillCell;

    void Spawn();
    void DeSpawn();
    // The banner of a data skill; its first charm landing hides the banner again.
    Platform::Sequence DataSkillSequence(const LiveRoomData& liveRoomData, const LiveSkillData& liveSkillData,
                                         std::int32_t charmCount, std::int32_t talentCount);
    // The gift's full-screen effect, to the particle's end (or at once without an effect asset).
    Platform::Routine GiftSkillTask(std::shared_ptr<LiveSkillData> liveSkillData, Platform::CancellationToken token);

private:
    std::shared_ptr<UnitData> _giftEffect;
};

class LiveRoomSlotCell : public Platform::Component {
public:
    Platform::GameObjectRef tickImage;
    static void Build(Platform::GameObject& view);
};

// A row of marks, one per room; a room's tick shows once it is over.
class LiveRoomSlotContent : public Platform::Component {
public:
    Platform::ComponentRef<AttachParentPrefabPool> Pool;
    Platform::GameObjectRef Row;

    void Spawn(std::int32_t times, TextAnchor textAnchor);
    // Ticks every mark from 0 up to and including `times` that exists.
    void SetTick(std::int32_t times);
    void DeSpawn();
    const std::vector<Platform::ComponentRef<LiveRoomSlotCell>>& Cells() const { return _liveRoomSlotCells; }

private:
    std::vector<Platform::ComponentRef<LiveRoomSlotCell>> _liveRoomSlotCells;
};

class LiveSkipButton : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Button> button;
    void Init(std::function<void()> skipAction) { _skipAction = std::move(skipAction); }
    void OnClick();

protected:
    void Awake() override;

private:
    std::function<void()> _skipAction;
};

class LiveCompanyInfo : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> name;
    void Init();
};

}  // namespace QXGame
