#pragma once
// The player's level on screen: the player-info widget (name, "Lv.N", a badge while a level-up
// is possible; a tap opens the level-up dialog), the level-up dialog PlayerUpgradeUI (10505: the
// next level's two conditions, what it brings, the upgrade button and the name field) and the
// result dialog PlayerUpgradeRewardUI (10506). At the highest level the dialog offers no
// upgrade and the level stays (UserData refuses it too).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/kernel/SceneObject.h"
#include "ui/ScaleDialog.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class InputField;
class Text;
}  // namespace Platform
class ProgressLiner;
class RedPoint;

class PlayerInfo : public Platform::Component, public IUGUIChild {
public:
    static constexpr std::int32_t ClickSoundId = 82000;

    Platform::Text* nameText = nullptr;
    Platform::Text* levelText = nullptr;
    Platform::Button* backgroundButton = nullptr;
    RedPoint* redPoint = nullptr;

    void OnInit() override;
    void OnOpen() override;
    void OnUpdate(float, float) override {}
    void OnClose() override;
    void RefreshName();
    void RefreshLevel();

    static PlayerInfo& Build(Platform::GameObject& parent);

private:
    bool _open = false;
};

// One condition row of the level-up dialog.
struct PlayerLevelCondition {
    float bar = 0.0f;
    std::string text;
    bool met = false;
    // need <= 0: a full bar, the plain value and never met; else have / need and "have/need".
    static PlayerLevelCondition Of(std::int64_t have, std::int64_t need);
};

class PlayerUpgradeUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Player/PlayerUpgradeUI#10505.prefab";
    static constexpr std::int32_t UpgradeSoundId = 82005;
    static constexpr std::int32_t FansTipKey = 184;
    static constexpr std::int32_t ProfitTipKey = 185;
    static constexpr std::string_view ButtonAtlas = "BusinessModule/BuildingInfoUI";

    Platform::Text* levelText = nullptr;
    Platform::InputField* nameInput = nullptr;
    Platform::Text* staffText = nullptr;
    ProgressLiner* fansBar = nullptr;
    Platform::Text* fansText = nullptr;
    ProgressLiner* profitBar = nullptr;
    Platform::Text* profitText = nullptr;
    Platform::Button* upgradeButton = nullptr;
    Platform::Image* upgradeImage = nullptr;
    Platform::GameObjectRef upgradeTextYellow;
    Platform::GameObjectRef upgradeTextGray;
    Platform::GameObjectRef fansAdd;
    Platform::GameObjectRef fansTick;
    Platform::GameObjectRef profitAdd;
    Platform::GameObjectRef profitTick;
    Platform::Text* platformText = nullptr;

    PlayerUpgradeUI();
    void Click_CloseButton();
    void Click_UpgradeButton();
    void Click_FollowerAddIcon();
    void Click_ProfitAddIcon();
    void InputTextValueChange(const std::string& text);
    void RefreshDynamicUI();
    void RefreshConditionUI();
    void CheckAndSetUserName();
    bool CanClickUpgrade() const { return _canClickUpgrade; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    std::string _inputChangeText;
    bool _canClickUpgrade = true;
    bool _listening = false;
};

class PlayerUpgradeRewardUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/Player/PlayerUpgradeRewardUI#10506.prefab";
    static constexpr const char* LevelTag = "LevelTag";
    static constexpr const char* OldCountTag = "OldCountTag";
    static constexpr const char* NewCountTag = "NewCountTag";
    static constexpr const char* StreamingPlatformOldCountTag = "StreamingPlatformOldCountTag";
    static constexpr const char* StreamingPlatformNewCountTag = "StreamingPlatformNewCountTag";

    Platform::Text* levelText = nullptr;
    Platform::Text* oldCountText = nullptr;
    Platform::Text* newCountText = nullptr;
    Platform::Text* oldPlatformText = nullptr;
    Platform::Text* newPlatformText = nullptr;
    Platform::GameObjectRef platformBlock;

    PlayerUpgradeRewardUI();
    // Opens the result dialog queued with the five values; `openAction` runs once it has opened.
    static void OpenUI(int level, int oldCount, int newCount, int streamingPlatformOldCount,
                       int streamingPlatformNewCount, std::function<void()> openAction);
    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
};

}  // namespace QXGame
