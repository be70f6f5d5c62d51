#pragma once
// The two dialogs that sell levels: the building upgrade dialog (10502: current and next level
// with their profit, the staff condition and the coin price) and the company upgrade dialog
// (10503: current and next level with their building multiplier and click profit, the price in
// company upgrade tickets). At the last level each shows its maximum-level layout instead; a
// price not covered sends the player to the resource-shortfall dialog.
#include <cstdint>
#include <string>
#include <string_view>

#include "business/BusinessModel.h"
#include "platform/kernel/SceneObject.h"
#include "ui/ScaleDialog.h"

namespace QXGame {

namespace Platform {
class Image;
class ParticleSystem;
class Text;
}  // namespace Platform

class ProgressLiner;

// "<color=#ff4e4e>held</color>/price" in red when held < price, else in #5E70A8 (short numbers).
std::string UpgradePriceText(std::int64_t held, std::int64_t price);

class BuildingUpgradeUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Business/BuildingUpgradeUI#10502.prefab";
    static constexpr std::string_view BuildingTypeTag = "BuildingTypeTag";
    static constexpr float NormalHeight = 748.0f;
    static constexpr float MaxLevelHeight = 515.0f;
    static constexpr std::int32_t UpgradeSoundId = 82004;

    static void OpenUI(BuildingType buildingType);

    BuildingUpgradeUI();

    Platform::Image* buildingPicture = nullptr;
    Platform::Text* title = nullptr;
    Platform::Text* currentLevel = nullptr;
    Platform::Text* nextLevel = nullptr;
    Platform::Text* currentProfit = nullptr;
    Platform::Text* nextProfit = nullptr;
    ProgressLiner* staffProgress = nullptr;
    Platform::Text* staffText = nullptr;
    Platform::Text* priceText = nullptr;
    Platform::Image* upgradePicture = nullptr;
    Platform::GameObjectRef normalCaption;
    Platform::GameObjectRef greyCaption;
    Platform::GameObjectRef panelBackGround;
    Platform::GameObjectRef normalContent;
    Platform::GameObjectRef maxContent;
    Platform::Text* maxProfit = nullptr;
    Platform::Text* maxStaff = nullptr;
    Platform::ParticleSystem* particle = nullptr;

    std::int64_t UpgradeNeedCoin() const { return _building ? _building->GetUpgradeNeedResource() : 0; }
    BuildingData* Building() const { return _building; }
    void OnClickUpgrade();

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void RefreshBody();
    void RefreshPrice();

    BuildingType _type = BuildingType::None;
    BuildingData* _building = nullptr;
};

class CompanyUpgradeUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Business/CompanyUpgradeUI#10503.prefab";
    static constexpr float NormalHeight = 991.0f;
    static constexpr float MaxLevelHeight = 809.0f;
    static constexpr std::int32_t UpgradeSoundId = 82005;

    CompanyUpgradeUI();

    Platform::Text* title = nullptr;
    Platform::Image* currentPicture = nullptr;
    Platform::Image* nextPicture = nullptr;
    Platform::Text* currentLevel = nullptr;
    Platform::Text* nextLevel = nullptr;
    Platform::Text* currentMultiple = nullptr;
    Platform::Text* nextMultiple = nullptr;
    Platform::Text* currentClickProfit = nullptr;
    Platform::Text* nextClickProfit = nullptr;
    Platform::Text* priceText = nullptr;
    Platform::GameObjectRef panelBackGround;
    Platform::GameObjectRef normalContent;
    Platform::GameObjectRef maxContent;
    Platform::Image* maxPicture = nullptr;
    Platform::Text* maxLevel = nullptr;
    Platform::Text* maxMultiple = nullptr;
    Platform::Text* maxClickProfit = nullptr;
    Platform::ParticleSystem* particle = nullptr;

    std::int64_t UpgradeNeedTick() const { return _company ? _company->GetUpgradeNeedResource() : 0; }
    void OnClickUpgrade();

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void RefreshBody();
    void RefreshPrice();

    CompanyData* _company = nullptr;
};

}  // namespace QXGame
