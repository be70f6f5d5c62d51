#pragma once
// The one registry of form templates. Each form class registers the node tree of one instance
// under its asset path (the path the asset-id table gives its form id), through the prefab
// registry, so the framework's UI component can make instances of it:
//
//   void SettingDialog::RegisterTemplate() {
//       FormTemplates::Register<SettingDialog>(UIFormType::SettingUI, SettingDialog::AssetPath,
//           [](GameObject& root, SettingDialog&) {
//               auto& b = UIBuild::Widget<Button>(root, "panel/Close");
//               UIBuild::Bind(root, "Close", b);
//           });
//   }
//
// Every registered form is listed here, and a test opens and closes each one headless, so a
// form that cannot open is caught when it is added. RegisterGameFormTemplates() (FormCatalog.h)
// registers every form of the game.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "ui/UIFormType.h"

namespace QXGame {

class UGuiForm;

// The base a form class derives from.
enum class UIFormBase { None, UGuiForm, ScaleDialog, PopUpDialog };

// The base of a form id's class (None for ids without a form class).
UIFormBase UIFormBaseOf(int32_t formId);

class FormTemplates {
public:
    struct Entry {
        int32_t formId = 0;
        std::string assetPath;
        std::string className;
        bool placeholder = false;
    };
    using Builder = std::function<void(Platform::GameObject& root)>;

    // Registers the builder under the asset path and lists the form. The builder must put the
    // form's component (a UGuiForm) on the root. Registering an id again replaces it.
    static bool Register(int32_t formId, std::string assetPath, std::string className, Builder builder);
    static bool Register(UIFormType formId, std::string assetPath, std::string className, Builder builder) {
        return Register(static_cast<int32_t>(formId), std::move(assetPath), std::move(className), std::move(builder));
    }
    // The same for form class T: the root gets a T, then `fill` makes the nodes and bindings.
    template <class T>
    static bool Register(int32_t formId, std::string assetPath,
                         std::function<void(Platform::GameObject& root, T& form)> fill = {},
                         std::string className = {}) {
        return Register(formId, std::move(assetPath), className.empty() ? DefaultClassName(formId) : className,
                        [fill = std::move(fill)](Platform::GameObject& root) {
                            T* form = root.AddComponent<T>();
                            if (fill) fill(root, *form);
                        });
    }
    template <class T>
    static bool Register(UIFormType formId, std::string assetPath,
                         std::function<void(Platform::GameObject& root, T& form)> fill = {},
                         std::string className = {}) {
        return Register<T>(static_cast<int32_t>(formId), std::move(assetPath), std::move(fill), std::move(className));
    }

    // A stand-in for a form whose class is not built yet: a form of the id's base (a panel for
    // dialogs, a mask too for slide-up dialogs) with one button bound as "Close" that closes it.
    // Does nothing when the id already has a real template.
    static bool RegisterPlaceholder(int32_t formId, std::string assetPath);
    // A placeholder for every form id of the asset-id table (loaded) that has a form class but no
    // template yet. Returns how many were registered.
    static int RegisterMissingPlaceholders();

    static bool Unregister(int32_t formId);
    static const Entry* Find(int32_t formId);
    // Every registered form, by form id.
    static std::vector<Entry> All();

private:
    static std::string DefaultClassName(int32_t formId);
};

}  // namespace QXGame
