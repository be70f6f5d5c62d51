/*
 * Sets up hooks, language and sound, then lets two independent waits meet before the launch page
 * opens: the end of the splash and the success of the resource start. The resource callback only
 * sets a flag, which AfterSplash polls, so either may finish first. The page's click sets a second
 * flag, and the next OnProcedureUpdate turns it into the switch to the preload. Callbacks that use
 * this procedure check a weak reference to _visit, which is dropped on leaving, so late ones do
 * nothing.
 */
#include "core/boot/ProcedureLaunch.h"

#include <algorithm>
#include <any>
#include <functional>
#include <string>

#include "core/boot/CheckDataCorrectTool.h"
#include "core/tools/DebugTool.h"
#include "core/boot/DevicePerformanceUtil.h"
#include "platform/framework/GameEntry.h"
#include "core/launch/LaunchPage.h"
#include "core/boot/ProcedurePreload.h"
#include "core/audio/SoundExtension.h"
#include "core/time/TimeManager.h"
#include "core/tools/YieldHelper.h"
#include "platform/resources/ConfigStore.h"
#include "platform/kernel/Host.h"
#include "platform/resources/Localization.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UIComponent.h"
#include "tables/Constant.h"
#include "ui/UGUIParams.h"
#include "ui/UGuiForm.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

void ProcedureLaunch::OnProcedureEnter() {
    _visit = std::make_shared<char>();
    _initResourcesSuccess = false;
    _launchPageClick = false;

    // A released game writes none of its own debug lines; the engine's errors still go out.
    DebugTool::EnableLog = false;
    DebugTool::EnableWarning = false;
    DebugTool::EnableError = false;

    // The hooks are installed before ChooseLanguage and MuteSoundGroups below touch the settings,
    // so they are already in place for those accesses.
    if (GameEntry::Setting) {
        GameEntry::Setting->SetCheckSettingNameIsCorrectAction(
            [](std::string_view name, bool isWrite) { CheckDataCorrectTool::CheckSettingIsCorrect(name, isWrite); });
    }
    // Entries written to the preference store directly (the package version, A/B groups, the
    // typed helpers) must reach the known-key list too, or an archive round trip drops them.
    if (GameEntry::Preferences) {
        GameEntry::Preferences->SetWriteHook(
            [](std::string_view name) { CheckDataCorrectTool::CheckSettingIsCorrect(name, true); });
    }
    if (GameEntry::Config) {
        GameEntry::Config->SetReadHook([](std::string_view name) { CheckDataCorrectTool::CheckConfigIsCorrect(name); });
    }

    DevicePerformanceUtil::ModifySettingsBasedOnPerformance();
    OpenSplashPage();
    ChooseLanguage();
    MuteSoundGroups();
    InitResources();
}

void ProcedureLaunch::OpenSplashPage() {
    if (!GameEntry::UI) return;
    std::weak_ptr<char> visit = _visit;
    std::function<void()> afterSplash = [this, visit] {
        if (!visit.expired()) AfterSplash();
    };
    UGuiForm* splash = UIComponentExtend::OpenUIInResources(*GameEntry::UI, SplashPagePath,
                                                            std::string(Constant::UIGroup::Loading), afterSplash);
    // Kept as a reference and resolved again only when the splash is to be destroyed. It stays
    // empty when no form or no object came back.
    _splashPage = splash && splash->gameObject() ? splash->gameObject()->Ref() : Platform::GameObjectRef{};
}

void ProcedureLaunch::ChooseLanguage() {
    Platform::LocalizationService* localization = GameEntry::Localization;
    if (!localization) return;
    // The override is applied as given: it skips the list of supported languages and leaves the
    // stored setting alone.
    if (_editorLanguage) {
        localization->SetLanguage(*_editorLanguage);
        return;
    }
    Platform::Language language = localization->GetLanguage();
    bool usedStoredName = false;
    Platform::SettingsStore* setting = GameEntry::Setting;
    if (setting && setting->HasSetting(Constant::Setting::Language)) {
        const std::string stored = setting->GetString(Constant::Setting::Language);
        if (!stored.empty()) {
            usedStoredName = true;
            // A name the framework does not know counts as an unsupported language.
            language = Platform::LanguageFromName(stored).value_or(Platform::Language::Unspecified);
        }
    }
    // Catches both a stored name that was not recognised and a localization language the game does
    // not ship; either one becomes English.
    if (std::find(_supportLanguage.begin(), _supportLanguage.end(), language) == _supportLanguage.end()) {
        language = Platform::Language::English;
    }
    // Writes only when no name was stored. With an empty store and an unsupported localization
    // language, English is both saved and set. A stored name that fell back to English stays in
    // the settings as it was, and the fallback is worked out again at the next launch.
    if (!usedStoredName && setting) {
        setting->SetString(Constant::Setting::Language, Platform::LanguageName(language));
        setting->Save();
    }
    localization->SetLanguage(language);
}

