#include "ui/FormTemplates.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/assets/ResourceIdentificationTool.h"
#include "platform/ui/Image.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/PopUpDialog.h"
#include "ui/ScaleDialog.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace {

// The map is a function-local static, so it is built on the first call and is ready even if a form
// registers during static initialisation.
std::map<int32_t, FormTemplates::Entry>& Entries() {
    static std::map<int32_t, FormTemplates::Entry> entries;
    return entries;
}

// Stand-ins: a body, a title naming the form and one close button.
template <class Base>
class PlaceholderForm : public Base {
public:
    // The click handler is found by the key "Close", which must match the key that
    // BuildPlaceholderNodes binds to its button.
    PlaceholderForm() {
        this->RegisterClick("Close", [this] { this->Close(); });
    }
};

// Builds the nodes under a root that already carries the form component. The node paths depend on
// the base, and the builders in RegisterPlaceholder look up "panel" and "maskBg" by these exact
// names.
void BuildPlaceholderNodes(Platform::GameObject& root, int32_t formId, UIFormBase base) {
    using namespace Platform;
    // A plain form has its title and button directly under the root; a dialog has them under
    // "panel", giving paths such as "panel/Title".
    std::string body = base == UIFormBase::UGuiForm ? "" : "panel/";
    if (base == UIFormBase::PopUpDialog) {
        auto& mask = UIBuild::Widget<Image>(root, "maskBg");
        mask.SetColor(Color{0.0f, 0.0f, 0.0f, 0.9f});
        mask.raycastTarget = false;
    }
    if (!body.empty()) UIBuild::Node(root, "panel");
    UIBuild::Widget<Text>(root, body + "Title", UIFormTypeText(formId));
    auto& button = UIBuild::Widget<Button>(root, body + "Close");
    // Same path as the button above, so the image belongs to the button's node and makes no second
    // one.
    UIBuild::Widget<Image>(root, body + "Close");
    UIBuild::Bind(root, "Close", button);
}

}  // namespace

// Ids with a known dialog base are listed one by one. The other ids fall through to the checks
// after the switch, which also cover asset ids that are constants outside the enum.
UIFormBase UIFormBaseOf(int32_t formId) {
    switch (static_cast<UIFormType>(formId)) {
        case UIFormType::SettingUI:
        case UIFormType::MainMissionUI:
        case UIFormType::NameUI:
        case UIFormType::PromotionPackUI:
        case UIFormType::LoadingUI:
        case UIFormType::InsufficientResourcesUI:
        case UIFormType::ProfitRankTipsUI:
        case UIFormType::DailyMissionUI:
        case UIFormType::OfflineProfitUI:
        case UIFormType::BuildingInfoUI:
        case UIFormType::BuildingUpgradeUI:
        case UIFormType::CompanyUpgradeUI:
        case UIFormType::BuildingInfoAnchorSelectUI:
        case UIFormType::PlayerUpgradeUI:
        case UIFormType::PlayerUpgradeRewardUI:
            return UIFormBase::ScaleDialog;
        case UIFormType::AndroidExitUI:
            return UIFormBase::PopUpDialog;
        case UIFormType::Undefined:
        case UIFormType::SelectedPackUI:
            return UIFormBase::None;
        default:
            break;
    }
    if (formId == FeedbackUIAssetId) return UIFormBase::ScaleDialog;
    if (formId == SplashPageAssetId || formId == PlotTransitionAssetId) return UIFormBase::UGuiForm;
    // The storage phone has no form class of its own; its stand-in is a plain form.
    if (formId == static_cast<int32_t>(UIFormType::StoragePhoneUI)) return UIFormBase::UGuiForm;
    // An id with a name but no case above counts as a plain form; a number without a name gets
    // None, and so no placeholder.
    return UIFormTypeName(formId).empty() ? UIFormBase::None : UIFormBase::UGuiForm;
}

std::string FormTemplates::DefaultClassName(int32_t formId) { return UIFormTypeText(formId); }

