#include "ui/FormCatalog.h"

#include "core/launch/AndroidExitUI.h"
#include "core/launch/LaunchPage.h"
#include "core/launch/LoadingUI.h"
#include "core/launch/VideoPlayerUI.h"
#include "ui/FeedbackUI.h"
#include "ui/widgets/UniversalBubble.h"

namespace QXGame {

void RegisterGameFormTemplates() {
    // One line per form class; a feature that adds a form adds its line here.
    SplashPage::RegisterTemplate();
    LaunchPage::RegisterTemplate();
    LoadingUI::RegisterTemplate();
    AndroidExitUI::RegisterTemplate();
    VideoPlayerUI::RegisterTemplate();
    FeedbackUI::RegisterTemplate();
}

const std::vector<PoolTemplate>& GamePoolTemplates() {
    static const std::vector<PoolTemplate> templates = {
        {UniversalBubble::AssetId, UniversalBubble::AssetPath.data()},
        {UniversalBubble::WideAssetId, UniversalBubble::WideAssetPath.data()},
    };
    return templates;
}

void RegisterGamePoolTemplates() {
    // One line per pooled class; its asset ids go into GamePoolTemplates above.
    UniversalBubble::RegisterTemplates();
}

}  // namespace QXGame
