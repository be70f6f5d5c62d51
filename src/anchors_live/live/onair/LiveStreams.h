#pragma once
// The two streams that make a broadcast look live: an endless feed of viewer comments scrolling
// up the side, and a card for every gift a room's skill brings (at most two on screen). While
// cards are shown the feed is shortened so the two never overlap.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anchors_live/live/LiveSceneData.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/Scheduler.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}  // namespace Platform

// A random row id in [1, n) of a table of n rows, as the feed and the gift cards draw viewers and
// comments (so the row with id n is never drawn; one row always gives row 1).
std::int32_t LiveStreamDrawRowId(std::int32_t rowCount);
// A viewer's name drawn that way ("" without the table).
std::string LiveDrawWatchName();

class LiveCommentCell : public Platform::Component, public IObjectPrefab {
public:
    static constexpr const char* NameColor = "#77c1df";
    Platform::ComponentRef<Platform::Text> Text;
    Platform::GameObjectRef Parent;

    void SetComment(const std::string& viewerName, const std::string& content);
    void Spawn() override { gameObject()->SetActive(true); }
    void DeSpawn() override { gameObject()->SetActive(false); }
    static void Build(Platform::GameObject& view);
};

class LiveCommentContent : public Platform::Component {
public:
    // Top offsets of the feed area: no card, a card in slot 0, a card in slot 1.
    static constexpr float TopOffsetFree = -190.0f;
    static constexpr float TopOffsetSlot0 = -271.3f;
    static constexpr float TopOffsetSlot1 = -343.6f;
    static constexpr float ResizeSeconds = 0.5f;
    static constexpr float FeedSpeed = 2.0f;

    Platform::ComponentRef<AttachParentPrefabPool> Pool;
    // The feed area (stretched in its parent: its top offset is what the cards move).
    Platform::GameObjectRef Area;

    void CrazyComment();
    void StopComment();
    // Fits the feed to the card slots in use; with no list at once to the full height.
    void SetContentSize(const std::vector<std::int32_t>* usedSlotIndex);
    Platform::Sequence PlayCommentSequence(float speed);

    const std::vector<Platform::ComponentRef<LiveCommentCell>>& Cells() const { return _commentCellList; }
    float DefaultMaxHeight() const { return _defaultMaxHeight; }
    // The area's top offset (its rectangle's top edge against its parent's).
    float TopOffset() const;

protected:
    void OnDestroy() override;

private:
    Platform::Routine FeedLoop(Platform::CancellationToken token);
    void SetTopOffset(float top);
    std::vector<Platform::ComponentRef<LiveCommentCell>> _commentCellList;
    std::shared_ptr<Platform::CancellationSource> _cancellationTokenSource;
    Platform::Sequence _commentSequence;
    Platform::Tween _resize;
    float _defaultMaxHeight = 0.0f;
};

class LiveGiftCell : public Platform::Component, public IObjectPrefab {
public:
    static constexpr std::int32_t AvatarCount = 20;

    Platform::ComponentRef<Platform::Image> AvatarIcon;
    Platform::ComponentRef<Platform::Text> NameText;
    Platform::ComponentRef<Platform::Text> GiftDescription;
    Platform::ComponentRef<Platform::Image> GiftIcon;
    Platform::ComponentRef<Platform::Text> GiftCountText;

    void SetData(std::shared_ptr<LiveSkillData> liveSkillData);
    Platform::Sequence ShowSequence(float duration, float waitDuration);
    // The charm and talent flights to the heat area; `hideAction` at 0.5 s, `completeAction` at the end.
    Platform::Sequence RewardAndHideAnimation(const LiveRoomData& room, std::function<void()> hideAction,
                                              std::function<void()> completeAction);
    Platform::Sequence RewardSequence(LiveDataType liveDataType, const char* spriteName, std::int32_t count);
    const LiveSkillData* Skill() const { return _liveSkillData.get(); }

    void Spawn() override { gameObject()->SetActive(true); }
    void DeSpawn() override { gameObject()->SetActive(false); }
    static void Build(Platform::GameObject& view);

private:
    std::shared_ptr<LiveSkillData> _liveSkillData;
};

class LiveGiftContent : public Platform::Component {
public:
    static constexpr std::int32_t MaxSlots = 2;
    static constexpr float SlotGap = 10.0f;
    static constexpr float HideAfterSeconds = 0.5f;
    using SlotChangeAction = std::function<void(const std::vector<std::int32_t>&)>;

    Platform::ComponentRef<AttachParentPrefabPool> Pool;

    // Waits for a free slot, slides a card in, waits for the gift's effect routine (when given)
    // and the slide, then starts the card's reward animation and hands it over in `reward`.
    Platform::Routine AddGift_Async(LiveRoomDataPtr liveRoomData, std::shared_ptr<LiveSkillData> liveSkillData,
                                    SlotChangeAction slotChangeAction, Platform::RoutineHandle giftEffect,
                                    Platform::CancellationToken token, std::shared_ptr<Platform::Sequence> reward);
    // The lowest slot index not in use.
    std::int32_t GetSlotIndex() const;
    void AddSlotIndex(std::int32_t index);
    void RemoveSlotIndex(std::int32_t index);
    void Spawn() {}
    void DeSpawn();

    const std::vector<std::int32_t>& UsedSlots() const { return _usedSlotIndexList; }
    const std::vector<Platform::ComponentRef<LiveGiftCell>>& Cards() const { return _liveGiftCells; }

private:
    void Track(Platform::Sequence s);
    std::vector<Platform::ComponentRef<LiveGiftCell>> _liveGiftCells;
    std::vector<std::int32_t> _usedSlotIndexList;
    std::vector<Platform::Sequence> _sequences;
};

}  // namespace QXGame
