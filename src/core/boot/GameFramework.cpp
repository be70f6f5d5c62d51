#include "core/boot/GameFramework.h"

#include <filesystem>
#include <string_view>

#include "core/assets/AssetPackageManager.h"
#include "core/audio/BGMManager.h"
#include "core/tools/DebugTool.h"
#include "core/tools/EventSystemTool.h"
#include "core/time/TimeHelper.h"
#include "ui/popup/UIPopupManager.h"
#include "ui/UiDriver.h"
#include "platform/framework/GameEntry.h"
#include "core/states/GameStateManager.h"
#include "core/launch/LaunchPage.h"
#include "core/boot/MainController.h"
#include "core/boot/ProcedureAfterLoad.h"
#include "core/boot/ProcedureBase.h"
#include "core/boot/ProcedureLaunch.h"
#include "core/boot/ProcedureMainGame.h"
#include "core/boot/ProcedurePreload.h"
#include "core/data/ProxyManager.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/audio/SoundExtension.h"
#include "core/time/TimeManager.h"
#include "core/framework/PlayerPrefsKeyTool.h"
#include "devtools/DebugDialog.h"
#include "devtools/DebugHandler.h"
#include "platform/resources/ConfigStore.h"
#include "platform/resources/DataTableStore.h"
#include "platform/storage/FileSystem.h"
#include "platform/framework/FrameworkComponents.h"
#include "platform/kernel/Host.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/SdkServices.h"
#include "platform/resources/Localization.h"
#include "platform/kernel/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/resources/ResourceComponent.h"
#include "platform/resources/ResourceRawAssets.h"
#include "platform/scene/SceneComponent.h"
#include "platform/storage/SettingsStore.h"
#include "platform/media/SoundComponent.h"
#include "platform/ui/UIComponent.h"
#include "platform/ui/UIForm.h"
#include "platform/ui/UIText.h"
#include "platform/media/VideoPlayer.h"
#include "platform_services/MobileNotificationManager.h"
#include "progression/guide/GuideManager.h"
#include "platform_services/SDKManager.h"
#include "tables/CsvConfigHelper.h"
#include "tables/CsvLocalizationHelper.h"
#include "ui/FormCatalog.h"
#include "ui/ProgressLiner.h"
#include "ui/TextSettingsLoader.h"

