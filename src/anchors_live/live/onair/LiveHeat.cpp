/*
 * Runs the number animations of a broadcast on tween timelines. A room's start values and the
 * icons flying in from skills and gifts are added to counters, and the counters are then emptied
 * into a heat bar that keeps growing from room to room. Counters and bar both hold two numbers:
 * _oldCount is what the screen shows now, _newCount is where the count is heading, so an amount
 * arriving in the middle of a count loses nothing of the earlier one. LiveHeatContent::Spawn has
 * to run before a broadcast, as it zeroes these numbers and registers the counters as fly targets.
 */
#include "anchors_live/live/onair/LiveHeat.h"

#include <algorithm>
#include <memory>
#include <string>

#include "anchors_live/AnchorModel.h"
#include "core/tools/GameAnimationManager.h"
#include "platform/media/Particles.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "ui/ProgressLiner.h"
#include "tables/AtlasID.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Sequence;
using Platform::Vec2;
using Platform::Vec3;
namespace Tweens = Platform::Tweens;

namespace {
constexpr std::string_view kLiveIconAtlas = AtlasID::LiveIcon;

// Kills the timeline where it stands and empties the handle, so numbers keep the value last shown
// and the next count starts from there.
void Stop(Sequence& s) {
    if (s.IsActive()) s.Kill();
    s = {};
}
// Differs from Stop in passing true to Kill, which asks for the timeline to be completed before it
// goes.
void CompleteAndStop(Sequence& s) {
    if (s.IsActive()) s.Kill(true);
    s = {};
}
}  // namespace

// The handle is captured by value, so the caller may drop or replace its own. A handle that is not
// active, such as one already killed, ends the wait at the first check.
Platform::WaitRequest UntilAnimationEnds(Sequence animation, Platform::CancellationToken token) {
    return Platform::Wait::Until([animation] { return !animation.IsActive() || animation.IsComplete(); }, std::move(token));
}

Sequence LivePulse(Sequence& running, GameObject& icon) {
    // Back to size first, so a pulse cut short does not leave the icon grown.
    if (running.IsActive()) running.Kill();
    icon.SetLocalScale(Vec3::One());
    running = GameAnimationManager::Zoom(icon, Vec3::One(), Vec3::One() * 1.1f, 0.15f);
    return running;
}

// The number of icons is only decoration: a count of 25 sends 10 icons and a count of 0 sends 1,
// yet the target gains the full count at the first landing.
Sequence LiveCounterFlight(Vec3 from, LiveData& target, const char* spriteName, std::int32_t count,
                           std::function<void()> first) {
    // Icons are still in the air after this returns, so the callbacks hold a reference they can
    // test instead of a bare pointer to a counter that may be destroyed by then.
    Platform::ComponentRef<LiveData> to(&target);
    RewardFlyData data;
    data.EffectID = LiveHeatContent::FlyEffectId;
    data.SpriteSizeDelta = {80.0f, 80.0f};
    data.FirstRewardCompleteAction = [to, count, first = std::move(first)] {
        if (first) first();
        if (LiveData* t = to.Get()) t->AddDataSequence(count);
    };
    data.EachRewardCompleteAction = [to](std::int32_t i) {
        if (LiveData* t = to.Get(); t && i % 3 == 0) t->TriggerIconSequence();
    };
    const std::int32_t icons = std::clamp(count, 1, LiveHeatContent::MaxFlyIcons);
    return RewardFlyManager::Instance().Fly(from, target.FlyTargetWorldPosition(), std::string(kLiveIconAtlas), spriteName, icons,
                                            std::move(data));
}

// ---- LiveData ----

void LiveData::Init() {
    Stop(_addDataSequence);
    _oldCount = _newCount = 0;
    if (Platform::Text* t = CountText.Get()) t->SetText("0");
    RewardFlyTargetManager::Instance().RegisterRewardFlyTarget(this);
    // Lets DeSpawn and OnDestroy unregister once between them, whichever comes first, and keeps
    // counters set up through InitSkillData, which never register, out of the manager.
    _registered = true;
}

void LiveData::InitSkillData(std::int32_t count) {
    Stop(_addDataSequence);
    _oldCount = _newCount = count;
    if (Platform::Text* t = CountText.Get()) t->SetText("+" + std::to_string(count));
}

