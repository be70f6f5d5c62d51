/*
 * Animates what the broadcast form shows while its rooms play. The skill content starts hidden; a
 * data skill then builds one sequence that opens the banner and flies its two counters to the heat
 * area, while a gift skill runs as a routine that waits for its particle effect to stop. Both work
 * under the same parent node and keep a handle, the banner's sequence or the pooled effect, which
 * DeSpawn uses to end them early. The room marks are pooled cells rebuilt on each Spawn, and the
 * skip button forwards clicks to an action set from outside.
 */
#include "anchors_live/live/onair/LiveOnAirWidgets.h"

#include <string>
#include <tuple>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/live/onair/LiveHeat.h"
#include "anchors_live/skills/AnchorSkillManager.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/data/UserProxy.h"
#include "platform/media/Particles.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/effects/ParticlePrefab.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Sequence;
using Platform::Vec3;
namespace Tweens = Platform::Tweens;

// ---- the skill banner ----

void LiveDataSkillCell::StopParticles() {
    for (const auto& p : Particles)
        if (Platform::UIParticle* particle = p.Get()) particle->Stop();
}

// Leaves the content, the gift host and the banner inactive; DataSkillSequence and GiftSkillTask
// each switch on the nodes they need.
void LiveSkillContent::Spawn() {
    gameObject()->SetActive(false);
    if (LiveGiftSkillCell* gift = GiftSkillCell.Get()) gift->gameObject()->SetActive(false);
    if (LiveDataSkillCell* cell = liveDataSkillCell.Get()) {
        cell->gameObject()->SetActive(false);
        if (AnchorSpineComponent* figure = cell->AnchorSpine.Get()) {
            figure->Init(false);
            figure->Spawn();
        }
        cell->StopParticles();
    }
}

// Ends a banner that is still running and clears the raw anchor pointer, so ShownAnchor stops
// reporting the last skill's anchor.
void LiveSkillContent::DeSpawn() {
    if (LiveDataSkillCell* cell = liveDataSkillCell.Get()) {
        if (AnchorSpineComponent* figure = cell->AnchorSpine.Get()) figure->DeSpawn();
        if (cell->_sequence.IsActive()) cell->_sequence.Kill(true);
        cell->_sequence = {};
        cell->StopParticles();
        cell->_anchorData = nullptr;
    }
    // GiftSkillTask drops this handle once its effect has stopped, so one still held here belongs
    // to an effect that was cut short.
    if (_giftEffect) PrefabObjectPoolManager::Instance()->DeSpawnAsync(*_giftEffect);
    _giftEffect.reset();
}

