/*
 * Runs the investment screen: a tap pays for one step, advances the InvestData at once and then
 * spends AnimDuration showing it on the bar and the road. InvestMainUI leads, holding the data
 * pointer from OnOpen to OnClose and telling InvestProgress and the two InvestHighWay segments
 * what to show. OnClickInvest leads to PlayStep, whose sequence ends in OnStepAnimationEnd, which
 * rearranges the road and calls ShowReward. The data is already one step ahead while the animation
 * runs, so the bar counts from its own _investTimes, and a finished level's reward comes from the
 * list kept in _completeReward.
 */
#include "business/invest/InvestMainUI.h"

#include <string>

#include "business/InvestProxy.h"
#include "core/audio/SoundExtension.h"
#include "core/tools/EventSystemTool.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/media/SoundComponent.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/AtlasID.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/ProgressLiner.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vec2;
using Platform::Vec3;
namespace UIBuild = Platform::UIBuild;

namespace {

// Nodes placed from the left edge of their parent, centred vertically.
void AnchorLeft(GameObject& node) {
    if (auto* r = node.GetComponent<RectTransform>()) r->anchorMin = r->anchorMax = {0.0f, 0.5f};
}

// Moves a node along its parent only; y is read back and kept.
void SetX(GameObject* node, float x) {
    if (!node) return;
    Vec2 at = Platform::GetAnchoredPosition(*node);
    at.x = x;
    Platform::SetAnchoredPosition(*node, at);
}

float GetX(GameObject* node) { return node ? Platform::GetAnchoredPosition(*node).x : 0.0f; }

// Turns relative to the present angle and leaves x and y alone, whereas SetZ sets an absolute
// angle and zeroes the other two.
void TurnZ(GameObject* node, float degrees) {
    if (!node) return;
    Vec3 e = node->LocalEulerAngles();
    e.z += degrees;
    node->SetLocalEulerAngles(e);
}

void SetZ(GameObject* node, float degrees) {
    if (node) node->SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

}  // namespace

// ---- InvestRewardPoint ----

void InvestRewardPoint::Refresh(bool isComplete) {
    // The state is stored even when there is no image, so IsComplete stays right without a
    // picture.
    _complete = isComplete;
    if (Platform::Image* i = image.Get())
        ImageExtension::SetSprite(*i, AtlasID::InvestMainUI, isComplete ? CompletedSprite : OpenSprite);
}

// ---- InvestHighWay ----

void InvestHighWay::Refresh(InvestRewardType type, std::int32_t buildingId) {
    _type = type;
    // OnStepAnimationEnd passes -1 to clear a segment's icon and effects while its building stays
    // in view. An id of 3 loads "Invest/Buiding3_mts_1024".
    if (buildingId > 0) {
        _buildingId = buildingId;
        if (Platform::Image* picture = buildingImage.Get())
            ImageExtension::SetBigSprite(*picture, "Invest/Buiding" + std::to_string(buildingId) + "_mts_1024");
    }
    // The type alone decides the icon and the effect. Exp and Event look the same here; None
    // leaves activeEffect at -1, which hides the icon and matches no index in the effects loop, so
    // every effect goes off.
    Platform::Image* icon = rewardIcon.Get();
    // Effect 0 marks a point, effect 1 the level's end.
    int activeEffect = -1;
    switch (type) {
        case InvestRewardType::Exp:
        case InvestRewardType::Event:
            if (icon) ImageExtension::SetSprite(*icon, AtlasID::InvestMainUI, "icon_event");
            activeEffect = 0;
            break;
        case InvestRewardType::CompleteEvent:
            if (icon) ImageExtension::SetSprite(*icon, AtlasID::InvestMainUI, "icon_gift");
            activeEffect = 1;
            break;
        case InvestRewardType::None: break;
    }
    if (icon) icon->gameObject()->SetActive(activeEffect >= 0);
    for (size_t i = 0; i < effects.size(); ++i)
        if (GameObject* e = effects[i].Get()) e->SetActive(static_cast<int>(i) == activeEffect);
}

// ---- InvestProgress ----

void InvestProgress::Open(InvestData& data) {
    // Opening again without a close in between must first give the old markers back to the pool,
    // or they would stay on the bar beside the new ones.
    Close();
    _data = &data;
    // Both counts are copied because PlayStep animates from the count on show, while the data has
    // moved on by then.
    _needIvestTimes = data.GetNeedInvestTimes();
    _investTimes = data.GetInvestTimes();
    const std::int32_t points = data.GetHasRewardCount();
    const std::int32_t completed = data.GetCompletePoint();
    const RectTransform* rect = barRect.Get() ? barRect.Get()->GetComponent<RectTransform>() : nullptr;
    _progressWidth = rect ? rect->Size().x : 0.0f;
    // The casts keep this from being an integer division, which would give 0 for a level under
    // way. With 3 of 10 steps made on a bar 800 wide, f is 0.3, the car stands at 240 and the
    // effect 10 behind it at 230.
    const float f = static_cast<float>(_investTimes) / static_cast<float>(_needIvestTimes);
    SetPercent(f);
    SetX(car.Get(), f * _progressWidth);
    if (GameObject* effect = progressEffect.Get()) {
        SetX(effect, f * _progressWidth - 10.0f);
        // Before the first step of a level the effect is hidden; PlayStep shows it when the count
        // reaches 1.
        effect->SetActive(_investTimes != 0);
    }
    // The end of the bar is the level's last point: it has no marker.
    AttachParentPrefabPool* markers = pool.Get();
    if (!markers || points < 1) return;
    // Markers divide the bar evenly: 5 points on a width of 800 give markers at 160, 320, 480 and
    // 640. Marker i lands at index i - 1 of _points, which PlayStep relies on, and the break on a
    // failed spawn keeps null pointers out of the list.
    for (std::int32_t i = 1; i < points; ++i) {
        InvestRewardPoint* point = markers->Spawn<InvestRewardPoint>(0, barRect.Get());
        if (!point) break;
        AnchorLeft(*point->gameObject());
        SetX(point->gameObject(), _progressWidth / static_cast<float>(points) * static_cast<float>(i));
        point->Refresh(i <= completed);
        _points.push_back(point);
    }
}

// Markers go back under template 0, the one Open spawned them from. Clearing _data also tells a
// bar tween that finishes later to leave the markers alone.
void InvestProgress::Close() {
    if (AttachParentPrefabPool* markers = pool.Get())
        for (InvestRewardPoint* point : _points) markers->DeSpawn(0, point);
    _points.clear();
    _data = nullptr;
}

void InvestProgress::SetPercent(float percent) {
    if (ProgressLiner* bar = progressLiner.Get()) bar->SetProgress(percent);
}

void InvestProgress::EffectFollowCar() { SetX(progressEffect.Get(), GetX(car.Get()) - 10.0f); }

// Expects the data to have made its step already and the bar not yet: from is the count on show
// and to is the one being driven towards. Two tweens of equal length run side by side, one for the
// fill and one for the car, and the car's end stores the new count.
void InvestProgress::PlayStep(float seconds) {
    if (!_data) return;
    const std::int32_t from = _investTimes;
    const std::int32_t to = from + 1;
    const float n = static_cast<float>(_needIvestTimes);
    const bool levelDone = to >= _needIvestTimes;
    // The tweens can outlast this component, so their callbacks go through a reference that is
    // checked on each use instead of a raw this.
    Platform::ComponentRef<InvestProgress> self(this);
    GameObject* barNode = progressLiner.Get() ? progressLiner.Get()->gameObject() : gameObject();
    // The tween runs over the step count and divides by n inside, so step 4 of 10 fills the bar
    // from 0.3 to 0.4.
    Platform::Tweens::FromTo(
        [self, n](float count) {
            if (InvestProgress* p = self.Get()) p->SetPercent(count / n);
        },
        static_cast<float>(from), static_cast<float>(to), seconds)
        .SetEase(Platform::Ease::Linear)
        .SetTarget(barNode->Ref())
        .OnComplete([self, levelDone] {
            InvestProgress* p = self.Get();
            if (!p || !p->_data) return;
            // A finished level empties the bar and reopens its markers, ready for the next one.
            // The data no longer describes that level, so this is decided from levelDone, fixed
            // when the step began.
            if (levelDone) {
                p->SetPercent(0.0f);
                for (InvestRewardPoint* point : p->_points) point->Refresh(false);
            } else if (p->_data->IsRewardPoint()) {
                // GetCompletePoint already includes the point just reached: with 2 completed, the
                // marker is index 1. The range check covers a count of 0 and a point that has no
                // marker.
                const std::int32_t index = p->_data->GetCompletePoint() - 1;
                if (index >= 0 && index < static_cast<std::int32_t>(p->_points.size()))
                    p->_points[static_cast<size_t>(index)]->ChangeToCompleteState();
            }
        });
    // The effect was hidden while the count was 0. It is placed behind the car before it is
    // switched on, so it does not appear at an old position.
    if (to == 1)
        if (GameObject* effect = progressEffect.Get()) {
            SetX(effect, GetX(car.Get()) - 10.0f);
            effect->SetActive(true);
        }
    GameObject* carNode = car.Get();
    // With no car there is no second tween to store the count, so it is stored here; otherwise the
    // next step would start from the same place again.
    if (!carNode) {
        _investTimes = levelDone ? 0 : to;
        return;
    }
    // Drives the car from where it stands to its share of the width: step 4 of 10 on 800 ends at
    // 320. The effect is moved in the same callback and so keeps its distance of 10.
    Platform::Tweens::To([self] { return GetX(self.Get() ? self.Get()->car.Get() : nullptr); },
                         [self](float x) {
                             if (InvestProgress* p = self.Get()) {
                                 SetX(p->car.Get(), x);
                                 p->EffectFollowCar();
                             }
                         },
                         _progressWidth * static_cast<float>(to) / n, seconds)
        .SetEase(Platform::Ease::Linear)
        .SetTarget(carNode->Ref())
        .OnComplete([self, levelDone, to] {
            InvestProgress* p = self.Get();
            if (!p) return;
            // The car returns to the left end and the count to 0, so the next PlayStep sees to ==
            // 1 and shows the effect again.
            if (levelDone) {
                SetX(p->car.Get(), 0.0f);
                if (GameObject* effect = p->progressEffect.Get()) {
                    SetX(effect, 0.0f);
                    effect->SetActive(false);
                }
                p->_investTimes = 0;
            } else {
                p->_investTimes = to;
            }
        });
}

// ---- InvestMainUI ----

InvestMainUI::InvestMainUI() {
    // The name has to match the one RegisterTemplate binds the button under, or taps would not
    // reach OnClickInvest.
    RegisterClick("InvestButton", [this] { OnClickInvest(); });
}

void InvestMainUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    if (DynamicCurrencyGroupHelper* currencies = currencyGroup.Get())
        currencies->InitCurrencyGroup({CurrencyStruct(GameItemType::Cash), CurrencyStruct(GameItemType::AnchorUpgradeExp),
                                       CurrencyStruct(GameItemType::Diamond)},
                                      50.0f);
    _investData = InvestProxy::InvestData();
    _stepPlaying = false;
    if (GameObject* effect = carEffect.Get()) effect->SetActive(false);
    // Without invest data the form stays open but empty; the methods that read the data check for
    // null as well.
    if (!_investData) return;
    if (InvestProgress* progress = investProgress.Get()) progress->Open(*_investData);
    RefreshLevelText();
    // The list is kept, not just shown: PlayStep pays from it after the data has moved to the next
    // level.
    _completeReward = _investData->GetCompleteReward();
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->OnOpen(_completeReward);
    // The price comes before the colour, since RefreshPriceColor compares the cash held with
    // needCash.
    RefreshNeedCash();
    RefreshPriceColor();
    ResetRoad();
}

void InvestMainUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (InvestProgress* progress = investProgress.Get()) progress->Close();
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->OnClose();
    // Killed before the input is given back, so that OnStepAnimationEnd does not run later on a
    // closed form. Rewards added in PlayStep are not affected, as they were granted at the tap.
    _sequence.Kill();
    // The animation's end would have given the input back; closed before it, the form does.
    if (_stepPlaying) EventSystemTool::EnableEventSystem();
    _stepPlaying = false;
    _investData = nullptr;
}

void InvestMainUI::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    Platform::Host* host = Platform::Host::Current();
    // Cash can change while the form is open, so the colour is polled, but only on every 30th
    // frame: twice a second at 60 frames a second.
    if (host && host->Time().frameCount % PriceCheckFrames == 0) RefreshPriceColor();
}

void InvestMainUI::RefreshPriceColor() {
    if (Platform::Text* text = priceText.Get())
        text->SetColor(GameItemManager::GetItemCount(GameItemType::Cash) >= needCash ? AffordableColor : ShortColor);
}

// The number after the dash is the point being worked on, one past those completed: level 3 with 2
// points done reads "3-3".
void InvestMainUI::RefreshLevelText() {
    if (!_investData) return;
    if (Platform::Text* text = levelText.Get())
        text->SetText(std::to_string(_investData->GetLevel()) + "-" + std::to_string(_investData->GetCompletePoint() + 1));
}