// The shared path of adding and clearing. While the count runs, the step callback writes each
// shown value into _oldCount, so a restart continues from the number on screen: at 40 on the way
// to 100, adding 50 runs a new count from 40 to 150.
void LiveData::CountTo(std::int32_t target) {
    Stop(_addDataSequence);
    _newCount = target;
    Platform::Text* text = CountText.Get();
    // With no text there is nothing to animate, so the shown value jumps to the target and both
    // numbers agree at once.
    if (!text) {
        _oldCount = target;
        return;
    }
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(CountDelay);
    s.Append(GameAnimationManager::TextNumberChange(*text, _oldCount, _newCount, CountSeconds,
                                                    [this](std::int32_t v) { _oldCount = v; }));
    // Ties the timeline to this object, since the step callback above writes through a bare this
    // pointer.
    s.SetTarget(gameObjectRef());
    _addDataSequence = s;
}

// Adds to the target, not to the shown value, so amounts that arrive faster than the count can run
// still sum up correctly.
void LiveData::AddDataSequence(std::int32_t count) { CountTo(_newCount + count); }

// _newCount becomes 0 immediately while the display is still falling, so a caller that needs the
// old total must read NewCount before this call.
void LiveData::ClearDataSequence() { CountTo(0); }

void LiveData::TriggerIconSequence() {
    if (GameObject* icon = IconNode()) LivePulse(_triggerIconSequence, *icon);
}

void LiveData::DeSpawn() {
    Stop(_addDataSequence);
    Stop(_triggerIconSequence);
    if (_registered) RewardFlyTargetManager::Instance().UnRegisterRewardFlyTarget(this);
    _registered = false;
}

void LiveData::OnDestroy() {
    if (_registered) RewardFlyTargetManager::Instance().UnRegisterRewardFlyTarget(this);
    _registered = false;
}

Platform::Image* LiveData::IconImage() const { return Icon.Get(); }

GameObject* LiveData::IconNode() const {
    Platform::Image* i = Icon.Get();
    return i ? i->gameObject() : nullptr;
}

// Falls back to the counter's own position when it has no icon, so flights still have somewhere to
// start and land.
Vec3 LiveData::FlyTargetWorldPosition() {
    GameObject* icon = IconNode();
    return icon ? icon->Position() : gameObject()->Position();
}

// ---- LiveHeatProgress ----

void LiveHeatProgress::Spawn(std::int64_t targetHeatValue) {
    Stop(_addDataSequence);
    _oldCount = _newCount = 0;
    _targetHeatValue = targetHeatValue;
    if (Platform::Text* t = CountText.Get()) t->SetText("0");
    if (ProgressLiner* bar = progressLiner.Get()) bar->SetProgress(0.0f);
    if (GameObject* glow = Glow.Get()) {
        glow->SetLocalPosition(Vec3::Zero());
        glow->SetActive(false);
    }
    if (Platform::Text* t = TargetCountText.Get()) t->SetText(std::to_string(targetHeatValue));
}

void LiveHeatProgress::Show(std::int32_t value, float barLength) {
    _oldCount = value;
    // A target of 0 or less leaves the bar empty instead of dividing by it.
    const float fill = _targetHeatValue > 0 ? static_cast<float>(value) / static_cast<float>(_targetHeatValue) : 0.0f;
    if (ProgressLiner* bar = progressLiner.Get()) bar->SetProgress(fill);
    if (GameObject* glow = Glow.Get()) {
        const bool shown = fill >= GlowMinFill;
        glow->SetActive(shown);
        if (shown) {
            Vec3 p = glow->LocalPosition();
            // The fill passed to the bar may exceed 1, but the glow is held at the bar's end: 300
            // of 200 is a fill of 1.5 and the glow stays at the full length minus 1.
            p.x = std::min(fill, 1.0f) * barLength - 1.0f;
            glow->SetLocalPosition(p);
        }
    }
}

