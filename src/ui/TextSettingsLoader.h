#pragma once
// Installs the text renderer's settings at start-up; the preload counts it among its loads.
//
// The settings asset is a JSON record (data/config/TextSettings.json in the sources) read
// synchronously through the resource component from its fixed path. A load that succeeds
// installs it as the renderer's active settings, then runs onCompleteAction; a load that fails
// (no file, or text that is not a settings record) installs nothing and reports the reason
// through onFailure, so the preload stops with a line instead of waiting without end.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/UIText.h"

namespace QXGame {

using TextSettings = Platform::TextRendererSettings;

class TextSettingsLoader {
public:
    static constexpr std::string_view SettingsAssetPath = "Assets/GameAsset/Configs/TextSettings.json";

    static void LoadSetting(std::function<void()> onCompleteAction = {},
                            std::function<void(const std::string& error)> onFailure = {});
    static void SetSetting(const TextSettings& settings);

    static bool IsInstalled() { return !Platform::TextRenderer::IsDefault(); }
    static const TextSettings& Current() { return Platform::TextRenderer::Active(); }
    // Back to the renderer's own settings (a new run in the same process: tests).
    static void ResetRunState();
};

}  // namespace QXGame