void InvestMainUI::RefreshNeedCash() {
    if (!_investData) return;
    needCash = _investData->GetNeedCash();
    if (Platform::Text* text = priceText.Get()) text->SetText(GameItemManager::ConversionNumToString(needCash));
}

// Puts the car on segment 1 with segment 2 one turn of rotateEuler ahead, at -29 degrees. PlayStep
// and OnStepAnimationEnd build on these angles and on rotateTimes being 0, so they are reset
// together.
void InvestMainUI::ResetRoad() {
    rotateTimes = 0;
    SetZ(rotatePoint.Get(), 0.0f);
    SetZ(rotate1.Get(), 0.0f);
    SetZ(rotate2.Get(), -rotateEuler);
    if (InvestHighWay* first = investHighWay1.Get()) first->Refresh(InvestRewardType::None, 1);
    if (InvestHighWay* second = investHighWay2.Get()) PreviewNextStep(*second);
}

// Shows what the step after the current one brings. With 10 steps needed and 9 made, the next one
// ends the level and gets the gift icon; other reward points, event points included, get Exp.
void InvestMainUI::PreviewNextStep(InvestHighWay& highWay) {
    if (!_investData) return;
    InvestRewardType type = InvestRewardType::None;
    if (_investData->NextIsRewardPoint())
        type = _investData->GetInvestTimes() + 1 == _investData->GetNeedInvestTimes() ? InvestRewardType::CompleteEvent
                                                                                     : InvestRewardType::Exp;
    // Pictures run from 1 to buildingNum and wrap. ResetRoad gives segment 1 picture 1, so
    // rotateTimes 0 previews 2, 5 previews 7 and 6 starts over with 1. The caller must raise
    // rotateTimes first.
    highWay.Refresh(type, (rotateTimes + 1) % buildingNum + 1);
}