void LiveHeatProgress::AddDataSequence(std::int32_t count) {
    Stop(_addDataSequence);
    // Keeps summing over the rooms of a broadcast; Spawn is what sets it back to 0.
    _newCount += count;
    Platform::Text* text = CountText.Get();
    if (!text) {
        Show(_newCount, 0.0f);
        return;
    }
    // The bar's length is read when the count starts (a resized bar takes effect next count).
    auto barLength = std::make_shared<float>(0.0f);
    // The two callbacks share barLength through a pointer because one writes it when the delay is
    // over and the other reads it at each step, both after this method has returned.
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(LiveData::CountDelay);
    s.AppendCallback([this, barLength] {
        if (Platform::RectTransform* r = BarRect.Get()) *barLength = r->Size().x;
    });
    s.Append(GameAnimationManager::TextNumberChange(*text, _oldCount, _newCount, LiveData::CountSeconds,
                                                    [this, barLength](std::int32_t v) { Show(v, *barLength); }));
    s.SetTarget(gameObjectRef());
    _addDataSequence = s;
}

void LiveHeatProgress::TriggerIconSequence() {
    if (Platform::Image* icon = Icon.Get()) LivePulse(_triggerIconSequence, *icon->gameObject());
}

void LiveHeatProgress::PlayFullEffect() {
    // Tests the shown value rather than the target of the count, so the burst waits until the
    // number on screen has reached the goal. At a target of 1000 with 900 shown and 1100 pending,
    // nothing plays yet.
    if (_oldCount < _targetHeatValue) return;
    if (Platform::UIParticle* burst = FullEffect.Get()) {
        // Stopping first makes a burst that is still playing start over at the next landing.
        burst->Stop();
        burst->Play();
    }
}

void LiveHeatProgress::DeSpawn() {
    Stop(_addDataSequence);
    Stop(_triggerIconSequence);
}

// ---- LiveDataAdd ----

void LiveDataAdd::Build(GameObject& view) {
    namespace UIBuild = Platform::UIBuild;
    view.GetComponent<Platform::RectTransform>()->sizeDelta = {220.0f, 90.0f};
    UIBuild::Widget<Platform::Image>(view, "Background");
    auto* card = view.AddComponent<LiveDataAdd>();
    card->AnchorIcon = &UIBuild::Widget<Platform::Image>(view, "AnchorIcon");
    card->CharmCountText = &UIBuild::Widget<Platform::Text>(view, "CharmCountText");
    card->TalentCountText = &UIBuild::Widget<Platform::Text>(view, "TalentCountText");
    // The view is left hidden, and the card's Spawn switches it on when the pool hands it out.
    view.SetActive(false);
}

// ---- LiveHeatContent ----

void LiveHeatContent::Spawn(std::int64_t targetHeatValue) {
    for (const auto& d : liveDatas)
        if (LiveData* data = d.Get()) data->Init();
    if (LiveHeatProgress* p = Progress.Get()) p->Spawn(targetHeatValue);
}

// The card rises for 0.3 s, then the counters take the values, and after a hold of 0.5 s the card
// goes back to the pool, about 0.8 s in all. Without a pool or card area the card steps fall away,
// but the counters still receive their values.
Sequence LiveHeatContent::LiveDataAddSequence(const AnchorData& anchorData, std::int32_t charmCount,
                                              std::int32_t talentCount) {
    AttachParentPrefabPool* pool = Pool.Get();
    GameObject* area = CardArea.Get();
    LiveDataAdd* card = pool && area ? pool->Spawn<LiveDataAdd>(0, area) : nullptr;
    Sequence s = Tweens::NewSequence();
    if (card) {
        if (Platform::Image* i = card->AnchorIcon.Get())
            ImageExtension::SetSprite(*i, AtlasID::AnchorIcon, "Anchor_" + std::to_string(anchorData.GetAnchorType()));
        if (Platform::Text* t = card->CharmCountText.Get()) t->SetText(std::to_string(charmCount));
        if (Platform::Text* t = card->TalentCountText.Get()) t->SetText(std::to_string(talentCount));
        Platform::SetAnchoredPosition(*card->gameObject(), CardStart);
        s.Append(Tweens::LocalMoveY(*card->gameObject(), CardRiseY, 0.3f));
    }
    s.AppendCallback([this, charmCount, talentCount] {
        if (LiveData* charm = GetLiveData(LiveDataType::Charm)) {
            charm->TriggerIconSequence();
            charm->AddDataSequence(charmCount);
        }
        if (LiveData* talent = GetLiveData(LiveDataType::Talent)) {
            talent->TriggerIconSequence();
            talent->AddDataSequence(talentCount);
        }
    });
    s.AppendInterval(0.5f);
    // References again, because card or pool may be gone when the last callback runs. The 0 there
    // must stay the same pool index the card was spawned with.
    Platform::ComponentRef<LiveDataAdd> cardRef(card);
    Platform::ComponentRef<AttachParentPrefabPool> poolRef = Pool;
    s.AppendCallback([cardRef, poolRef] {
        if (LiveDataAdd* c = cardRef.Get())
            if (AttachParentPrefabPool* p = poolRef.Get()) p->DeSpawn(0, c);
    });
    s.SetTarget(gameObjectRef());
    _liveDataAddSequence = s;
    return s;
}

