#include "ui/home/UIFloatForm.h"

#include "ui/FormTemplates.h"

namespace QXGame {

namespace {
Platform::GameObjectRef& LiveLayer() {
    static Platform::GameObjectRef layer;
    return layer;
}
}  // namespace

Platform::GameObject* UIFloatForm::Layer() { return LiveLayer().Get(); }

void UIFloatForm::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    LiveLayer() = gameObject()->Ref();
    if (LayerCreated) LayerCreated(*gameObject());
}

void UIFloatForm::OnDestroy() {
    if (LiveLayer().Get() == gameObject()) LiveLayer() = {};
    UGuiForm::OnDestroy();
}

void UIFloatForm::RegisterTemplate() {
    // Flights are laid out on the root itself; the form has no widgets of its own.
    FormTemplates::Register<UIFloatForm>(UIFormType::UIFloatForm, std::string(AssetPath), {}, "UIFloatForm");
}

}  // namespace QXGame
