#pragma once
// The player-name dialog (form 10007): a text input and an OK button. OK stores the typed name
// as the player's name by the naming rule (PlayerNameRule) and closes the dialog; a refused name
// shows the rule's tip and keeps the dialog open. The bag's close callback runs once the name is
// stored (the first story waits on it).
#include <string_view>

#include "ui/ScaleDialog.h"

namespace QXGame {

namespace Platform {
class InputField;
class Text;
}  // namespace Platform

class NameUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Common/NameUI#10007.prefab";
    static constexpr std::string_view PlaceholderName = "David";
    static constexpr int32_t TitleKey = 196;
    static constexpr int32_t OkKey = 197;
    static constexpr int32_t ClickSoundId = 82000;

    Platform::InputField* inputField = nullptr;
    Platform::Text* placeholderText = nullptr;
    Platform::Text* titleText = nullptr;
    Platform::Text* okText = nullptr;

    NameUI();
    void OnClick_OK();

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;

private:
    bool _stored = false;
};

}  // namespace QXGame
