#pragma once
// First procedure: logging off, the settings and configuration hooks, the device settings, the
// splash page, the language, the mute groups and the start of the resources. When the
// resources are up the game clock starts and the launch page opens; its start button (pressed
// now, or in an earlier run) moves the boot on to the preload.
//
// Resources that cannot start (the resource manager has logged why) mark the boot failed: the
// splash stays and nothing waits for a completion that will not come.
#include <memory>
#include <optional>
#include <vector>

#include "core/boot/ProcedureBase.h"
#include "platform/resources/Localization.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {

class ProcedureLaunch final : public ProcedureBase {
public:
    static constexpr const char* SplashPagePath = "Prefabs/UI/SplashPage#10025";
    static constexpr const char* LaunchPageClickActionKey = "launchPageClickAction";
    static constexpr int32_t LaunchPagePriority = 50;

    // `editorLanguage`: the editor's language override (editor resource mode only).
    explicit ProcedureLaunch(std::optional<Platform::Language> editorLanguage = std::nullopt)
        : _editorLanguage(editorLanguage) {}

    bool InitResourcesSuccess() const { return _initResourcesSuccess; }
    // The languages the game ships: English only.
    const std::vector<Platform::Language>& SupportLanguage() const { return _supportLanguage; }

    void OnProcedureEnter() override;
    void OnProcedureUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnProcedureLeave(bool isShutdown) override;

    // The language rule of the launch, on the installed localization and settings.
    void ChooseLanguage();

private:
    void OpenSplashPage();
    void AfterSplash();
    void OpenLaunchPage();
    void MuteSoundGroups();
    void InitResources();

    std::optional<Platform::Language> _editorLanguage;
    bool _initResourcesSuccess = false;
    bool _launchPageClick = false;
    Platform::GameObjectRef _splashPage;
    std::vector<Platform::Language> _supportLanguage{Platform::Language::English};
    std::shared_ptr<char> _visit;
};

}  // namespace QXGame
