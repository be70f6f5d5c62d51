#pragma once
// Static access to the application framework's components: every feature reaches the framework
// through these. The entry object (GameFramework) fills them in this order when the game
// starts and empties them when it goes; tests install the ones they need.

namespace QXGame::Platform {
class BaseComponent;
class ConfigStore;
class DataNodeComponent;
class DataTableStore;
class DebuggerComponent;
class DownloadComponent;
class EntityComponent;
class EventComponent;
class IFileSystem;
class FsmComponent;
class LocalizationService;
class NetworkComponent;
class ObjectPoolComponent;
class ResourceComponent;
class SceneComponent;
class SettingsStore;
class SoundComponent;
class UIComponent;
class IHttpClient;
class PreferenceStore;
}  // namespace QXGame::Platform

namespace QXGame {

class ProcedureComponent;

struct GameEntry {
    // Game speed, editor resource mode, and the switch for the resource manager.
    static inline Platform::BaseComponent* Base = nullptr;
    // Global configuration values by key.
    static inline Platform::ConfigStore* Config = nullptr;
    static inline Platform::DataNodeComponent* DataNode = nullptr;  // not used by the game
    // Configuration tables (rows by id).
    static inline Platform::DataTableStore* DataTable = nullptr;
    // The on-screen debugger.
    static inline Platform::DebuggerComponent* Debugger = nullptr;
    static inline Platform::DownloadComponent* Download = nullptr;  // not used by the game
    // Entities (a scene transition hides them).
    static inline Platform::EntityComponent* Entity = nullptr;
    static inline Platform::EventComponent* Event = nullptr;  // not used by the game
    static inline Platform::IFileSystem* FileSystem = nullptr;  // not used by the game
    static inline Platform::FsmComponent* Fsm = nullptr;  // not used by the game
    // Current language and its dictionary.
    static inline Platform::LocalizationService* Localization = nullptr;
    static inline Platform::NetworkComponent* Network = nullptr;  // not used by the game
    static inline Platform::ObjectPoolComponent* ObjectPool = nullptr;  // not used by the game
    // The procedure machine that runs the boot.
    static inline ProcedureComponent* Procedure = nullptr;
    // Asset loading through the installed resource manager.
    static inline Platform::ResourceComponent* Resource = nullptr;
    // Additive scene loading.
    static inline Platform::SceneComponent* Scene = nullptr;
    // The settings store (flushed by its Save).
    static inline Platform::SettingsStore* Setting = nullptr;
    // Sound groups and playback.
    static inline Platform::SoundComponent* Sound = nullptr;
    // Forms and UI groups.
    static inline Platform::UIComponent* UI = nullptr;
    // The HTTP client web requests go through.
    static inline Platform::IHttpClient* WebRequest = nullptr;

    // The engine's preference store under the settings store (the archives and the known-key
    // list work on it directly).
    static inline Platform::PreferenceStore* Preferences = nullptr;

    // Serve every asset from the game's asset package (the only resource manager of this build).
    static inline bool useAssetPackage = true;
};

}  // namespace QXGame
