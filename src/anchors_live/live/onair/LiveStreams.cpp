/*
 * Runs the two moving streams of the broadcast: viewer comments that climb the feed area, and gift
 * cards that slide in, pay out and leave. The feed is one routine that adds a cell, moves the
 * whole stack up by one sequence, waits for it and repeats until its token is cancelled. Each gift
 * is a routine of its own that waits for a free row, shows its card, flies its counters to the
 * heat area and frees the row again. Cells and cards come from pools, and the list of used rows is
 * what gift routines share; StopComment and DeSpawn end the streams and return what is on screen.
 */
#include "anchors_live/live/onair/LiveStreams.h"

#include <algorithm>

#include "anchors_live/live/onair/LiveHeat.h"
#include "core/data/DataTableAccess.h"
#include "core/tools/DebugTool.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "tables/AtlasID.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Sequence;
using Platform::Vec2;
namespace Tweens = Platform::Tweens;
namespace UIBuild = Platform::UIBuild;

namespace {
constexpr std::string_view kLiveIconAtlas = AtlasID::LiveIcon;

// Without a current host there is no random source, and the lower bound is returned as a fixed
// result.
std::int32_t DrawInt(std::int32_t lo, std::int32_t hiExclusive) {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Random().Range(lo, hiExclusive) : lo;
}
Platform::RectTransform* RectOf(GameObject* node) { return node ? node->GetComponent<Platform::RectTransform>() : nullptr; }
}  // namespace

std::int32_t LiveStreamDrawRowId(std::int32_t rowCount) { return DrawInt(1, rowCount); }

// Gives an empty name when the table or the drawn row is missing, so callers can use the result
// unchecked.
std::string LiveDrawWatchName() {
    const auto* names = GameTable<DRLiveWatchName>();
    if (!names) return {};
    const DRLiveWatchName* row = names->GetDataRow(LiveStreamDrawRowId(names->Count()));
    return row ? row->Name : std::string();
}

// ---- comment cells ----

void LiveCommentCell::Build(GameObject& view) {
    auto* rect = view.GetComponent<Platform::RectTransform>();
    // Anchor and pivot sit in the bottom left corner, so a cell's y is the height of its lower
    // edge above the area's bottom. The feed's start position, stacking and removal test rely on
    // this.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.0f, 0.0f};
    auto* cell = view.AddComponent<LiveCommentCell>();
    cell->Text = &UIBuild::Widget<Platform::Text>(view, "Text");
    view.SetActive(false);
}

// Parent must be set first, because the area's width limits the text; without a parent the width
// is 0.
void LiveCommentCell::SetComment(const std::string& viewerName, const std::string& content) {
    Platform::Text* text = Text.Get();
    if (!text) return;
    Platform::RectTransform* parent = RectOf(Parent.Get());
    const float width = parent ? parent->Size().x : 0.0f;
    Platform::RectTransform* box = RectOf(text->gameObject());
    // The text is measured inside a box of the full width and the box is then cut to fit. In an
    // area 500 wide, text that prefers 320 gets a box of 320, and text that prefers 700 stays at
    // 500 with the height measured there.
    if (box) box->sizeDelta = {width, 40.0f};
    text->SetText(std::string("<color=") + NameColor + ">" + viewerName + "</color>: " + content);
    const Vec2 size{std::min(width, text->PreferredWidth()), text->PreferredHeight()};
    if (box) box->sizeDelta = size;
    // The cell takes the text's size because the feed reads the cell's own height when it stacks.
    if (Platform::RectTransform* own = RectOf(gameObject())) own->sizeDelta = size;
}

// ---- the comment feed ----

float LiveCommentContent::TopOffset() const {
    Platform::RectTransform* r = RectOf(Area.Get());
    if (!r) return 0.0f;
    // Height of the top edge relative to the anchor: at y 100 with height 400 and pivot 0.5 it is
    // 100 + 400 * 0.5 = 300.
    return r->AnchoredPosition().y + r->sizeDelta.y * (1.0f - r->pivot.y);
}

void LiveCommentContent::SetTopOffset(float top) {
    Platform::RectTransform* r = RectOf(Area.Get());
    if (!r) return;
    // The bottom edge stays where it is.
    const float delta = top - TopOffset();
    // Raising the top from 300 to 360 at pivot 0.5 turns height 400 into 460 and y 100 into 130;
    // the bottom is at -100 before and after.
    r->sizeDelta.y += delta;
    Vec2 p = r->AnchoredPosition();
    p.y += delta * r->pivot.y;
    r->SetAnchoredPosition(p);
}

