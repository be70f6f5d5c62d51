#pragma once
// The always-open top form: opened once by the boot and never closed. Reward icons fly in its
// layer, in its local coordinates: whoever lays out flights (the reward fly) installs
// LayerCreated, which the form calls with its own root node when the form is created, and
// Layer() gives that node while the form lives.
#include <functional>
#include <string_view>

#include "ui/UGuiForm.h"

namespace QXGame {

class UIFloatForm : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Common/UIFloatForm#10997.prefab";

    static inline std::function<void(Platform::GameObject& layer)> LayerCreated;
    // The live float form's root, or nullptr.
    static Platform::GameObject* Layer();

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnDestroy() override;
};

}  // namespace QXGame