// Fills the banner at once, at the call, and returns the animation: particles, 0.5 s of opening,
// the icon trigger, a 0.2 s pause, then the counter flights. Without a banner cell the sequence is
// empty and no node is touched.
Sequence LiveSkillContent::DataSkillSequence(const LiveRoomData& liveRoomData, const LiveSkillData& liveSkillData,
                                             std::int32_t charmCount, std::int32_t talentCount) {
    LiveDataSkillCell* cell = liveDataSkillCell.Get();
    Sequence s = Tweens::NewSequence();
    if (!cell) return s;
    gameObject()->SetActive(true);
    cell->gameObject()->SetActive(true);
    AnchorData* anchor = liveRoomData.LiveAnchorData ? liveRoomData.LiveAnchorData->AnchorData : nullptr;
    cell->_anchorData = anchor;
    LiveData* charm = cell->LiveDataCharm.Get();
    LiveData* talent = cell->LiveDataTalent.Get();
    if (charm) charm->InitSkillData(charmCount);
    if (talent) talent->InitSkillData(talentCount);
    if (Platform::Image* icon = cell->SkillIcon.Get(); icon && liveSkillData.drAnchorSkill)
        AnchorSkillManager::SetSkillIcon(*icon, *liveSkillData.drAnchorSkill, anchor ? anchor->GetDRAnchor() : nullptr,
                                         liveRoomData.LiveSceneData ? liveRoomData.LiveSceneData->DrLiveScene() : nullptr);
    if (AnchorSpineComponent* figure = cell->AnchorSpine.Get(); figure && anchor)
        figure->LoadSpine(anchor->GetAnchorTypeName(), anchor->GetSelectClothesPathID(), {});

    GameObject* mask = cell->Mask.Get();
    GameObject* background = cell->BackGroundImage.Get();
    // The tweens below name just their end values, so a banner left open by the previous skill
    // must first be put back to its closed pose.
    if (mask) Platform::SetAnchoredPosition(*mask, LiveDataSkillCell::MaskStart);
    if (background) background->SetLocalScale(Vec3::Zero());
    const std::int32_t rarity = anchor ? anchor->GetRairityType() : 0;
    // The callbacks run later, when the cell may be gone, so they hold a reference and resolve it
    // again instead of keeping the pointer.
    Platform::ComponentRef<LiveDataSkillCell> cellRef(cell);
    s.AppendCallback([cellRef, rarity] {
        LiveDataSkillCell* c = cellRef.Get();
        // Rarity counts from 1 and the list from 0: rarity 3 plays Particles[2]. Rarity 0, which
        // also stands for a missing anchor, or one beyond the list plays nothing.
        if (!c || rarity < 1 || rarity > static_cast<std::int32_t>(c->Particles.size())) return;
        if (Platform::UIParticle* p = c->Particles[static_cast<size_t>(rarity - 1)].Get()) p->Play();
    });
    if (mask) s.Append(Tweens::AnchorPos(*mask, LiveDataSkillCell::MaskEnd, 0.5f));
    if (background) {
        // Join runs beside the step appended last. That is the mask's slide if there is one;
        // without it the scaling needs a place of its own.
        if (mask) s.Join(Tweens::LocalScale(*background, 1.0f, 0.5f));
        else s.Append(Tweens::LocalScale(*background, 1.0f, 0.5f));
    }
    s.AppendCallback([cellRef] {
        if (LiveDataSkillCell* c = cellRef.Get()) {
            if (LiveData* d = c->LiveDataCharm.Get()) d->TriggerIconSequence();
            if (LiveData* d = c->LiveDataTalent.Get()) d->TriggerIconSequence();
        }
    });
    s.AppendInterval(0.2f);
    // Both flights at once, each from a banner counter to the heat area's counter of its type;
    // the banner's animation ends when both have landed.
    Platform::ComponentRef<LiveSkillContent> self(this);
    auto hide = [self] {
        LiveSkillContent* content = self.Get();
        if (!content) return;
        if (LiveDataSkillCell* c = content->liveDataSkillCell.Get()) c->gameObject()->SetActive(false);
        content->gameObject()->SetActive(false);
    };
    bool first = true;
    for (auto [from, type, sprite, count] : {std::tuple{charm, LiveDataType::Charm, "icon_Charm", charmCount},
                                             std::tuple{talent, LiveDataType::Talent, "icon_Talent", talentCount}}) {
        // Just the charm entry carries the hide action, so the banner is hidden once and not again
        // when the talent flight lands.
        std::function<void()> arrival = type == LiveDataType::Charm ? std::function<void()>(hide) : std::function<void()>();
        LiveData* target = RewardFlyTargetManager::Instance().GetRewardFlyTarget<LiveData>(static_cast<std::int32_t>(type));
        if (!from || !target) {
            // Nothing to fly to: the banner still goes away.
            if (arrival) s.AppendCallback(arrival);
            continue;
        }
        Sequence flight = LiveCounterFlight(from->FlyTargetWorldPosition(), *target, sprite, count, std::move(arrival));
        if (!flight.IsValid()) continue;
        // The first flight made takes the place after the pause and a second one joins it. If
        // charm had nothing to fly to, first is still true and the talent flight is appended
        // instead.
        if (first) s.Append(flight);
        else s.Join(flight);
        first = false;
    }
    s.SetTarget(gameObjectRef());
    // Kept so that DeSpawn can kill the banner while the caller holds the returned handle.
    cell->_sequence = s;
    return s;
}

