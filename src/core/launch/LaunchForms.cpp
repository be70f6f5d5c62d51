#include "core/launch/LaunchForms.h"

#include <string>

#include "core/launch/AndroidExitUI.h"
#include "core/launch/LaunchPage.h"
#include "core/launch/LoadingUI.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/launch/VideoPlayerUI.h"
#include "platform/resources/PrefabRegistry.h"
#include "tables/Constant.h"
#include "ui/FormTemplates.h"

namespace QXGame {

void RegisterLaunchFormTemplates() {
    SplashPage::RegisterTemplate();
    LaunchPage::RegisterTemplate();
    VideoPlayerUI::RegisterTemplate();
    LoadingUI::RegisterTemplate();
    AndroidExitUI::RegisterTemplate();
}

int RegisterGameStatePlaceholders() {
    int made = 0;
    for (UIFormType id : {UIFormType::BusinessMainUI, UIFormType::LiveChoosePlatformUI, UIFormType::AnchorDataShowUI,
                          UIFormType::UIMainForm, UIFormType::ShopUI, UIFormType::InvestMainUI, UIFormType::PlotUI}) {
        const int32_t formId = static_cast<int32_t>(id);
        if (FormTemplates::Find(formId)) continue;
        std::string path = ResourceIdentificationTool::Instance().GetAssetPathById(formId);
        // A form whose id has no path is skipped and not counted, and a refused registration is
        // not counted either. With all seven forms missing but having paths, and the scene missing
        // too, the result is 8.
        if (!path.empty() && FormTemplates::RegisterPlaceholder(formId, std::move(path))) ++made;
    }
    const std::string scene(Constant::Scene::BusinessScene);
    if (!Platform::PrefabRegistry::Contains(scene)) {
        // The map's own builder replaces it; until then the business state has an empty map.
        Platform::PrefabRegistry::Register(scene, [](Platform::GameObject&) {});
        ++made;
    }
    return made;
}

}  // namespace QXGame
