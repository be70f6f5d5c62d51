#pragma once
#include "ui/PopUpDialog.h"

namespace QXGame {

// The exit confirmation (form 11000) the back key opens: confirm quits the app, cancel closes.
class AndroidExitUI : public PopUpDialog {
public:
    static constexpr const char* AssetPath = "Assets/GameAsset/Prefabs/UI/Common/AndroidExitUI#11000.prefab";
    AndroidExitUI();
    static void RegisterTemplate();
};

}  // namespace QXGame