// A null list snaps the area to its free size at once; a list, even an empty one, gets there by a
// tween. The list is read only during the call, so it need not outlive it.
void LiveCommentContent::SetContentSize(const std::vector<std::int32_t>* usedSlotIndex) {
    // An earlier resize has to go first, or two tweens would write the same edge.
    if (_resize.IsActive()) _resize.Kill();
    _resize = {};
    if (!usedSlotIndex) {
        SetTopOffset(TopOffsetFree);
        return;
    }
    auto used = [usedSlotIndex](std::int32_t slot) {
        return std::find(usedSlotIndex->begin(), usedSlotIndex->end(), slot) != usedSlotIndex->end();
    };
    // The lower row decides: with rows 0 and 1 in use, or row 1 alone, the target is
    // TopOffsetSlot1, since the card in row 1 keeps its place when row 0 empties.
    const float target = used(1) ? TopOffsetSlot1 : used(0) ? TopOffsetSlot0 : TopOffsetFree;
    _resize = Tweens::To([this] { return TopOffset(); }, [this](float v) { SetTopOffset(v); }, target, ResizeSeconds)
                  .SetTarget(gameObjectRef());
}

// Starts the feed, or restarts it: cancelling the previous token ends the old loop, so that two
// loops never feed the same list.
void LiveCommentContent::CrazyComment() {
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
    _cancellationTokenSource = std::make_shared<Platform::CancellationSource>();
    const Platform::CancellationToken token = _cancellationTokenSource->Token();
    if (Platform::Host* host = Platform::Host::Current()) host->Scheduler().StartWithToken(token, FeedLoop(token));
    SetContentSize(nullptr);
    // Read after the snap to the free size, so the removal limit belongs to the full area and does
    // not shrink when gift cards push the top edge down.
    if (Platform::RectTransform* r = RectOf(Area.Get())) _defaultMaxHeight = r->Size().y;
}

// One round per comment. The loop ends by itself when the pool or the area is gone or no cell can
// be spawned.
Platform::Routine LiveCommentContent::FeedLoop(Platform::CancellationToken token) {
    while (!token.IsCancelled()) {
        AttachParentPrefabPool* pool = Pool.Get();
        GameObject* area = Area.Get();
        if (!pool || !area) co_return;
        LiveCommentCell* cell = pool->Spawn<LiveCommentCell>(0, area);
        if (!cell) co_return;
        cell->Parent = area->Ref();
        _commentCellList.emplace_back(cell);
        std::string comment;
        if (const auto* comments = GameTable<DRLiveComment>())
            if (const DRLiveComment* row = comments->GetDataRow(LiveStreamDrawRowId(comments->Count()))) comment = row->Comment;
        cell->SetComment(LiveDrawWatchName(), comment);
        const float height = RectOf(cell->gameObject()) ? RectOf(cell->gameObject())->sizeDelta.y : 0.0f;
        // Starts the cell exactly its own height below the area's bottom, so it rises into view
        // from the edge.
        Platform::SetAnchoredPosition(*cell->gameObject(), {Platform::GetAnchoredPosition(*cell->gameObject()).x, -height});
        _commentSequence = PlayCommentSequence(FeedSpeed);
        // The wait gets its own handle, because StopComment clears the member while this routine
        // is suspended.
        Sequence running = _commentSequence;
        auto wait = UntilAnimationEnds(running, token);
        co_yield std::move(wait);
    }
}