// Only ever mutes: a setting that is absent or false leaves its groups as they are. The music
// setting covers one group, the sound setting three.
void ProcedureLaunch::MuteSoundGroups() {
    Platform::SoundComponent* sound = GameEntry::Sound;
    Platform::SettingsStore* setting = GameEntry::Setting;
    if (!sound || !setting) return;
    if (setting->GetBool(Constant::Setting::MusicMuted, false)) SoundExtension::Mute(*sound, "Music", true);
    if (setting->GetBool(Constant::Setting::SoundMuted, false)) {
        SoundExtension::Mute(*sound, "Sound", true);
        SoundExtension::Mute(*sound, "UISound", true);
        SoundExtension::Mute(*sound, "Dubbing", true);
    }
}

// Runs last in OnProcedureEnter, after the success flag was cleared, so a success reported from
// inside the InitResources call is not lost.
void ProcedureLaunch::InitResources() {
    if (!GameEntry::Resource) {
        FailBoot("No resource component: the game cannot load its assets.");
        return;
    }
    std::weak_ptr<char> visit = _visit;
    Platform::InitResourcesCallbacks callbacks;
    callbacks.success = [this, visit] {
        if (!visit.expired()) _initResourcesSuccess = true;
    };
    // The resource manager has written the error line; the boot only stops.
    callbacks.failure = [this, visit](const std::string& error) {
        if (!visit.expired()) FailBoot("The game's resources could not start: " + error);
    };
    GameEntry::Resource->InitResources(std::move(callbacks));
}

void ProcedureLaunch::AfterSplash() {
    std::weak_ptr<char> visit = _visit;
    YieldHelper::CallUntilTrue([this, visit] { return !visit.expired() && _initResourcesSuccess; },
                               [this, visit] {
                                   if (visit.expired()) return;
                                   // Started before the launch page opens, because
                                   // ProcedurePreload does not move on until TimeManager::Init
                                   // holds.
                                   TimeManager::Instance()->Initial_Async();
                                   OpenLaunchPage();
                               });
}

void ProcedureLaunch::OpenLaunchPage() {
    if (!GameEntry::UI) return;
    // The reference is copied into the callback, so destroying the splash depends neither on this
    // procedure nor on its visit token.
    Platform::GameObjectRef splash = _splashPage;
    auto bag = UGUIParams::Create(
        [splash] {
            if (Platform::GameObject* object = splash.Get()) object->GetScene().Destroy(splash);
        },
        [] {});
    std::weak_ptr<char> visit = _visit;
    // The click only raises a flag, so the switch is made from the machine's own update and not
    // from inside the page's callback. Several clicks before that update count as one.
    bag->AddDelegage(LaunchPageClickActionKey, [this, visit](const std::vector<std::any>&) {
        if (!visit.expired()) _launchPageClick = true;
    });
    UIComponentExtend::OpenUI(*GameEntry::UI, UIFormType::LaunchUI, LaunchPage::AssetPath,
                              std::string(Constant::UIGroup::Loading), LaunchPagePriority, false, bag);
}

void ProcedureLaunch::OnProcedureUpdate(float elapseSeconds, float realElapseSeconds) {
    (void)elapseSeconds;
    (void)realElapseSeconds;
    if (!_launchPageClick) return;
    _launchPageClick = false;
    ChangeState<ProcedurePreload>();
}

void ProcedureLaunch::OnProcedureLeave(bool isShutdown) {
    (void)isShutdown;
    // Drops the only strong reference, which expires the token in every callback still pending
    // from this visit.
    _visit.reset();
}

}  // namespace QXGame
