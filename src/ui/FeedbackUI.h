#pragma once
// The feedback dialog: an e-mail and a problem to send. Nothing in the game opens it yet; its
// confirm empties both inputs and closes the dialog.
#include <string_view>

#include "ui/ScaleDialog.h"

namespace QXGame {

namespace Platform {
class InputField;
class Text;
}  // namespace Platform

class FeedbackUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Common/FeedbackUI#10300.prefab";

    Platform::InputField* emailField = nullptr;
    Platform::Text* emailText = nullptr;
    Platform::InputField* problemsField = nullptr;
    Platform::Text* problemsText = nullptr;

    void OnclickConfirm();

    static void RegisterTemplate();
};

}  // namespace QXGame
