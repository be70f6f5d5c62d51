#pragma once
// The entry object of the boot scene: it makes the framework's components for one run, puts
// them behind GameEntry, installs the asset-package resource manager, hands the developer
// lists to the on-screen debugger, and starts the boot procedures.
//
//   GameFrameworkOptions options;
//   options.packageFolder = ".../package/DefaultPackage";     // offline play (the default)
//   GameFramework framework(host, options);
//   framework.Start();                                         // ProcedureLaunch is entered
//   while (!framework.Procedures().HasFailed() && ...) host.Step();
//
// The settings store is written durably (waiting for its writer) when the app goes to the
// background or quits (at the end of that frame, after everyone had their say) and when the
// framework goes away. Every other save is handed to the store's writer at the end of its
// frame (PreferenceStore::Pump), at most once a frame.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/Localization.h"
#include "platform/resources/ResourceManager.h"

namespace QXGame {

namespace Platform {
class Host;
class IFileSystem;
class IHttpClient;
class HttpClient;
class StandInSdks;
class PreferenceStore;
class SettingsStore;
class ResourceComponent;
class ResourceRawAssets;
class DataTableStore;
class ConfigStore;
class LocalizationService;
class UIComponent;
class SoundComponent;
class SceneComponent;
class BaseComponent;
class DataNodeComponent;
class DebuggerComponent;
class DownloadComponent;
class EntityComponent;
class EventComponent;
class FsmComponent;
class NetworkComponent;
class ObjectPoolComponent;
}  // namespace Platform

class ProcedureComponent;
class AssetPackageManager;
class CsvConfigHelper;
class CsvLocalizationHelper;

struct GameFrameworkOptions {
    // Offline play (the default): the package folder tools/packc writes (version, manifest,
    // Assets/...).
    std::string packageFolder;
    // Editor simulation: the built asset tree (the folder that holds "Assets/"), read directly.
    bool editorResourceMode = false;
    std::string assetFolder;
    // Package (offline) or Updatable (host play from the content server).
    Platform::ResourceMode resourceMode = Platform::ResourceMode::Package;
    // Host play only: scheme and host of the content server (the build's setting when empty).
    std::string contentServer;
    // Where the saved game lives; the Host's data folder when empty.
    std::string dataDir;
    // The disk the preference store writes to (the real disk when null; tests pass memory).
    std::shared_ptr<Platform::IFileSystem> preferenceFileSystem;
    // The HTTP client of the run (a new one attached to the Host when null).
    Platform::IHttpClient* httpClient = nullptr;
    // In editor resource mode, the language the editor forces (the stored setting is then
    // neither read nor written).
    std::optional<Platform::Language> editorLanguage;

    // Points the options at a folder of game assets: a package folder (it holds a "manifest")
    // is read in offline play, an asset tree (it holds "Assets/") in editor simulation. False
    // with the reason when the folder is neither.
    bool UseAssets(const std::string& folder, std::string& error);
};

class GameFramework {
public:
    // The launch video (a clip of this length stands in for the file).
    static constexpr std::string_view LaunchVideoFile = "LaunchVideo.mp4";
    static constexpr double LaunchVideoSeconds = 30.0;
    // What the launch page shows, followed by the reason, when the boot cannot go on.
    static constexpr std::string_view BootFailedText = "The game could not start: ";

    // Makes every component and fills GameEntry; nothing runs until Start. The Host must outlive
    // the framework.
    GameFramework(Platform::Host& host, GameFrameworkOptions options);
    // Leaves the current procedure, writes the settings store, destroys the components in the
    // reverse order and empties GameEntry.
    ~GameFramework();
    GameFramework(const GameFramework&) = delete;
    GameFramework& operator=(const GameFramework&) = delete;

    // The entry object's start: the resource manager, the debugger's lists and GM button, then
    // the procedures from ProcedureLaunch. A second call does nothing.
    void Start();
    bool Started() const { return _started; }

    const GameFrameworkOptions& Options() const { return _options; }
    Platform::Host& Host() const { return _host; }
    ProcedureComponent& Procedures() const { return *_procedures; }
    AssetPackageManager* ResourceManager() const { return _resourceManager; }
    Platform::PreferenceStore& Preferences() const { return *_preferences; }
    Platform::SettingsStore& Settings() const { return *_settings; }

    // Writes the settings store durably now; false when the write failed (logged by the store).
    bool SaveSettings();

    // Headless: steps the Host until the boot has failed or `frames` frames have run. 0, or 1
    // when the boot failed (its message in `failure`).
    int RunHeadless(int64_t frames, std::string& failure);

    // Stops the launch page's bar and shows the reason in its text (nothing when it is not open).
    static void ShowFailureOnLaunchPage(const std::string& message);

private:
    void InstallResourceManager();
    void InstallDebugger();
    void AddUIGroups();
    void AddSoundGroups();

    Platform::Host& _host;
    GameFrameworkOptions _options;
    bool _started = false;
    // The tagged logger's switches as they were before the launch turned them off.
    std::array<bool, 3> _debugToolSwitches{true, true, true};
    bool _saveAtEndOfFrame = false;
    int _lifecycleListener = 0;
    int _quitListener = 0;
    int _endOfFrameHandler = 0;

    std::unique_ptr<Platform::PreferenceStore> _preferences;
    std::unique_ptr<Platform::SettingsStore> _settings;
    std::unique_ptr<Platform::HttpClient> _ownHttpClient;
    std::unique_ptr<Platform::StandInSdks> _sdks;
    Platform::IHttpClient* _httpClient = nullptr;
    std::unique_ptr<Platform::BaseComponent> _base;
    std::unique_ptr<Platform::ResourceComponent> _resource;
    AssetPackageManager* _resourceManager = nullptr;
    std::unique_ptr<Platform::ResourceRawAssets> _rawAssets;
    std::unique_ptr<CsvConfigHelper> _configReader;
    std::unique_ptr<CsvLocalizationHelper> _dictionaryReader;
    std::unique_ptr<Platform::ConfigStore> _config;
    std::unique_ptr<Platform::DataTableStore> _dataTable;
    std::unique_ptr<Platform::LocalizationService> _localization;
    std::unique_ptr<Platform::DataNodeComponent> _dataNode;
    std::unique_ptr<Platform::DebuggerComponent> _debugger;
    std::unique_ptr<Platform::DownloadComponent> _download;
    std::unique_ptr<Platform::EntityComponent> _entity;
    std::unique_ptr<Platform::EventComponent> _event;
    std::unique_ptr<Platform::FsmComponent> _fsm;
    std::unique_ptr<Platform::NetworkComponent> _network;
    std::unique_ptr<Platform::ObjectPoolComponent> _objectPool;
    std::unique_ptr<Platform::SceneComponent> _scene;
    std::unique_ptr<Platform::SoundComponent> _sound;
    std::unique_ptr<Platform::UIComponent> _ui;
    std::unique_ptr<ProcedureComponent> _procedures;
    std::shared_ptr<Platform::IFileSystem> _diskForFileSystemSlot;
};

}  // namespace QXGame
