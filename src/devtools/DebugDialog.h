#pragma once
// The GM command panel (form 10998): one tab of the command table at a time as a grid of pooled
// buttons, the argument field the commands read, the info lines, the tab arrows and the archive
// panel under it. The tab survives closing the panel.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "devtools/DebugHandler.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class InputField;
class Text;
}  // namespace Platform
class SaveDataPanel;

class DebugCommandButton : public Platform::Component, public IObjectPrefab {
public:
    static constexpr Platform::Color NormalColor{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr Platform::Color SelectedColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Platform::Color DisabledColor{1.0f, 0.0f, 0.0f, 1.0f};

    Platform::ComponentRef<Platform::Image> image;
    Platform::ComponentRef<Platform::Button> button;
    Platform::ComponentRef<Platform::Text> text;

    // Its image, button and label under `node`, the button wired.
    static DebugCommandButton& Build(Platform::GameObject& node);
    void SetButton(const CommandData& data, std::function<void()> clickAction);
    // The label (status text in blue above the name, when the command has one) and the colour
    // of the command's state.
    void RefreshUI();
    // The label a command shows (the on-screen debugger's page uses it too).
    static std::string Label(const CommandData& data);
    const CommandData* Data() const { return _commandData; }
    // The node name of a command's button: its name with blanks, line breaks and slashes as "_"
    // ("Export\nArchiving" is Export_Archiving), so a path can name it.
    static std::string NodeName(std::string_view commandName);

    void Spawn() override { gameObject()->SetActive(true); }
    void DeSpawn() override { gameObject()->SetActive(false); }

private:
    std::function<void()> _clickAction;
    const CommandData* _commandData = nullptr;
};

class DebugDialog : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Debug/DebugDialog#10998.prefab";

    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;
    Platform::ComponentRef<Platform::Button> backGroundButton;
    Platform::ComponentRef<Platform::InputField> inputField;
    Platform::ComponentRef<Platform::Text> infoText;
    Platform::GameObjectRef buttonPanelContent;
    Platform::ComponentRef<Platform::Text> titleText;
    Platform::ComponentRef<Platform::Button> leftArrowButton;
    Platform::ComponentRef<Platform::Button> rightArrowButton;
    Platform::ComponentRef<Platform::Button> archiveButton;
    Platform::ComponentRef<SaveDataPanel> saveDataPanel;

    void RefreshCommandButtons(DebugHandler::DebugType tab);
    void RefreshInfoText();
    void RefreshAllCommandButtons();
    void Click_Arrow(bool isLeft);

    static DebugHandler::DebugType CurrentDebugType() { return _currentDebugType; }
    const std::vector<DebugCommandButton*>& CommandButtons() const { return debugCommandButtons; }

    static void RegisterTemplate();
    // The panel's nodes, widgets and button pool under `root` (the form's template).
    static void BuildLayout(Platform::GameObject& root, DebugDialog& form);
    // A new run starts on the first tab.
    static void ResetRunState() { _currentDebugType = DebugHandler::DebugType::None; }

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;

private:
    void OnCommand(const CommandData& data);

    std::vector<DebugCommandButton*> debugCommandButtons;
    static inline DebugHandler::DebugType _currentDebugType = DebugHandler::DebugType::None;
};

}  // namespace QXGame
