#pragma once
// Static questions about the gated functions that screens ask.
#include <string>

#include "progression/UnifyFunctionType.h"

namespace QXGame {

class UnifyFunctionManager {
public:
    // The localized name of the function (its unlock row's FunctionName); empty without a row or
    // for a name of "-1" / "-1.0".
    static std::string GetGetDescription(UnifyFunctionType unifyFunctionType);
};

}  // namespace QXGame