// Walks from the newest cell, last in the list, to the oldest and gives each a resting place above
// the one before, 10 apart. Heights of 40 and 60 from the newest on give targets 10, 60 and 130.
// Going backwards also lets an entry be erased without shifting those still to be visited.
Sequence LiveCommentContent::PlayCommentSequence(float speed) {
    Sequence s = Tweens::NewSequence();
    float target = 10.0f;
    AttachParentPrefabPool* pool = Pool.Get();
    for (size_t n = _commentCellList.size(); n-- > 0;) {
        LiveCommentCell* cell = _commentCellList[n].Get();
        if (!cell) {
            _commentCellList.erase(_commentCellList.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        GameObject& node = *cell->gameObject();
        const float y = Platform::GetAnchoredPosition(node).y;
        // The lower edge has reached the limit, so nothing of the cell is left inside the full
        // area. It goes back to the pool and takes no room in the stack.
        if (y >= _defaultMaxHeight) {
            if (pool) pool->DeSpawn(0, cell);
            _commentCellList.erase(_commentCellList.begin() + static_cast<std::ptrdiff_t>(n));
            continue;
        }
        // A cell may still have a tween from the previous round, which would pull it towards its
        // old target.
        Tweens::Kill(node.Ref());
        // Speed 1 means 100 units per second. A new cell 40 high goes from -40 to 10, and a
        // settled one above it from 10 to 60: both travel 50 and take 0.5 s, so the stack moves as
        // one. A cell already past its target gets 0 seconds, not a negative time.
        const float seconds = std::max(0.0f, (target - y) / 100.0f / speed);
        s.Join(Tweens::AnchorPosY(node, target, seconds).SetEase(Platform::Ease::Linear));
        const Platform::RectTransform* r = RectOf(&node);
        target += (r ? r->sizeDelta.y : 0.0f) + 10.0f;
    }
    s.SetTarget(gameObjectRef());
    return s;
}

// Stops the movement before the cells go back, so that a reused cell is not still being moved by
// an old tween, then cancels the feed routine and the resize.
void LiveCommentContent::StopComment() {
    if (_commentSequence.IsActive()) _commentSequence.Kill();
    _commentSequence = {};
    if (AttachParentPrefabPool* pool = Pool.Get())
        for (const auto& c : _commentCellList)
            if (LiveCommentCell* cell = c.Get()) {
                Tweens::Kill(cell->gameObjectRef());
                pool->DeSpawn(0, cell);
            }
    _commentCellList.clear();
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
    _cancellationTokenSource.reset();
    if (_resize.IsActive()) _resize.Kill();
    _resize = {};
}

void LiveCommentContent::OnDestroy() {
    // FeedLoop uses this object's members each time it resumes, so it must not go on after the
    // object is destroyed.
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
}

// ---- gift cards ----

void LiveGiftCell::Build(GameObject& view) {
    auto* rect = view.GetComponent<Platform::RectTransform>();
    // Anchored at the top left: rows go down with negative y, and x equal to minus the width puts
    // the card just outside the left edge.
    rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
    rect->pivot = {0.0f, 1.0f};
    rect->sizeDelta = {420.0f, 62.3f};
    UIBuild::Widget<Platform::Image>(view, "Background");
    auto* cell = view.AddComponent<LiveGiftCell>();
    cell->AvatarIcon = &UIBuild::Widget<Platform::Image>(view, "AvatarIcon");
    cell->NameText = &UIBuild::Widget<Platform::Text>(view, "NameText");
    cell->GiftDescription = &UIBuild::Widget<Platform::Text>(view, "GiftDescription");
    cell->GiftIcon = &UIBuild::Widget<Platform::Image>(view, "GiftIcon");
    cell->GiftCountText = &UIBuild::Widget<Platform::Text>(view, "GiftCountText");
    view.SetActive(false);
}

void LiveGiftCell::SetData(std::shared_ptr<LiveSkillData> liveSkillData) {
    _liveSkillData = std::move(liveSkillData);
    const DRLiveGift* gift = _liveSkillData ? _liveSkillData->DrLiveGift : nullptr;
    if (Platform::Text* t = GiftDescription.Get()) t->SetText(gift ? gift->GiftName : std::string());
    // The gift's row id picks the sprite, so id 7 shows gift_7.
    if (Platform::Image* i = GiftIcon.Get(); i && gift) ImageExtension::SetSprite(*i, kLiveIconAtlas, "gift_" + std::to_string(gift->Id));
    if (Platform::Text* t = GiftCountText.Get()) t->SetText(std::to_string(_liveSkillData ? _liveSkillData->GiftCount : 0));
    if (Platform::Text* t = NameText.Get()) t->SetText(LiveDrawWatchName());
    const std::int32_t avatar = DrawInt(1, AvatarCount);
    if (Platform::Image* i = AvatarIcon.Get())
        ImageExtension::SetSprite(*i, AtlasID::LiveProfilePicture, "DefaultAvatar" + std::to_string(avatar));
}

// Slides from wherever the card stands to x 0, then holds it for waitDuration. Just x is animated;
// y is read back at each step, so the card stays in its row.
Sequence LiveGiftCell::ShowSequence(float duration, float waitDuration) {
    Sequence s = Tweens::NewSequence();
    GameObject& node = *gameObject();
    s.Append(Tweens::To([&node] { return Platform::GetAnchoredPosition(node).x; },
                        [&node](float x) { Platform::SetAnchoredPosition(node, {x, Platform::GetAnchoredPosition(node).y}); },
                        0.0f, duration)
                 .SetTarget(node.Ref()));
    s.AppendInterval(waitDuration);
    s.SetTarget(node.Ref());
    return s;
}

// Returns an invalid sequence when no counter of this type is registered as a target; the caller
// tests for that before inserting it.
Sequence LiveGiftCell::RewardSequence(LiveDataType liveDataType, const char* spriteName, std::int32_t count) {
    LiveData* target = RewardFlyTargetManager::Instance().GetRewardFlyTarget<LiveData>(static_cast<std::int32_t>(liveDataType));
    if (!target) return {};
    Platform::Image* icon = GiftIcon.Get();
    const Platform::Vec3 from = icon ? icon->gameObject()->Position() : gameObject()->Position();
    return LiveCounterFlight(from, *target, spriteName, count);
}

// Both flights start at time 0. The hide callback has its own fixed time and completeAction waits
// for the end of the whole sequence, so the row can be freed before the card is returned. Both
// callbacks are set even if neither flight exists.
Sequence LiveGiftCell::RewardAndHideAnimation(const LiveRoomData& room, std::function<void()> hideAction,
                                              std::function<void()> completeAction) {
    const float charmBuff = _liveSkillData ? _liveSkillData->CharmBuff : 0.0f;
    const float talentBuff = _liveSkillData ? _liveSkillData->TalentBuff : 0.0f;
    Sequence s = Tweens::NewSequence();
    Sequence charm = RewardSequence(LiveDataType::Charm, "icon_Heat", LiveFormula::BuffValue(charmBuff, room.BaseCharmCount));
    Sequence talent = RewardSequence(LiveDataType::Talent, "icon_Talent", LiveFormula::BuffValue(talentBuff, room.BaseTalentCount));
    if (charm.IsValid()) s.Insert(0.0f, charm);
    if (talent.IsValid()) s.Insert(0.0f, talent);
    s.InsertCallback(LiveGiftContent::HideAfterSeconds, std::move(hideAction));
    s.OnComplete(std::move(completeAction));
    s.SetTarget(gameObjectRef());
    return s;
}

// Finds the lowest row not in use: rows 0 and 2 give 1, row 1 alone gives 0. While fewer than
// MaxSlots rows are taken, the result stays below MaxSlots.
std::int32_t LiveGiftContent::GetSlotIndex() const {
    std::int32_t slot = 0;
    while (std::find(_usedSlotIndexList.begin(), _usedSlotIndexList.end(), slot) != _usedSlotIndexList.end()) ++slot;
    return slot;
}

void LiveGiftContent::AddSlotIndex(std::int32_t index) {
    // Duplicates are kept out because the list's size is what AddGift_Async compares with
    // MaxSlots.
    if (std::find(_usedSlotIndexList.begin(), _usedSlotIndexList.end(), index) == _usedSlotIndexList.end())
        _usedSlotIndexList.push_back(index);
}

void LiveGiftContent::RemoveSlotIndex(std::int32_t index) { std::erase(_usedSlotIndexList, index); }

// Lists a sequence so that DeSpawn can kill it, and lets it take itself off the list when killed.
// The core pointer serves only as an identity to compare.
void LiveGiftContent::Track(Sequence s) {
    if (!s.IsValid()) return;
    _sequences.push_back(s);
    const auto* core = s.Core().get();
    Platform::ComponentRef<LiveGiftContent> self(this);
    s.OnKill([self, core] {
        if (LiveGiftContent* c = self.Get())
            std::erase_if(c->_sequences, [core](const Sequence& q) { return q.Core().get() == core; });
    });
}

// Takes its arguments by value because it outlives the call that started it. The reward handle is
// written at the very end, so it keeps its old value if the routine stops earlier.
Platform::Routine LiveGiftContent::AddGift_Async(LiveRoomDataPtr liveRoomData, std::shared_ptr<LiveSkillData> liveSkillData,
                                                 SlotChangeAction slotChangeAction, Platform::RoutineHandle giftEffect,
                                                 Platform::CancellationToken token, std::shared_ptr<Sequence> reward) {
    Platform::ComponentRef<LiveGiftContent> self(this);
    {
        auto wait = Platform::Wait::Until(
            [self] { return !self.Get() || static_cast<std::int32_t>(self.Get()->_usedSlotIndexList.size()) < MaxSlots; }, token);
        co_yield std::move(wait);
    }
    // The content may have been destroyed during the wait, so self is tested before Pool, which is
    // one of its members.
    if (token.IsCancelled() || !self.Get() || !Pool.Get()) co_return;
    LiveGiftCell* card = Pool.Get()->Spawn<LiveGiftCell>(0, gameObject());
    if (!card) co_return;
    const Platform::ComponentRef<LiveGiftCell> cardRef(card);
    card->SetData(liveSkillData);
    _liveGiftCells.emplace_back(card);
    // There is no suspension between the end of the wait and this claim, so another waiting gift
    // cannot take the same row in between.
    const std::int32_t slot = GetSlotIndex();
    AddSlotIndex(slot);
    if (slotChangeAction) slotChangeAction(_usedSlotIndexList);

    Platform::RectTransform* rect = card->gameObject()->GetComponent<Platform::RectTransform>();
    const Vec2 size = rect ? rect->Size() : Vec2{};
    // Row 0 lies at y 0 and each further row one card height plus SlotGap lower. A card 420 wide
    // starts at x -420.
    const float rowY = -(size.y + SlotGap) * static_cast<float>(slot);
    const Vec2 hidden{-size.x, rowY};
    Platform::SetAnchoredPosition(*card->gameObject(), hidden);
    Sequence show = card->ShowSequence(0.5f, 1.0f);
    Platform::GameObjectRef cardNode = card->gameObjectRef();
    show.OnStart([cardNode, hidden] {
        if (GameObject* n = cardNode.Get()) Platform::SetAnchoredPosition(*n, hidden);
    });
    Track(show);

    // The slide-in is already set up while this waits for the full-screen effect, so the payout
    // begins after whichever of the two ends later.
    if (giftEffect) {
        Platform::Host* host = Platform::Host::Current();
        auto wait = Platform::Wait::Until([host, giftEffect] { return !host || !host->Scheduler().IsRunning(giftEffect); }, token);
        co_yield std::move(wait);
        if (token.IsCancelled()) co_return;
    }
    {
        auto wait = UntilAnimationEnds(show, token);
        co_yield std::move(wait);
        // A cancelled gift leaves its card and row listed, and DeSpawn clears them.
        if (token.IsCancelled()) co_return;
    }
    // The pointer from before the waits may be stale, so the card is resolved again.
    card = cardRef.Get();
    if (!self.Get() || !card || !liveRoomData) co_return;
    Platform::SetAnchoredPosition(*card->gameObject(), {0.0f, rowY});

    // Frees the row for the next waiting gift but only deactivates the card, which the reward
    // sequence still has as its target.
    auto hide = [self, cardRef, slot, slotChangeAction] {
        LiveGiftContent* c = self.Get();
        if (!c) return;
        c->RemoveSlotIndex(slot);
        if (slotChangeAction) slotChangeAction(c->_usedSlotIndexList);
        if (LiveGiftCell* g = cardRef.Get()) g->gameObject()->SetActive(false);
    };
    auto complete = [self, cardRef] {
        LiveGiftContent* c = self.Get();
        LiveGiftCell* g = cardRef.Get();
        if (!c || !g) return;
        const auto before = c->_liveGiftCells.size();
        std::erase_if(c->_liveGiftCells, [g](const auto& r) { return r.Get() == g; });
        // The card is returned only if it was still listed, so it does not go to the pool a second
        // time after DeSpawn has emptied the list.
        if (c->_liveGiftCells.size() != before)
            if (AttachParentPrefabPool* pool = c->Pool.Get()) pool->DeSpawn(0, g);
    };
    Sequence rewardAnimation = card->RewardAndHideAnimation(*liveRoomData, hide, complete);
    Track(rewardAnimation);
    if (reward) *reward = rewardAnimation;
}

void LiveGiftContent::DeSpawn() {
    // Killing a sequence runs the handler from Track, which erases from _sequences, so the loop
    // needs a copy.
    const std::vector<Sequence> snapshot = _sequences;
    for (Sequence s : snapshot) {
        DebugTool::Log("LiveGiftSequenceTag", [] { return std::string("Kill"); });
        if (s.IsActive()) s.Kill(true);
    }
    _sequences.clear();
    if (AttachParentPrefabPool* pool = Pool.Get())
        for (const auto& c : _liveGiftCells)
            if (LiveGiftCell* cell = c.Get()) pool->DeSpawn(0, cell);
    _liveGiftCells.clear();
    _usedSlotIndexList.clear();
}

}  // namespace QXGame
