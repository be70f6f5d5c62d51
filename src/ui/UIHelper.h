#pragma once
// Questions about the UI groups that the back key, the guides and the bottom tab bar ask.
// They read the UI component installed in GameEntry::UI; without one they answer as if the
// screen were empty.
#include <string_view>
#include <vector>

namespace QXGame {

class UGuiForm;

class UIHelper {
public:
    // No form is loading in any group and group "Dialog" holds no form: the player looks at a
    // bare main screen.
    static bool IsMainForm();
    // Group "Default" holds at least one form.
    static bool CanShowBottomFunctionBar();
    // The forms the named group holds, in the group's own order (top first).
    static std::vector<UGuiForm*> GetCurrentOpenUIForm(std::string_view GroupName);
    // Width and height of the main canvas.
    static float ScreenUIWidth();
    static float ScreenUIHeight();
};

}  // namespace QXGame
