#pragma once
// The main missions on screen: the tracker MissionInfo (a form child of the home and business
// screens: the current mission with its progress; a tap claims it or goes where it is done, the
// task icon opens the training plan or the mission form) and MainMissionUI (10002: every
// mission of the current group, and the group's reward below: a training-plan outfit card or a
// row of rewards). The form is built when it opens; claims inside it refresh only what they touch.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "progression/missions/MissionCells.h"
#include "ui/ScaleDialog.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform
struct MainMissionData;
struct MainMissionGroupData;
class RedPoint;
class RewardItemShow;

class MissionInfo : public Platform::Component, public IUGUIChild {
public:
    enum class InfoState : std::int32_t { None = 0, Normal = 1, CanClaim = 2 };
    static constexpr std::int32_t TaskSoundId = 82014;

    Platform::Text* descriptionText = nullptr;
    Platform::Button* backgroundButton = nullptr;
    Platform::Image* backgroundImage = nullptr;
    Platform::Image* taskIcon = nullptr;
    Platform::Button* taskButton = nullptr;
    RedPoint* redPoint = nullptr;
    Platform::GameObjectRef particle;

    void OnInit() override {}
    void OnOpen() override;
    void OnUpdate(float, float) override {}
    void OnClose() override;

    void ChangeMission();
    void RefreshUI();
    void ClickMission();
    void ClickTask();
    MainMissionData* Shown() const { return _mainMissionData; }
    InfoState State() const { return _infoState; }

    // The tracker's nodes, "MissionInfo" under `parent`.
    static MissionInfo& Build(Platform::GameObject& parent);

private:
    MainMissionData* _mainMissionData = nullptr;
    InfoState _infoState = InfoState::None;
    bool _open = false;
};

// The group reward of a group of type 2: its rewards in a row and the claim.
class MainMissionNormalRewardGroup : public Platform::Component {
public:
    Platform::Text* countText = nullptr;
    Platform::Button* getButton = nullptr;
    Platform::Button* getButtonGray = nullptr;
    Platform::GameObjectRef content;
    std::vector<RewardItemShow*> cells;

    void Spawn(MainMissionGroupData& group);
    void Refresh();
    void Get();
    void DeSpawn();

private:
    MainMissionGroupData* _group = nullptr;
    std::vector<GameItemData> _shown;
    bool _listening = false;
};

// The group reward of a group of type 1: the training plan's outfit card, which claims it.
class MainMissionTrainingPlansUI : public Platform::Component {
public:
    static constexpr std::int32_t DescriptionKey = 104;
    // The strong guide onto the claimable outfit.
    static constexpr std::int32_t ClaimClothesGuideId = 15;
    Platform::Image* clothesImage = nullptr;
    Platform::Text* anchorName = nullptr;
    Platform::Button* clothesCard = nullptr;
    Platform::GameObjectRef pin;
    Platform::GameObjectRef particle;
    Platform::Text* countText = nullptr;
    Platform::Text* descriptionText = nullptr;

    void Spawn(MainMissionGroupData& group);
    void Refresh();
    // When the plan's reward can be claimed: the sparkle and the guide onto the outfit.
    void GuideCheck();
    void Reveal();
    void ClickCard();
    void DeSpawn();

private:
    void OnMainMissionChanged();

    MainMissionGroupData* _group = nullptr;
    std::int32_t _currentAnchorID = 0;
    Platform::Sequence _sequence;
    bool _listening = false;
};

class MainMissionUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Mission/MainMissionUI#10002.prefab";
    static constexpr std::int32_t CloseSoundId = 82000;
    static const MissionCellStyle CellStyle;

    MissionList list;
    MainMissionTrainingPlansUI* trainingPlans = nullptr;
    MainMissionNormalRewardGroup* normalRewards = nullptr;

    MainMissionUI();
    void RefreshUI();
    void OnCompleteScale() override;
    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    Platform::Sequence _sequence;
};

}  // namespace QXGame
