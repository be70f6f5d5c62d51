#pragma once
// The settings dialog: switches for music, sound effects and vibration, links to the licence
// agreement and the privacy policy, and the application version. Its cells are built once per
// dialog instance; a switch shows the stored setting whenever it is tapped (a setting changed
// elsewhere shows after the next tap).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/SceneObject.h"
#include "ui/ScaleDialog.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform
class ButtonWithScale;

// One entry of the dialog. A label key made of decimal digits is a dictionary key; anything
// else is shown as it stands. A switch without StateFunc shows as on.
struct SettingButtonData {
    std::string Name;
    std::function<void()> ClickAction;
    std::string InfoLocalKey;
    std::function<bool()> StateFunc;
};

// The label rule both cells share.
void SetTextLocal(Platform::Text* text, const std::string& localKey);

class StateSwitchButtonCell : public Platform::Component, public IObjectPrefab {
public:
    static constexpr float KnobX = 34.0f;

    Platform::Button* button = nullptr;
    Platform::GameObjectRef offBackground;
    Platform::GameObjectRef knob;
    Platform::Text* text = nullptr;
    Platform::Image* icon = nullptr;

    void Init(SettingButtonData data);
    // The button's click: the entry's action, then RefreshUI.
    void OnClick();
    void RefreshUI();
    bool IsOn() const;
    const SettingButtonData& Data() const { return _settingButtonData; }

    void Spawn() override {}
    void DeSpawn() override {}

private:
    SettingButtonData _settingButtonData;
};

class SettingButtonCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::Text* text = nullptr;
    ButtonWithScale* button = nullptr;

    void Init(SettingButtonData data);
    // The button's click: the entry's action.
    void OnClick();
    const SettingButtonData& Data() const { return _settingButtonData; }

    void Spawn() override {}
    void DeSpawn() override {}

private:
    SettingButtonData _settingButtonData;
};

class SettingDialog : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Common/SettingDialog#10001.prefab";
    static constexpr int32_t ClickSoundId = 82000;
    static constexpr std::string_view IconAtlas = "SettingDialog";

    ButtonWithScale* closeButton = nullptr;
    Platform::Button* backgroundButton = nullptr;
    Platform::GameObjectRef stateParent;
    Platform::GameObjectRef normalParent;
    AttachParentPrefabPool* attachParentPrefabPool = nullptr;
    Platform::Text* versionText = nullptr;

    SettingDialog();
    void OnClick_CloseButton();

    // The switch and link entries, in the order the dialog shows them.
    const std::vector<SettingButtonData>& StateDatas() const { return _stateDatas; }
    const std::vector<SettingButtonData>& NormalDatas() const { return _normalDatas; }
    // The cells made at init, in entry order.
    const std::vector<StateSwitchButtonCell*>& SwitchCells() const { return _switchCells; }
    const std::vector<SettingButtonCell*>& LinkCells() const { return _linkCells; }

    // The switch actions, also for callers without the dialog: flip the stored setting, save
    // the store, and (music, sound) mute or unmute their sound groups.
    static void SwitchMusic();
    static void SwitchSound();
    static void SwitchVibration();
    // Opens the page whose address the global configuration holds under `configName`.
    static bool OpenConfiguredPage(std::string_view configName);

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;

private:
    std::vector<SettingButtonData> _stateDatas;
    std::vector<SettingButtonData> _normalDatas;
    std::vector<StateSwitchButtonCell*> _switchCells;
    std::vector<SettingButtonCell*> _linkCells;
};

}  // namespace QXGame