void InvestMainUI::OnClickInvest() {
    // A second tap cannot come while a step plays (the input is off); a call from code waits too.
    if (!_investData || _stepPlaying) return;
    // Payment comes first; a refusal ends the tap before the sound, the input lock and the step.
    if (!_investData->UseInvestCash()) return;
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, ClickSoundId);
    PlayStep();
}

void InvestMainUI::PlayStep() {
    // This switch-off is paired with one switch-on, in OnStepAnimationEnd or in OnClose, and
    // _stepPlaying records that it is still owed.
    EventSystemTool::DisableEventSystem();
    _stepPlaying = true;
    _investData->Invest();
    if (_investData->IsRewardPoint()) {
        // Once Invest has run, a count of 0 on a reward point means the level was finished and
        // counting has started over.
        if (_investData->GetInvestTimes() == 0) {
            // Priced at the level just finished: the reward was computed before the step.
            for (const GameItemData& item : _completeReward) GameItemManager::AddItem(item);
        } else if (!_investData->IsEventPoint()) {
            // Kept in the member because ShowReward needs the same amount when the animation is
            // over.
            upgradeExp = _investData->GetAddExp();
            GameItemManager::AddItem(GameItemType::AnchorUpgradeExp, upgradeExp);
        }
        // The event point pays through its event form.
    }
    // The data has advanced, so this is already the price of the following step; its colour
    // follows at the next check in OnUpdate.
    RefreshNeedCash();
    if (InvestProgress* progress = investProgress.Get()) progress->PlayStep(AnimDuration);
    if (GameObject* effect = carEffect.Get()) effect->SetActive(true);
    Platform::ComponentRef<InvestMainUI> self(this);
    _sequence = Platform::Tweens::NewSequence();
    if (GameObject* turning = rotatePoint.Get()) {
        // The target is taken from the present angle, so the road keeps turning the same way.
        // After twelve steps it stands at 348 degrees and the thirteenth aims at 377, past a full
        // turn.
        Vec3 to = turning->LocalEulerAngles();
        to.z += rotateEuler;
        _sequence.Append(Platform::Tweens::LocalRotateBeyond360(*turning, to, AnimDuration).SetEase(Platform::Ease::Linear));
    } else {
        // Without a road to turn, the pause still puts the end callback AnimDuration later, in
        // time with the bar, and the input comes back as usual.
        _sequence.AppendInterval(AnimDuration);
    }
    _sequence.AppendCallback([self] {
        if (InvestMainUI* form = self.Get()) form->OnStepAnimationEnd();
    });
}

