#pragma once
// Installs the text renderer's settings at start-up; the preload counts it among its loads.
//
// There is no text renderer in this build and no settings asset ships with the game: the
// settings are the renderer's defaults, so a load only keeps its promise to complete in a later
// frame, like every other framework load. A load that cannot run reports through its failure
// callback, so the preload never waits on it silently.
#include <functional>
#include <string>
#include <string_view>

namespace QXGame {

struct TextSettings {
    // The renderer's defaults.
    std::string defaultFontAsset = "Default";
    float defaultFontSize = 36.0f;
};

class TextSettingsLoader {
public:
    // Where the settings would be read from once the game ships a renderer that has them.
    static constexpr std::string_view SettingsAssetPath = "Assets/GameAsset/Configs/TextSettings.asset";

    // Completes one frame step later: installs the settings, then runs onCompleteAction. Without
    // a Host to step on, runs onFailure with the reason at once instead.
    static void LoadSetting(std::function<void()> onCompleteAction = {},
                            std::function<void(const std::string& error)> onFailure = {});
    static void SetSetting(const TextSettings& settings);

    static bool IsInstalled() { return _installed; }
    static const TextSettings& Current() { return _current; }
    // Forgets the installed settings (a new run in the same process: tests).
    static void ResetRunState();

private:
    static inline TextSettings _current;
    static inline bool _installed = false;
};

}  // namespace QXGame
