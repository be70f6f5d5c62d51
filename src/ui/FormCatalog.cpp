#include "ui/FormCatalog.h"

#include "core/launch/AndroidExitUI.h"
#include "core/launch/LaunchPage.h"
#include "core/launch/LoadingUI.h"
#include "core/launch/VideoPlayerUI.h"
#include "ui/FeedbackUI.h"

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

}  // namespace QXGame