// Builds one flight per counter and starts the counters falling to 0 right away, on their own
// timelines outside the returned one. The bar gains heatCount, which weighs charm and talent by
// 0.7, so it is not the sum the counters were showing.
Sequence LiveHeatContent::ClearAllLiveDataToHeatDataSequence(std::int32_t heatCount) {
    Sequence s = Tweens::NewSequence();
    LiveHeatProgress* progress = Progress.Get();
    GameObject* heatIcon = progress && progress->Icon.Get() ? progress->Icon.Get()->gameObject() : nullptr;
    const Vec3 end = heatIcon ? heatIcon->Position() : gameObject()->Position();
    // Two flights arrive, the bar takes the room's heat once.
    auto added = std::make_shared<bool>(false);
    Platform::ComponentRef<LiveHeatProgress> bar = Progress;
    bool any = false;
    for (const auto& d : liveDatas) {
        LiveData* data = d.Get();
        if (!data) continue;
        RewardFlyData fly;
        fly.EffectID = FlyEffectId;
        fly.StartPositionRadius = 50.0f;
        fly.StartMoveOutRange = 30.0f;
        fly.SpriteSizeDelta = {80.0f, 80.0f};
        fly.FirstRewardCompleteAction = [added, bar, heatCount] {
            if (*added) return;
            *added = true;
            if (LiveHeatProgress* p = bar.Get()) p->AddDataSequence(heatCount);
        };
        fly.EachRewardCompleteAction = [bar](std::int32_t i) {
            if (LiveHeatProgress* p = bar.Get(); p && i % 3 == 0) {
                p->TriggerIconSequence();
                p->PlayFullEffect();
            }
        };
        // Read before ClearDataSequence below, which sets NewCount to 0 and would leave every
        // flight with a single icon.
        const std::int32_t icons = std::clamp(data->NewCount(), 1, MaxFlyIcons);
        Sequence flight = RewardFlyManager::Instance().Fly(data->FlyTargetWorldPosition(), end, std::string(kLiveIconAtlas), "icon_Heat",
                                                           icons, std::move(fly));
        // The first flight is appended and later ones join it, so they leave together instead of
        // one after the other.
        if (any) s.Join(flight);
        else s.Append(flight);
        any = true;
        data->ClearDataSequence();
    }
    s.SetTarget(gameObjectRef());
    _clearAllLiveDataToHeatDataSequence = s;
    return s;
}

// Returns the first counter of that type, or nullptr, which callers have to test.
LiveData* LiveHeatContent::GetLiveData(LiveDataType type) const {
    for (const auto& d : liveDatas)
        if (LiveData* data = d.Get(); data && data->GetLiveDataType() == type) return data;
    return nullptr;
}

void LiveHeatContent::DeSpawn() {
    for (const auto& d : liveDatas)
        if (LiveData* data = d.Get()) data->DeSpawn();
    CompleteAndStop(_liveDataAddSequence);
    CompleteAndStop(_clearAllLiveDataToHeatDataSequence);
    // Comes after the timelines above, so a count that completing them starts on the bar is
    // stopped as well.
    if (LiveHeatProgress* p = Progress.Get()) p->DeSpawn();
}

}  // namespace QXGame
