#include "ui/FormCatalog.h"

#include "core/AndroidExitUI.h"
#include "core/LaunchPage.h"
#include "core/LoadingUI.h"
#include "core/VideoPlayerUI.h"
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
