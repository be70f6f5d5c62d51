/*
 * Registers a builder that creates the dialog's nodes under the form's root, stores pointers to
 * its fields in the form and connects the confirm button to OnclickConfirm.
 */
#include "ui/FeedbackUI.h"

#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/FormTemplates.h"

namespace QXGame {

using Platform::GameObject;

void FeedbackUI::OnclickConfirm() {
    // The field pointers are null until the builder has filled them, hence the tests.
    if (emailField) emailField->SetText({});
    if (problemsField) problemsField->SetText({});
    Close();
}

void FeedbackUI::RegisterTemplate() {
    FormTemplates::Register<FeedbackUI>(
        FeedbackUIAssetId, std::string(AssetPath),
        [](GameObject& root, FeedbackUI& form) {
            using namespace Platform;
            GameObject& panel = UIBuild::Node(root, "panel");
            form.panel = panel.Ref();
            // Paths are relative to panel, and the slash in "emailField/emailText" puts the text
            // beneath the field.
            form.emailField = &UIBuild::Widget<InputField>(panel, "emailField");
            UIBuild::Widget<Image>(panel, "emailField");
            form.emailText = &UIBuild::Widget<Text>(panel, "emailField/emailText");
            form.problemsField = &UIBuild::Widget<InputField>(panel, "problemsField");
            UIBuild::Widget<Image>(panel, "problemsField");
            form.problemsText = &UIBuild::Widget<Text>(panel, "problemsField/problemsText");
            auto& confirm = UIBuild::Widget<Button>(panel, "Confirm");
            UIBuild::Widget<Image>(panel, "Confirm");
            // The listener holds a ComponentRef instead of the raw form pointer and tests it on
            // each click, so a click does nothing once the ref yields no form.
            ComponentRef<FeedbackUI> self(&form);
            confirm.onClick.AddListener([self] {
                if (FeedbackUI* f = self.Get()) f->OnclickConfirm();
            });
        },
        "FeedbackUI");
}

}  // namespace QXGame