// Spawns the effect, then sleeps on a shared flag that the particle's stop action sets. Without a
// gift asset id or a host it ends before showing anything.
Platform::Routine LiveSkillContent::GiftSkillTask(std::shared_ptr<LiveSkillData> liveSkillData,
                                                  Platform::CancellationToken token) {
    const std::int32_t assetId = liveSkillData && liveSkillData->DrLiveGift ? liveSkillData->DrLiveGift->PrefabAssetID : 0;
    LiveGiftSkillCell* host = GiftSkillCell.Get();
    if (assetId <= 0 || !host) co_return;
    gameObject()->SetActive(true);
    host->gameObject()->SetActive(true);
    // Shared between this routine and the spawn callback, since either may outlive the other. As a
    // flag it also keeps a result that arrives before the wait begins.
    auto stopped = std::make_shared<bool>(false);
    Platform::GameObjectRef hostRef = host->gameObjectRef();
    _giftEffect = PrefabObjectPoolManager::Instance()->SpawnAsync<UIParticlePrefab>(assetId, [stopped, hostRef](UIParticlePrefab* p) {
        // A missing effect asset counts as an effect that has finished.
        if (!p || !hostRef.IsAlive()) {
            *stopped = true;
            return;
        }
        GameObject& node = *p->gameObject();
        node.SetParent(hostRef.Get(), false);
        node.SetLocalPosition(Vec3::Zero());
        node.SetLocalScale(Vec3::One());
        node.SetLocalEulerAngles(Vec3::Zero());
        // Set before Play, so that even a very short effect cannot stop unnoticed and leave the
        // routine waiting.
        p->SetStopAction([stopped] { *stopped = true; });
        p->Play();
    });
    auto wait = Platform::Wait::Until([stopped] { return *stopped; }, token);
    co_yield std::move(wait);
    // On cancellation the handle stays in _giftEffect, where DeSpawn finds it and gives the effect
    // back.
    if (token.IsCancelled()) co_return;
    _giftEffect.reset();
    if (LiveGiftSkillCell* h = GiftSkillCell.Get()) h->gameObject()->SetActive(false);
    // The banner of a data skill may be showing meanwhile; the content stays for it.
    if (LiveDataSkillCell* c = liveDataSkillCell.Get(); !c || !c->gameObject()->ActiveSelf()) gameObject()->SetActive(false);
}

// ---- room marks ----

void LiveRoomSlotCell::Build(GameObject& view) {
    namespace UIBuild = Platform::UIBuild;
    view.GetComponent<Platform::RectTransform>()->sizeDelta = {40.0f, 40.0f};
    UIBuild::Widget<Platform::Image>(view, "Background");
    auto* cell = view.AddComponent<LiveRoomSlotCell>();
    UIBuild::Widget<Platform::Image>(view, "Tick");
    cell->tickImage = UIBuild::Node(view, "Tick").Ref();
    cell->tickImage->SetActive(false);
}

// Clears the old row first, so a repeated call replaces the marks instead of adding to them. If
// the pool yields no cell the row is simply shorter, and SetTick goes by the real length.
void LiveRoomSlotContent::Spawn(std::int32_t times, TextAnchor textAnchor) {
    DeSpawn();
    AttachParentPrefabPool* pool = Pool.Get();
    GameObject* row = Row.Get();
    if (!pool || !row) return;
    std::vector<LiveRoomSlotCell*> cells;
    for (std::int32_t i = 0; i < times; ++i) {
        LiveRoomSlotCell* cell = pool->Spawn<LiveRoomSlotCell>(0, row);
        if (!cell) break;
        // A pooled cell may come back with the tick of its last use still showing.
        if (GameObject* tick = cell->tickImage.Get()) tick->SetActive(false);
        cells.push_back(cell);
        _liveRoomSlotCells.emplace_back(cell);
    }
    UIUtility::Horizontal(cells, textAnchor, 0.0f);
}

// With five marks, 2 ticks the first three, 7 ticks all five and -1 none. Ticks are only added
// here; Spawn is what removes them.
void LiveRoomSlotContent::SetTick(std::int32_t times) {
    for (std::int32_t i = 0; i <= times && i < static_cast<std::int32_t>(_liveRoomSlotCells.size()); ++i)
        if (LiveRoomSlotCell* cell = _liveRoomSlotCells[static_cast<size_t>(i)].Get())
            if (GameObject* tick = cell->tickImage.Get()) tick->SetActive(true);
}

void LiveRoomSlotContent::DeSpawn() {
    if (AttachParentPrefabPool* pool = Pool.Get())
        for (const auto& c : _liveRoomSlotCells)
            if (LiveRoomSlotCell* cell = c.Get()) pool->DeSpawn(0, cell);
    _liveRoomSlotCells.clear();
}

// ---- skip button and company name ----

void LiveSkipButton::Awake() {
    if (!button.Get()) button = gameObject()->GetComponent<Platform::Button>();
    // The action is looked up at click time, so Init may come after Awake; a click before Init
    // does nothing.
    if (Platform::Button* b = button.Get()) b->onClick.AddListener([this] { OnClick(); });
}

void LiveSkipButton::OnClick() {
    if (_skipAction) _skipAction();
}

void LiveCompanyInfo::Init() {
    if (Platform::Text* t = name.Get()) t->SetText(UserProxy::UserName());
}

}  // namespace QXGame
