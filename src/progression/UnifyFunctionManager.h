#pragma once
// Static questions about the gated functions that screens ask, and the way to one of them.
#include <functional>
#include <string>

#include "progression/UnifyFunctionType.h"

namespace QXGame {

namespace Platform {
class Image;
}

class UnifyFunctionManager {
public:
    // The enumerator's name ("DailyMission"), the decimal value for a value without one.
    static std::string TypeName(UnifyFunctionType unifyFunctionType);
    // The function's icon: sprite "icon_<TypeName>" of atlas folder "FunctionIcon".
    static void SetFunctionSprite(Platform::Image& image, UnifyFunctionType type);
    // The localized name of the function (its unlock row's FunctionName); empty without a row or
    // for a name of "-1" / "-1.0".
    static std::string GetGetDescription(UnifyFunctionType unifyFunctionType);

    // Takes the player to the function: a locked one only shows its lock tip (successAction does
    // not run); the card draw goes to the anchors and swaps in its form; a function that is a
    // game state changes to it; any other changes to its host state and opens its form, queued.
    // successAction runs once the state change has completed (for the card draw, once its form
    // has loaded).
    static void SkipFunction(UnifyFunctionType unifyFunctionType, std::function<void()> successAction = {});
    // Shows the function's lock tip as a toast; nothing for an empty tip.
    static void ToastLockTips(UnifyFunctionType type);
};

}  // namespace QXGame
