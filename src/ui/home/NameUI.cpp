/*
 * Asks for a player name and stores it once the naming rule accepts it. The template builds the
 * widgets and binds the OK button under the same name the constructor registers its click for.
 * Opening resets the form, and a tap on OK then checks, stores and closes, or shows a tip and
 * waits for another try. The _stored flag links the two: a successful store sets it and the next
 * opening clears it.
 */
#include "ui/home/NameUI.h"

#include "core/audio/SoundExtension.h"
#include "core/data/PlayerNameRule.h"
#include "core/data/UserProxy.h"
#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/popup/Toast.h"

namespace QXGame {

using Platform::GameObject;

NameUI::NameUI() { RegisterClick("OK", [this] { OnClick_OK(); }); }

void NameUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    // Without this reset, a form opened again after a stored name would ignore every tap on OK.
    _stored = false;
    if (placeholderText) placeholderText->SetText(std::string(PlaceholderName));
    if (titleText) titleText->SetText(LocalizationUtils::GetString(TitleKey, ""));
    if (okText) okText->SetText(LocalizationUtils::GetString(OkKey, "OK"));
    if (inputField) inputField->SetText({});
}

void NameUI::OnClick_OK() {
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, ClickSoundId);
    // A second tap while the dialog shrinks away must not store again.
    if (_stored) return;
    // A missing input field is checked as an empty name, so the rule alone decides the outcome.
    const PlayerNameRule::Result r = PlayerNameRule::Check(inputField ? inputField->GetText() : std::string());
    // _stored is still false on this path, so the player can correct the name and tap again.
    if (!r.accepted) {
        UIManager::Toast(LocalizationUtils::GetString(r.tipKey, ""));
        return;
    }
    // Set before the store and the close, so a click raised from within either already finds it.
    // The name stored is the one the rule hands back, not the raw text of the field.
    _stored = true;
    UserProxy::UserName(r.name);
    Close();
}

void NameUI::RegisterTemplate() {
    FormTemplates::Register<NameUI>(
        UIFormType::NameUI, std::string(AssetPath),
        [](GameObject& root, NameUI& form) {
            using namespace Platform;
            UIBuild::Widget<Image>(root, "Background").SetColor(Color{0.0f, 0.0f, 0.0f, 0.7f});
            GameObject& panel = UIBuild::Node(root, "panel");
            form.panel = panel.Ref();
            form.titleText = &UIBuild::Widget<Text>(panel, "Title");
            auto& input = UIBuild::Widget<InputField>(panel, "Input");
            UIBuild::Widget<Image>(panel, "Input");
            // Taken from the rule's own constant, so the field's limit follows when the rule's
            // maximum changes.
            input.characterLimit = static_cast<int>(PlayerNameRule::MaxLength);
            form.inputField = &input;
            UIBuild::Bind(root, "Input", input);
            form.placeholderText = &UIBuild::Widget<Text>(panel, "Input/Placeholder");
            // The hint shows only while nothing is typed.
            GameObjectRef hint = form.placeholderText->gameObject()->Ref();
            // Typing a first letter hides the hint and deleting the last one brings it back. The
            // listener holds a reference, not a pointer, because the hint object may be gone when
            // the text changes.
            input.onValueChanged.AddListener([hint](const std::string& text) {
                if (GameObject* h = hint.Get()) h->SetActive(text.empty());
            });
            auto& ok = UIBuild::Widget<Button>(panel, "OK");
            UIBuild::Widget<Image>(panel, "OK");
            form.okText = &UIBuild::Widget<Text>(panel, "OK/Text");
            UIBuild::Bind(root, "OK", ok);
        },
        "NameUI");
}

}  // namespace QXGame
