#pragma once
// The investment screen (form 10101, the form of GameState_Invest): level and point, the price
// of the next step, the progress bar with one marker per point, the road of two segments that
// preview what the next step brings, and the level-completion reward.
//
// One tap on "InvestButton" pays one step, then plays a StepSeconds animation with the input
// switched off (EventSystemTool): the road turns, the car drives along the bar. The investment
// itself is final at the tap; only its presentation waits. When the animation ends the point's
// reward flies (experience), the reward popup shows the level reward, or an event form opens.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "tables/TableTypes.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}  // namespace Platform

struct InvestData;
class ProgressLiner;
class UniversalRewardContent;
class DynamicCurrencyGroupHelper;

// One marker of the bar: a point of the level, completed or not.
class InvestRewardPoint : public Platform::Component, public IObjectPrefab {
public:
    static constexpr std::string_view CompletedSprite = "icon_node-completed";
    static constexpr std::string_view OpenSprite = "icon_node";

    Platform::ComponentRef<Platform::Image> image;

    void Refresh(bool isComplete);
    void ChangeToCompleteState() { Refresh(true); }
    bool IsComplete() const { return _complete; }

    void Spawn() override {}
    void DeSpawn() override {}

private:
    bool _complete = false;
};

enum class InvestRewardType : std::int32_t { None = 0, Exp = 1, Event = 2, CompleteEvent = 4 };

// One road segment: a building picture, the icon of what the step onto it brings, and effects
// (0 for a point, 1 for the level's end).
class InvestHighWay : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> buildingImage;
    Platform::ComponentRef<Platform::Image> rewardIcon;
    std::vector<Platform::GameObjectRef> effects;

    // A picture id above 0 changes the building picture; otherwise it is kept.
    void Refresh(InvestRewardType type, std::int32_t buildingId);
    InvestRewardType RewardType() const { return _type; }
    std::int32_t BuildingId() const { return _buildingId; }

private:
    InvestRewardType _type = InvestRewardType::None;
    std::int32_t _buildingId = 0;
};

// The bar of the current level with its markers and the car that drives along it.
class InvestProgress : public Platform::Component {
public:
    Platform::ComponentRef<AttachParentPrefabPool> pool;
    Platform::ComponentRef<ProgressLiner> progressLiner;
    Platform::GameObjectRef car;
    Platform::GameObjectRef barRect;
    Platform::GameObjectRef progressEffect;

    void Open(InvestData& data);
    void Close();
    void SetPercent(float percent);
    // The bar and car of one step, over `seconds` (the step was made already).
    void PlayStep(float seconds);

    const std::vector<InvestRewardPoint*>& Points() const { return _points; }
    std::int32_t ShownInvestTimes() const { return _investTimes; }
    float ProgressWidth() const { return _progressWidth; }

private:
    void EffectFollowCar();

    InvestData* _data = nullptr;
    std::vector<InvestRewardPoint*> _points;
    float _progressWidth = 0.0f;
    std::int32_t _investTimes = 0;
    std::int32_t _needIvestTimes = 1;
};

class InvestMainUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Invest/InvestMainUI#10101.prefab";
    static constexpr float AnimDuration = 1.5f;
    static constexpr std::int32_t buildingNum = 7;
    static constexpr float rotateEuler = 29.0f;
    static constexpr std::int32_t ClickSoundId = 82000;
    // The price turns red within this many frames of the cash falling below it.
    static constexpr std::int64_t PriceCheckFrames = 30;
    static constexpr Platform::Color AffordableColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Platform::Color ShortColor{1.0f, 0.30588236f, 0.30588236f, 1.0f};

    Platform::ComponentRef<DynamicCurrencyGroupHelper> currencyGroup;
    Platform::ComponentRef<InvestProgress> investProgress;
    Platform::ComponentRef<UniversalRewardContent> rewardContent;
    Platform::ComponentRef<Platform::Button> investButton;
    Platform::ComponentRef<Platform::Text> priceText;
    Platform::ComponentRef<Platform::Text> levelText;
    Platform::GameObjectRef rotatePoint;
    Platform::GameObjectRef rotate1;
    Platform::GameObjectRef rotate2;
    Platform::ComponentRef<InvestHighWay> investHighWay1;
    Platform::ComponentRef<InvestHighWay> investHighWay2;
    Platform::GameObjectRef carEffect;

    InvestMainUI();

    // The invest button's tap: pays and plays one step; with too little cash nothing happens.
    void OnClickInvest();
    void RefreshLevelText();
    void RefreshNeedCash();

    const std::vector<GameItemData>& CompleteReward() const { return _completeReward; }
    std::int32_t RotateTimes() const { return rotateTimes; }
    std::int64_t NeedCash() const { return needCash; }
    bool StepPlaying() const { return _stepPlaying; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void ResetRoad();
    void PreviewNextStep(InvestHighWay& highWay);
    void PlayStep();
    void OnStepAnimationEnd();
    void ShowReward(Platform::Vec3 from);
    void RefreshPriceColor();

    InvestData* _investData = nullptr;
    std::vector<GameItemData> _completeReward;
    std::int32_t upgradeExp = 0;
    std::int64_t needCash = 0;
    std::int32_t rotateTimes = 0;
    Platform::Sequence _sequence;
    bool _stepPlaying = false;
};

}  // namespace QXGame