namespace QXGame {

using Platform::EngineLog;

namespace {

// The UI groups, bottom to top. A state switch leaves "BottomTab" and "Loading" open.
constexpr std::string_view kUIGroups[] = {"Default", "Fullscreen", "BottomTab", "Dialog",
                                          "Dialog-0", "Guide",      "Toast",     "Loading"};
constexpr std::string_view kSoundGroups[] = {"Music", "Sound", "UISound", "Dubbing"};

template <class T>
void ClearSlot(T*& slot, const void* ours) {
    if (slot == ours) slot = nullptr;
}

}  // namespace

GameFramework::GameFramework(Platform::Host& host, GameFrameworkOptions options)
    : _host(host), _options(std::move(options)) {
    _debugToolSwitches = {DebugTool::EnableLog, DebugTool::EnableWarning, DebugTool::EnableError};
    const std::string dataDir = _options.dataDir.empty() ? _host.DataDir() : _options.dataDir;

    std::shared_ptr<Platform::IFileSystem> disk =
        _options.preferenceFileSystem ? _options.preferenceFileSystem : std::make_shared<Platform::PosixFileSystem>();
    _diskForFileSystemSlot = disk;
    _preferences = std::make_unique<Platform::PreferenceStore>(disk, dataDir);
    // Saves asked for during a frame reach the store's writer once, at the end of the frame.
    _preferences->SetSavesAtPump(true);
    _settings = std::make_unique<Platform::SettingsStore>(*_preferences);
    if (_options.httpClient) {
        _httpClient = _options.httpClient;
    } else {
        _ownHttpClient = std::make_unique<Platform::HttpClient>();
        _ownHttpClient->AttachTo(_host);
        _httpClient = _ownHttpClient.get();
    }

    // The outside services of this run: stand-ins, unless a test installed its own.
    if (!Platform::SdkServices::Ads) _sdks = std::make_unique<Platform::StandInSdks>(_host, dataDir);

    _base = std::make_unique<Platform::BaseComponent>(&_host);
    _base->SetEditorResourceMode(_options.editorResourceMode);
    _resource = std::make_unique<Platform::ResourceComponent>();
    _resource->SetResourceMode(_options.resourceMode);
    _resource->SetEditorResourceMode(_options.editorResourceMode);
    _resource->SetReadOnlyPath(_options.packageFolder);
    _resource->SetReadWritePath(dataDir);
    // The tables, the configuration and the dictionary read what the installed manager serves.
    _rawAssets = std::make_unique<Platform::ResourceRawAssets>(*_resource, &_host);
    _configReader = std::make_unique<CsvConfigHelper>();
    _dictionaryReader = std::make_unique<CsvLocalizationHelper>();
    _config = std::make_unique<Platform::ConfigStore>(*_rawAssets);
    _config->SetConfigReader(_configReader.get());
    _dataTable = std::make_unique<Platform::DataTableStore>(*_rawAssets);
    _localization = std::make_unique<Platform::LocalizationService>(*_rawAssets);
    _localization->SetDictionaryReader(_dictionaryReader.get());
    // The framework starts in the device's language; the launch settles on the game's.
    const Platform::Language system =
        Platform::LanguageFromName(_host.Device().systemLanguage).value_or(Platform::Language::Unspecified);
    _localization->SetSystemLanguage(system);
    _localization->SetLanguage(system);
    _dataNode = std::make_unique<Platform::DataNodeComponent>();
    _debugger = std::make_unique<Platform::DebuggerComponent>();
    _download = std::make_unique<Platform::DownloadComponent>();
    _entity = std::make_unique<Platform::EntityComponent>();
    _event = std::make_unique<Platform::EventComponent>();
    _fsm = std::make_unique<Platform::FsmComponent>();
    _network = std::make_unique<Platform::NetworkComponent>();
    _objectPool = std::make_unique<Platform::ObjectPoolComponent>();
    _scene = std::make_unique<Platform::SceneComponent>(*_resource);
    _sound = std::make_unique<Platform::SoundComponent>(&_host);
    AddSoundGroups();
    _ui = std::make_unique<Platform::UIComponent>(_host, _resource.get());
    AddUIGroups();
    _procedures = std::make_unique<ProcedureComponent>(_host);

    // In the order of the framework's component list.
    GameEntry::Base = _base.get();
    GameEntry::Config = _config.get();
    GameEntry::DataNode = _dataNode.get();
    GameEntry::DataTable = _dataTable.get();
    GameEntry::Debugger = _debugger.get();
    GameEntry::Download = _download.get();
    GameEntry::Entity = _entity.get();
    GameEntry::Event = _event.get();
    GameEntry::FileSystem = _diskForFileSystemSlot.get();
    GameEntry::Fsm = _fsm.get();
    GameEntry::Localization = _localization.get();
    GameEntry::Network = _network.get();
    GameEntry::ObjectPool = _objectPool.get();
    GameEntry::Procedure = _procedures.get();
    GameEntry::Resource = _resource.get();
    GameEntry::Scene = _scene.get();
    GameEntry::Setting = _settings.get();
    GameEntry::Sound = _sound.get();
    GameEntry::UI = _ui.get();
    GameEntry::WebRequest = _httpClient;
    GameEntry::Preferences = _preferences.get();

    // Whatever was written when the app goes to the background or quits reaches the disk at the
    // end of that frame, after every listener and component has stored its part.
    _lifecycleListener = _host.Lifecycle().AddPauseListener([this](bool paused) {
        if (paused) _saveAtEndOfFrame = true;
    });
    _quitListener = _host.Lifecycle().AddQuitListener([this] { _saveAtEndOfFrame = true; });
    _endOfFrameHandler = _host.AddPhaseHandler(Platform::FramePhase::EndOfFrame, [this] {
        if (_saveAtEndOfFrame) {
            _saveAtEndOfFrame = false;
            SaveSettings();
        }
        _preferences->Pump();
    });
}

GameFramework::~GameFramework() {
    // The procedures first: the preload drops its store subscriptions while the stores exist.
    _procedures.reset();
    GameEntry::Procedure = nullptr;
    SaveSettings();
    _host.RemovePhaseHandler(_endOfFrameHandler);
    _host.Lifecycle().RemoveListener(_lifecycleListener);
    _host.Lifecycle().RemoveListener(_quitListener);

    // Managers of this run that live on the scene: they must not outlive the components they use.
    ProxyManager::Dispose();
    TimeManager::Dispose();
    MainController::Dispose();
    GameStateManager::Dispose();

    ClearSlot(GameEntry::Base, _base.get());
    ClearSlot(GameEntry::Config, _config.get());
    ClearSlot(GameEntry::DataNode, _dataNode.get());
    ClearSlot(GameEntry::DataTable, _dataTable.get());
    ClearSlot(GameEntry::Debugger, _debugger.get());
    ClearSlot(GameEntry::Download, _download.get());
    ClearSlot(GameEntry::Entity, _entity.get());
    ClearSlot(GameEntry::Event, _event.get());
    ClearSlot(GameEntry::FileSystem, _diskForFileSystemSlot.get());
    ClearSlot(GameEntry::Fsm, _fsm.get());
    ClearSlot(GameEntry::Localization, _localization.get());
    ClearSlot(GameEntry::Network, _network.get());
    ClearSlot(GameEntry::ObjectPool, _objectPool.get());
    ClearSlot(GameEntry::Resource, _resource.get());
    ClearSlot(GameEntry::Scene, _scene.get());
    ClearSlot(GameEntry::Setting, _settings.get());
    ClearSlot(GameEntry::Sound, _sound.get());
    ClearSlot(GameEntry::UI, _ui.get());
    ClearSlot(GameEntry::WebRequest, _httpClient);
    ClearSlot(GameEntry::Preferences, _preferences.get());

    _ui.reset();
    _sound.reset();
    _scene.reset();
    _localization.reset();
    _dataTable.reset();
    _config.reset();
    _rawAssets.reset();
    _resource.reset();
    _ownHttpClient.reset();

    // Process-wide state of this run, so that a next run in the same process starts clean.
    ResourceIdentificationTool::Dispose();
    PlayerPrefsKeyTool::Dispose();
    DebugHandler::Dispose();
    DebugHandler::ResetRunState();
    DebugDialog::ResetRunState();
    SDKManager::ResetForNewRun();
    _sdks.reset();
    TextSettingsLoader::ResetRunState();
    MobileNotificationManager::Dispose();
    BGMManager::Dispose();
    SoundExtension::ResetRunState();
    GameStateManager::ResetRunState();
    UIPopupManager::ResetRunState();
    LaunchPage::IsClickStartButton = false;
    // The guide's tap areas are this run's: a next run's first frames have no guide to ask.
    UiDriver::TapLandsOn = nullptr;
    // A guide the run ended on is not running in the next one (it would never start again).
    GuideManager::ResetRunState();
    DebugTool::EnableLog = _debugToolSwitches[0];
    DebugTool::EnableWarning = _debugToolSwitches[1];
    DebugTool::EnableError = _debugToolSwitches[2];
}

void GameFramework::Start() {
    if (_started) return;
    _started = true;
    // The app shell (back key, logout time at pause and quit) lives for the whole run.
    MainController::Instance();
    InstallResourceManager();
    InstallDebugger();
    RegisterGameFormTemplates();
    RegisterGamePoolTemplates();
    // The start-of-game and new-day popups, unless a caller (a test) installed its own.
    if (!ProcedureMainGame::StartUpPopupHook) ProcedureMainGame::StartUpPopupHook = [] { UIPopupManager::UIPopup(StartType::Cold); };
    if (!TimeHelper::NextDayOpenUIHook) TimeHelper::NextDayOpenUIHook = [] { UIPopupManager::NextDayOpenUI(); };
    // No video file ships with this build: the launch video is a clip of its length.
    Platform::VideoClipCatalog::Register(std::string(LaunchVideoFile), Platform::VideoClipInfo{LaunchVideoSeconds});
    _procedures->AddProcedure<ProcedureLaunch>(_options.editorResourceMode ? _options.editorLanguage : std::nullopt);
    _procedures->AddProcedure<ProcedurePreload>();
    _procedures->AddProcedure<ProcedureAfterLoad>();
    _procedures->AddProcedure<ProcedureMainGame>();
    _procedures->AddFailureListener([](const std::string& message) { ShowFailureOnLaunchPage(message); });
    _procedures->StartProcedure<ProcedureLaunch>();
}

void GameFramework::ShowFailureOnLaunchPage(const std::string& message) {
    if (!GameEntry::UI) return;
    Platform::UIForm* form = GameEntry::UI->GetUIForm(std::string_view(LaunchPage::AssetPath));
    LaunchPage* page = form ? form->LogicAs<LaunchPage>() : nullptr;
    if (!page) return;
    // The bar stops where it is and its text gives the reason instead of a percentage.
    ProgressLiner* bar = page->progressLiner.Get();
    Platform::ComponentRef<Platform::Text> text = page->percentText;
    page->SetProcess(bar ? bar->Percent() : 0.0f, 0.0f, [text, message] {
        if (Platform::Text* t = text.Get()) t->SetText(std::string(BootFailedText) + message);
    });
}

void GameFramework::InstallResourceManager() {
    if (!GameEntry::useAssetPackage) {
        // This build has no other resource manager; the package serves the editor mode as well.
        EngineLog::Warning("GameEntry.useAssetPackage is off, but the asset package is the only resource manager");
    }
    AssetPackageManagerOptions options;
    options.assetFolder = _options.assetFolder;
    options.packageFolder = _options.packageFolder;
    options.dataDir = _options.dataDir.empty() ? _host.DataDir() : _options.dataDir;
    if (!_options.contentServer.empty()) options.contentServer = _options.contentServer;
    options.httpClient = _httpClient;
    options.host = &_host;
    auto manager = std::make_unique<AssetPackageManager>(std::move(options));
    _resourceManager = manager.get();
    _resource->SetResourceManager(std::move(manager));
}

void GameFramework::InstallDebugger() {
    DebugHandler& handler = DebugHandler::Instance();
    std::vector<Platform::DebuggerCommand> commands;
    for (const CommandData& c : handler.CommandDatas) {
        std::function<std::string()> label;
        if (c.Info) label = [info = c.Info, name = c.Name] { return "<color=#70a1ff>" + info() + "</color>\n" + name; };
        commands.push_back({c.Name, c.Action, c.State, std::move(label)});
    }
    std::vector<Platform::DebuggerInfo> infos;
    for (const InfoData& i : handler.InfoDatas) infos.push_back({i.Name, [i] { return i.GetInfo(); }});
    _debugger->SetCommandDatas(std::move(commands));
    _debugger->SetInfoDatas(std::move(infos));
    // The full-screen debugger covers the game: nothing underneath may take a click meanwhile.
    _debugger->SetFullWindowAction([] { EventSystemTool::DisableEventSystem(); },
                                   [] { EventSystemTool::EnableEventSystem(); });
    DebugHandler::SetGMButton(DebugHandler::EnableDebug());
}

void GameFramework::AddUIGroups() {
    int32_t depth = 0;
    for (std::string_view name : kUIGroups) _ui->AddUIGroup(std::string(name), depth++);
}

void GameFramework::AddSoundGroups() {
    for (std::string_view name : kSoundGroups) _sound->AddSoundGroup(std::string(name));
}

bool GameFrameworkOptions::UseAssets(const std::string& folder, std::string& error) {
    std::error_code ec;
    const std::filesystem::path root(folder);
    if (!folder.empty() && std::filesystem::is_regular_file(root / "manifest", ec)) {
        packageFolder = folder;
        editorResourceMode = false;
        resourceMode = Platform::ResourceMode::Package;
        return true;
    }
    if (!folder.empty() && std::filesystem::is_directory(root / "Assets", ec)) {
        assetFolder = folder;
        editorResourceMode = true;
        resourceMode = Platform::ResourceMode::Package;
        return true;
    }
    error = "no game assets in '" + folder +
            "': neither a package folder (with a manifest) nor an asset tree (with Assets/)";
    return false;
}

int GameFramework::RunHeadless(int64_t frames, std::string& failure) {
    for (int64_t i = 0; i < frames && !_procedures->HasFailed(); ++i) _host.Step();
    if (!_procedures->HasFailed()) return 0;
    failure = _procedures->FailureMessage();
    return 1;
}

bool GameFramework::SaveSettings() { return _settings ? _settings->SaveDurably() : false; }

}  // namespace QXGame
