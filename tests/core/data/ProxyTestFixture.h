#pragma once
// A Host plus the stores the data proxies save into (a preference store on an in-memory disk and
// its settings view), a table store for the few level rows a test needs, and clean-up of the
// proxy manager, the save gate and GameEntry afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/framework/GameEntry.h"
#include "core/data/ProxyManager.h"
#include "core/framework/SaveGate.h"
#include "platform/resources/ConfigStore.h"
#include "platform/resources/DataTableStore.h"
#include "platform/resources/FileAssets.h"
#include "platform/storage/MemoryFileSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SettingsStore.h"
#include "support/HostFixture.h"
#include "tables/DataRows.h"

namespace QXGame::Testing {

class ProxyTestFixture : public HostFixture {
protected:
    static constexpr const char* kDir = "/data";

    void SetUp() override {
        HostFixture::SetUp();
        SaveGate::Reset();
        tables = std::make_unique<Platform::DataTableStore>(assets);
        config = std::make_unique<Platform::ConfigStore>(assets);
        GameEntry::DataTable = tables.get();
        GameEntry::Config = config.get();
        OpenStore();
    }

    void TearDown() override {
        ProxyManager::Dispose();
        StepFrames(1);  // the manager's object goes at the end of the frame
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
        GameEntry::DataTable = nullptr;
        GameEntry::Config = nullptr;
        SaveGate::Reset();
        HostFixture::TearDown();
    }

    // A fresh store and view on the same disk, as the next run of the app sees it.
    void OpenStore() {
        GameEntry::Setting = nullptr;
        GameEntry::Preferences = nullptr;
        settings.reset();
        prefs.reset();  // its writer finishes before the next run opens the files
        prefs = std::make_unique<Platform::PreferenceStore>(fs, kDir);
        settings = std::make_unique<Platform::SettingsStore>(*prefs);
        GameEntry::Preferences = prefs.get();
        GameEntry::Setting = settings.get();
    }

    // What a document reads as after the next start (only flushed writes survive).
    std::string StoredOnDisk(const std::string& key) {
        if (prefs) prefs->WaitForWriter();
        Platform::PreferenceStore reread(fs, kDir);
        return reread.GetString(key, "<missing>");
    }

    // Flushes that reached the disk so far (each one writes the temporary file once).
    int FlushCount() const {
        if (prefs) prefs->WaitForWriter();
        const std::vector<std::string> trace = fs->Trace();
        return static_cast<int>(std::count_if(trace.begin(), trace.end(), [](const std::string& line) {
            return line.rfind("write ", 0) == 0 && line.find(".tmp") != std::string::npos;
        }));
    }

    // Adds a row to the table of its type (made empty on first use).
    template <class T>
    void AddRow(T row) {
        auto* table = tables->GetDataTable<T>();
        if (!table) table = tables->CreateDataTable<T>(nullptr);
        std::string error;
        ASSERT_TRUE(table->AddDataRow(std::move(row), error)) << error;
    }

    // Level rows: (level, profit to unlock, fans to unlock, staff limit).
    void AddUserLevels(std::initializer_list<std::tuple<int32_t, int64_t, int64_t, int32_t>> rows) {
        auto* table = tables->GetDataTable<DRUserLevel>();
        if (!table) table = tables->CreateDataTable<DRUserLevel>(nullptr);
        for (const auto& [level, profit, fans, staff] : rows) {
            DRUserLevel row;
            row.Id = level;
            row.Level = level;
            row.ProfitToUnlock = profit;
            row.FansToUnlock = fans;
            row.StaffUpperLimit = staff;
            std::string error;
            ASSERT_TRUE(table->AddDataRow(std::move(row), error)) << error;
        }
    }

    std::shared_ptr<Platform::MemoryFileSystem> fs = std::make_shared<Platform::MemoryFileSystem>();
    std::unique_ptr<Platform::PreferenceStore> prefs;
    std::unique_ptr<Platform::SettingsStore> settings;
    Platform::FileAssets assets;
    std::unique_ptr<Platform::DataTableStore> tables;
    std::unique_ptr<Platform::ConfigStore> config;
};

}  // namespace QXGame::Testing