void InvestMainUI::OnStepAnimationEnd() {
    EventSystemTool::EnableEventSystem();
    _stepPlaying = false;
    // Label and data part at the tap, and only here does the label catch up, so the number changes
    // when the car arrives.
    RefreshLevelText();
    if (GameObject* effect = carEffect.Get()) effect->SetActive(false);
    // Raised before PreviewNextStep, which picks the building from it, and before the parity that
    // decides which segment plays which part.
    ++rotateTimes;
    // The segment just driven onto turns round to the front and previews the next step; the
    // one left behind is cleared.
    const bool odd = rotateTimes % 2 == 1;
    InvestHighWay* next = odd ? investHighWay1.Get() : investHighWay2.Get();
    InvestHighWay* cleared = odd ? investHighWay2.Get() : investHighWay1.Get();
    // Two turns back puts a holder from one step behind to one step ahead. After the first step
    // the road is at 29: holder 2, at -29, now shows at 0 under the car, and holder 1 goes from 29
    // to -29. The next step swaps the two.
    TurnZ(odd ? rotate1.Get() : rotate2.Get(), -2.0f * rotateEuler);
    if (next) PreviewNextStep(*next);
    Vec3 from{};
    if (cleared) {
        cleared->Refresh(InvestRewardType::None, -1);
        // The icon was just hidden, but its node still has its position, which is where the
        // experience flies from.
        if (Platform::Image* icon = cleared->rewardIcon.Get()) from = icon->gameObject()->Position();
    }
    ShowReward(from);
}

// Presents what PlayStep settled and does nothing when the step did not reach a reward point. Only
// the flying experience uses from.
void InvestMainUI::ShowReward(Vec3 from) {
    if (!_investData || !_investData->IsRewardPoint()) return;
    if (_investData->GetInvestTimes() == 0) {
        // The popup must get the old list before it is replaced by the next level's, which the
        // grid then shows and the next completion pays.
        GeneralRewardUI::Open(_completeReward);
        _completeReward = _investData->GetCompleteReward();
        if (UniversalRewardContent* grid = rewardContent.Get()) {
            grid->OnClose();
            grid->OnOpen(_completeReward);
        }
        return;
    }
    if (_investData->IsEventPoint()) {
        const InvestEventType type = _investData->GetEventType();
        if (!GameEntry::UI) return;
        UIComponentExtend::OpenUIForm(*GameEntry::UI, type == InvestEventType::TwoChooseOne ? UIFormType::InvestTwoChooseOneUI
                                                                                          : UIFormType::InvestDispatchUI);
        return;
    }
    GameItemManager::FlyItem(GameItemType::AnchorUpgradeExp, upgradeExp, from);
}

