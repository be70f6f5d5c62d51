#pragma once
// Static access to the framework's components. The boot installs each one; tests install the
// ones they need. Each component adds its own line here when it exists.

namespace QXGame::Platform {
class SettingsStore;
class PreferenceStore;
class DataTableStore;
class ConfigStore;
class LocalizationService;
class ResourceComponent;
class SoundComponent;
class SceneComponent;
}  // namespace QXGame::Platform

namespace QXGame {

struct GameEntry {
    static inline Platform::SettingsStore* Setting = nullptr;
    static inline Platform::PreferenceStore* Preferences = nullptr;
    static inline Platform::DataTableStore* DataTable = nullptr;
    static inline Platform::ConfigStore* Config = nullptr;
    static inline Platform::LocalizationService* Localization = nullptr;
    static inline Platform::ResourceComponent* Resource = nullptr;
    static inline Platform::SoundComponent* Sound = nullptr;
    static inline Platform::SceneComponent* Scene = nullptr;
};

}  // namespace QXGame
