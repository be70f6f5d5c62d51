#pragma once
// The business scene: its manager spawns the pooled map (asset 40001) with one marker per
// building and the head-office marker. Markers show each building's state (hidden, locked,
// unlockable at a cash price, unlocked with level and staff) and its income as a rising "$"
// text, unlock buildings and open the building dialog; the company marker pays its click profit
// per tap and opens the company upgrade dialog.
//
// The scene (Constant::Scene::BusinessScene) is a root "BusinessScene" with the camera
// ("Main Camera", DragCamera2D inside the boundary box) and "BusinessManager"; the map arrives
// under the manager as "BusinessModule", its markers at "BusinessModule/Buildings/<BuildingType
// name>" and "BusinessModule/CompanyInfo" (the paths the finger hints name).
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "business/BusinessModel.h"
#include "core/assets/QXPoolObjectBase.h"
#include "core/framework/EventManager.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/scene/Bounds.h"
#include "platform/ui/Tween.h"

namespace QXGame {

namespace Platform {
class Camera;
class Image;
class Text;
}  // namespace Platform

class BusinessProxy;
struct UnifyMissionData;
class RedPoint;
struct UnitData;

// A running "$" text that rises from a start point and starts again each cycle, reading its
// amount anew; stopping completes the running one (its toast goes back) and it does not restart.
class RisingIncomeText {
public:
    using AmountFunc = std::function<std::int64_t()>;
    void Start(Platform::GameObject& startPoint, float rise, AmountFunc amount);
    void Stop();
    bool Running() const { return _running; }
    // Cycles started since Start (tests and the presenter read the texts on the map instead).
    std::int32_t Cycles() const { return _cycles; }
    // "$" and the short number.
    static std::string Text(std::int64_t amount);

private:
    void Cycle();
    Platform::GameObjectRef _startPoint;
    float _rise = 100.0f;
    AmountFunc _amount;
    Platform::Sequence _sequence;
    bool _running = false;
    std::int32_t _cycles = 0;
    // Each Start gets its own generation: a cycle ending after a restart does not chain twice.
    std::shared_ptr<int> _generation;
};

class BuildingInfo : public Platform::Component, public IQXPoolObjectChild {
public:
    enum class BuildingState : std::int32_t { None = 0, Lock = 1, CanUnlock = 2, Unlock = 3 };
    static constexpr float IncomeRise = 100.0f;

    // Set in the layout.
    BuildingType buildingType = BuildingType::None;
    Platform::Image* stateBackGround = nullptr;
    Platform::GameObjectRef lockIcon;
    Platform::GameObjectRef hammerIcon;
    Platform::Text* priceText = nullptr;
    Platform::Text* levelText = nullptr;
    Platform::Text* staffText = nullptr;
    Platform::Text* nameText = nullptr;
    RedPoint* redPoint = nullptr;
    Platform::GameObjectRef incomeStart;

    // What a record shows: Unlock once unlocked, CanUnlock when its investment target is met,
    // Lock when the player's level shows it, else None (hidden).
    static BuildingState StateOf(const BuildingData& data);

    BuildingState State() const { return _state; }
    BuildingData* Data() const { return _data; }
    const RisingIncomeText& IncomeText() const { return _incomeText; }

    void RefreshUI();
    // Level and staff texts.
    void RefreshUnlockUI();
    void OnClick();

    void OnInit(PrefabObjectPoolManager* manager) override;
    void OnSpawn(PrefabObjectPoolManager* manager) override;
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;
    void OnUpdate(float) override {}

private:
    void SwitchState(BuildingState state);
    std::string BadgePath() const;

    BusinessProxy* _business = nullptr;
    BuildingData* _data = nullptr;
    BuildingState _state = BuildingState::None;
    RisingIncomeText _incomeText;
    bool _badgeListening = false;
};

class CompanyInfo : public Platform::Component, public IQXPoolObjectChild {
public:
    static constexpr float IncomeRise = 300.0f;
    static constexpr std::int32_t ClickSoundId = 82000;
    // The first main mission asks for a tap on the company; once it is done the main-mission
    // guide takes over.
    static constexpr std::int32_t TapGuideMissionId = 1;
    static constexpr std::int32_t ClickMainMissionEnterIconGuide = 10;

    // The weak finger hint ClickCompany (GuideManager::RegisterWeaklyGuide on the picture, pivot
    // (0.5, 0.5), no camera, and DespawnWeeklyFingerGuide), installed by the guides; until then
    // no finger shows.
    static inline std::function<void(Platform::GameObject& target)> RegisterClickCompanyFinger;
    static inline std::function<void()> DespawnClickCompanyFinger;

    Platform::Image* companyImage = nullptr;
    Platform::GameObjectRef infoBackGround;
    Platform::GameObjectRef stateBackGroundButton;
    RedPoint* redPoint = nullptr;
    Platform::GameObjectRef incomeStart;

    void RefreshUI();
    // The tap on the picture or the info background: the click profit in cash.
    void OnClick_AreaButton();
    void OnClick_StateBackGroundButton();

    // Tap texts still rising.
    size_t TapTextCount() const { return _tapTexts.size(); }
    const RisingIncomeText& AutoIncomeText() const { return _autoText; }

    void OnInit(PrefabObjectPoolManager* manager) override;
    void OnSpawn(PrefabObjectPoolManager* manager) override;
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;
    void OnUpdate(float) override {}

    // The main mission watched for the tap guide, or nullptr.
    const UnifyMissionData* WatchedMission() const { return _watchedMission; }

private:
    void CheckTapGuide();
    void OnMainMissionRefresh();
    void ForgetTapGuide();

    BusinessProxy* _business = nullptr;
    CompanyData* _data = nullptr;
    UnifyMissionData* _watchedMission = nullptr;
    RisingIncomeText _autoText;
    bool _badgeListening = false;
    std::vector<std::shared_ptr<Platform::Sequence>> _tapTexts;
};

class BusinessModule : public QXPoolObjectBase {
public:
    static constexpr std::int32_t AssetId = 40001;
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/Business/BusinessModule.prefab";
    static constexpr float ShowDuration = 0.5f;
    static constexpr float ShowStagger = 0.06f;
    static constexpr float CameraSizeFrom = 10.68f;
    static constexpr float CameraSizeTo = 8.46f;

    Platform::GameObjectRef companyBackGround;
    // The scene's camera, handed over by the manager when the map arrives.
    Platform::Camera* mapCamera = nullptr;

    const std::vector<BuildingInfo*>& Buildings() const { return _buildings; }
    CompanyInfo* Company() const;
    BuildingInfo* FindBuilding(BuildingType type) const;
    const Platform::Sequence& ShowAnimation() const { return _showAnimation; }

    void OnInit(PrefabObjectPoolManager* manager) override;
    void OnSpawn(PrefabObjectPoolManager* manager) override;
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;
    // Plays the show animation (the manager calls it again once the camera is known).
    void PlayShowAnimation();

    static void RegisterTemplate();

private:
    void OnRefreshBuildingInfo(const CustomEventArgs* args);

    std::vector<BuildingInfo*> _buildings;
    EventGroup _events;
    Platform::Sequence _showAnimation;
};

class BusinessManager : public Platform::Component {
public:
    // The boundary the camera stays in (world units).
    static constexpr Platform::Bounds CameraBoundary{{0.0f, 12.0f, 0.0f}, {10.0f, 44.0f, 0.0f}};

    BusinessModule* Module() const { return _module; }

    static void RegisterScene();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    BusinessModule* _module = nullptr;
    std::shared_ptr<UnitData> _unitData;
};

}  // namespace QXGame
