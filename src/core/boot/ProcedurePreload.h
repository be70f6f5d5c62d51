#pragma once
// Second procedure: reads everything static the game needs before any feature runs: every
// configuration table whose asset ships, the global configuration, the dictionary of the
// current language, the asset-id table and the text settings. It moves on once the game clock
// has its start value and every started load has reported success.
//
// A load that fails is logged with its asset name and message, counted as failed and stops the
// boot here (the launch page stays up and the procedure machine is marked failed): the game
// never runs on a partly read table, and never waits in silence for a load that has ended.
#include <cstdint>
#include <memory>
#include <string>

#include "core/boot/ProcedureBase.h"

namespace QXGame {

class ProcedurePreload final : public ProcedureBase {
public:
    static constexpr const char* DataTablePathPrefix = "Assets/GameAsset/DataTables/";
    static constexpr const char* GlobalConfigPath = "Assets/GameAsset/Configs/GlobalConfig.csv";
    static constexpr const char* DictionaryPathPrefix = "Assets/GameAsset/Localization/uiText_";

    // Loads started (-1 once the procedure has moved on), finished, and failed.
    int32_t TotalResourceCount() const { return _totalResourceCount; }
    int32_t CurrentResourceCount() const { return _currentResourceCount; }
    int32_t FailedResourceCount() const { return _failedResourceCount; }
    // Tables whose asset was there and whose load was started.
    int32_t StartedTableCount() const { return _startedTables; }

    void OnProcedureEnter() override;
    void OnProcedureUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnProcedureLeave(bool isShutdown) override;

private:
    void LoadConfig();
    void LoadDictionary();
    void LoadResourceIdentification();
    void LoadTextSettings();
    void OnLoadFailed(const std::string& line);
    void DropSubscriptions();

    int32_t _totalResourceCount = 0;
    int32_t _currentResourceCount = 0;
    int32_t _failedResourceCount = 0;
    int32_t _startedTables = 0;
    // A completion may arrive after the procedure was left (or is gone): each visit has its own
    // token, which completions hold weakly.
    std::shared_ptr<char> _visit;
    int _tableSuccess = 0, _tableFailure = 0;
    int _configSuccess = 0, _configFailure = 0;
    int _dictionarySuccess = 0, _dictionaryFailure = 0;
};

}  // namespace QXGame
