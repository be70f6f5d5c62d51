/*
 * Starts the loads the game needs and moves on once all of them have succeeded and the game clock
 * is ready. Each load adds one to the total, each success adds one to the current count, and
 * OnProcedureUpdate compares the two every frame. Tables, configuration and dictionary report
 * through handlers on their stores, matched by user data; the asset-id table and the text settings
 * report through callbacks guarded by the visit token. A single failure goes through OnLoadFailed
 * and keeps the boot in this procedure.
 */
#include "core/boot/ProcedurePreload.h"

#include <fmt/format.h>

#include <memory>

#include "platform/framework/GameEntry.h"
#include "core/boot/ProcedureAfterLoad.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/time/TimeManager.h"
#include "platform/resources/ConfigStore.h"
#include "platform/resources/DataTableStore.h"
#include "platform/resources/Localization.h"
#include "platform/kernel/Log.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/resources/ResourceComponent.h"
#include "tables/Constant.h"
#include "tables/DataRows.h"
#include "tables/DataTableExtension.h"
#include "ui/TextSettingsLoader.h"

namespace QXGame {

using Platform::EngineLog;

void ProcedurePreload::OnProcedureEnter() {
    _visit = std::make_shared<char>();
    // All counters restart with the visit; the total in particular may still hold the -1 that
    // marks an earlier switch.
    _totalResourceCount = 0;
    _currentResourceCount = 0;
    _failedResourceCount = 0;
    _startedTables = 0;

    // The stores hand back the user data they were given: this procedure is the user data, so
    // loads started by anyone else are not counted.
    void* self = this;
    // The handlers are registered before any load below starts, so a load that completes inside
    // its own call is counted too.
    if (Platform::DataTableStore* tables = GameEntry::DataTable) {
        _tableSuccess = tables->AddSuccessHandler([this, self](const Platform::DataTableLoadSuccess& e) {
            if (e.userData == self) ++_currentResourceCount;
        });
        _tableFailure = tables->AddFailureHandler([this, self](const Platform::DataTableLoadFailure& e) {
            if (e.userData != self) return;
            OnLoadFailed(fmt::format("Can not load data table '{0}' from '{1}' with error message '{2}'.",
                                     e.dataTableAssetName, e.dataTableAssetName, e.errorMessage));
        });
    }
    if (Platform::ConfigStore* config = GameEntry::Config) {
        _configSuccess = config->AddSuccessHandler([this, self](const Platform::ConfigLoadSuccess& e) {
            if (e.userData == self) ++_currentResourceCount;
        });
        _configFailure = config->AddFailureHandler([this, self](const Platform::ConfigLoadFailure& e) {
            if (e.userData != self) return;
            OnLoadFailed(fmt::format("Can not load config '{0}' from '{1}' with error message '{2}'.",
                                     e.configAssetName, e.configAssetName, e.errorMessage));
        });
    }
    if (Platform::LocalizationService* localization = GameEntry::Localization) {
        _dictionarySuccess = localization->AddSuccessHandler([this, self](const Platform::DictionaryLoadSuccess& e) {
            if (e.userData == self) ++_currentResourceCount;
        });
        _dictionaryFailure = localization->AddFailureHandler([this, self](const Platform::DictionaryLoadFailure& e) {
            if (e.userData != self) return;
            OnLoadFailed(fmt::format("Can not load dictionary '{0}' from '{1}' with error message '{2}'.",
                                     e.dictionaryAssetName, e.dictionaryAssetName, e.errorMessage));
        });
    }

    Platform::ResourceComponent* resource = GameEntry::Resource;
    // Without a resource component no table is started; LoadResourceIdentification then reports
    // the failure, so the boot does not go on without its tables.
    if (GameEntry::DataTable && resource) {
        for (int32_t i = 0; i < DataTableTypeCount; ++i) {
            const std::string_view name = DataTableTypeName(static_cast<DataTableType>(i));
            std::string assetName = std::string(DataTablePathPrefix) + std::string(name) + ".bytes";
            // A table whose file does not ship is not loaded and not waited for.
            if (resource->HasAsset(assetName) == Platform::HasAssetResult::NotExist) continue;
            ++_totalResourceCount;
            ++_startedTables;
            DataTableExtension::LoadDataTable(*GameEntry::DataTable, name, assetName, self);
        }
    }
    // These four loads are counted unconditionally, unlike the tables: with 40 tables started the
    // total is 44. Where a load finds its service missing, it reports a failure instead of being
    // skipped.
    LoadConfig();
    LoadDictionary();
    LoadResourceIdentification();
    LoadTextSettings();
}

void ProcedurePreload::LoadConfig() {
    ++_totalResourceCount;
    if (!GameEntry::Config) {
        OnLoadFailed(fmt::format("Can not load config '{0}' from '{0}' with error message 'no configuration store'.",
                                 GlobalConfigPath));
        return;
    }
    // Passing this procedure as user data is what lets the handlers registered in OnProcedureEnter
    // recognise the load as their own.
    GameEntry::Config->ReadData(GlobalConfigPath, Constant::AssetPriority::ConfigAsset, this);
}

void ProcedurePreload::LoadDictionary() {
    ++_totalResourceCount;
    // Follows the language ProcedureLaunch set on the service, so the choice must be made before
    // this point. Without a service, English only serves to name the file in the failure message.
    const Platform::Language language =
        GameEntry::Localization ? GameEntry::Localization->GetLanguage() : Platform::Language::English;
    const std::string assetName =
        std::string(DictionaryPathPrefix) + std::string(Platform::LanguageName(language)) + ".csv";
    if (!GameEntry::Localization) {
        OnLoadFailed(fmt::format(
            "Can not load dictionary '{0}' from '{0}' with error message 'no localization service'.", assetName));
        return;
    }
    GameEntry::Localization->ReadData(assetName, Constant::AssetPriority::DictionaryAsset, this);
}

void ProcedurePreload::LoadResourceIdentification() {
    ++_totalResourceCount;
    const std::string assetName(ResourceIdentificationTool::TablePath);
    Platform::ResourceComponent* resource = GameEntry::Resource;
    if (!resource) {
        OnLoadFailed(fmt::format("Can not load asset-id table '{0}' with error message 'no resource component'.",
                                 assetName));
        return;
    }
    std::weak_ptr<char> visit = _visit;
    Platform::LoadAssetCallbacks callbacks;
    callbacks.success = [this, visit, resource](const std::string& name, const std::shared_ptr<Platform::Asset>& asset,
                                               float, const std::any&) {
        // The asset has been loaded even though nobody waits for it now, so it is still released.
        if (visit.expired()) {
            resource->UnloadAsset(asset.get());
            return;
        }
        // Gives null for any other kind of asset; the parse is then skipped and the load counts as
        // failed.
        auto* text = dynamic_cast<Platform::TextAsset*>(asset.get());
        // The tool logs what is wrong with the document; that text becomes the boot's message.
        std::string detail;
        // Catches only errors logged during the parse call below, and keeps the first. The
        // listener refers to a local string, so it must be gone before this callback returns.
        const int token = EngineLog::Subscribe([&detail](Platform::LogLevel level, std::string_view line) {
            if (level == Platform::LogLevel::Error && detail.empty()) detail = std::string(line);
        });
        const bool ok = text && ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(*text);
        // Also has to come before OnLoadFailed, which logs an error line of its own.
        EngineLog::Unsubscribe(token);
        // Released once the parse is done, whether it succeeded or not.
        resource->UnloadAsset(asset.get());
        if (!text) detail = "the asset is not a text asset";
        if (ok) {
            ++_currentResourceCount;
        } else {
            OnLoadFailed(fmt::format("Can not load asset-id table '{0}' with error message '{1}'.", name, detail));
        }
    };
    callbacks.failure = [this, visit](const std::string& name, Platform::LoadResourceStatus status,
                                      const std::string& error, const std::any&) {
        if (visit.expired()) return;
        OnLoadFailed(fmt::format("Can not load asset-id table '{0}' with error message '{1}: {2}'.", name,
                                 Platform::LoadResourceStatusName(status), error));
    };
    resource->LoadAsset(assetName, Platform::AssetKind::Text, Constant::AssetPriority::ConfigAsset,
                        std::move(callbacks), std::any(static_cast<void*>(this)));
}

// The loader takes callbacks and no user data, so the visit token alone decides whether a result
// still counts.
void ProcedurePreload::LoadTextSettings() {
    ++_totalResourceCount;
    std::weak_ptr<char> visit = _visit;
    TextSettingsLoader::LoadSetting(
        [this, visit] {
            if (!visit.expired()) ++_currentResourceCount;
        },
        [this, visit](const std::string& error) {
            if (visit.expired()) return;
            OnLoadFailed(fmt::format("Can not load text settings '{0}' with error message '{1}'.",
                                     TextSettingsLoader::SettingsAssetPath, error));
        });
}

// Every failure is logged and counted, but the boot keeps only the first message, so later ones
// are found in the log alone.
void ProcedurePreload::OnLoadFailed(const std::string& line) {
    ++_failedResourceCount;
    EngineLog::Error(line);
    FailBoot(line);
}

void ProcedurePreload::OnProcedureUpdate(float elapseSeconds, float realElapseSeconds) {
    (void)elapseSeconds;
    (void)realElapseSeconds;
    // The clock was started in ProcedureLaunch and may become ready after the loads; until then
    // finished loads simply wait here.
    if (!TimeManager::Init) return;
    // With 44 loads, 43 successes and one failure stop here for good: nothing is retried.
    if (_failedResourceCount > 0) return;
    if (_totalResourceCount != -1 && _currentResourceCount >= _totalResourceCount) {
        // Marks the switch as requested, so a further update in this visit cannot request it
        // again.
        _totalResourceCount = -1;
        ChangeState<ProcedureAfterLoad>();
    }
}

void ProcedurePreload::OnProcedureLeave(bool isShutdown) {
    (void)isShutdown;
    // The store handlers capture this procedure and do not check the visit token, so they have to
    // be removed; the other callbacks are silenced by the reset below.
    DropSubscriptions();
    _visit.reset();
}

void ProcedurePreload::DropSubscriptions() {
    if (GameEntry::DataTable) {
        GameEntry::DataTable->RemoveHandler(_tableSuccess);
        GameEntry::DataTable->RemoveHandler(_tableFailure);
    }
    if (GameEntry::Config) {
        GameEntry::Config->RemoveHandler(_configSuccess);
        GameEntry::Config->RemoveHandler(_configFailure);
    }
    if (GameEntry::Localization) {
        GameEntry::Localization->RemoveHandler(_dictionarySuccess);
        GameEntry::Localization->RemoveHandler(_dictionaryFailure);
    }
    // The ids are cleared so that a later call does not use them again.
    _tableSuccess = _tableFailure = _configSuccess = _configFailure = _dictionarySuccess = _dictionaryFailure = 0;
}

}  // namespace QXGame