void InvestMainUI::RegisterTemplate() {
    FormTemplates::Register<InvestMainUI>(
        UIFormType::InvestMainUI, std::string(AssetPath),
        [](GameObject& root, InvestMainUI& form) {
            using namespace Platform;
            auto* rootRect = root.GetComponent<RectTransform>();
            if (!rootRect) rootRect = root.AddComponent<RectTransform>();
            rootRect->sizeDelta = {1080.0f, 1920.0f};

            GameObject& currencies = UIBuild::Node(root, "CurrencyGroup");
            currencies.GetComponent<RectTransform>()->sizeDelta = {1080.0f, 100.0f};
            form.currencyGroup = currencies.AddComponent<DynamicCurrencyGroupHelper>();
            form.levelText = &UIBuild::Widget<Text>(root, "LevelText", "1-1");

            // The road: two segments on turning holders, the second one step ahead.
            GameObject& turning = UIBuild::Node(root, "Road/RotatePoint");
            form.rotatePoint = turning.Ref();
            // Both segments share one layout. The order of the effect names matters: PointEffect
            // becomes index 0 and GiftEffect index 1, the numbers InvestHighWay::Refresh selects
            // by.
            auto segment = [&](const char* holder, const char* name) -> InvestHighWay& {
                GameObject& h = UIBuild::Node(turning, holder);
                GameObject& node = UIBuild::Node(h, name);
                auto& way = *node.AddComponent<InvestHighWay>();
                way.buildingImage = &UIBuild::Widget<Image>(node, "Building");
                way.rewardIcon = &UIBuild::Widget<Image>(node, "RewardIcon");
                for (const char* effect : {"PointEffect", "GiftEffect"}) {
                    GameObject& e = UIBuild::Node(node, effect);
                    e.SetActive(false);
                    way.effects.push_back(e.Ref());
                }
                return way;
            };
            form.investHighWay1 = &segment("Rotate1", "InvestHighWay1");
            form.investHighWay2 = &segment("Rotate2", "InvestHighWay2");
            form.rotate1 = turning.Find("Rotate1");
            form.rotate2 = turning.Find("Rotate2");
            GameObject& carEffect = UIBuild::Node(root, "Road/CarEffect");
            carEffect.SetActive(false);
            form.carEffect = carEffect.Ref();

            // The bar: markers and the car are placed from its left edge.
            GameObject& progressNode = UIBuild::Node(root, "InvestProgress");
            auto& progress = *progressNode.AddComponent<InvestProgress>();
            GameObject& barNode = UIBuild::Node(progressNode, "Bar");
            // InvestProgress::Open reads this width back, and the markers and the car's travel are
            // scaled to it.
            barNode.GetComponent<RectTransform>()->sizeDelta = {800.0f, 24.0f};
            auto& bar = *barNode.AddComponent<ProgressLiner>();
            UIBuild::Widget<Image>(barNode, "Track");
            barNode.Find("Track").Get()->GetComponent<RectTransform>()->sizeDelta = {800.0f, 24.0f};
            GameObject& fill = UIBuild::Node(barNode, "Fill");
            fill.AddComponent<Image>()->type = Image::Type::Filled;
            bar.progressBackGround = barNode.Find("Track");
            bar.progressImage = fill.Ref();
            GameObject& car = UIBuild::Node(barNode, "Car");
            car.AddComponent<Image>();
            // Anchored at the left edge, x = 0 is the start of the bar and x equal to its width is
            // the end, as the sums in InvestProgress assume.
            AnchorLeft(car);
            GameObject& effect = UIBuild::Node(barNode, "ProgressEffect");
            AnchorLeft(effect);
            effect.SetActive(false);
            auto& markers = UIBuild::Widget<AttachParentPrefabPool>(progressNode, "Pool");
            // The first template added has index 0, the index Open and Close pass to the pool.
            markers.AddTemplate("InvestRewardPoint", [](GameObject& view) {
                auto& point = *view.AddComponent<InvestRewardPoint>();
                point.image = view.AddComponent<Image>();
            });
            progress.pool = &markers;
            progress.progressLiner = &bar;
            progress.car = car.Ref();
            progress.barRect = barNode.Ref();
            progress.progressEffect = effect.Ref();
            form.investProgress = &progress;

            form.rewardContent = &UniversalRewardContent::Build(UIBuild::Node(root, "CompleteReward"), {700.0f, 160.0f},
                                                                CircleScrollAxis::Horizontal);

            auto& invest = UIBuild::Widget<Button>(root, "InvestButton");
            UIBuild::Widget<Image>(root, "InvestButton");
            UIBuild::Bind(root, "InvestButton", invest);
            form.investButton = &invest;
            form.priceText = &UIBuild::Widget<Text>(root, "InvestButton/PriceText", "0");
        },
        "InvestMainUI");
}

}  // namespace QXGame