bool FormTemplates::Register(int32_t formId, std::string assetPath, std::string className, Builder builder) {
    if (!builder || assetPath.empty()) {
        Platform::EngineLog::Error("FormTemplates: form " + UIFormTypeText(formId) + " needs an asset path and a builder");
        return false;
    }
    auto& entries = Entries();
    // Only a changed path needs its old prefab dropped here; with the same path, the registration
    // below is made under the existing key.
    if (auto old = entries.find(formId); old != entries.end() && old->second.assetPath != assetPath)
        Platform::PrefabRegistry::Unregister(old->second.assetPath);
    if (!Platform::PrefabRegistry::Register(assetPath, std::move(builder))) return false;
    // The entry is written only after the prefab registry accepts the builder. The flag starts
    // false, so a real template registered over a placeholder also clears the placeholder mark.
    entries[formId] = Entry{formId, std::move(assetPath), std::move(className), false};
    return true;
}

bool FormTemplates::RegisterPlaceholder(int32_t formId, std::string assetPath) {
    if (const Entry* e = Find(formId); e && !e->placeholder) return false;
    const UIFormBase base = UIFormBaseOf(formId);
    Builder build;
    switch (base) {
        case UIFormBase::None:
            return false;
        case UIFormBase::ScaleDialog:
            // The builder runs later, once this call has returned, so it captures the id by value.
            build = [formId](Platform::GameObject& root) {
                auto* form = root.AddComponent<PlaceholderForm<ScaleDialog>>();
                BuildPlaceholderNodes(root, formId, UIFormBase::ScaleDialog);
                // The lookup must come after BuildPlaceholderNodes, because the panel does not
                // exist before it.
                form->panel = root.Find("panel");
            };
            break;
        case UIFormBase::PopUpDialog:
            build = [formId](Platform::GameObject& root) {
                auto* form = root.AddComponent<PlaceholderForm<PopUpDialog>>();
                BuildPlaceholderNodes(root, formId, UIFormBase::PopUpDialog);
                form->panel = root.Find("panel");
                form->maskBg = root.Find("maskBg");
            };
            break;
        case UIFormBase::UGuiForm:
            build = [formId](Platform::GameObject& root) {
                root.AddComponent<PlaceholderForm<UGuiForm>>();
                BuildPlaceholderNodes(root, formId, UIFormBase::UGuiForm);
            };
            break;
    }
    if (!Register(formId, std::move(assetPath), "placeholder " + UIFormTypeText(formId), std::move(build))) return false;
    // Register has just stored the entry with the flag false, so it can be set only now.
    Entries()[formId].placeholder = true;
    return true;
}

int FormTemplates::RegisterMissingPlaceholders() {
    int made = 0;
    auto& ids = ResourceIdentificationTool::Instance();
    // Without a loaded table no id has a path, so there is nothing to register.
    if (ids.Count() == 0) return 0;
    std::vector<int32_t> candidates;
    for (UIFormType t : AllUIFormTypes()) candidates.push_back(static_cast<int32_t>(t));
    for (int32_t id : candidates) {
        // An id that already has any entry is skipped, placeholder or real, so a second call
        // counts only newly made ones.
        if (Find(id) || UIFormBaseOf(id) == UIFormBase::None) continue;
        std::string path = ids.GetAssetPathById(id);
        if (path.empty()) continue;
        if (RegisterPlaceholder(id, std::move(path))) ++made;
    }
    return made;
}

bool FormTemplates::Unregister(int32_t formId) {
    auto& entries = Entries();
    auto it = entries.find(formId);
    if (it == entries.end()) return false;
    // The path is owned by the entry, so the prefab is unregistered before the erase destroys it.
    Platform::PrefabRegistry::Unregister(it->second.assetPath);
    entries.erase(it);
    return true;
}

// The pointer refers into the map. Adding other forms leaves it valid, but unregistering this id
// does not.
const FormTemplates::Entry* FormTemplates::Find(int32_t formId) {
    auto& entries = Entries();
    auto it = entries.find(formId);
    return it == entries.end() ? nullptr : &it->second;
}

std::vector<FormTemplates::Entry> FormTemplates::All() {
    std::vector<Entry> out;
    for (const auto& [id, e] : Entries()) out.push_back(e);
    return out;
}

}  // namespace QXGame
